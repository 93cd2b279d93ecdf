// The wizard's report builder with a fixed measurer (ten pixels a letter): what each report type
// and style makes where, the scaling of wide fields, formats by data type, groups and
// calculations; the field list read from the report's datasets; and the designer's command,
// which rebuilds the page view however the build ends.
#include "designer/wizard/wizard_builder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "designer/dialogs/dataset_dialog.h"
#include "designer/explorer/report_explorer.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/language.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/data/field.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/font_metrics.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"

namespace lxr {
namespace {

constexpr int kUsable = 700;
const TWizardPage kPage{kUsable, kUsable + 25};
const TLetterWidth kTenALetter = [](int Letters) { return 10 * Letters; };

// Builds one wizard field of the "Customers" dataset. The display name gets a "The " prefix, so a
// caption showing "The Name" can be told apart from the expression "Customers.Name". Fields are
// ticked by default and are left-aligned unless an alignment is passed.
TWizardField Field(const char* Name, TFieldType Type, int Size, bool Checked = true,
                   TAlignment Alignment = taLeftJustify) {
  TWizardField f;
  f.DatasetCaption = QStringLiteral("Customers");
  f.DisplayName = QStringLiteral("The ") + QLatin1String(Name);
  f.FieldName = QLatin1String(Name);
  f.DataType = Type;
  f.Size = Size;
  f.Checked = Checked;
  f.Alignment = Alignment;
  return f;
}

// Sets the calculation texts in an order in which a text's position is its calculation kind:
// "Average" gives ctAverage. Texts past the last kind give ctNothing. Only two reset texts are set
// here; the calculation test appends the group entries itself.
TWizardChoices Choices(TWizardReportType Type, TWizardReportStyle Style,
                       std::vector<TWizardField> Fields) {
  TWizardChoices c;
  c.ReportType = Type;
  c.ReportStyle = Style;
  c.Fields = std::move(Fields);
  c.CalcTypeTexts = {"Nothing", "Count", "Sum", "Average", "Lowest", "Highest"};
  c.ResetByTexts = {"End Of Report", "End Of Page"};
  return c;
}

// Collects the band's objects whose class is exactly C, in band order. The ClassType comparison
// leaves out objects of classes derived from C, so a count of labels never also counts some
// subclass of TLXRLabel.
template <class C>
std::vector<C*> ObjectsOf(const TLXRBand& Band) {
  std::vector<C*> found;
  for (int i = 0; i < Band.Objects.Count(); ++i)
    if (auto* object = dynamic_cast<C*>(Band.Object(i));
        object && &object->ClassType() == &C::StaticClass())
      found.push_back(object);
  return found;
}

// The report's band types in report order, used to check which bands a build made and how they are
// ordered.
std::vector<TBandType> BandTypes(const TLXReport& Report) {
  std::vector<TBandType> types;
  for (TLXRBand* band : Report.Bands()) types.push_back(band->BandType());
  return types;
}

class WizardBuilder : public ::testing::Test {
 protected:
  // Looks up the first band of a type. It throws instead of returning null, so a band the build
  // did not make fails the current test with a message rather than being dereferenced.
  TLXRBand& Band(TBandType Type) {
    TLXRBand* band = Report.GetBand(Report.GetIndexBand(Type));
    if (!band) throw std::runtime_error("no band of type " + std::to_string(int(Type)));
    return *band;
  }
  // Every build in a fixture goes into the same Report, so tests that build several times in a
  // loop rely on each build replacing what the previous one left. The blank-report test shows that
  // earlier bands and objects go.
  void Build(const TWizardChoices& C, const TWizardPage& Page = kPage,
             const TLetterWidth& Measure = kTenALetter) {
    BuildWizardReport(Report, C, Page, Measure);
  }
  // Widths of the detail band's expressions in build order. Through the ten-pixel measurer, a
  // field of size n shows as 10 * n unless it is scaled.
  std::vector<int> ExpressionWidths() {
    std::vector<int> widths;
    for (TLXRExpression* e : ObjectsOf<TLXRExpression>(Band(btDetail)))
      widths.push_back(e->Width());
    return widths;
  }

  // One report with no owner serves every build in a test.
  TLXReport Report{nullptr};
};

// Seeds the report with an extra band, an object and three columns, to show that a blank build
// discards bands and objects but not the column count.
TEST_F(WizardBuilder, ABlankReportHasExactlyTheThreeBandsOfANewReport) {
  // What the report held before goes; its columns stay (only labels set them).
  Report.AddBand(btReportSummary, true);
  Report.GetBand(0)->AddElement(&TLXRLabel::StaticClass());
  Report.SetColumnNumber(3);
  Build(Choices(TWizardReportType::Blank, TWizardReportStyle::Corporative,
                {Field("Name", ftString, 20)}));
  EXPECT_EQ(BandTypes(Report), (std::vector<TBandType>{btPageHeader, btDetail, btPageFooter}));
  for (TLXRBand* band : Report.Bands()) EXPECT_EQ(band->Objects.Count(), 0);
  EXPECT_EQ(Report.ColumnNumber(), 3);
}

// The field "Skipped" is unticked, so only two captions and two values appear. Name (10 letters)
// is 100 pixels wide and Total (6 letters) is 60.
TEST_F(WizardBuilder, AColumnarReportPutsCaptionsAndFieldsSideBySide) {
  Build(Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard,
                {Field("Name", ftString, 10), Field("Skipped", ftString, 30, false),
                 Field("Total", ftCurrency, 6, true, taRightJustify)}));
  EXPECT_EQ(BandTypes(Report),
            (std::vector<TBandType>{btReportTitle, btPageHeader, btDetail, btPageFooter}));

  const auto title = ObjectsOf<TLXRLabel>(Band(btReportTitle));
  ASSERT_EQ(title.size(), 1u);
  // The title spans the usable width less 2 pixels at each side: from 2 to 698. It is 35 tall at
  // top 1, so the title band is 1 + 35 + 1 = 37.
  EXPECT_EQ(title[0]->BoundsRect(), (TRect{2, 1, 2 + kUsable - 4, 1 + 35}))
      << "the title ends 2 pixels inside the right margin";
  EXPECT_EQ(title[0]->DisplayName(), "<Report title>");
  EXPECT_EQ(title[0]->Alignment(), taLeftJustify) << "centred in every style but Standard";
  EXPECT_TRUE(title[0]->Stretch());
  EXPECT_FALSE(title[0]->WordWrap());
  EXPECT_TRUE(Band(btReportTitle).Stretch());
  EXPECT_EQ(Band(btReportTitle).Height(), 37);

