#include "autoprint/auto_totals.h"

#include "autoprint/print_data.h"
#include "engine/expr_eval.h"
#include "engine/parsed_expression.h"
#include "engine/utils.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/text_layout.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRACalculation, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXRACalculations, TOwnedCollection)

// ---- Items ------------------------------------------------------------------------------------

TLXRACalculation::TLXRACalculation(TCollection* collection)
    : TCollectionItem(collection),
      FCalculation(std::make_unique<TLXRCalculation>()),
      FFont(std::make_unique<TFont>()) {
  FFont->SetName(QStringLiteral("Arial"));
}

TLXRACalculation::~TLXRACalculation() = default;

void TLXRACalculation::DeclareProperties(TPropertyTable& table) {
  using C = TLXRACalculation;
  table.For<C>()
      .String("FieldName", &C::FieldName, &C::SetFieldName)
      .Object<TLXRCalculation>("Calculation", &C::Calculation, &C::SetCalculation)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .String("Caption", &C::Caption, &C::SetCaption)
      .Integer("FieldColNum", &C::FieldColNum, &C::SetFieldColNum, 0)
      .Integer("CaptionColNum", &C::CaptionColNum, &C::SetCaptionColNum, 0)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify)
      .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap, false);
}

void TLXRACalculation::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TLXRACalculation*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  if (Collection()) Collection()->BeginUpdate();
  FFieldName = s->FFieldName;
  FCalculation->Assign(s->FCalculation.get());
  FFont->Assign(s->FFont.get());
  FAlignment = s->FAlignment;
  FWordWrap = s->FWordWrap;
  FFieldColNum = s->FFieldColNum;
  FCaption = s->FCaption;
  FCaptionColNum = s->FCaptionColNum;
  if (Collection()) Collection()->EndUpdate();
}

bool TLXRACalculation::ValueChanged() const {
  return VarIsEmpty(CurValue) || VarIsNull(CurValue) || VarIsEmpty(PrevValue) ||
         VarIsNull(PrevValue) || CurValue != PrevValue;
}

void TLXRACalculation::Reset() {
  PrevValue = Variant::Null();
  CurValue = Variant::Null();
  ValueCount = 0;
  Sum = 0;
}

TLXRACalculations::TLXRACalculations(TLXPrintData* owner)
    : TTypedCollection(owner, TLXRACalculation::StaticClass()), FLXAReport(owner) {}

bool TLXRAGroup::ValueChanged() const {
  return VarIsEmpty(CurValue) || VarIsNull(CurValue) || VarIsEmpty(PrevValue) ||
         VarIsNull(PrevValue) || CurValue != PrevValue;
}

// ---- Groups of the dataset printer ------------------------------------------------------------

namespace {

bool IsGroupCalculation(const TLXRACalculation& c) {
  return c.Calculation()->ResetType() == rtEndGroup && !c.Calculation()->ResetGroup().isEmpty();
}

// The value of a field list ("A;B") on the current record; several fields give one text that
// changes whenever one of them does.
Variant FieldsValue(TDataSet* ds, const QString& fields) {
  const QStringList names = fields.split(QLatin1Char(';'));
  if (names.size() == 1) return ds->FieldByName(names.front().trimmed())->Value();
  QString joined;
  for (const QString& n : names) {
    const TField* f = ds->FieldByName(n.trimmed());
    joined += f->IsNull() ? QStringLiteral("\x1e") : f->AsString();
    joined += QChar(0x1f);
  }
  return Variant(joined);
}

}  // namespace

void TLXPrintData::FillGroups() {
  ClearGroups();
  for (int i = 0; i < FCalculations->Count(); ++i) AddGroup(FCalculations->GetCalculation(i));
}

TLXRAGroup* TLXPrintData::GetGroup(const QString& Name) {
  for (TLXRAGroup& g : FGroups)
    if (g.FieldsList == Name) return &g;
  return nullptr;
}

void TLXPrintData::AddGroup(TLXRACalculation* Calculation) {
  TLXRCalculation* calc = Calculation->Calculation();
  if (calc->ResetGroup().isEmpty()) return;
  calc->SetResetGroup(calc->ResetGroup().toUpper());
  if (!GetGroup(calc->ResetGroup())) FGroups.push_back({calc->ResetGroup(), {}, {}});
}

