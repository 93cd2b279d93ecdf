#include "export/export_attributes.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "export/record_pictures.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr {

int LXR_EQUAL_X = 15;
int LXR_EQUAL_Y = 5;

LXR_IMPLEMENT_CLASS(TLXRMFERecord, TPersistent)
LXR_IMPLEMENT_CLASS(TLXRExportAttributes, TLXRExport)

// ---------------------------------------------------------------------------------------------
// Items and their order

TLXRMFERecord::TLXRMFERecord() : Font(std::make_unique<TFont>()) {}

TLXRMFERecord::~TLXRMFERecord() = default;

int CompareMFERecords(const TLXRMFERecord& A, const TLXRMFERecord& B) {
  const qint64 dx = std::llabs(qint64(A.Left) - B.Left);
  const qint64 dy = std::llabs(qint64(A.Top) - B.Top);
  if (dx <= LXR_EQUAL_X && dy <= LXR_EQUAL_Y) return 0;
  if (dy <= LXR_EQUAL_Y) return A.Left < B.Left ? -1 : 1;
  return A.Top < B.Top ? -1 : 1;
}

void TolerantStableSort(std::vector<std::unique_ptr<TLXRMFERecord>>& items) {
  // Bottom-up merge: each step reads every index once from the source runs, so no answer of
  // the comparison can make it leave them or lose an item.
  const size_t n = items.size();
  if (n < 2) return;
  std::vector<std::unique_ptr<TLXRMFERecord>> buffer(n);
  auto* from = &items;
  auto* to = &buffer;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Only a strictly smaller right item goes first, which keeps equal items in order.
        if (CompareMFERecords(*(*from)[j], *(*from)[i]) < 0)
          (*to)[k++] = std::move((*from)[j++]);
        else
          (*to)[k++] = std::move((*from)[i++]);
      }
      while (i < mid) (*to)[k++] = std::move((*from)[i++]);
      while (j < hi) (*to)[k++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items = std::move(*from);
}

int ExportCoordinate(qint64 value) {
  return int(
      std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<TLXRTextFragment> ReadTextFragment(const TEmfRecordView& r) {
  TLXRTextFragment f;
  switch (r.Type()) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      const TEmrExtTextOut t = TEmrExtTextOut::Read(r);
      f.Text = t.Text;
      const TEmfRectL& b = t.Bounds;
      if (b.right < b.left || b.bottom < b.top)
        // No drawn bounds (clipped away or written without them): the reference point.
        f.Box = {t.Reference.x, t.Reference.y, t.Reference.x, t.Reference.y};
      else
        f.Box = {b.left - 1, b.top - 1, ExportCoordinate(qint64(b.right) + 1),
                 ExportCoordinate(qint64(b.bottom) + 1)};
      return f;
    }
    case EMR_SMALLTEXTOUT: {
      if (r.U32(20) & ETO_GLYPH_INDEX) return std::nullopt;
      const TEmrSmallTextOut t = TEmrSmallTextOut::Read(r);
      f.Text = t.Text;
      f.Box = {t.Reference.x, t.Reference.y, t.Reference.x, t.Reference.y};
      // The extent, when the record has bounds, so that the next fragment can glue to its end.
      const TEmfRectL& b = t.Bounds;
      if (!(t.Options & ETO_NO_RECT) && b.right >= b.left && b.bottom >= b.top) {
        f.Box.right = ExportCoordinate(qint64(t.Reference.x) + b.right - b.left + 1);
        f.Box.bottom = ExportCoordinate(qint64(t.Reference.y) + b.bottom - b.top + 1);
      }
      return f;
    }
    default:
      return std::nullopt;
  }
}

// ---------------------------------------------------------------------------------------------
// TLXRExportAttributes

TLXRExportAttributes::TLXRExportAttributes(TComponent* AOwner) : TLXRExport(AOwner) {}

TLXRExportAttributes::~TLXRExportAttributes() = default;

void TLXRExportAttributes::StartExport() {
  TLXRExport::StartExport();
  LXRERecords.clear();
  lstColumns.clear();
  FFont = std::make_unique<TFont>();
  FBackColor = clWhite;
}

void TLXRExportAttributes::EndExport() {
  FFont.reset();
  while (!LXRERecords.empty()) LXRERecords.pop_back();
  lstColumns.clear();
  TLXRExport::EndExport();
}