  const auto captions = ObjectsOf<TLXRLabel>(Band(btPageHeader));
  const auto values = ObjectsOf<TLXRExpression>(Band(btDetail));
  ASSERT_EQ(captions.size(), 2u);
  ASSERT_EQ(values.size(), 2u);
  // Columns start at 5 and are spaced by 5 pixels: the second left is 5 + 100 + 5 = 110.
  const int lefts[] = {5, 110}, widths[] = {100, 60};
  const char* expressions[] = {"Customers.Name", "Customers.Total"};
  // Strings get "@C ", and currency gets "@N @CT ", the same table the format test checks.
  const char* formats[] = {"@C ", "@N @CT "};
  const TAlignment alignments[] = {taLeftJustify, taRightJustify};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(captions[i]->BoundsRect(), (TRect{lefts[i], 0, lefts[i] + widths[i], 20}));
    EXPECT_EQ(captions[i]->Alignment(), alignments[i]);
    EXPECT_EQ(captions[i]->DisplayName(), i == 0 ? "The Name" : "The Total");
    EXPECT_EQ(captions[i]->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(values[i]->BoundsRect(), (TRect{lefts[i], 1, lefts[i] + widths[i], 21}));
    EXPECT_EQ(values[i]->Expression(), expressions[i]);
    EXPECT_EQ(values[i]->DisplayName(), expressions[i]);
    EXPECT_EQ(values[i]->Format(), formats[i]);
    EXPECT_EQ(values[i]->Alignment(), alignments[i]);
    EXPECT_EQ(values[i]->Font()->Style(), TFontStyles{});
    EXPECT_EQ(values[i]->Font()->Color(), clBlack);
    EXPECT_FALSE(values[i]->Stretch());
    EXPECT_FALSE(values[i]->WordWrap());
  }
  // The page header holds captions 20 tall at top 0 and is 22 high. The detail band holds values
  // 20 tall at top 1 and is 21 high.
  EXPECT_EQ(Band(btPageHeader).Height(), 22);
  EXPECT_EQ(Band(btDetail).Height(), 21);
  EXPECT_EQ(Band(btDetail).Objects.Count(), 2) << "no lines in the Standard style";
  // Nothing new is selected.
  for (TLXRBand* band : Report.Bands())
    for (int i = 0; i < band->Objects.Count(); ++i) EXPECT_FALSE(band->Object(i)->Selected());
}

// One factor k = room / S applies to every field, where S is the sum of the measured widths plus
// 10 per field. Scaled widths are truncated toward zero. Mailing labels skip scaling altogether.
TEST_F(WizardBuilder, FieldsTooWideForTheContainerAreScaledByOneFactor) {
  struct TCase {
    TWizardReportType Type;
    int Container;
    std::vector<int> Widths;
  };
  // Sizes 30 and 10: W = 300 and 100, S = 300 + 10 + 100 + 10 = 420.
  const TCase cases[] = {
      // Room 450 - 30 = 420: S fits exactly, no scaling.
      {TWizardReportType::Columnar, 450, {300, 100}},
      // Room 210: k = 0.5 for both.
      {TWizardReportType::Columnar, 240, {150, 50}},
      // Room 100: k = 100/420, truncated: 71.4 and 23.8.
      {TWizardReportType::Tabular, 130, {71, 23}},
      // Labels are never scaled.
      {TWizardReportType::MailingLabels, 130, {300, 100}},
  };
  // Each case rebuilds the same report with the same two fields; only the report type and the
  // container width change.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Container);
    Build(Choices(c.Type, TWizardReportStyle::Standard,
                  {Field("A", ftString, 30), Field("B", ftString, 10)}),
          {kUsable, c.Container});
    EXPECT_EQ(ExpressionWidths(), c.Widths);
  }
}

// A memo has size 0 and is measured as ten letters: 10 * 10 = 100 pixels, next to 70 for a
// 7-letter string.
TEST_F(WizardBuilder, AMemoIsTenLettersWideAndAFailingMeasurerCountsLetters) {
  Build(Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard,
                {Field("Notes", ftMemo, 0), Field("Name", ftString, 7)}));
  EXPECT_EQ(ExpressionWidths(), (std::vector<int>{100, 70}));

  // A font that cannot be measured: W(n) = n.
  const TLetterWidth failing = [](int) -> int { throw EFOpenError("no font file"); };
  Build(Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard,
                {Field("Notes", ftMemo, 0), Field("Name", ftString, 7)}),
        kPage, failing);
  EXPECT_EQ(ExpressionWidths(), (std::vector<int>{10, 7}));
  // A negative size counts as ten letters, like a memo: 10 * 10 = 100.
  EXPECT_EQ(WizardFieldWidth(-3, kTenALetter), 100) << "no negative size";
  // A measurer returning a negative width is clamped to 0 rather than producing a negative object
  // width.
  EXPECT_EQ(WizardFieldWidth(5, [](int) { return -40; }), 0) << "no negative width";
}

// The real measurer measures a run of capital W letters in the font's name and height with bold,
// italic and underline all on. The test needs an Arial font that can be measured; the ASSERT_GT
// stops it otherwise.
TEST_F(WizardBuilder, TheRealMeasurerIsTheBoldItalicUnderlinedWidthOfTheLetters) {
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  const TLetterWidth measure = FontLetterWidth(font);
  const int one = TFontMetrics::Get("Arial", font.Height(), {fsBold, fsItalic, fsUnderline})
                      ->TextWidth(QStringLiteral("W"));
  ASSERT_GT(one, 0);
  EXPECT_EQ(measure(1), one);
  EXPECT_EQ(measure(12), TFontMetrics::Get("Arial", font.Height(), {fsBold, fsItalic, fsUnderline})
                             ->TextWidth(QString(12, u'W')));
  // A declared size far past any page gives a bounded width, not an overflow or a huge text.
  EXPECT_GT(measure(2000000000), 0);
  EXPECT_LE(measure(2000000000), 1000000);
}

