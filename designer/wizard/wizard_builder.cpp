/*
 * Builds a new report's bands and objects from the wizard's choices, and gives the wizard its
 * field list, expressions and letter measure. BuildWizardReport clears the report and, unless the
 * type is Blank, adds the title (or the label column count), then the page header, then the
 * fields. Columnar and Tabular reports then get the page footer, the groups and the calculations;
 * every other type gets the label shape instead. Steps run through PassingOver are skipped on an
 * Exception and the build goes on; failures in the other steps propagate to the caller. Objects
 * are styled by ApplyStyle according to their role and the report style.
 */
#include "designer/wizard/wizard_builder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/frame.h"
#include "engine/report.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/graphics/font_metrics.h"

namespace lxr {

namespace {

// Title objects (report title, group headers, calculations) print large.
constexpr int kTitleFontSize = 14;
// The height, in pixels, that ApplyStyle gives to every object in the Title role.
constexpr int kTitleHeight = 35;
// Field widths come from outside (a field's declared size): a field is never laid out wider
// than this, so sums and positions stay far inside an int.
constexpr int kMaxFieldWidth = 1000000;
// The width of each system-data object in the page footer; BuildPageFooter computes every left
// edge from it.
constexpr int kFooterDataWidth = 100;

// How an object is used in the layout; ApplyStyle chooses its look from this role and the report
// style.
enum class TStyleRole { Title, Caption, Data };

// Short names for the two choices every step reads.
using S = TWizardReportStyle;
using T = TWizardReportType;

// The look of a new object by its role in the layout and the report style; what a style does
// not name stays as the new object has it.
void ApplyStyle(TLXRControl& Control, TWizardReportStyle Style, TStyleRole Role) {
  TFont& font = *Control.Font();
  TLXRFrame& frame = *Control.Frame();
  switch (Role) {
    case TStyleRole::Title:
      switch (Style) {
        case S::Standard:
          font.SetStyle({fsBold});
          frame.SetLine(1, true);
          frame.SetWidth(2);
          font.SetColor(clBlack);
          break;
        case S::Executive:
          font.SetStyle({fsBold});
          font.SetColor(clYellow);
          Control.SetBackColor(clTeal);
          Control.SetTransparent(false);
          break;
        case S::Presentative:
          font.SetStyle({fsBold});
          font.SetColor(clMaroon);
          frame.SetLine(0, true);
          frame.SetLine(1, true);
          frame.SetWidth(2);
          frame.SetColor(clMaroon);
          break;
        case S::Corporative:
          font.SetStyle({fsBold, fsItalic});
          font.SetColor(clNavy);
          frame.SetLine(0, true);
          frame.SetWidth(3);
          frame.SetColor(clNavy);
          break;
      }
      // These run after the style switch, so every title-role object ends at 14 points and 35
      // pixels high whatever the style; callers size their bands from the height afterwards.
      font.SetSize(kTitleFontSize);
      Control.SetHeight(kTitleHeight);
      break;
    case TStyleRole::Caption:
      switch (Style) {
        case S::Standard:
          font.SetStyle({fsBold});
          font.SetColor(clBlack);
          break;
        case S::Executive:
          font.SetStyle({fsBold});
          font.SetColor(clNavy);
          break;
        case S::Presentative:
          font.SetStyle({fsBold});
          break;
        case S::Corporative:
          font.SetStyle({fsItalic});
          font.SetColor(clNavy);
          break;
      }
      break;
    case TStyleRole::Data:
      // The data role clears the font style in every report style; only Standard also forces
      // black.
      font.SetStyle({});
      if (Style == S::Standard) font.SetColor(clBlack);
      break;
  }
}

// A new object of class C in Band, named by the band; raises when the band cannot take it.
template <class C>
C& AddObject(TLXRBand& Band) {
  // A negative index means the band refused the element; the cast also rejects an element of
  // another class, so both cases raise.
  const int index = Band.AddElement(&C::StaticClass());
  auto* object = index < 0 ? nullptr : dynamic_cast<C*>(Band.Object(index));
  if (!object)
    throw EInvalidOperation(QStringLiteral("Cannot add a %1 to the band '%2'")
                                .arg(C::StaticClass().ClassName(), Band.DisplayName()));
  return *object;
}

// The report's first band of the type; one is added when there is none.
TLXRBand& BandOfType(TLXReport& Report, TBandType Type) {
  int index = Report.GetIndexBand(Type);
  // A missing band is added, so each later call for the same type finds that band again rather
  // than adding another.
  if (index < 0) index = Report.AddBand(Type, true);
  TLXRBand* band = Report.GetBand(index);
  if (!band)
    throw EInvalidOperation(QStringLiteral("The report has no band of type %1").arg(int(Type)));
  return *band;
}

// A step whose failure the build passes over, going on with the next step.
template <class F>
void PassingOver(F&& Step) {
  // Only failures derived from Exception are swallowed; anything else still propagates out of the
  // build.
  try {
    Step();
  } catch (const Exception&) {
  }
}

// Sets stretching as asked and always turns word wrap off; captions and titles stretch, data
// values do not.
void SetTextSize(TLXRLabel& Label, bool Stretch) {
  Label.SetStretch(Stretch);
  Label.SetWordWrap(false);
}

// The width of the lines and the title: from 2 pixels inside the left margin to 2 inside the
// right one.
int AcrossPage(const TWizardPage& Page) {
  // For example, a usable width of 600 gives 596, so a line at left 2 ends 2 pixels inside the
  // right margin; any width of 4 or less gives 1.
  return std::max(1, Page.UsableWidth - 4);
}

// The printed width of each ticked field: W(size), scaled by one common factor for the columnar
// and tabular types when all of them (with 10 pixels each between) do not fit the page
// container less 30 pixels.
std::vector<int> PrintedWidths(const TWizardChoices& Choices,
                               const std::vector<const TWizardField*>& Ticked,
                               const TWizardPage& Page, const TLetterWidth& Measure) {
  std::vector<int> widths;
  // Summed in 64 bits. Each width is capped at kMaxFieldWidth, so adding many fields plus their
  // gaps cannot overflow.
  int64_t sum = 0;
  for (const TWizardField* field : Ticked) {
    widths.push_back(WizardFieldWidth(field->Size, Measure));
    sum += widths.back() + 10;
  }
  const bool scaled = Choices.ReportType == T::Columnar || Choices.ReportType == T::Tabular;
  const int64_t room = int64_t(Page.ContainerClientWidth) - 30;
  // Example: widths 100, 200 and 300 sum to 630 with the gaps; a container of 530 leaves room 500,
  // so k is about 0.794 and the widths become 79, 158 and 238. A negative room makes k zero and
  // every width 1.
  if (scaled && sum > room) {
    const double k = std::max<int64_t>(room, 0) / double(sum);
    for (int& width : widths) width = std::max(1, int(width * k));
  }
  return widths;
}

void BuildTitle(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page) {
  TLXRBand& band = BandOfType(Report, btReportTitle);
  auto& title = AddObject<TLXRLabel>(band);
  // The height given here is replaced by ApplyStyle's 35, so the band below ends 37 pixels high.
  title.SetBounds(2, 1, AcrossPage(Page), title.Height());
  title.SetDisplayName(QStringLiteral("<Report title>"));
  ApplyStyle(title, Choices.ReportStyle, TStyleRole::Title);
  // Standard keeps the label's own alignment; the other styles centre the title.
  if (Choices.ReportStyle != S::Standard) title.SetAlignment(taCenter);
  SetTextSize(title, true);
  band.SetStretch(true);
  band.SetHeight(title.Height() + 2);
}

void AddLine(TLXRBand& Band, int Top, const TWizardPage& Page) {
  auto& line = AddObject<TLXRLine>(Band);
  line.SetBounds(2, Top, AcrossPage(Page), 2);
}

void BuildFields(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page,
                 const TLetterWidth& Measure) {
  std::vector<const TWizardField*> ticked;
  for (const TWizardField& field : Choices.Fields)
    if (field.Checked) ticked.push_back(&field);
  const std::vector<int> widths = PrintedWidths(Choices, ticked, Page, Measure);
  const T type = Choices.ReportType;
  const S style = Choices.ReportStyle;
  TLXRBand& header = BandOfType(Report, btPageHeader);
  TLXRBand& detail = BandOfType(Report, btDetail);
  // The running position: the next column's left edge for Columnar, the next row's top for every
  // other type.
  int q = 0;
  for (size_t i = 0; i < ticked.size(); ++i) {
    const TWizardField& field = *ticked[i];
    const int w = widths[i];
    // Only the two table types get captions. Columnar puts one above each column in the page
    // header; Tabular puts one to the left of each value in the detail band.
    if (type == T::Columnar || type == T::Tabular) {
      TLXRBand& band = type == T::Columnar ? header : detail;
      auto& caption = AddObject<TLXRLabel>(band);
      if (type == T::Columnar) {
        caption.SetBounds(q + 5, 0, w, caption.Height());
        caption.SetAlignment(field.Alignment);
      } else {
        // A tabular caption keeps a new label's width at the left, and its value starts at 60, to
        // the right of it.
        caption.SetBounds(2, q, caption.Width(), caption.Height());
        caption.SetAlignment(taRightJustify);
        if (style == S::Presentative) caption.Frame()->SetLine(1, true);
      }
      caption.SetDisplayName(field.DisplayName);
      ApplyStyle(caption, style, TStyleRole::Caption);
      SetTextSize(caption, true);
      band.SetStretch(true);
      band.SetHeight((type == T::Columnar ? caption.Height() : q) + 2);
    }

    auto& value = AddObject<TLXRExpression>(detail);
    int h = 0;
    if (type == T::Columnar) {
      value.SetBounds(q + 5, 1, w, value.Height());
      // Example with widths 80 and 60: the first value spans 5 to 85 and q becomes 85, so the
      // second starts at 90.
      q += value.Width() + 5;
      h = value.Top() + value.Height();
    } else {
      value.SetBounds(60, q, w, value.Height());
      // Example with value heights of 20: rows start at 0 and 25, and after two fields the detail
      // band is 50 high. Mailing labels stack the same way, without captions.
      q += value.Height() + 5;
      h = q;
    }
    const QString expression = SetDSExpression(field.DatasetCaption, field.FieldName);
    value.SetExpression(expression);
    value.SetDisplayName(expression);
    value.SetAlignment(field.Alignment);
    value.SetFormat(WizardDisplayFormat(field.DataType));
    ApplyStyle(value, style, TStyleRole::Data);
    SetTextSize(value, false);
    detail.SetStretch(true);
    detail.SetHeight(h);

    // Runs once per field, right after the band height was reset to h. Each time, the line lies 1
    // pixel below the rows laid out so far and the band ends 5 pixels lower.
    if (style != S::Standard) {
      if (type == T::Tabular && style == S::Presentative) AddLine(detail, 1, Page);
      AddLine(detail, detail.Height() + 1, Page);
      detail.SetHeight(detail.Height() + 5);
    }
  }
}

void BuildLabelShape(TLXReport& Report, const TWizardChoices& Choices) {
  TLXRBand& detail = BandOfType(Report, btDetail);
  const int shape = Choices.Labels.Shape;
  // Shape 1 draws a rectangle and 2 a rounded one around the labels; any other value draws
  // nothing.
  if (shape == 1 || shape == 2) {
    auto& frame = AddObject<TLXRRectangle>(detail);
    frame.SetBounds(2, 0, std::max(1, detail.GetColumnWidth() - 24), detail.Height());
    frame.SetRectangleType(shape == 1 ? rtRectangle : rtRoundRect);
    detail.SetHeight(detail.Height() + 2);
  }
  // Label layouts get a page footer only 5 pixels high.
  BandOfType(Report, btPageFooter).SetHeight(5);
}

void BuildPageFooter(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page) {
  TLXRBand& footer = BandOfType(Report, btPageFooter);
  const S style = Choices.ReportStyle;
  // Example with r = 600: Standard puts the page number at 498; Executive centres it at 250;
  // Presentative puts it at 198 and the page count at 302; Corporative puts the number at 396 and
  // the count at 498.
  const int r = Page.UsableWidth;
  const auto addSysData = [&](TLXRSysDataType Kind, int Left) -> TLXRSysData& {
    auto& data = AddObject<TLXRSysData>(footer);
    data.SetSysData(Kind);
    data.SetBounds(Left, 1, kFooterDataWidth, data.Height());
    ApplyStyle(data, style, TStyleRole::Data);
    return data;
  };
  // Every style but Executive shows the date at the left edge.
  if (style != S::Executive) addSysData(sdDate, 2).SetFormat(QStringLiteral("@D @DS "));
  int left = 0;
  switch (style) {
    case S::Standard:
      left = r - kFooterDataWidth - 2;
      break;
    case S::Executive:
      left = (r - kFooterDataWidth) / 2;
      break;
    case S::Presentative:
      left = r / 2 - kFooterDataWidth - 2;
      break;
    case S::Corporative:
      left = r - 2 * kFooterDataWidth - 4;
      break;
  }
  TLXRSysData& pageNo = addSysData(sdPageNo, left);
  pageNo.SetAlignment(style == S::Executive ? taCenter : taRightJustify);
  if (style == S::Presentative) addSysData(sdPageCount, r / 2 + 2);
  if (style == S::Corporative) addSysData(sdPageCount, r - kFooterDataWidth - 2);
  footer.SetStretch(true);
  footer.SetHeight(pageNo.Height() + 2);
}

void BuildGroups(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page) {
  // The group-header caption is taken in the report's language through this shift.
  const int shift = Report.GetLanguageShift();
  for (const std::optional<QString>& group : Choices.Groups) {
    // Absent or blank group expressions add no group.
    if (!group || group->trimmed().isEmpty()) continue;
    int headerIndex = -1, footerIndex = -1;
    Report.AddGroup(headerIndex, footerIndex, false, false, false, 0, *group);
    TLXRBand* header = Report.GetBand(headerIndex);
    TLXRBand* footer = Report.GetBand(footerIndex);
    // A group that was not made stops the whole build: BuildGroups itself is not run through
    // PassingOver.
    if (!header || !footer)
      throw EInvalidOperation(QStringLiteral("The group '%1' was not made").arg(*group));
    // The group footer is only 1 pixel high; it stretches when objects are added to it, such as a
    // calculation reset by that group.
    footer->SetStretch(true);
    footer->SetHeight(1);
    // If the header's objects fail, only they are skipped; the group stays and the next group is
    // built.
    PassingOver([&] {
      auto& label = AddObject<TLXRLabel>(*header);
      label.SetBounds(2, 1, 150, label.Height());
      label.SetDisplayName(GetString(shift, 1161));
      ApplyStyle(label, Choices.ReportStyle, TStyleRole::Title);
      if (Choices.ReportStyle != S::Standard) label.SetAlignment(taRightJustify);
      SetTextSize(label, true);
      auto& value = AddObject<TLXRExpression>(*header);
      // The group's value in 14 points needs more than a new object's 50 pixels: it reaches the
      // right margin.
      value.SetBounds(165, 1, std::max(1, Page.UsableWidth - 165 - 2), value.Height());
      value.SetExpression(*group);
      // Shown in the designer by what it prints, as the field expressions are.
      value.SetDisplayName(*group);
      ApplyStyle(value, Choices.ReportStyle, TStyleRole::Title);
      SetTextSize(value, false);
      header->SetStretch(true);
      header->SetHeight(label.Height() + 2);
    });
  }
}

// The band a calculation prints in, by its reset choice: the report's end (also for a reset
// the list does not hold), the page's end, or the footer of the chosen group.
TLXRBand& CalculationBand(TLXReport& Report, const TWizardChoices& Choices,
                          const TWizardCalculation& Row, TResetType& Reset) {
  // A reset text not in the list gives -1. Like position 0, that means the report summary; 1 means
  // the page footer; any later position means a group footer.
  const int index = int(Choices.ResetByTexts.indexOf(Row.ResetBy));
  if (index <= 0) {
    Reset = rtEndReport;
    return BandOfType(Report, btReportSummary);
  }
  if (index == 1) {
    Reset = rtEndPage;
    return BandOfType(Report, btPageFooter);
  }
  Reset = rtEndGroup;
  // The group footer is found by its expression; when none matches, the calculation goes in the
  // report's last band.
  for (TLXRBand* band : Report.Bands())
    if (band->BandType() == btGroupFooter && band->Expression() == Row.ResetBy) return *band;
  if (Report.BandCount() == 0) throw EInvalidOperation(QStringLiteral("The report has no band"));
  return *Report.Bands().back();
}

void BuildCalculations(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page) {
  for (const TWizardCalculation& row : Choices.Calculations) {
    // A row whose three texts are all blank is skipped; a partly filled row is built.
    if ((row.Expression + row.CalcType + row.ResetBy).trimmed().isEmpty()) continue;
    PassingOver([&] {
      TResetType reset = rtEndReport;
      TLXRBand& band = CalculationBand(Report, Choices, row, reset);
      auto& value = AddObject<TLXRExpression>(band);
      // A total in 14 points needs more than a new object's 50 pixels: it reaches the right
      // margin.
      value.SetBounds(10, 1, std::max(1, Page.UsableWidth - 10 - 2), value.Height());
      value.SetExpression(row.Expression);
      value.SetDisplayName(row.Expression);
      TLXRCalculation& calculation = *value.Calculation();
      calculation.SetResetGroup(row.ResetBy);
      calculation.SetResetType(reset);
      // The calculation type is taken from the text's position in the list of calculation-type
      // texts.
      calculation.SetCalcType(WizardCalcType(row.CalcType, Choices.CalcTypeTexts));
      ApplyStyle(value, Choices.ReportStyle, TStyleRole::Title);
      SetTextSize(value, false);
      band.SetStretch(true);
      band.SetHeight(value.Height() + 2);
    });
  }
}

}  // namespace

int WizardFieldWidth(int Size, const TLetterWidth& Measure) {
  // A size of zero or less counts as 10 letters. Without a measure, or when it fails, the letter
  // count itself is the width; the result always lies between 0 and kMaxFieldWidth.
  const int letters = Size > 0 ? Size : 10;
  int width = letters;
  if (Measure) {
    try {
      width = Measure(letters);
    } catch (const Exception&) {
      width = letters;
    }
  }
  return std::clamp(width, 0, kMaxFieldWidth);
}

// Picks the display format from the field type; types not listed get an empty format.
QString WizardDisplayFormat(TFieldType DataType) {
  switch (DataType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
      return QStringLiteral("@C ");
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftBCD:
    case ftAutoInc:
      return QStringLiteral("@N @ND0 @NR1 ");
    case ftCurrency:
      return QStringLiteral("@N @CT ");
    case ftDate:
      return QStringLiteral("@D @DS ");
    case ftTime:
      return QStringLiteral("@T @TS ");
    case ftDateTime:
      return QStringLiteral("@D @DS @T @TS ");
    default:
      return QString();
  }
}

// Example: " 3 " gives 3, while "0", "abc" or an empty text give 2 labels across.
int WizardLabelsAcross(const QString& Text) {
  bool ok = false;
  const int across = Text.trimmed().toInt(&ok);
  return ok && across >= 1 ? across : 2;
}

TCalcType WizardCalcType(const QString& Text, const QStringList& CalcTypeTexts) {
  const int index = int(CalcTypeTexts.indexOf(Text));
  // Valid only while the texts are in the enum's order; a text not found (-1) or beyond ctHighest
  // gives ctNothing.
  return index >= int(ctNothing) && index <= int(ctHighest) ? TCalcType(index) : ctNothing;
}

void BuildWizardReport(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page,
                       const TLetterWidth& Measure) {
  // The report is cleared first, so a Blank choice leaves it empty.
  Report.NewReport();
  const T type = Choices.ReportType;
  if (type == T::Blank) return;
  // A report that walks no dataset yet walks the one its first printed field comes from, so
  // that its detail band prints a line per record of it.
  if (!Report.DataSet())
    for (const TWizardField& field : Choices.Fields)
      if (field.Checked && field.Field && field.Field->DataSet()) {
        Report.SetDataSet(field.Field->DataSet());
        break;
      }
  const bool table = type == T::Columnar || type == T::Tabular;
  // Mailing labels get a column count instead of a title; the count comes from WizardLabelsAcross.
  if (type == T::MailingLabels)
    Report.SetColumnNumber(WizardLabelsAcross(Choices.Labels.NumberAcross));
  else
    PassingOver([&] { BuildTitle(Report, Choices, Page); });
  // The page header starts at 5 pixels; Columnar captions then give it their own height.
  BandOfType(Report, btPageHeader).SetHeight(5);
  BuildFields(Report, Choices, Page, Measure);
  // Every type other than the two table types stops after the label shape: no page footer, groups
  // or calculations.
  if (!table) {
    BuildLabelShape(Report, Choices);
    return;
  }
  PassingOver([&] { BuildPageFooter(Report, Choices, Page); });
  // Groups come before calculations so that the group footers exist when CalculationBand looks for
  // them by expression.
  BuildGroups(Report, Choices, Page);
  BuildCalculations(Report, Choices, Page);
}

std::vector<TWizardField> WizardFieldsOf(TLXReport& Report) {
  std::vector<TWizardField> fields;
  TLXRDataManager* manager = Report.GetDataManager();
  // A report without a data manager offers no fields.
  if (!manager) return fields;
  const TLXRDatasets& list = *manager->Datasets();
  // The fields of the first dataset at hand are ticked; an entry without one is passed over.
  bool first = true;
  for (int d = 0; d < list.Count(); ++d) {
    const TLXRDataset* entry = list.GetDataset(d);
    TDataSet* dataset = entry ? entry->Dataset() : nullptr;
    if (!dataset) continue;
    // True for the first dataset found and false for every later one.
    const bool ticked = std::exchange(first, false);
    for (int i = 0; i < dataset->FieldCount(); ++i) {
      TField* field = dataset->Fields(i);
      TWizardField line;
      line.DatasetCaption = entry->Caption();
      line.DisplayName = field->DisplayName();
      line.FieldName = field->FieldName();
      line.DataType = field->DataType();
      line.TypeName = EnumTypeOf(static_cast<TFieldType*>(nullptr)).ValueName(field->DataType());
      line.Size = field->Size();
      line.Alignment = field->Alignment();
      // Only the visible fields of the first dataset start ticked.
      line.Checked = field->Visible() && ticked;
      line.Field = field;
      fields.push_back(line);
    }
  }
  return fields;
}

QStringList WizardExpressionsOf(const std::vector<TWizardField>& Fields) {
  QStringList expressions;
  for (const TWizardField& field : Fields)
    expressions << SetDSExpression(field.DatasetCaption, field.FieldName);
  return expressions;
}

TLetterWidth FontLetterWidth(const TFont& Font) {
  const QString name = Font.Name();
  const int height = Font.Height();
  // Name and height are captured by value, so the measure stays usable after Font is gone.
  // Example: a 'W' advance of 12 and 10 letters gives 120; negative counts give 0, and results are
  // capped at kMaxFieldWidth.
  return [name, height](int Letters) {
    const auto metrics = TFontMetrics::Get(name, height, {fsBold, fsItalic, fsUnderline});
    // The width of a text is the sum of its letters' advances.
    const int64_t width = int64_t(metrics->CharWidth(U'W')) * std::max(0, Letters);
    return int(std::min<int64_t>(width, kMaxFieldWidth));
  };
}

}  // namespace lxr