void TLXRExportAttributes::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  TLXRExport::ExportEMFRecord(DC, EMFRecord);
  // The enumerator has already played object creation, selection and deletion on its state.
  if (!FFont) FFont = std::make_unique<TFont>();
  // A drawing the page marks as one picture (a barcode's bars) becomes one picture item.
  if (FRecordKinds.Contains(rkPicture)) {
    std::unique_ptr<TLXRMFERecord> picture;
    const bool taken = TakeRecordPicture(*this, DC, EMFRecord, picture);
    if (picture) LXRERecords.push_back(std::move(picture));
    if (taken) return;
  }
  const TEmfRecordView& r = EMFRecord.View;
  switch (r.Type()) {
    case EMR_SETBKMODE:
      FTransparent = (r.U32(8) & 0xFF) != 0;
      break;
    case EMR_SETTEXTALIGN:
      // The horizontal bits of the mode; bit 0 is the update-position flag, not an alignment.
      switch (r.U32(8) & TA_CENTER) {
        case TA_RIGHT:
          FAlignment = taRightJustify;
          break;
        case TA_CENTER:
          FAlignment = taCenter;
          break;
        case TA_LEFT:
          FAlignment = taLeftJustify;
          break;
        default:  // bit 2 alone names no alignment
          break;
      }
      break;
    case EMR_SETTEXTCOLOR:
      FFont->SetColor(TColor(r.U32(8) & 0xFFFFFF));
      break;
    case EMR_SETBKCOLOR:
      FBackColor = TColor(r.U32(8) & 0xFFFFFF);
      break;
    case EMR_MOVETOEX:
      prevPoint = r.PointL(8);
      break;
    case EMR_SELECTOBJECT:
      TrackFont(DC, r.U32(8));
      break;
    case EMR_ELLIPSE:
      if (FRecordKinds.Contains(rkEllipse)) AddShape(rkEllipse, r.RectL(8));
      break;
    case EMR_RECTANGLE:
      if (FRecordKinds.Contains(rkRectangle)) AddShape(rkRectangle, r.RectL(8));
      break;
    case EMR_LINETO:
      if (FRecordKinds.Contains(rkLine)) AddLine(r.PointL(8));
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
      if (FRecordKinds.Contains(rkPicture)) AddPicture(r);
      break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
      if (FRecordKinds.Contains(rkText))
        if (const std::optional<TLXRTextFragment> f = ReadTextFragment(r)) AddText(*f);
      break;
    default:
      break;
  }
}

void TLXRExportAttributes::TrackFont(TEmfEnumerator& DC, quint32 ObjectIndex) {
  const TEmfObject* object = DC.Object(ObjectIndex);
  if (!object || object->Kind != TEmfObject::okFont) return;
  const TLogFontW& lf = DC.State().Font.Font;
  FFont->SetHeight(lf.Height);
  TFontStyles style;
  if (lf.Weight >= qint32(FW_BOLD)) style.Include(fsBold);
  if (lf.Italic == 1) style.Include(fsItalic);
  if (lf.Underline == 1) style.Include(fsUnderline);
  if (lf.StrikeOut == 1) style.Include(fsStrikeOut);
  FFont->SetStyle(style);
  FFont->SetCharset(lf.CharSet);
  FFont->SetName(lf.FaceNameString());
  switch (lf.PitchAndFamily & 0x0F) {
    case 1:
      FFont->SetPitch(fpFixed);
      break;
    case 2:
      FFont->SetPitch(fpVariable);
      break;
    default:
      FFont->SetPitch(fpDefault);
      break;
  }
}

void TLXRExportAttributes::AddShape(TLXRMFERecordKind Kind, const TEmfRectL& Box) {
  auto item = std::make_unique<TLXRMFERecord>();
  item->Kind = Kind;
  item->BackColor = FBackColor;
  item->Left = ExportCoordinate(qint64(intOffsetX) + Box.left - 1);
  item->Top = ExportCoordinate(qint64(intOffsetY) + Box.top - 1);
  item->Width = ExportCoordinate(qint64(Box.right) - Box.left + 2);
  item->Height = ExportCoordinate(qint64(Box.bottom) - Box.top + 2);
  LXRERecords.push_back(std::move(item));
}

void TLXRExportAttributes::AddLine(TEmfPointL Point) {
  auto item = std::make_unique<TLXRMFERecord>();
  item->Kind = rkLine;
  item->BackColor = FBackColor;
  // Left and Top are the start point, not the smaller corner.
  const TEmfPointL from = prevPoint;
  prevPoint = Point;
  item->Width = ExportCoordinate(std::llabs(qint64(Point.x) - from.x));
  item->Height = ExportCoordinate(std::llabs(qint64(Point.y) - from.y));
  item->Left = ExportCoordinate(qint64(from.x) + intOffsetX);
  item->Top = ExportCoordinate(qint64(from.y) + intOffsetY);
  LXRERecords.push_back(std::move(item));
}