TEST_F(WizardBuilder, DisplayFormatsFollowTheDataType) {
  // All the listed numeric types except ftLargeint share one format, and ftLargeint gets none.
  // Boolean, blob and unknown fields also get an empty format. Date-times join the date and time
  // formats in that order.
  const std::pair<TFieldType, const char*> cases[] = {{ftString, "@C "},
                                                      {ftMemo, "@C "},
                                                      {ftFmtMemo, "@C "},
                                                      {ftSmallint, "@N @ND0 @NR1 "},
                                                      {ftInteger, "@N @ND0 @NR1 "},
                                                      {ftWord, "@N @ND0 @NR1 "},
                                                      {ftFloat, "@N @ND0 @NR1 "},
                                                      {ftBCD, "@N @ND0 @NR1 "},
                                                      {ftAutoInc, "@N @ND0 @NR1 "},
                                                      {ftCurrency, "@N @CT "},
                                                      {ftDate, "@D @DS "},
                                                      {ftTime, "@T @TS "},
                                                      {ftDateTime, "@D @DS @T @TS "},
                                                      {ftBoolean, ""},
                                                      {ftBlob, ""},
                                                      {ftLargeint, ""},
                                                      {ftUnknown, ""}};
  for (const auto& [type, format] : cases)
    EXPECT_EQ(WizardDisplayFormat(type), format) << int(type);
}

TEST_F(WizardBuilder, EachStyleDressesTitlesCaptionsAndData) {
  struct TCase {
    TWizardReportStyle Style;
    TFontStyles TitleFont;
    TColor TitleColor;
    bool TitleTransparent;
    TColor TitleBack;
    bool FrameTop, FrameBottom;
    int FrameWidth;
    TColor FrameColor;
    TFontStyles CaptionFont;
    TColor CaptionColor;
    TColor DataColor;
    TAlignment TitleAlignment;
  };
  // What a style leaves stays as a new object has it: the report's font, a plain frame.
  const TLXRLabel fresh(nullptr);
  const TColor newColor = Report.Font()->Color();
  const TColor newFrame = fresh.Frame()->Color();
  const int newFrameWidth = fresh.Frame()->Width();
  // Per style: title font, title colour, transparency, title background, top and bottom frame,
  // frame width, frame colour, caption font, caption colour, data colour, title alignment. Only
  // Standard leaves the title left-aligned, and only Executive paints it opaque.
  const TCase cases[] = {
      {TWizardReportStyle::Standard,
       {fsBold},
       clBlack,
       true,
       clWhite,
       false,
       true,
       2,
       newFrame,
       {fsBold},
       clBlack,
       clBlack,
       taLeftJustify},
      {TWizardReportStyle::Executive,
       {fsBold},
       clYellow,
       false,
       clTeal,
       false,
       false,
       newFrameWidth,
       newFrame,
       {fsBold},
       clNavy,
       newColor,
       taCenter},
      {TWizardReportStyle::Presentative,
       {fsBold},
       clMaroon,
       true,
       clWhite,
       true,
       true,
       2,
       clMaroon,
       {fsBold},
       newColor,
       newColor,
       taCenter},
      {TWizardReportStyle::Corporative,
       {fsBold, fsItalic},
       clNavy,
       true,
       clWhite,
       true,
       false,
       3,
       clNavy,
       {fsItalic},
       clNavy,
       newColor,
       taCenter},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    Build(Choices(TWizardReportType::Columnar, c.Style, {Field("Name", ftString, 10)}));
    TLXRLabel& title = *ObjectsOf<TLXRLabel>(Band(btReportTitle)).at(0);
    EXPECT_EQ(title.Font()->Style(), c.TitleFont);
    EXPECT_EQ(title.Font()->Color(), c.TitleColor);
    // In every style the title is 14 points and 35 pixels tall. Captions keep the report's font
    // size, and values are never bold or italic.
    EXPECT_EQ(title.Font()->Size(), 14);
    EXPECT_EQ(title.Height(), 35);
    EXPECT_EQ(title.Transparent(), c.TitleTransparent);
    EXPECT_EQ(title.BackColor(), c.TitleBack);
    EXPECT_EQ(title.Frame()->DrawTop(), c.FrameTop);
    EXPECT_EQ(title.Frame()->DrawBottom(), c.FrameBottom);
    EXPECT_FALSE(title.Frame()->DrawLeft() || title.Frame()->DrawRight());
    EXPECT_EQ(title.Frame()->Width(), c.FrameWidth);
    EXPECT_EQ(title.Frame()->Color(), c.FrameColor);
    EXPECT_EQ(title.Alignment(), c.TitleAlignment);
    TLXRLabel& caption = *ObjectsOf<TLXRLabel>(Band(btPageHeader)).at(0);
    EXPECT_EQ(caption.Font()->Style(), c.CaptionFont);
    EXPECT_EQ(caption.Font()->Color(), c.CaptionColor);
    EXPECT_EQ(caption.Font()->Size(), Report.Font()->Size());
    TLXRExpression& value = *ObjectsOf<TLXRExpression>(Band(btDetail)).at(0);
    EXPECT_EQ(value.Font()->Style(), TFontStyles{});
    EXPECT_EQ(value.Font()->Color(), c.DataColor);
  }
}

// In a tabular report, captions and values share the detail band, one row per field. Presentative
// also adds page-wide rules.
TEST_F(WizardBuilder, APresentativeTabularReportRulesEveryRow) {
  Build(Choices(TWizardReportType::Tabular, TWizardReportStyle::Presentative,
                {Field("Name", ftString, 10), Field("City", ftString, 6)}));
  TLXRBand& detail = Band(btDetail);
  const auto captions = ObjectsOf<TLXRLabel>(detail);
  const auto values = ObjectsOf<TLXRExpression>(detail);
  const auto lines = ObjectsOf<TLXRLine>(detail);
  ASSERT_EQ(captions.size(), 2u);
  ASSERT_EQ(values.size(), 2u);
  // Rows of 20 pixels and 5 between: the captions at the left, right-aligned, underlined.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Rows are 20 tall with 5 between, so field i sits at top 25 * i. Captions start at 2, and
    // values at 60 with their measured widths of 100 and 60.
    EXPECT_EQ(captions[i]->Left(), 2);
    EXPECT_EQ(captions[i]->Top(), 25 * i);
    EXPECT_EQ(captions[i]->Alignment(), taRightJustify);
    EXPECT_TRUE(captions[i]->Frame()->DrawBottom());
    EXPECT_EQ(values[i]->BoundsRect(), (TRect{60, 25 * i, 60 + (i == 0 ? 100 : 60), 25 * i + 20}));
  }
  // Per field a line at the band's top and one under its row, across the page.
  std::vector<int> tops;
  for (TLXRLine* line : lines) {
    EXPECT_EQ(line->Left(), 2);
    EXPECT_EQ(line->Width(), kUsable - 4);
    EXPECT_EQ(line->Height(), 2);
    tops.push_back(line->Top());
  }
  // Each field adds a line at the band's top (top 1) and one under its own row (25 * i + 26). The
  // top line is repeated for every field, so two lines share top 1.
  EXPECT_EQ(tops, (std::vector<int>{1, 26, 1, 51}));
  // The band is 55 high: the last line at 51 is 2 tall, and 2 pixels are left below it.
  EXPECT_EQ(detail.Height(), 55);
  EXPECT_TRUE(detail.Stretch());
}