bool TLXPrintData::UpdateGroupValue(TDataSet* DataSet, bool First) {
  if (!First && (FDataEnded || DataSet->Eof())) return true;
  for (TLXRAGroup& g : FGroups)
    (First ? g.PrevValue : g.CurValue) = FieldsValue(DataSet, g.FieldsList);
  if (!First) {
    for (const TLXRAGroup& g : FGroups)
      if (g.ValueChanged()) return true;
    return false;
  }
  for (int i = 0; i < FCalculations->Count(); ++i) {
    TLXRACalculation& c = *FCalculations->GetCalculation(i);
    if (!c.Parsed) c.Parsed = std::make_unique<TLXRParsedExpression>();
    TExprParser& parser = c.Parsed->Get(DataManager(), c.FieldName(), TGetVariableEvent());
    if (c.Calculation()->CalcType() == ctAverage) {
      // Sum and count kept exactly: a mean updated step by step drifts in the last digits.
      Variant value;
      try {
        value = parser.Evaluate();
      } catch (const std::exception&) {
        continue;  // a record that cannot be evaluated leaves the mean as it was
      }
      const QString text = VarIsNull(value) ? QString() : GetValueStr(value, QString());
      if (Trim(text).isEmpty()) continue;  // nothing to average
      c.Sum += StrToFloatDef(text, 0);
      ++c.ValueCount;
      c.CurValue = Variant(FloatToStr(c.Sum / c.ValueCount));
      continue;
    }
    // The running value starts afresh when nothing was taken since the last reset.
    c.CurValue =
        GetCalculatedValue(parser, QString(), c.Calculation()->CalcType(), c.CurValue, c.CurValue);
  }
  return false;
}

void TLXPrintData::ResetGroupValue() {
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FAtEnd || FGroups[i].ValueChanged())
      ResetPrintedValues(rtEndGroup, QString(FGroups[i].FieldsList));
}

void TLXPrintData::ResetPrintedValues(TResetType ResetType, const QString& Name) {
  if (ResetType == rtEndReport) {
    for (TLXRAGroup& g : FGroups) g.PrevValue = g.CurValue = Variant::Null();
    for (int i = 0; i < FCalculations->Count(); ++i) FCalculations->GetCalculation(i)->Reset();
    return;
  }
  if (ResetType == rtEndGroup)
    for (TLXRAGroup& g : FGroups)
      if (g.FieldsList == Name) g.PrevValue = g.CurValue = Variant::Null();
  for (int i = 0; i < FCalculations->Count(); ++i) {
    TLXRACalculation& c = *FCalculations->GetCalculation(i);
    if (c.Calculation()->ResetType() == ResetType && c.Calculation()->ResetGroup() == Name)
      c.Reset();
  }
}

// ---- Totals rows ------------------------------------------------------------------------------

bool TLXPrintData::TakesPart(const TLXRACalculation& c, TTotalsRow row) const {
  if (row == TTotalsRow::End) return !IsGroupCalculation(c);
  if (!IsGroupCalculation(c) || !c.ValueChanged()) return false;
  if (FAtEnd) return true;
  for (const TLXRAGroup& g : FGroups)
    if (g.FieldsList == c.Calculation()->ResetGroup()) return g.ValueChanged();
  return false;
}

