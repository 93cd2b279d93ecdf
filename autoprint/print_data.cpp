/*
 * Prints a dataset, or the dataset behind a data grid, as a table, splitting columns that do not
 * fit across the page into bars. PrepareReport first checks the sources, then builds the column
 * list (FillColumnInfo, FillGridColumns). For each bar it walks all records, or only the grid's
 * selected rows. For each record, GetMaxSize measures the row and caches its texts and pictures in
 * FRowTexts and FRowPictures, and PrintRecord then draws from that cache; the two must run in this
 * order for each record. FPosition, FLefts, intStartColumn, intEndColumn and FPictureRoom are
 * shared by these steps. Page breaks reprint the header grid, and group breaks print the totals.
 */
#include "autoprint/print_data.h"

#include <algorithm>
#include <cmath>

#include "autoprint/column_layout.h"
#include "autoprint/grid_probe.h"
#include "engine/data_manager.h"
#include "engine/parsed_expression.h"
#include "engine/texts.h"
#include "engine/ui/progress_dialog.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/grids.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXPrintData, TLXAutoPrint)

namespace {

// These are the types that BlankIfZero compares with 0 through AsFloat.
bool IsNumberType(TFieldType t) {
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle:
      return true;
    default:
      return false;
  }
}

// The size of a picture drawn `width` wide at its own proportions, or narrower when it would be
// taller than `room`.
TSize PictureSize(int width, const TPicture& picture, int room) {
  // An empty picture, or one of zero width, gets no size, which also avoids a division by zero.
  if (picture.Empty() || picture.Width() <= 0) return {0, 0};
  // The 64-bit products keep width times height from overflowing int. Example: width 100 for a
  // 200x100 picture gives a height of 50; with a room of 30 the size becomes 60 x 30.
  const qint64 height = qint64(width) * picture.Height() / picture.Width();
  if (height <= room) return {width, int(height)};
  return {int(qint64(width) * room / height), room};
}

}  // namespace

TLXPrintData::TLXPrintData(TComponent* owner)
    : TLXAutoPrint(owner), FCalculations(std::make_unique<TLXRACalculations>(this)) {}

TLXPrintData::~TLXPrintData() {
  // Clearing the dataset removes the free notification it holds on this object.
  SetDataSet(nullptr);
}

void TLXPrintData::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintData;
  // Each entry publishes a property with its getter and setter; for plain values the last argument
  // is the default.
  table.For<C>()
      .Object<TLXRACalculations>("Calculations", &C::Calculations, &C::SetCalculations)
      .Boolean("BlankIfZero", &C::BlankIfZero, &C::SetBlankIfZero, false)
      .Integer("GapHorizontal", &C::GapHorizontal, &C::SetGapHorizontal, 2)
      .Integer("GapVertical", &C::GapVertical, &C::SetGapVertical, 2)
      .Object<TPen>("GridLine", &C::GridLine, &C::SetGridLine)
      .Component<TComponent>("DBGrid", &C::DBGrid, &C::SetDBGrid)
      .Component<TDataSet>("DataSet", &C::DataSet, &C::SetDataSet)
      .Boolean("SelectedRecord", &C::SelectedRecord, &C::SetSelectedRecord, false)
      .Enum("PrintRecNo", &C::PrintRecNo, &C::SetPrintRecNo, rnNone)
      .Boolean("AutoFit", &C::AutoFit, &C::SetAutoFit, false)
      .Boolean("AutoFitColumnWidth", &C::AutoFitColumnWidth, &C::SetAutoFitColumnWidth, false)
      .Enum("ColumnSource", &C::ColumnSource, &C::SetColumnSource, csDBGrid)
      .Boolean("WordWrapHeader", &C::WordWrapHeader, &C::SetWordWrapHeader, true)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .Set("Options", &C::Options, &C::SetOptions, "TLXROptions")
      .Event("OnGetNextSelected", &C::OnGetNextSelected, "TLXRGetNextSelected")
      .Event("OnGetSelectedCount", &C::OnGetSelectedCount, "TLXRGetSelectedCount");
}