// In columnar reports, every style but Standard puts one page-wide line per field under the value
// row.
TEST_F(WizardBuilder, OtherStylesRuleUnderEachColumnarFieldAndStandardDoesNot) {
  for (auto style : {TWizardReportStyle::Standard, TWizardReportStyle::Executive,
                     TWizardReportStyle::Corporative}) {
    SCOPED_TRACE(int(style));
    Build(Choices(TWizardReportType::Columnar, style,
                  {Field("Name", ftString, 10), Field("City", ftString, 6)}));
    const auto lines = ObjectsOf<TLXRLine>(Band(btDetail));
    if (style == TWizardReportStyle::Standard) {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(Band(btDetail).Height(), 21);
      continue;
    }
    ASSERT_EQ(lines.size(), 2u);
    // Values run from top 1 to 21, so each line sits at top 22, is 2 tall, and spans 2 to 698. The
    // band then grows from 21 to 26.
    for (TLXRLine* line : lines) EXPECT_EQ(line->BoundsRect(), (TRect{2, 22, kUsable - 2, 24}));
    EXPECT_EQ(Band(btDetail).Height(), 26);
  }
}

TEST_F(WizardBuilder, ThePageFooterFollowsTheStyle) {
  struct TSys {
    TLXRSysDataType Kind;
    int Left;
    TAlignment Alignment;
  };
  // Footer system data are 100 wide at top 1. Standard puts the page number's right edge at r - 2
  // = 698. Executive centres it at (700 - 100) / 2 = 300. Presentative splits the page at r / 2
  // with 2 pixels each side, and Corporative ends the page count at 698.
  const int r = kUsable;
  const std::pair<TWizardReportStyle, std::vector<TSys>> cases[] = {
      {TWizardReportStyle::Standard,
       {{sdDate, 2, taLeftJustify}, {sdPageNo, r - 102, taRightJustify}}},
      // No date, the page number centred.
      {TWizardReportStyle::Executive, {{sdPageNo, (r - 100) / 2, taCenter}}},
      {TWizardReportStyle::Presentative,
       {{sdDate, 2, taLeftJustify},
        {sdPageNo, r / 2 - 102, taRightJustify},
        {sdPageCount, r / 2 + 2, taLeftJustify}}},
      {TWizardReportStyle::Corporative,
       {{sdDate, 2, taLeftJustify},
        {sdPageNo, r - 204, taRightJustify},
        {sdPageCount, r - 102, taLeftJustify}}},
  };
  for (const auto& [style, expected] : cases) {
    SCOPED_TRACE(int(style));
    Build(Choices(TWizardReportType::Tabular, style, {Field("Name", ftString, 10)}));
    TLXRBand& footer = Band(btPageFooter);
    const auto data = ObjectsOf<TLXRSysData>(footer);
    ASSERT_EQ(data.size(), expected.size());
    for (size_t i = 0; i < data.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(data[i]->SysData(), expected[i].Kind);
      EXPECT_EQ(data[i]->Left(), expected[i].Left);
      EXPECT_EQ(data[i]->Top(), 1);
      EXPECT_EQ(data[i]->Width(), 100);
      EXPECT_EQ(data[i]->Alignment(), expected[i].Alignment);
      EXPECT_EQ(data[i]->Font()->Style(), TFontStyles{});
    }
    // Only a date gets a format, and it is the date format of the format table.
    if (expected[0].Kind == sdDate) {
      EXPECT_EQ(data[0]->Format(), "@D @DS ");
    }
    EXPECT_TRUE(footer.Stretch());
    EXPECT_EQ(footer.Height(), 22);
  }
}

// The middle group level is empty and is skipped. Headers nest outer first, and footers close in
// reverse, so the country footer is last.
TEST_F(WizardBuilder, GroupsNestInLevelOrderWithATitledHeader) {
  TWizardChoices c = Choices(TWizardReportType::Columnar, TWizardReportStyle::Executive,
                             {Field("Country", ftString, 10), Field("City", ftString, 10)});
  c.Groups = {QString("Customers.Country"), std::nullopt, QString("Customers.City")};
  Build(c);
  EXPECT_EQ(BandTypes(Report),
            (std::vector<TBandType>{btReportTitle, btPageHeader, btGroupHeader, btGroupHeader,
                                    btDetail, btGroupFooter, btGroupFooter, btPageFooter}));
  const auto& bands = Report.Bands();
  EXPECT_EQ(bands[2]->Expression(), "Customers.Country");
  EXPECT_EQ(bands[3]->Expression(), "Customers.City");
  EXPECT_EQ(bands[5]->Expression(), "Customers.City");
  EXPECT_EQ(bands[6]->Expression(), "Customers.Country");
  // Group footers are stretchable, 1 pixel high and empty, as long as no calculation resets on
  // their group.
  for (TLXRBand* footer : {bands[5], bands[6]}) {
    EXPECT_TRUE(footer->Stretch());
    EXPECT_EQ(footer->Height(), 1);
    EXPECT_EQ(footer->Objects.Count(), 0);
  }
  for (TLXRBand* header : {bands[2], bands[3]}) {
    EXPECT_FALSE(header->NewPage() || header->ReprintHeader() || header->NewPageIfNotFit());
    EXPECT_EQ(header->LessThan(), 0);
    const auto labels = ObjectsOf<TLXRLabel>(*header);
    const auto values = ObjectsOf<TLXRExpression>(*header);
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(labels[0]->DisplayName(), GetString(0, 1161));
    // The header's label is 150 wide at 2 and right-aligned. The value starts at 165 and ends 2
    // pixels inside the usable width, and both sit at top 1 in a 37-pixel band.
    EXPECT_EQ(labels[0]->BoundsRect(), (TRect{2, 1, 152, 36}));
    EXPECT_EQ(labels[0]->Alignment(), taRightJustify);
    // In Executive the group label takes the title colour, yellow.
    EXPECT_EQ(labels[0]->Font()->Color(), clYellow);
    EXPECT_EQ(values[0]->Expression(), header->Expression());
    EXPECT_EQ(values[0]->DisplayName(), header->Expression());
    EXPECT_EQ(values[0]->Left(), 165);
    EXPECT_EQ(values[0]->Top(), 1);
    EXPECT_EQ(values[0]->Left() + values[0]->Width(), kUsable - 2) << "room for a 14-point value";
    EXPECT_FALSE(values[0]->Stretch() || values[0]->WordWrap());
    EXPECT_TRUE(header->Stretch());
    EXPECT_EQ(header->Height(), 37);
  }
  // The header's text is in the report's language.
  Report.Language()->SetLanguageID(lnGerman);
  Build(c);
  EXPECT_EQ(ObjectsOf<TLXRLabel>(*Report.GetBand(2)).at(0)->DisplayName(), "Ausdruck:");
}