namespace {

// What a total prints under a column: under its value column the value, after its caption when
// that goes to the same column; under its caption column alone the caption.
QString TotalTextIn(const TLXRACalculation& c, int column) {
  if (column == c.FieldColNum()) {
    const QString value = GetValueStr(c.CurValue, QString());
    return c.CaptionColNum() == column ? c.Caption() + value : value;
  }
  return c.Caption();
}

// The totals a totals row shows, column by column: Cells[col] lists the calculations printed
// under that column in collection order. Each gets a line of its own in the cell, so several
// totals of one column (a sum and a highest, a caption and a value) stand one under another.
struct TTotalsLayout {
  std::vector<std::vector<int>> Cells;
  std::vector<int> Lines;  // the height of each line: its tallest cell
  int Height() const {
    int h = 0;
    for (int line : Lines) h += line;
    return h;
  }
};

// Lays the row out over every column of the table (not only those of the bar, so the lines
// stand at the same heights on every bar); Takes(i) says whether calculation i takes part.
template <class TTakes>
TTotalsLayout LayOutTotals(TLXPrintData& printer, TCanvas& canvas, TTakes&& Takes) {
  const TLXRACalculations& calculations = *printer.Calculations();
  const auto& columns = printer.Columns();
  const TPageInfo* page = printer.CurrentPage();
  const int offset = page ? page->OffsetLeft : 0;
  TTotalsLayout layout;
  layout.Cells.resize(columns.size());
  for (int col = 0; col < int(columns.size()); ++col) {
    const TColumnInfo& info = *columns[size_t(col)];
    const TRect r{offset + info.Position, printer.Cursor().CurHeight,
                  offset + info.Position + info.Width, printer.Cursor().MaxPageHeight};
    std::vector<int>& cell = layout.Cells[size_t(col)];
    for (int i = 0; i < calculations.Count(); ++i) {
      const TLXRACalculation& c = *calculations.GetCalculation(i);
      if (col != c.FieldColNum() && col != c.CaptionColNum()) continue;
      if (!Takes(i)) continue;
      canvas.SetFont(c.Font());
      const int height = std::max(
          printer.LXRDrawText(canvas, TotalTextIn(c, col), r,
                              AutoPrintTextFlags(c.Alignment(), c.WordWrap()) | DT_CALCRECT),
          canvas.TextHeight(QStringLiteral("Wg")));
      const size_t line = cell.size();
      cell.push_back(i);
      if (layout.Lines.size() <= line) layout.Lines.push_back(0);
      layout.Lines[line] = std::max(layout.Lines[line], height);
    }
  }
  return layout;
}

}  // namespace

QString TLXPrintData::TotalText(const TLXRACalculation& c, int column) const {
  return TotalTextIn(c, column);
}

int TLXPrintData::GetGroupsMaxSize(TTotalsRow row) {
  const TTotalsLayout layout = LayOutTotals(
      *this, *MFCanvas(), [&](int i) { return TakesPart(*FCalculations->GetCalculation(i), row); });
  return layout.Lines.empty() ? 0 : layout.Height() + 2 * FGapVertical;
}

int TLXPrintData::PrintGroups(int Width, int Height, TTotalsRow row) {
  TCanvas& canvas = *MFCanvas();
  canvas.SetPen(GridLine());
  CellLefts(FLefts);
  if (ShowsLines(true)) ColumnLines(Width, Cursor().CurHeight, Height);
  // Decided before anything prints: printing a value changes what ValueChanged answers.
  std::vector<char> parts(FCalculations->Count());
  for (int i = 0; i < FCalculations->Count(); ++i)
    parts[i] = TakesPart(*FCalculations->GetCalculation(i), row);
  const TTotalsLayout layout =
      LayOutTotals(*this, canvas, [&](int i) { return parts[size_t(i)] != 0; });
  const int bottom = Cursor().CurHeight + Height - FGapVertical;
  for (int col = 0; col < int(FPosition.size()); ++col) {
    if (FLefts[col] < 0) continue;
    int top = Cursor().CurHeight + FGapVertical;
    const std::vector<int>& cell = layout.Cells[size_t(col)];
    for (size_t line = 0; line < cell.size(); ++line) {
      TLXRACalculation& c = *FCalculations->GetCalculation(cell[line]);
      // The last line of a cell may use what is left of the row.
      const int lineBottom = line + 1 == cell.size() ? bottom : top + layout.Lines[line];
      const TRect r{FLefts[col], top, FLefts[col] + FPosition[col]->Width, lineBottom};
      canvas.SetFont(c.Font());
      LXRDrawText(canvas, TotalText(c, col), r, AutoPrintTextFlags(c.Alignment(), c.WordWrap()));
      if (col == c.FieldColNum()) c.PrevValue = c.CurValue;
      top += layout.Lines[line];
    }
  }
  Cursor().CurHeight += Height;
  if (ShowsLines(false)) RowLine(Cursor().CurHeight, Width);
  ResetPrintedValues(rtEndGroup, QString());
  return Height;
}

void TLXPrintData::PrintTotals(TTotalsRow row) {
  if (FCalculations->Count() == 0) return;
  const int t = GetGroupsMaxSize(row);
  if (t == 0) return;
  if (Cursor().CurHeight + t >= Cursor().MaxPageHeight) PageBreak();
  PrintGroups(intMaxPageWidth, t, row);
}

}  // namespace lxr
