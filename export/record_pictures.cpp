#include "export/record_pictures.h"

#include <QPainter>
#include <QtEndian>
#include <set>

#include "engine/barcode.h"
#include "export/export_records.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"

namespace lxr {

namespace {

// The records that draw, which the group keeps for itself; every other record also reaches the
// interpreter.
bool Draws(quint32 type) {
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_SETPIXELV:
    case EMR_ANGLEARC:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_EXTFLOODFILL:
    case EMR_LINETO:
    case EMR_ARCTO:
    case EMR_POLYDRAW:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
    case EMR_POLYDRAW16:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
    case EMR_DRAWESCAPE:
    case EMR_SMALLTEXTOUT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
    case EMR_GRADIENTFILL:
      return true;
    default:
      return false;
  }
}

// A record that makes the object again under its handle. Pattern brushes fill in their colour
// here, as the player draws them; palettes and colour spaces change nothing it draws.
bool AppendCreate(QByteArray& out, quint32 handle, const TEmfObject& object) {
  switch (object.Kind) {
    case TEmfObject::okPen:
      if (object.Extended)
        EmfAppendExtCreatePen(out, handle, object.ExtPen);
      else
        EmfAppendCreatePen(out, handle, object.Pen);
      return true;
    case TEmfObject::okBrush: {
      TLogBrush brush = object.Brush;
      if (brush.Style == BS_PATTERN || brush.Style == BS_DIBPATTERN ||
          brush.Style == BS_DIBPATTERNPT)
        brush.Style = BS_SOLID;
      EmfAppendCreateBrushIndirect(out, handle, brush);
      return true;
    }
    case TEmfObject::okFont:
      EmfAppendExtCreateFontIndirectW(out, handle, object.Font);
      return true;
    default:
      return false;
  }
}

constexpr quint32 kStockObject = 0x80000000;

// The records of the open group of a filter's page, with the state it started in.
class TRecordPictureGroup : public TComponent {
  LXR_OBJECT(TRecordPictureGroup, TComponent)
 public:
  explicit TRecordPictureGroup(TComponent* AOwner) : TComponent(AOwner) {}

  bool Open = false;

  void Start(const TEmfEnumerator& DC, const TEmfRectL& Bounds) {
    Open = true;
    FBounds = Bounds;
    FHandles = DC.Header().Handles;
    FRecords.clear();
    FCreated.clear();
    // The drawing state the group starts in; the page's mapping is the identity of its pixels.
    const TEmfDCState& s = DC.State();
    EmfAppendSetBkMode(FRecords, s.BkMode);
    EmfAppendSetBkColor(FRecords, s.BkColor);
    EmfAppendSetTextColor(FRecords, s.TextColor);
    EmfAppendSetTextAlign(FRecords, s.TextAlign);
    EmfAppendSetPolyFillMode(FRecords, s.PolyFillMode);
    EmfAppendSetRop2(FRecords, s.Rop2);
    EmfAppendSetStretchBltMode(FRecords, s.StretchBltMode);
    for (const auto& [index, object] :
         {std::pair{s.PenIndex, &s.Pen}, std::pair{s.BrushIndex, &s.Brush},
          std::pair{s.FontIndex, &s.Font}})
      Select(index, object);
    EmfAppendMoveToEx(FRecords, s.CurrentPosition);
    if (s.ClipRect) EmfAppendIntersectClipRect(FRecords, *s.ClipRect);
  }

  void Add(const TEmfEnumerator& DC, const TEmfRecordView& r) {
    const quint32 type = r.Type();
    // An object made before the group is made again before the group selects it.
    if (type == EMR_SELECTOBJECT) {
      Select(r.U32(8), DC.Object(r.U32(8)), false);
    } else if (type == EMR_DELETEOBJECT) {
      FCreated.erase(r.U32(8));
    } else if (r.Has(8, 4)) {
      // A record that made an object is the one the handle table names as its maker.
      const TEmfObject* made = DC.Object(r.U32(8));
      if (made && made->RecordIndex == r.Index()) FCreated.insert(r.U32(8));
    }
    const QByteArrayView bytes = r.Bytes();
    FRecords.append(bytes.data(), bytes.size());
  }

  std::unique_ptr<TLXRMFERecord> Finish(const TLXRExport& Filter, bool Pixels) {
    Open = false;
    auto item = std::make_unique<TLXRMFERecord>();
    item->Kind = rkPicture;
    item->BackColor = clWhite;
    item->Left = ExportCoordinate(qint64(Filter.OffsetX()) + FBounds.left);
    item->Top = ExportCoordinate(qint64(Filter.OffsetY()) + FBounds.top);
    item->Width = ExportCoordinate(qint64(FBounds.right) - FBounds.left + 1);
    item->Height = ExportCoordinate(qint64(FBounds.bottom) - FBounds.top + 1);
    QImage image;
    if (Pixels) image = RenderRecords(FRecords, FBounds, FHandles, kRecordPictureScale);
    if (Pixels && image.isNull()) image = RenderRecords(FRecords, FBounds, FHandles, 1);
    if (!image.isNull()) {
      item->Bitmap = std::make_unique<TBitmap>();
      item->Bitmap->SetImage(image);
    }
    FRecords.clear();
    return item;
  }