TEST_F(WizardBuilder, CalculationsGoWhereTheirResetSays) {
  TWizardChoices c = Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard,
                             {Field("Country", ftString, 10), Field("Total", ftFloat, 8)});
  // Only the first group level is used, so exactly one group header and one group footer are made.
  c.Groups = {QString("Customers.Country"), std::nullopt, std::nullopt};
  // Three more reset texts: a row of 34 em dashes, "End Of Group:" and the group's expression.
  // This lets a calculation name a group text that no group matches.
  c.ResetByTexts << QString(34, QChar(0x2014)) << "End Of Group:"
                 << "Customers.Country";
  c.Calculations = {
      {"Customers.Total", "Sum", ""},                       // the report's end, summary made
      {"", "", "  "},                                       // blank: skipped
      {"Customers.Total", "Count", "End Of Page"},          // the page footer
      {"Customers.Total", "Highest", "Customers.Country"},  // the group's footer
      {"Customers.Total", "Median", "End Of Report"},       // typed kind: computes nothing
      {"Customers.Total", "Lowest", "End Of Group:"},       // no such group: the last band
  };
  Build(c);
  ASSERT_EQ(BandTypes(Report),
            (std::vector<TBandType>{btReportTitle, btPageHeader, btGroupHeader, btDetail,
                                    btGroupFooter, btPageFooter, btReportSummary}));
  struct TWant {
    TBandType Band;
    TCalcType Kind;
    TResetType Reset;
    const char* Group;
  };
  // Blank calculations make nothing. An empty reset means the report's end. A kind not among the
  // texts computes nothing but is still placed. A reset text that names no group sends its value
  // to the last band, with rtEndGroup and that text as its group.
  const TWant wants[] = {{btReportSummary, ctSum, rtEndReport, ""},
                         {btPageFooter, ctCount, rtEndPage, "End Of Page"},
                         {btGroupFooter, ctHighest, rtEndGroup, "Customers.Country"},
                         {btReportSummary, ctNothing, rtEndReport, "End Of Report"},
                         {btReportSummary, ctLowest, rtEndGroup, "End Of Group:"}};
  // Counts the values already taken from each band, so the nth calculation aimed at a band is
  // matched to that band's nth expression. This relies on the builder placing calculations in list
  // order.
  std::map<TBandType, int> taken;
  for (const TWant& want : wants) {
    SCOPED_TRACE(want.Group);
    const auto values = ObjectsOf<TLXRExpression>(Band(want.Band));
    const size_t at = size_t(taken[want.Band]++);
    ASSERT_LT(at, values.size());
    TLXRExpression& value = *values[at];
    EXPECT_EQ(value.Expression(), "Customers.Total");
    EXPECT_EQ(value.DisplayName(), "Customers.Total");
    EXPECT_EQ(value.Calculation()->CalcType(), want.Kind);
    EXPECT_EQ(value.Calculation()->ResetType(), want.Reset);
    EXPECT_EQ(value.Calculation()->ResetGroup(), want.Group);
    // Every calculation value sits at left 10 and top 1, is 35 tall and bold. Each band that holds
    // one is stretchable and 37 high.
    EXPECT_EQ(value.Left(), 10);
    EXPECT_EQ(value.Top(), 1);
    EXPECT_EQ(value.Height(), 35);
    EXPECT_EQ(value.Font()->Style(), TFontStyles{fsBold});
    EXPECT_TRUE(Band(want.Band).Stretch());
    EXPECT_EQ(Band(want.Band).Height(), 37);
  }
  // Three calculations land in the report summary, yet there is only one summary band: it is made
  // once and reused.
  EXPECT_EQ(taken[btReportSummary], 3) << "one summary band, made once";
  // The page footer keeps its date and page number beside the count.
  EXPECT_EQ(ObjectsOf<TLXRSysData>(Band(btPageFooter)).size(), 2u);
}