namespace {

// Pictures larger than this (a quarter of a poster at screen resolution) keep their place
// without pixels, so hostile sizes cannot exhaust memory.
constexpr qint64 kMaxPicturePixels = qint64(16) * 1024 * 1024;

// The source part of a block transfer, brought to the destination size; a null image when the
// record has no picture of its own or the sizes cannot be pictures.
QImage BlockImage(const TEmfDib& Dib, quint32 Usage, qint32 xSrc, qint32 ySrc, qint32 cxSrc,
                  qint32 cySrc, int Width, int Height) {
  if (Dib.IsEmpty()) return QImage();
  const QImage source = Dib.ToImage(Usage);
  if (source.isNull()) return QImage();
  const QRect wanted = QRect(xSrc, ySrc, cxSrc, cySrc).normalized();
  const QRect part = wanted.intersected(source.rect());
  if (part.isEmpty()) return QImage();
  QImage image =
      source.copy(part).scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Negative sizes mirror the picture.
  return image.mirrored(cxSrc < 0, cySrc < 0);
}

}  // namespace

void TLXRExportAttributes::AddPicture(const TEmfRecordView& r) {
  auto item = std::make_unique<TLXRMFERecord>();
  item->Kind = rkPicture;
  item->BackColor = FBackColor;
  const TEmfRectL b = r.RectL(8);
  item->Left = ExportCoordinate(qint64(intOffsetX) + b.left - 1);
  item->Top = ExportCoordinate(qint64(intOffsetY) + b.top - 1);
  item->Width = ExportCoordinate(qint64(b.right) - b.left + 2);
  item->Height = ExportCoordinate(qint64(b.bottom) - b.top + 2);

  // The fields both record forms share; block transfers also carry the source's background.
  qint32 cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
  quint32 usage = DIB_RGB_COLORS, rop = SRCCOPY;
  TEmfDib dib;
  auto take = [&](auto&& s) {
    std::tie(cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, usage, rop) =
        std::tie(s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, s.UsageSrc, s.Rop);
    dib = std::move(s.Dib);
  };
  if (r.Type() == EMR_STRETCHDIBITS) {
    take(TEmrStretchDIBits::Read(r));
  } else {
    TEmrBitBlt blt = TEmrBitBlt::Read(r);
    item->BackColor = TColor(quint32(blt.BkColorSrc) & 0xFFFFFF);
    take(std::move(blt));
  }
  const qint64 cx = std::llabs(qint64(cxDest)), cy = std::llabs(qint64(cyDest));
  // A picture too large to hold keeps its place in the grid without pixels.
  if (cx > 0 && cy > 0 && cx * cy <= kMaxPicturePixels) {
    const QImage picture = BlockImage(dib, usage, xSrc, ySrc, cxSrc, cySrc, int(cx), int(cy));
    QImage pixels(int(cx), int(cy), QImage::Format_RGB888);
    pixels.fill(rop == BLACKNESS ? Qt::black : Qt::white);
    if (!picture.isNull() && rop != BLACKNESS && rop != WHITENESS)
      pixels = picture.convertToFormat(QImage::Format_RGB888);
    item->Bitmap = std::make_unique<TBitmap>();
    item->Bitmap->SetImage(pixels);
  }
  LXRERecords.push_back(std::move(item));
}

void TLXRExportAttributes::AddText(const TLXRTextFragment& Fragment) {
  if (Trim(Fragment.Text).isEmpty()) return;
  const TEmfRectL& box = Fragment.Box;
  const qint64 top = qint64(intOffsetY) + box.top;
  const qint64 left = qint64(intOffsetX) + box.left;
  TLXRMFERecord* item = nullptr;
  if (!LXRERecords.empty()) {
    TLXRMFERecord* last = LXRERecords.back().get();
    if (last->Kind == rkText && last->Top == top && last->BackColor == FBackColor &&
        last->Alignment == FAlignment &&
        std::llabs(qint64(last->Left) + last->Width - left) < LXRGlueDistance)
      item = last;
  }
  const bool isNew = !item;
  if (isNew) {
    LXRERecords.push_back(std::make_unique<TLXRMFERecord>());
    item = LXRERecords.back().get();
    item->Left = ExportCoordinate(left);
    item->Top = ExportCoordinate(top);
  }
  item->Kind = rkText;
  item->BackColor = FBackColor;
  item->Font->Assign(FFont.get());
  item->Alignment = FAlignment;
  item->Text += Fragment.Text;
  item->Width = ExportCoordinate(qint64(item->Width) + box.right - box.left);
  item->Height = ExportCoordinate(qint64(item->Height) + box.bottom - box.top);
}

