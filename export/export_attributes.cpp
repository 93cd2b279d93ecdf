#include "export/export_attributes.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "export/export_records.h"
#include "export/record_pictures.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr {

// The records of the pages become positioned items here, following the drawing state; the grid
// they are laid into is export_grid.cpp's.

LXR_IMPLEMENT_CLASS(TLXRMFERecord, TPersistent)
LXR_IMPLEMENT_CLASS(TLXRExportAttributes, TLXRExport)

// ---------------------------------------------------------------------------------------------
// Items

TLXRMFERecord::TLXRMFERecord() : Font(std::make_shared<TFont>()) {}

TLXRMFERecord::~TLXRMFERecord() = default;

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
        // Each edge one pixel out, through the checked conversion: any of them may be a limit.
        f.Box = {ExportCoordinate(qint64(b.left) - 1), ExportCoordinate(qint64(b.top) - 1),
                 ExportCoordinate(qint64(b.right) + 1), ExportCoordinate(qint64(b.bottom) + 1)};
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

void TLXRExportAttributes::StartExport() {
  TLXRExport::StartExport();
  FMostHeld = 0;
  ClearRecords();
  FFont = std::make_unique<TFont>();
  FSharedFont.reset();
  FBackColor = clWhite;
}

void TLXRExportAttributes::EndExport() {
  FFont.reset();
  FSharedFont.reset();
  ClearRecords();
  TLXRExport::EndExport();
}

void TLXRExportAttributes::Push(std::unique_ptr<TLXRMFERecord> Item) {
  FTail = TTail{Item->Kind, Item->Top, Item->BackColor, Item->Alignment,
                qint64(Item->Left) + Item->Width};
  LXRERecords.push_back(std::move(Item));
  NoteHeld(LXRERecords.size() + FPending.size());
}

void TLXRExportAttributes::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  TLXRExport::ExportEMFRecord(DC, EMFRecord);
  // The enumerator has already played object creation, selection and deletion on its state.
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    FSharedFont.reset();
  }
  // A drawing the page marks as one picture (a barcode's bars) becomes one picture item.
  if (FRecordKinds.Contains(rkPicture)) {
    std::unique_ptr<TLXRMFERecord> picture;
    const bool taken = TakeRecordPicture(*this, DC, EMFRecord, picture, WantPixels());
    if (picture) Push(std::move(picture));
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
      FSharedFont.reset();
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
  FSharedFont.reset();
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
  Push(std::move(item));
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
  Push(std::move(item));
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
  // The source rectangle in 64 bits, cut to the picture: record values near the limits must
  // not wrap when the far edges are computed.
  const qint64 x0 = std::min<qint64>(xSrc, qint64(xSrc) + cxSrc),
               x1 = std::max<qint64>(xSrc, qint64(xSrc) + cxSrc),
               y0 = std::min<qint64>(ySrc, qint64(ySrc) + cySrc),
               y1 = std::max<qint64>(ySrc, qint64(ySrc) + cySrc);
  const qint64 left = std::max<qint64>(x0, 0), top = std::max<qint64>(y0, 0);
  const qint64 right = std::min<qint64>(x1, source.width()),
               bottom = std::min<qint64>(y1, source.height());
  if (right <= left || bottom <= top) return QImage();
  const QRect part(int(left), int(top), int(right - left), int(bottom - top));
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
  if (WantPixels() && cx > 0 && cy > 0 && cx * cy <= kMaxPicturePixels) {
    const QImage picture = BlockImage(dib, usage, xSrc, ySrc, cxSrc, cySrc, int(cx), int(cy));
    QImage pixels(int(cx), int(cy), QImage::Format_RGB888);
    pixels.fill(rop == BLACKNESS ? Qt::black : Qt::white);
    if (!picture.isNull() && rop != BLACKNESS && rop != WHITENESS)
      pixels = picture.convertToFormat(QImage::Format_RGB888);
    item->Bitmap = std::make_unique<TBitmap>();
    item->Bitmap->SetImage(pixels);
  }
  Push(std::move(item));
}

void TLXRExportAttributes::AddText(const TLXRTextFragment& Fragment) {
  if (Trim(Fragment.Text).isEmpty()) return;
  const TEmfRectL& box = Fragment.Box;
  const qint64 top = qint64(intOffsetY) + box.top;
  const qint64 left = qint64(intOffsetX) + box.left;
  // Every fragment is an item of its own; whether it joins the one before is decided with the
  // grid, once it is known which edges the texts of the file line up on.
  bool continues = false;
  if (FTail) {
    const TTail& last = *FTail;
    continues = last.Kind == rkText && last.Top == top && last.BackColor == FBackColor &&
                last.Alignment == FAlignment && std::llabs(last.Right - left) < LXRGlueDistance;
  }
  auto item = std::make_unique<TLXRMFERecord>();
  item->Kind = rkText;
  item->Continues = continues;
  item->Left = ExportCoordinate(left);
  item->Top = ExportCoordinate(top);
  item->BackColor = FBackColor;
  if (!FSharedFont) {
    FSharedFont = std::make_shared<TFont>();
    FSharedFont->Assign(FFont.get());
  }
  item->Font = FSharedFont;
  item->Alignment = FAlignment;
  item->Text = Fragment.Text;
  item->Width = ExportCoordinate(qint64(box.right) - box.left);
  item->Height = ExportCoordinate(qint64(box.bottom) - box.top);
  Push(std::move(item));
}

void TLXRExportAttributes::WriteStringToStream(TStream& AStream, const QString& Text) {
  if (Text.isEmpty()) return;
  const QByteArray bytes = Text.toUtf8();
  AStream.WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace lxr