// Mailing labels ignore the calculations and groups set below, and make no title.
TEST_F(WizardBuilder, MailingLabelsSetTheColumnsAndFrameEachLabel) {
  TWizardChoices c = Choices(TWizardReportType::MailingLabels, TWizardReportStyle::Standard,
                             {Field("Name", ftString, 10), Field("City", ftString, 6)});
  c.Labels.Shape = 2;
  c.Labels.NumberAcross = "3";
  c.Calculations = {{"Customers.Name", "Count", ""}};
  c.Groups = {QString("Customers.City"), std::nullopt, std::nullopt};
  Build(c);
  EXPECT_EQ(Report.ColumnNumber(), 3);
  EXPECT_EQ(BandTypes(Report), (std::vector<TBandType>{btPageHeader, btDetail, btPageFooter}))
      << "no title, groups or calculations for labels";
  TLXRBand& detail = Band(btDetail);
  const auto values = ObjectsOf<TLXRExpression>(detail);
  ASSERT_EQ(values.size(), 2u);
  // Label fields are stacked 25 apart from left 60 with their measured widths (100 and 60) and no
  // captions.
  EXPECT_EQ(values[0]->BoundsRect(), (TRect{60, 0, 160, 20}));
  EXPECT_EQ(values[1]->BoundsRect(), (TRect{60, 25, 120, 45}));
  const auto frames = ObjectsOf<TLXRRectangle>(detail);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->RectangleType(), rtRoundRect);
  // Shape 2 adds a round rectangle framing the label: 50 tall and 24 narrower than the band's
  // column width. The detail band is 52 with the frame and 50 without.
  EXPECT_EQ(frames[0]->BoundsRect(), (TRect{2, 0, 2 + detail.GetColumnWidth() - 24, 50}));
  EXPECT_EQ(detail.Height(), 52);
  // The page header and footer shrink to 5 pixels, and the footer gets no system data.
  EXPECT_EQ(Band(btPageHeader).Height(), 5);
  EXPECT_EQ(Band(btPageFooter).Height(), 5);
  EXPECT_EQ(Band(btPageFooter).Objects.Count(), 0);

  c.Labels.Shape = 1;
  Build(c);
  EXPECT_EQ(ObjectsOf<TLXRRectangle>(Band(btDetail)).at(0)->RectangleType(), rtRectangle);
  c.Labels.Shape = 0;
  Build(c);
  EXPECT_TRUE(ObjectsOf<TLXRRectangle>(Band(btDetail)).empty());
  EXPECT_EQ(Band(btDetail).Height(), 50);
}

// The across text is trimmed and parsed. Anything that is not a whole number of at least 1,
// including a number too large to parse, counts as 2. The report's column number follows the same
// value.
TEST_F(WizardBuilder, LabelsAcrossBelowOneOrNotANumberAreTwo) {
  const std::pair<const char*, int> cases[] = {{"4", 4}, {" 1 ", 1}, {"0", 2},          {"-3", 2},
                                               {"", 2},  {"x", 2},   {"99999999999", 2}};
  for (const auto& [text, across] : cases) {
    EXPECT_EQ(WizardLabelsAcross(QLatin1String(text)), across) << text;
    TWizardChoices c = Choices(TWizardReportType::MailingLabels, TWizardReportStyle::Standard,
                               {Field("Name", ftString, 10)});
    c.Labels.NumberAcross = QLatin1String(text);
    Build(c);
    EXPECT_EQ(Report.ColumnNumber(), across) << text;
  }
}

// A report that cannot name new objects whose default name Refused gives: their band cannot
// take them.
class TRefusingReport : public TLXReport {
 public:
  using TLXReport::TLXReport;
  // Throws for a base name in Refused and hands every other name to the report's own naming. An
  // empty list refuses nothing.
  QString GetUniqueName(const QString& Base) override {
    if (Refused.contains(Base)) throw EInvalidOperation("no name for " + Base);
    return TLXReport::GetUniqueName(Base);
  }
  QStringList Refused;
};

// Both builds run on the same refusing report with a columnar Corporative layout, one group and
// one count.
TEST(WizardBuilderFailures, AFailingFooterIsPassedOverAFailingFieldStopsTheBuild) {
  TRefusingReport report(nullptr);
  TWizardChoices c = Choices(TWizardReportType::Columnar, TWizardReportStyle::Corporative,
                             {Field("Name", ftString, 10)});
  c.Groups = {QString("Customers.Name"), std::nullopt, std::nullopt};
  c.Calculations = {{"Customers.Name", "Count", ""}};
  // No system data: the page footer stays empty, and the groups and totals still come.
  report.Refused = {GetSysDataName(0, sdDateTime)};
  BuildWizardReport(report, c, kPage, kTenALetter);
  EXPECT_EQ(report.GetBand(report.GetIndexBand(btPageFooter))->Objects.Count(), 0);
  EXPECT_EQ(report.GetBand(report.GetIndexBand(btReportSummary))->Objects.Count(), 1);
  EXPECT_EQ(report.GetBand(report.GetIndexBand(btGroupHeader))->Objects.Count(), 2);
  // No lines: the fields' step fails and says where.
  report.Refused = {GetString(0, 1017)};
  try {
    BuildWizardReport(report, c, kPage, kTenALetter);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().contains("TLXRLine")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(report.GetBand(report.GetIndexBand(btDetail))->DisplayName()))
        << e.Message().toStdString();
  }
}

TEST_F(WizardBuilder, CalculationKindsAreFoundByTheirText) {
  const QStringList texts{"Nothing", "Count", "Sum", "Average", "Lowest", "Highest", "Extra"};
  // The text must match a listed text exactly, case included. A text whose position lies past the
  // last kind, or an empty list, gives ctNothing.
  EXPECT_EQ(WizardCalcType("Average", texts), ctAverage);
  EXPECT_EQ(WizardCalcType("sum", texts), ctNothing) << "the text as listed";
  EXPECT_EQ(WizardCalcType("Extra", texts), ctNothing) << "past the last kind";
  EXPECT_EQ(WizardCalcType("Sum", {}), ctNothing);
}