// ---------------------------------------------------------------------------------------------
// Grid

void TLXRExportAttributes::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  TolerantStableSort(LXRERecords);
  BuildColumns();
  InsertEmptyCells();
}

namespace {

// The column of a left edge: the first within the tolerance; -1 when none is.
int ColumnOf(const std::vector<int>& columns, int left) {
  for (size_t k = 0; k < columns.size(); ++k)
    if (std::llabs(qint64(left) - columns[k]) <= LXR_EQUAL_X) return int(k);
  return -1;
}

bool IsCellText(const TLXRMFERecord& item) {
  return item.Kind == rkText && !Trim(item.Text).isEmpty();
}

}  // namespace

int TLXRExportAttributes::ColumnOfLeft(int Left) const {
  return ColumnOf(lstColumns, Left);
}

void TLXRExportAttributes::BuildColumns() {
  lstColumns.clear();
  FRowCount = 1;
  qint64 previousTop = -1;
  int row = 0;
  for (const auto& item : LXRERecords) {
    if (previousTop >= 0 && std::llabs(previousTop - item->Top) > LXR_EQUAL_Y) {
      ++FRowCount;
      ++row;
    }
    previousTop = item->Top;
    item->Row = row;
    if (!IsCellText(*item)) continue;
    auto at = lstColumns.begin();
    for (; at != lstColumns.end(); ++at) {
      if (std::llabs(qint64(item->Left) - *at) <= LXR_EQUAL_X) break;
      if (item->Left < *at) {
        lstColumns.insert(at, item->Left);
        break;
      }
    }
    if (at == lstColumns.end()) lstColumns.push_back(item->Left);
  }
  FColCount = int(lstColumns.size());
}

void TLXRExportAttributes::InsertEmptyCells() {
  // Row by row, every column that no text of the row fills gets an empty cell, in its place
  // among the row's items. Texts sharing a column, lines and pictures take no column of their
  // own, so no cell is pushed into the next row; rows without any text get no cells.
  if (lstColumns.empty()) return;
  std::vector<std::unique_ptr<TLXRMFERecord>> out;
  out.reserve(LXRERecords.size() + size_t(FRowCount) * lstColumns.size());
  const int cols = int(lstColumns.size());
  auto emptyCell = [&](int column, int rowTop, int row, const TLXRMFERecord& like) {
    auto cell = std::make_unique<TLXRMFERecord>();
    cell->Kind = rkText;
    cell->Left = lstColumns[size_t(column)];
    cell->Top = rowTop;
    cell->Row = row;
    cell->BackColor = like.BackColor;
    cell->Font->Assign(like.Font.get());
    cell->Alignment = like.Alignment;
    out.push_back(std::move(cell));
  };
  size_t i = 0;
  const size_t n = LXRERecords.size();
  while (i < n) {
    const int row = LXRERecords[i]->Row;
    const int rowTop = LXRERecords[i]->Top;
    size_t end = i;
    bool hasText = false;
    while (end < n && LXRERecords[end]->Row == row) hasText |= IsCellText(*LXRERecords[end++]);
    int next = 0;  // the first column not yet filled in this row
    for (size_t j = i; j < end; ++j) {
      const TLXRMFERecord& item = *LXRERecords[j];
      if (hasText) {
        // Columns wholly left of the item come first.
        int upTo = IsCellText(item) ? ColumnOf(lstColumns, item.Left) : -1;
        if (upTo < 0) {
          upTo = next;
          while (upTo < cols && qint64(item.Left) - lstColumns[size_t(upTo)] > LXR_EQUAL_X) ++upTo;
        }
        for (; next < upTo; ++next) emptyCell(next, rowTop, row, item);
        if (IsCellText(item) && next == upTo) ++next;
      }
      out.push_back(std::move(LXRERecords[j]));
    }
    if (hasText) {
      // Trailing cells take their look from the next row's first item, as leading ones do.
      const TLXRMFERecord& like = end < n ? *LXRERecords[end] : *out.back();
      for (; next < cols; ++next) emptyCell(next, rowTop, row, like);
    }
    i = end;
  }
  LXRERecords = std::move(out);
}

void TLXRExportAttributes::WriteStringToStream(TStream& AStream, const QString& Text) {
  if (Text.isEmpty()) return;
  const QByteArray bytes = Text.toUtf8();
  AStream.WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace lxr