 private:
  // Selects the object of a handle, making it first when the group's records have not.
  void Select(quint32 index, const TEmfObject* object, bool append = true) {
    if (!(index & kStockObject) && !FCreated.count(index) && object &&
        AppendCreate(FRecords, index, *object))
      FCreated.insert(index);
    if (append) EmfAppendSelectObject(FRecords, index);
  }

  TEmfRectL FBounds;
  quint16 FHandles = 1;
  QByteArray FRecords;
  std::set<quint32> FCreated;
};

LXR_IMPLEMENT_CLASS(TRecordPictureGroup, TComponent)

TRecordPictureGroup* GroupOf(const TLXRExport& Filter) {
  for (TComponent* c : Filter.ComponentList())
    if (auto* group = ObjectAs<TRecordPictureGroup>(c)) return group;
  return nullptr;
}

}  // namespace

bool TakeRecordPicture(TLXRExport& Filter, TEmfEnumerator& DC, const TEmfEnumRecord& Record,
                       std::unique_ptr<TLXRMFERecord>& Picture, bool Pixels) {
  const TEmfRecordView& r = Record.View;
  const quint32 type = r.Type();
  TRecordPictureGroup* group = GroupOf(Filter);
  if (type == EMR_GDICOMMENT) {
    // The record passed validation: its data lies inside it.
    const QByteArrayView data = r.Slice(12, r.U32(8));
    if (const std::optional<TEmfRectL> bounds = ReadPictureGroupBegin(data)) {
      if (!group) group = new TRecordPictureGroup(&Filter);
      // A group is never nested; a second begin is a comment inside the first.
      if (!group->Open) group->Start(DC, *bounds);
      return true;
    }
    if (group && group->Open && IsPictureGroupEnd(data)) {
      Picture = group->Finish(Filter, Pixels);
      return true;
    }
    return false;
  }
  if (!group || !group->Open) return false;
  // A group left open ends with its page, so its drawing is not lost.
  if (type == EMR_EOF || type == EMR_HEADER) {
    Picture = group->Finish(Filter, Pixels);
    return false;
  }
  group->Add(DC, r);
  return Draws(type);
}

QImage RenderRecords(const QByteArray& Records, const TEmfRectL& Bounds, quint16 Handles,
                     int Scale) {
  const qint64 w = qint64(Bounds.right) - Bounds.left + 1,
               h = qint64(Bounds.bottom) - Bounds.top + 1;
  if (w <= 0 || h <= 0 || Scale <= 0 || w * Scale > kMaxRecordPicturePixels ||
      h * Scale > kMaxRecordPicturePixels || w * h * Scale * Scale > kMaxRecordPicturePixels)
    return QImage();
  // A metafile of its own: the header gives the bounds (no frame, so the player maps the
  // bounds) on a reference device of 96 pixels an inch.
  TEmfHeader header;
  header.Bounds = Bounds;
  header.Frame = {0, 0, 0, 0};
  header.Handles = Handles;
  header.Device = {960, 960};
  header.Millimeters = {254, 254};
  header.Micrometers = {254000, 254000};
  QByteArray bytes = header.Build();
  const qsizetype headerSize = bytes.size();
  bytes += Records;
  EmfAppendEof(bytes);
  quint32 count = 0;
  for (qsizetype at = headerSize; at + 8 <= bytes.size(); ++count) {
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    if (size < 8) return QImage();
    at += size;
  }
  qToLittleEndian(quint32(bytes.size()), bytes.data() + kEmfHeaderBytesOffset);
  qToLittleEndian(count + 1, bytes.data() + kEmfHeaderBytesOffset + 4);
  TMetafile picture;
  try {
    picture.LoadFromBytes(bytes);
  } catch (const Exception&) {
    return QImage();
  }
  QImage image(int(w * Scale), int(h * Scale), QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PlayMetafile(picture, painter, QRectF(0, 0, image.width(), image.height()));
  }
  return image.convertToFormat(QImage::Format_RGB888);
}

QSize PictureDisplaySize(const TLXRMFERecord& Item) {
  if (!Item.Bitmap) return QSize(Item.Width, Item.Height);
  const int w = Item.Bitmap->Width(), h = Item.Bitmap->Height();
  // A block transfer's bitmap is as large as it was drawn and its box two pixels larger, so only
  // a record picture's bitmap is a whole multiple of its box.
  if (qint64(Item.Width) * kRecordPictureScale == w &&
      qint64(Item.Height) * kRecordPictureScale == h)
    return QSize(Item.Width, Item.Height);
  return QSize(w, h);
}

}  // namespace lxr