TEST_F(WizardBuilder, TheFieldListReadsEveryDatasetOfTheDataManager) {
  // The data manager and the datasets are made with Report as owner, and the manager lists them in
  // the order they are added: Stock, then Prices.
  auto* manager = new TLXRDataManager(&Report);
  for (const char* name : {"Stock", "Prices"}) {
    auto* dataset = new TMemDataSet(&Report);
    dataset->SetName(QLatin1String(name));
    dataset->AddField(QStringLiteral("Name"), ftString, 20);
    dataset->AddField(QStringLiteral("Price"), ftCurrency, 0);
    manager->Datasets()->Add()->SetDataset(dataset);
  }
  TDataSet* stock = manager->Datasets()->GetDataset(0)->Dataset();
  // A display label replaces the field name as display name. A hidden field is listed but not
  // ticked, and its alignment is carried into the wizard field.
  stock->Fields(0)->SetDisplayLabel("Article");
  stock->Fields(1)->SetVisible(false);
  stock->Fields(1)->SetAlignment(taRightJustify);
  // A dataset's caption replaces its name in both the field list and the expressions, spaces
  // included.
  manager->Datasets()->GetDataset(1)->SetCaption("Price list");
  Report.SetDataManager(manager);

  const std::vector<TWizardField> fields = WizardFieldsOf(Report);
  ASSERT_EQ(fields.size(), 4u);
  const struct {
    const char *Caption, *Display, *Name, *Type;
    int Size;
    bool Checked;
  } want[] = {{"Stock", "Article", "Name", "ftString", 20, true},
              {"Stock", "Price", "Price", "ftCurrency", 0, false},
              {"Price list", "Name", "Name", "ftString", 20, false},
              {"Price list", "Price", "Price", "ftCurrency", 0, false}};
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fields[i].DatasetCaption, want[i].Caption);
    EXPECT_EQ(fields[i].DisplayName, want[i].Display);
    EXPECT_EQ(fields[i].FieldName, want[i].Name);
    EXPECT_EQ(fields[i].TypeName, want[i].Type);
    EXPECT_EQ(fields[i].Size, want[i].Size);
    EXPECT_EQ(fields[i].Checked, want[i].Checked);
  }
  EXPECT_EQ(fields[1].Alignment, taRightJustify);
  EXPECT_EQ(fields[1].DataType, ftCurrency);
  // Each wizard field keeps a pointer to the dataset field it was read from.
  EXPECT_EQ(fields[0].Field, stock->Fields(0));
  // Expressions are the dataset caption and the field name joined by a dot, in field-list order.
  EXPECT_EQ(WizardExpressionsOf(fields),
            (QStringList{"Stock.Name", "Stock.Price", "Price list.Name", "Price list.Price"}));
}

// An entry whose dataset is gone (or was never set) does not keep the first dataset at hand
// from having its fields ticked.
TEST_F(WizardBuilder, TheFirstDatasetAtHandHasItsFieldsTicked) {
  auto* manager = new TLXRDataManager(&Report);
  // The first entry has no dataset. It adds no fields and does not count as the first dataset, so
  // the second entry's field is ticked.
  manager->Datasets()->Add();
  auto* dataset = new TMemDataSet(&Report);
  dataset->SetName(QStringLiteral("Stock"));
  dataset->AddField(QStringLiteral("Name"), ftString, 20);
  manager->Datasets()->Add()->SetDataset(dataset);
  Report.SetDataManager(manager);
  const std::vector<TWizardField> fields = WizardFieldsOf(Report);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(fields[0].Checked);
}

// The command in a designer window: the wizard's answer is built and shown, and the page view
// is rebuilt from the report's bands also when the wizard is abandoned or the build fails.
class WizardCommand : public ::testing::Test {
 protected:
  // Starts each test from a report with one summary band. This way a test can tell whether the
  // bands were replaced, and by pointer whether the summary band is the same object. The report is
  // attached to the designer before the window is made on it.
  void SetUp() override {
    Report.DeleteAllBands();
    Report.AddBand(btReportSummary, true);
    Designer.SetReport(&Report);
    Window = std::make_unique<TfrmReportDesigner>(&Designer);
    Window->resize(1000, 700);
    Window->show();
  }
  // The window is destroyed before the report is detached from the designer.
  void TearDown() override {
    Window.reset();
    Designer.SetReport(nullptr);
  }
  // The bands the page view shows, from the top.
  std::vector<TLXRBand*> Shown() const {
    std::vector<TLXRBand*> bands;
    // Reads the page view's strips from the top, each surface giving the band it draws. Comparing
    // this with Bands() checks that the view was rebuilt from the report.
    for (const auto& strip : Window->ScrollBox()->Strips()) bands.push_back(strip.Surface->Band());
    return bands;
  }
  std::vector<TLXRBand*> Bands() const { return Report.Bands(); }

  TDesignerScope Scope;
  // Records message dialogs (text and icon) instead of showing them, so a test can require that no
  // error was reported.
  TDialogRecorder Dialogs;
  TLXReport Report{nullptr};
  TLXRDesigner Designer;
  // Declared last, so it is destroyed first among the members, before the designer and the report
  // it shows.
  std::unique_ptr<TfrmReportDesigner> Window;
};

TEST_F(WizardCommand, BuildsAgainstThePageViewAndShowsTheNewBands) {
  int asked = 0;
  // The runner returns a columnar Presentative layout with one group and a count, which gives
  // seven bands: title, page header, group header, detail, group footer, page footer and summary.
  const TWizardRunner run = [&](const std::vector<TWizardField>&, const QStringList&, int) {
    ++asked;
    TWizardChoices c = Choices(TWizardReportType::Columnar, TWizardReportStyle::Presentative,
                               {Field("Name", ftString, 20), Field("City", ftString, 12)});
    c.Groups[0] = QStringLiteral("Customers.City");
    c.Calculations = {{"Customers.Name", "Count", ""}};
    return std::optional(c);
  };
  // Measures with the report's real font instead of the ten-pixel measurer.
  RunWizardCommand(*Window->Document(), *Window->ScrollBox(), run, FontLetterWidth(*Report.Font()),
                   Window.get());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Bands().size(), 7u);
  EXPECT_EQ(Shown(), Bands());
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  // The title ends 2 pixels inside the right margin of the sheet: the page view's printable
  // width, its margins taken off once.
  TLXRPrinter* settings = Report.PrinterSetting();
  // The page view's printable width is the paper width less the left and right page offsets, each
  // taken once. The title ends 2 pixels inside it, as it ends inside kUsable in the builder tests.
  const int printable =
      settings->PaperSizeWidth() - settings->GetPageOffsetLeft() - settings->GetPageOffsetRight();
  EXPECT_EQ(Window->ScrollBox()->PageWidth(), printable);
  TLXRLabel& title = *ObjectsOf<TLXRLabel>(*Report.GetBand(0)).at(0);
  EXPECT_EQ(title.Left() + title.Width(), printable - 2);
  // The designer as the user sees it after the wizard, for a person to look at.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  Window->grab().save(folder + "/wizard_designer.png");
}