void TLXPrintData::SetDataSet(TDataSet* Value) {
  // Setting the same dataset again returns before removing and re-adding the notification.
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = Value;
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TLXPrintData::SetDBGrid(TComponent* Value) {
  if (Value == FDBGrid) return;
  bool ww = false, tms = false;
  // A component that is not recognised as a grid is ignored, and the previous grid stays. A null
  // value passes here and clears both kind flags.
  if (Value && !PropIsDBGrid(Value, ww, tms)) return;
  if (FDBGrid) FDBGrid->RemoveFreeNotification(this);
  FDBGrid = Value;
  FIsWWDBGrid = ww;
  FIsTMSDBGrid = tms;
  if (FDBGrid) FDBGrid->FreeNotification(this);
}

void TLXPrintData::Notification(TComponent* component, TOperation operation) {
  TLXAutoPrint::Notification(component, operation);
  // On removal, a destroyed dataset or grid is forgotten, so no dangling pointer is printed from.
  if (operation != opRemove) return;
  if (component == FDataSet) FDataSet = nullptr;
  if (component == FDBGrid) {
    FDBGrid = nullptr;
    FIsWWDBGrid = FIsTMSDBGrid = false;
  }
}

TColumnSource TLXPrintData::SourceInUse() const {
  // Example: with ColumnSource csDBGrid, no grid and a dataset set, the dataset is printed as if
  // csDataSet were chosen.
  return FColumnSource == csDBGrid && !FDBGrid && FDataSet ? csDataSet : FColumnSource;
}

TDataSet* TLXPrintData::PrintedDataSet() const {
  return SourceInUse() == csDataSet ? FDataSet : (FDBGrid ? GetPropAsDataSet(FDBGrid) : nullptr);
}

bool TLXPrintData::ShowsLines(bool vertical) const {
  // A dataset source, or no grid at all, always shows lines; otherwise the grid's options decide.
  return SourceInUse() == csDataSet || !FDBGrid || GridShowsLines(FDBGrid, vertical);
}

bool TLXPrintData::ShowsTitles() const {
  return SourceInUse() == csDataSet || !FDBGrid || GridShowsTitles(FDBGrid);
}

// ---- Selected rows ----------------------------------------------------------------------------

const TBookmarkList* TLXPrintData::GridSelectedRows() const {
  // Only a column-collection grid supplies selected rows here. The other two kinds give none
  // unless the handlers supply them.
  if (!FDBGrid || FIsWWDBGrid || FIsTMSDBGrid) return nullptr;
  return dynamic_cast<const TBookmarkList*>(GetPropAsSelectedList(FDBGrid));
}

int TLXPrintData::GetSelectedCount() {
  // When the handler is assigned it decides alone, even if it leaves the count at 0.
  if (OnGetSelectedCount) {
    int count = 0;
    OnGetSelectedCount(this, count);
    return count;
  }
  const TBookmarkList* rows = GridSelectedRows();
  return rows ? rows->Count() : 0;
}

void TLXPrintData::GetNextSelected(int Index, TBookmark& Bookmark) {
  if (OnGetNextSelected) {
    OnGetNextSelected(this, Index, Bookmark);
    return;
  }
  const TBookmarkList* rows = GridSelectedRows();
  // An index outside the list gives an empty bookmark.
  Bookmark = rows && Index >= 0 && Index < rows->Count() ? rows->Items(Index) : TBookmark();
}

void TLXPrintData::GotoSelected(TDataSet& ds, int Index) {
  TBookmark bookmark;
  GetNextSelected(Index, bookmark);
  // Any bookmark that fails BookmarkValid stops the report with an error carrying the one-based
  // row number, rather than printing from the wrong record.
  if (!ds.BookmarkValid(bookmark))
    throw EDatabaseError(
        QStringLiteral("Selected row %1 is not a record of the dataset any more").arg(Index + 1));
  ds.GotoBookmark(bookmark);
}

// ---- Fields -----------------------------------------------------------------------------------

QString TLXPrintData::GetFieldStr(const TField* Field) const {
  if (!Field) return {};
  const TFieldType t = Field->DataType();
  // Memo fields print their whole text through AsString instead of DisplayText.
  if (t == ftMemo || t == ftFmtMemo || t == ftWideMemo) return Field->AsString();
  // Picture fields have no text; PrintRecord draws them as pictures instead.
  if (t == ftGraphic) return {};
  // Null values are never blanked here; they go to DisplayText like any other value.
  if (FBlankIfZero && !Field->IsNull()) {
    if (IsNumberType(t) && Field->AsFloat() == 0) return {};
    if ((t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp) &&
        Field->AsDateTime() == 0)
      return {};
  }
  return Field->DisplayText();
}

bool TLXPrintData::PrintableField(const TField* Field) const {
  if (!Field) return false;
  switch (Field->DataType()) {
    // Binary and unknown types are never printed, whatever the source.
    case ftUnknown:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
      return false;
    default:
      break;
  }
  // Only the dataset source skips hidden fields here; for grids, visibility is decided where the
  // grid's columns are read.
  return SourceInUse() != csDataSet || Field->Visible();
}

// ---- Columns ----------------------------------------------------------------------------------

std::unique_ptr<TColumnInfo> TLXPrintData::NewColumnInfo() const {
  return lxr::NewColumnInfo(Font());
}

int TLXPrintData::PrintableWidth() const {
  return lxr::PrintableWidth(CurrentPage());
}

// FillColumnInfo needs the canvas and the page, so it runs after NewPage.
void TLXPrintData::FillColumnInfo() {
  FPosition.clear();
  // The report font set here is the one used to measure the record-number width and the "W"
  // character width.
  TCanvas& canvas = *MFCanvas();
  canvas.SetFont(Font());
  if (FPrintRecNo != rnNone) {
    auto c = NewColumnInfo();
    c->Width = canvas.TextWidth(QStringLiteral("WWWW"));
    c->Position = FGapHorizontal;
    c->Alignment = taRightJustify;
    c->HeaderAlignment = taCenter;
    // The record-number column is fixed only when it is asked for on every bar and the style
    // allows fixed columns.
    c->IsFixed = FPrintRecNo == rnFirstColOnEachBar && Style()->FixedCols();
    FPosition.push_back(std::move(c));
  }
  // PrepareReport has already checked that this dataset exists and is active.
  TDataSet& ds = *PrintedDataSet();
  const int w = canvas.TextWidth(QStringLiteral("W"));
  std::vector<TField*> fields;
  for (TField* f : ds.FieldList())
    if (PrintableField(f)) fields.push_back(f);
  // The print width of each field: its display width in characters, or with
  // AutoFitColumnWidth its widest text in pixels, read over all records once.
  std::vector<int> widths(ds.FieldCount(), 0);
  for (TField* f : fields) widths[f->Index()] = w * f->DisplayWidth();
  if (FAutoFitColumnWidth) {
    // Pictures have no text to measure: their columns keep the display width.
    std::vector<TField*> texts = fields;
    std::erase_if(texts, [](const TField* f) { return f->DataType() == ftGraphic; });
    for (TField* f : texts) widths[f->Index()] = 0;
    // The text columns are measured over all records in one pass, and the dataset is then returned
    // to its first record.
    for (ds.First(); !ds.Eof(); ds.Next())
      for (TField* f : texts)
        widths[f->Index()] = std::max(widths[f->Index()], canvas.TextWidth(GetFieldStr(f)));
    ds.First();
  }
  // The column count before the grid's columns are added shows whether the grid added any.
  const size_t before = FPosition.size();
  if (SourceInUse() == csDBGrid) FillGridColumns(ds, widths);
  // A dataset, or a column grid without columns: every printable field.
  if (SourceInUse() == csDataSet || (!FIsWWDBGrid && FPosition.size() == before && ![&] {
        const auto* columns = dynamic_cast<const TCollection*>(GetPropAsColumns(FDBGrid));
        return columns && columns->Count() > 0;
      }()))
    for (TField* f : fields) FPosition.push_back(FieldColumn(f, widths[f->Index()]));
  WidenToTitles(FPosition, canvas, FWordWrapHeader, [&](const TColumnInfo& c) {
    // Only grid-sourced columns with a field use their own title font; the record-number column
    // and dataset columns use the report font.
    return FColumnSource == csDBGrid && c.Field ? c.TitleFont.get() : Font();
  });

  if (FPosition.size() < 2) return;
  PlaceColumns(FPosition, FGapHorizontal, GetAutoFitCoef(), FAutoFit, PrintableWidth());
}

// The Position set here is provisional until PlaceColumns runs.
std::unique_ptr<TColumnInfo> TLXPrintData::FieldColumn(TField* f, int width) const {
  auto c = NewColumnInfo();
  c->FieldName = f->FieldName();
  c->Field = f;
  c->Caption = f->DisplayName();
  c->Alignment = c->HeaderAlignment = f->Alignment();
  c->WordWrap = WordWrap();
  c->Width = width;
  c->Position = FGapHorizontal;
  return c;
}

void TLXPrintData::FillGridColumns(TDataSet& ds, std::vector<int>& printWidths) {
  auto column = [&](TField* f) { return FieldColumn(f, printWidths[f->Index()]); };
  if (FIsWWDBGrid) {
    TStrings* selected = GetPropAsSelected(FDBGrid);
    if (!selected) return;
    // An empty Selected list is filled in the grid itself with one "name<TAB>display
    // width<TAB>display name" line per visible field.
    if (selected->Count() == 0)
      for (TField* f : ds.FieldList())
        if (f->Visible())
          selected->Add(f->FieldName() + QLatin1Char('\t') + QString::number(f->DisplayWidth()) +
                        QLatin1Char('\t') + f->DisplayName());
    for (int i = 0; i < selected->Count(); ++i) {
      // Only the text before the first tab is used, as a field name; a name not found in the
      // dataset is skipped by PrintableField.
      TField* f = ds.FindField(selected->Strings(i).section(QLatin1Char('\t'), 0, 0));
      if (PrintableField(f)) FPosition.push_back(column(f));
    }
    return;
  }
  const auto* columns = dynamic_cast<const TCollection*>(GetPropAsColumns(FDBGrid));
  if (!columns) return;
  const auto* grid = dynamic_cast<const TDBGrid*>(FDBGrid);
  for (int q = 0; q < columns->Count(); ++q) {
    TField* f = GetColumnField(FDBGrid, q, true);
    // Columns that are hidden in the grid, and fields that are hidden themselves, are both left
    // out.
    if (!PrintableField(f) || !f->Visible()) continue;
    auto c = column(f);
    const TCollectionItem* item = columns->Items(q);
    // Fonts and fixed columns are taken only from the platform's grid and its own column class.
    if (const auto* gridColumn = dynamic_cast<const TColumn*>(item); grid && gridColumn) {
      c->DataFont->Assign(gridColumn->Font());
      c->TitleFont->Assign(gridColumn->Title()->Font());
      c->IsFixed = q < grid->FixedCols() - 1 && Style()->FixedCols();
    }
    // What the grid's column publishes overrides the field's metadata.
    try {
      if (const TPropInfo* width = GetPropInfo(*item, QStringLiteral("Width"));
          width && width->Kind == tkInteger)
        c->Width = int(GetOrdProp(*item, QStringLiteral("Width")));
      if (const TPropInfo* title = GetPropInfo(*item, QStringLiteral("Title"))) {
        if (title->Kind == tkClass) {
          if (const TObject* t = GetObjectProp(*item, QStringLiteral("Title"))) {
            const TPropInfo* caption = GetPropInfo(*t, QStringLiteral("Caption"));
            if (caption && caption->Kind == tkUString) {
              const QString text = GetStrProp(*t, QStringLiteral("Caption"));
              // An empty title caption keeps the field's display name.
              if (!text.isEmpty()) c->Caption = text;
            }
            const TPropInfo* alignment = GetPropInfo(*t, QStringLiteral("Alignment"));
            if (alignment && alignment->Kind == tkEnumeration &&
                alignment->TypeName == QLatin1String("TAlignment"))
              c->HeaderAlignment = TAlignment(GetOrdProp(*t, QStringLiteral("Alignment")));
          }
        } else if (title->Kind == tkUString) {
          // A Title published as a plain string replaces the caption even when it is empty.
          c->Caption = GetStrProp(*item, QStringLiteral("Title"));
        }
      }
    } catch (const std::exception&) {
      // A column property that cannot be read keeps the field's own settings.
    }
    FPosition.push_back(std::move(c));
  }
}

double TLXPrintData::GetAutoFitCoef() {
  return AutoFitCoef(FPosition, FGapHorizontal, PrintableWidth(), FAutoFit);
}

int TLXPrintData::GetMaxSize(bool bWidth, bool bRowOrData, int StartCol, int EndCol) {
  // For widths, the fixed block is counted again on each further bar, as in ColumnsWidth.
  if (bWidth) return ColumnsWidth(FPosition, FGapHorizontal, PrintableWidth(), StartCol, EndCol);
  TCanvas& canvas = *MFCanvas();
  canvas.SetFont(Font());
  const int left = CurrentPage() ? CurrentPage()->OffsetLeft : 0;
  // Without highlights or a drawing handler, a text of one line is exactly one line high, which
  // the row has anyway: only texts that may take more lines are laid out.
  const bool gridFonts = SourceInUse() == csDBGrid;
  // Highlights, a drawing handler or per-column grid fonts can change a text's height, so in any
  // of those cases every text is measured.
  const bool plain = HighLights()->Count() == 0 && !OnDrawText && !gridFonts;
  // Heights measure every column, not just StartCol..EndCol, so a record's row is equally high on
  // every bar.
  if (bRowOrData) {
    FRowTexts.resize(FPosition.size());
    FRowPictures.resize(FPosition.size());
  }
  int result = 0;
  for (size_t i = 0; i < FPosition.size(); ++i) {
    const TColumnInfo& c = *FPosition[i];
    // A picture column's height is that of its picture at the column's width, capped by
    // FPictureRoom.
    if (bRowOrData && c.Field && c.Field->DataType() == ftGraphic) {
      result = std::max(result, LoadCellPicture(i, c));
      FRowTexts[i].clear();
      continue;
    }
    // The rectangle reaches down to the page bottom, so the measured text is limited only by the
    // column's width.
    const TRect r{left + c.Position, Cursor().CurHeight, left + c.Position + c.Width,
                  Cursor().MaxPageHeight};
    QString text;
    unsigned flags;
    if (!bRowOrData) {
      text = c.Caption;
      flags = AutoPrintTextFlags(c.HeaderAlignment, FWordWrapHeader);
    } else if (!c.Field) {
      // A column without a field is the record-number column.
      text = QString::number(FRecNo);
      flags = AutoPrintTextFlags(c.Alignment, false);
    } else {
      text = GetFieldStr(c.Field);
      flags = AutoPrintTextFlags(c.Alignment, c.WordWrap);
    }
    if (gridFonts)
      canvas.SetFont(!c.Field ? Font() : bRowOrData ? c.DataFont.get() : c.TitleFont.get());
    const bool oneLine = bRowOrData && plain && !(flags & DT_WORDBREAK) &&
                         !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    // With DT_CALCRECT the text is measured rather than drawn, and the result is taken as its
    // height.
    if (!oneLine) result = std::max(result, LXRDrawText(canvas, text, r, flags | DT_CALCRECT));
    // PrintRecord draws these cached texts, so this must run for the same record just before it.
    if (bRowOrData) FRowTexts[i] = std::move(text);
  }
  if (bRowOrData) {
    if (gridFonts) canvas.SetFont(Font());
    // A data row is at least one line of the report font high; the header row gets no such
    // minimum.
    result = std::max(result, canvas.TextHeight(QStringLiteral("Wg")));
  }
  // Example: a 14-high text with GapVertical 2 gives a row 18 high.
  return result + 2 * FGapVertical;
}

bool TLXPrintData::RowHasPicture() const {
  return std::any_of(FRowPictures.begin(), FRowPictures.end(),
                     [](const std::unique_ptr<TPicture>& p) { return p && !p->Empty(); });
}

int TLXPrintData::LoadCellPicture(size_t i, const TColumnInfo& c) {
  // One picture object per column is reused from record to record.
  if (!FRowPictures[i]) FRowPictures[i] = std::make_unique<TPicture>();
  TPicture& picture = *FRowPictures[i];
  // It is cleared first, so a null field or unreadable bytes never show the previous record's
  // picture.
  picture.SetGraphic(nullptr);
  if (c.Field->IsNull()) return 0;
  try {
    TBytesStream bytes(c.Field->AsBytes());
    picture.LoadFromStream(bytes);
  } catch (const std::exception&) {
    // Bytes that are no picture leave the cell empty rather than stopping the table.
    picture.SetGraphic(nullptr);
  }
  return PictureSize(c.Width, picture, FPictureRoom).cy;
}

int TLXPrintData::GetMaxColumn(int StartCol, int Width) const {
  return LastColumnOnBar(FPosition, FGapHorizontal, StartCol, Width);
}

// ---- Drawing ----------------------------------------------------------------------------------

bool TLXPrintData::PrintedOnBar(int index) const {
  // A fixed column is printed on every bar, not only within its own range.
  return FPosition[index]->IsFixed || (index >= intStartColumn && index <= intEndColumn);
}

void TLXPrintData::CellLefts(std::vector<int>& lefts) const {
  // Without a page the offset is 0.
  const int offset = CurrentPage() ? CurrentPage()->OffsetLeft : 0;
  ColumnLefts(FPosition, FGapHorizontal, offset, intStartColumn, intEndColumn, lefts);
}

void TLXPrintData::ColumnLines(int Width, int top, int height) {
  DrawColumnLines(*MFCanvas(), FLefts, FGapHorizontal, CurrentPage()->OffsetLeft, Width, top,
                  height);
}

void TLXPrintData::RowLine(int y, int Width) {
  DrawRowLine(*MFCanvas(), CurrentPage()->OffsetLeft, y, Width);
}

int TLXPrintData::PrintHeaderGrid(int Width) {
  // The header height is measured over all columns, so it is the same on every bar.
  const int h = GetMaxSize(false, false, 0, int(FPosition.size()) - 1);
  TCanvas& canvas = *MFCanvas();
  canvas.SetPen(GridLine());
  CellLefts(FLefts);
  // When titles are hidden, neither lines nor captions are drawn, but the measured height is still
  // added below.
  if (ShowsTitles()) {
    if (ShowsLines(false)) {
      RowLine(Cursor().CurHeight, Width);
      RowLine(Cursor().CurHeight + h, Width);
    }
    if (ShowsLines(true)) ColumnLines(Width, Cursor().CurHeight, h);
  }
  canvas.SetFont(Font());
  for (size_t i = 0; i < FPosition.size() && ShowsTitles(); ++i) {
    // Columns that are not on the current bar (left edge -1) are skipped.
    if (FLefts[i] < 0) continue;
    const TColumnInfo& c = *FPosition[i];
    if (SourceInUse() == csDBGrid) canvas.SetFont(c.Field ? c.TitleFont.get() : Font());
    const TRect r{FLefts[i], Cursor().CurHeight + FGapVertical, FLefts[i] + c.Width,
                  Cursor().CurHeight + h - FGapVertical};
    LXRDrawText(canvas, c.Caption, r, AutoPrintTextFlags(c.HeaderAlignment, FWordWrapHeader));
  }
  Cursor().CurHeight += h + (Style()->RowStyle() != rsNormal ? 1 : 0);
  // Cleared so the record loop does not print the header again until the flag is set once more.
  boolNeedPrintHeaderGrid = false;
  return h;
}

void TLXPrintData::PrintRecord(int Width, int Height) {
  TCanvas& canvas = *MFCanvas();
  const int offset = CurrentPage()->OffsetLeft;
  const TColor savedColor = canvas.Brush()->Color();
  const TBrushStyle savedStyle = canvas.Brush()->Style();
  if (Style()->RowStyle() != rsNormal) {
    // Records 1, 3, 5… get EvenColor and records 2, 4… get OddColor.
    canvas.Brush()->SetColor(FRecNo % 2 == 1 ? Style()->EvenColor() : Style()->OddColor());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect({offset, Cursor().CurHeight, offset + Width, Cursor().CurHeight + Height});
  }
  // The left edges are recomputed for each row, because the bar may have changed since the header
  // was drawn.
  CellLefts(FLefts);
  if (ShowsLines(true)) ColumnLines(Width, Cursor().CurHeight, Height);
  canvas.SetFont(Font());
  for (size_t i = 0; i < FPosition.size(); ++i) {
    if (FLefts[i] < 0) continue;
    const TColumnInfo& c = *FPosition[i];
    const TRect r{FLefts[i], Cursor().CurHeight + FGapVertical, FLefts[i] + c.Width,
                  Cursor().CurHeight + Height - FGapVertical};
    if (c.Field && c.Field->DataType() == ftGraphic) {
      // Drawn the column's width wide at its own proportions, as the row was measured.
      if (const TPicture* picture = FRowPictures[i].get(); picture && !picture->Empty()) {
        const TSize size = PictureSize(c.Width, *picture, FPictureRoom);
        canvas.StretchDraw({r.Left, r.Top, r.Left + size.cx, r.Top + size.cy}, picture->Graphic());
      }
      continue;
    }
    if (SourceInUse() == csDBGrid) canvas.SetFont(c.Field ? c.DataFont.get() : Font());
    // The texts the row was measured with (GetMaxSize ran for this record just before).
    LXRDrawText(canvas, FRowTexts[i], r, AutoPrintTextFlags(c.Alignment, c.Field && c.WordWrap));
  }
  Cursor().CurHeight += Height;
  if (ShowsLines(false)) RowLine(Cursor().CurHeight, Width);
  // The brush is restored so the band fill does not leak into the footer or the following drawing.
  canvas.Brush()->SetColor(savedColor);
  canvas.Brush()->SetStyle(savedStyle);
}

void TLXPrintData::PageBreak() {
  NewPage(false);
  // The header grid is repeated on the new page only with fixed rows; otherwise the row gets the
  // same one-pixel spacer the record loop uses.
  if (Style()->FixedRows())
    PrintHeaderGrid(intMaxPageWidth);
  else
    Cursor().CurHeight += 1;
}

void TLXPrintData::NewPage(bool isNewBar) {
  TLXAutoPrint::NewPage(isNewBar);
  // Totals reset at the end of a page start over after each new page, bar pages included.
  ResetPrintedValues(rtEndPage, QString());
}

// ---- Preparation ------------------------------------------------------------------------------

void TLXPrintData::PrepareReport() {
  TLXAutoPrint::PrepareReport();
  const int shift = GetLanguageShift();
  // Sources are checked before any document is begun, so a failure leaves no half-built output.
  if (SourceInUse() == csDataSet && !FDataSet)
    throw Exception(Format(GetString(shift, 2076), {QStringLiteral("DataSet")}));
  if (SourceInUse() == csDBGrid && !FDBGrid)
    throw Exception(Format(GetString(shift, 2076), {QStringLiteral("DBGrid")}));
  TDataSet* printed = PrintedDataSet();
  if (!printed || !printed->Active()) throw Exception(GetString(shift, 2077));
  TDataSet& ds = *printed;
  FDataEnded = false;
  FillDataManager(&ds);
  // Each calculation gets a fresh parsed expression for this preparation.
  for (int i = 0; i < FCalculations->Count(); ++i)
    FCalculations->GetCalculation(i)->Parsed = std::make_unique<TLXRParsedExpression>();

  // The guard lives until the method ends.
  TDataSetGuard guard(ds, Options().Contains(roDisableControls));
  BeginDoc();
  NewPage(false);
  // Columns are built after NewPage because PrintableWidth gives 0 until a page exists.
  FillColumnInfo();
  FRecNo = 0;
  const int last = int(FPosition.size()) - 1;
  intStartColumn = 0;
  intEndColumn = last;
  // This is the width of all columns, with the fixed block counted again for each further bar.
  int total = GetMaxSize(true, false, 0, last);
  FillGroups();

  bool moreBars = true;
  while (moreBars) {
    FRecNo = 0;
    const int P = PrintableWidth();
    // Example: total 500 on a 200-wide page gives a 200-wide bar. When total fits on the page, the
    // bar is exactly total wide.
    moreBars = P < total;
    intMaxPageWidth = moreBars ? P : total;
    intEndColumn = GetMaxColumn(intStartColumn, intMaxPageWidth);
    // The loop also stops when this bar already reaches the last column.
    moreBars = moreBars && intEndColumn < last;
    // The totals start over for each bar, because every bar walks all the records again.
    ResetPrintedValues(rtEndReport, QString());
    // Only the selected rows, when a grid's selection is printed; "next" is then the next one.
    const bool selectedOnly = FSelectedRecord && SourceInUse() == csDBGrid;
    int selected = 0;
    if (selectedOnly) {
      // With no selected rows, the bar prints its header and footer but no records.
      FDataEnded = GetSelectedCount() <= 0;
      if (!FDataEnded) GotoSelected(ds, 0);
    } else {
      ds.First();
      FDataEnded = ds.Eof();
    }
    PrintStrings(Header(), HeaderFont(), false, false);

    while (!FPosition.empty() && !FDataEnded && !Canceled()) {
      ++FRecNo;
      ++selected;
      // The header grid is printed when it is flagged as needed and either fixed rows are on or
      // this is the first page; otherwise the row gets a one-pixel spacer.
      if (boolNeedPrintHeaderGrid && (Style()->FixedRows() || Cursor().Page == 0))
        PrintHeaderGrid(intMaxPageWidth);
      else
        Cursor().CurHeight += 1;
      UpdateGroupValue(&ds, true);
      // The row is measured after the header is placed, so the page-fit test sees the current
      // height.
      int h = GetMaxSize(false, true, intStartColumn, intEndColumn);
      if (Cursor().CurHeight + h >= Cursor().MaxPageHeight) {
        PageBreak();
        // A picture taller than a page's room is drawn smaller, within the room, never over
        // the footer.
        if (Cursor().CurHeight + h >= Cursor().MaxPageHeight && RowHasPicture()) {
          FPictureRoom =
              std::max(1, Cursor().MaxPageHeight - Cursor().CurHeight - 2 * FGapVertical - 1);
          h = GetMaxSize(false, true, intStartColumn, intEndColumn);
        }
      }
      PrintRecord(intMaxPageWidth, h);
      // The room limit applies only to this row.
      FPictureRoom = INT_MAX;
      if (selectedOnly) {
        // The selected count is read again after each row, so a handler can change it during
        // printing.
        FDataEnded = selected >= GetSelectedCount();
        if (!FDataEnded) GotoSelected(ds, selected);
      } else {
        ds.Next();
        FDataEnded = ds.Eof();
      }
      // The group values are compared after the move to the next record. FAtEnd tells the totals
      // whether the data ended with this break, and the End row follows the Break row in that
      // case.
      if (UpdateGroupValue(&ds, false)) {
        FAtEnd = FDataEnded;
        PrintTotals(TTotalsRow::Break);
        if (FAtEnd) PrintTotals(TTotalsRow::End);
        ResetGroupValue();
        FAtEnd = false;
      }
    }

    // The first call gives the footer's height, so a footer that does not fit moves to a new page
    // before the second call prints it.
    const int f = PrintStrings(Footer(), FooterFont(), true, false);
    if (Cursor().CurHeight + f >= Cursor().MaxPageHeight) NewPage(false);
    PrintStrings(Footer(), FooterFont(), false, false);
    if (moreBars) {
      // The next bar starts right after this bar's last column, on a new bar page.
      total -= GetMaxSize(true, false, intStartColumn, intEndColumn);
      intStartColumn = intEndColumn + 1;
      NewPage(true);
    }
  }
  FDataEnded = false;
  EndDoc();
  // The cursor is reset to the first page and bar after the document ends.
  Cursor().Page = 0;
  Cursor().Bar = 0;
}

}  // namespace lxr