TEST_F(WizardCommand, AnAbandonedWizardChangesNothing) {
  TLXRBand* summary = Report.GetBand(0);
  // A runner that returns no choices leaves the bands alone: the same summary band object remains
  // and is still shown.
  RunWizardCommand(
      *Window->Document(), *Window->ScrollBox(),
      [](const std::vector<TWizardField>&, const QStringList&, int) {
        return std::optional<TWizardChoices>();
      },
      kTenALetter, Window.get());
  EXPECT_EQ(Bands(), std::vector<TLXRBand*>{summary});
  EXPECT_EQ(Shown(), Bands());
  // The window's own command with the real wizard, closed without finishing.
  {
    // The modal runner answers mrCancel for any dialog, so the window's real wizard command closes
    // without building anything.
    TModalRunnerScope runner([](QDialog*) { return mrCancel; });
    Window->btnWizardReportClick();
  }
  EXPECT_EQ(Bands(), std::vector<TLXRBand*>{summary});
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
}

// The tool bar's button runs the real wizard; finishing a tabular report replaces the bands.
TEST_F(WizardCommand, TheButtonRunsTheWizardAndBuildsWhatItFinished) {
  bool shown = false;
  {
    // Picks the report type whose radio text matches the string, then presses Next until it is
    // disabled. The form's own result is handed back as the modal result.
    TModalRunnerScope runner([&](QDialog* form) {
      shown = form->objectName() == QLatin1String("frmLXRWizard");
      auto* type = form->findChild<QWidget*>(QStringLiteral("rgReportType"));
      for (QRadioButton* button : type->findChildren<QRadioButton*>())
        if (button->text() == GetString(0, 2113)) button->click();
      auto* next = form->findChild<QPushButton*>(QStringLiteral("btnNext"));
      while (next->isEnabled()) next->click();
      form->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
      return TModalResult(form->result());
    });
    Window->findChild<QToolButton*>(QStringLiteral("btnWizardReport"))->click();
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  std::vector<TBandType> types;
  for (TLXRBand* band : Bands()) types.push_back(band->BandType());
  EXPECT_EQ(types, (std::vector<TBandType>{btReportTitle, btPageHeader, btDetail, btPageFooter}))
      << "a tabular report has a title, the page bands and the detail band";
  // Every band the build made has a strip in the page view.
  EXPECT_EQ(Shown().size(), Bands().size());
}

// A dataset added through the explorer's data sources is offered by the wizard at once, and the
// report the wizard builds on its fields walks it.
TEST_F(WizardCommand, TheWizardOffersTheFieldsOfADatasetAddedInTheExplorer) {
  // The explorer must be open and visible before its data-source edit button is used.
  Window->btnLXRExplorerClick();
  ASSERT_NE(Window->frmLXRExplorer(), nullptr);
  ASSERT_TRUE(Window->frmLXRExplorer()->isVisible());
  {
    // Fills the dataset dialog as a user would: a name, the demo database with its change handler,
    // the products table with its click handler, then OK.
    TModalRunnerScope runner([](QDialog* form) {
      auto& f = dynamic_cast<TfrmEditDS&>(*form);
      f.edDSName->setText("Products");
      f.cbDBName->setEditText(QStringLiteral(LXR_DEMO_DB));
      f.cbDBNameChange();
      f.cbTables->setCurrentIndex(f.cbTables->findText("products"));
      f.cbTablesClick();
      f.btnOk->click();
      return TModalResult(f.result());
    });
    Window->frmLXRExplorer()->btnDSEditClick(0);
  }
  // The message is streamed only when the assertion fails, that is only when a dialog was
  // recorded, so Calls[0] exists whenever it is read.
  ASSERT_TRUE(Dialogs.Calls.isEmpty()) << Dialogs.Calls[0].Text.toStdString();
  ASSERT_EQ(Window->frmLXRExplorer()->tvDataSources()->topLevelItemCount(), 1);
  auto* products = dynamic_cast<TSQLQuery*>(Report.FindComponent("Products"));
  ASSERT_NE(products, nullptr);

  QStringList offered;
  const TWizardRunner run = [&](const std::vector<TWizardField>& fields,
                                const QStringList& expressions, int) {
    offered = expressions;
    TWizardChoices c = Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard, fields);
    c.Groups[0] = QStringLiteral("Products.category");
    return std::optional(c);
  };
  RunWizardCommand(*Window->Document(), *Window->ScrollBox(), run, kTenALetter, Window.get());
  // The new query's columns are offered at once, in table order, as "Products.column".
  EXPECT_EQ(offered,
            (QStringList{"Products.id", "Products.name", "Products.category", "Products.price"}));
  // The report had no dataset, so the build makes the new query the dataset the report walks.
  EXPECT_EQ(Report.DataSet(), products);
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  // A report that walks a dataset keeps it.
  auto* other = new TMemDataSet(&Report);
  other->SetName("Other");
  other->AddField(QStringLiteral("Name"), ftString, 10);
  // With a dataset already set, the next build leaves it in place.
  Report.SetDataSet(other);
  RunWizardCommand(*Window->Document(), *Window->ScrollBox(), run, kTenALetter, Window.get());
  EXPECT_EQ(Report.DataSet(), other);
  // Empties the shared data manager's datasets at the end, leaving no entry from this test behind.
  SharedDataManager()->Datasets()->Clear();
}

TEST_F(WizardCommand, AFailingBuildIsShownAndThePageViewHoldsNoFreedBand) {
  const TWizardRunner run = [](const std::vector<TWizardField>&, const QStringList&, int) {
    return std::optional(Choices(TWizardReportType::Columnar, TWizardReportStyle::Standard,
                                 {Field("Name", ftString, 10)}));
  };
  // Not a measuring failure the builder passes over: the build stops in the fields.
  const TLetterWidth broken = [](int) -> int { throw std::runtime_error("measuring broke"); };
  RunWizardCommand(*Window->Document(), *Window->ScrollBox(), run, broken, Window.get());
  // The command catches the failure and shows exactly one error dialog carrying the exception's
  // text.
  ASSERT_EQ(Dialogs.Calls.size(), 1);
  EXPECT_EQ(Dialogs.Calls[0].Text, "measuring broke");
  EXPECT_EQ(Dialogs.Calls[0].Icon, mbiError);
  // The summary band went with NewReport; the view shows the bands the build left.
  EXPECT_EQ(Report.BandCount(), 4);
  EXPECT_EQ(Shown(), Bands());
  // Painting the page view walks every strip's band, so a strip still pointing at the freed
  // summary band would be used here.
  Window->ScrollBox()->grab();
}

}  // namespace
}  // namespace lxr
