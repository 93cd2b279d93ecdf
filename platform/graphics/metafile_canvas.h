#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_format.h"

namespace lxr {

class TMetafile;

// Which records each drawing call of the recorder writes, in order. The records before the
// drawing record are written only when the state they set differs from what the metafile already
// has selected or set (objects are created once, selected when needed, and the replaced one is
// deleted). Every consumer of our metafiles (player, export interpreter, converters) is built
// against this one table.
//
//   call                 state records (when changed)                         drawing records
//   LineTo               SETROP2, CREATEPEN/EXTCREATEPEN + SELECTOBJECT (+DELETEOBJECT)
//                                                                   MOVETOEX, LINETO
//   Polyline             as LineTo                                  MOVETOEX, LINETO per segment
//   Polygon              SETROP2, pen, brush CREATEBRUSHINDIRECT + SELECTOBJECT     POLYGON16
//                                                                   (POLYGON past 16 bits)
//   Rectangle            pen, brush                                 RECTANGLE
//   RoundRect            pen, brush                                 ROUNDRECT
//   Ellipse              pen, brush                                 ELLIPSE
//   FillRect, FrameRect  SELECTOBJECT NULL_PEN, brush               RECTANGLE (one per strip)
//   TextOut, TextRect,   EXTCREATEFONTINDIRECTW + SELECTOBJECT, SETTEXTALIGN, SETTEXTCOLOR,
//   DrawText (per line)  SETBKMODE, SETBKCOLOR                      EXTTEXTOUTW
//   StretchDraw (image)  -                                          STRETCHDIBITS (24-bit DIB)
//   image, cmPatCopy /   SELECTOBJECT NULL_PEN, brush               RECTANGLE
//   cmBlackness / cmWhiteness
//   image, cmDstInvert / brush                                      BITBLT without a source
//   cmPatInvert
//   IntersectClipRect,   RESTOREDC (when a clip was set), SAVEDC, INTERSECTCLIPRECT
//   ClearClip, RestoreClip
//
// A psClear pen selects the stock NULL_PEN, a bsClear brush the stock NULL_BRUSH. A dashed pen
// wider than one pixel is written solid, as every canvas draws it. Polylines are written as
// separate line records (not POLYLINE16) so that consumers that collect lines see them.
struct LXR_EXPORT TMetafileRecordPlan {
  const char* Call;
  std::array<quint32, 4> Records;  // the drawing records, 0-terminated
};
inline constexpr std::array<TMetafileRecordPlan, 10> kMetafileRecordTable{{
    {"LineTo", {EMR_MOVETOEX, EMR_LINETO}},
    {"Polyline", {EMR_MOVETOEX, EMR_LINETO}},
    {"Polygon", {EMR_POLYGON16}},
    {"Rectangle", {EMR_RECTANGLE}},
    {"RoundRect", {EMR_ROUNDRECT}},
    {"Ellipse", {EMR_ELLIPSE}},
    {"FillRect", {EMR_RECTANGLE}},
    {"TextOut", {EMR_EXTTEXTOUTW}},
    {"StretchDraw", {EMR_STRETCHDIBITS}},
    {"IntersectClipRect", {EMR_SAVEDC, EMR_INTERSECTCLIPRECT}},
}};

// The logical font a font is recorded as.
LXR_EXPORT TLogFontW LogFontOf(const TFont& font);

// A canvas that records what is drawn on it as enhanced-metafile records on a 96-pixel-per-inch
// reference device (one canvas pixel = one device pixel). The metafile receives the records,
// the bounds and the creator and description texts when the canvas finishes (Finish, or the
// destructor). A metafile without a size gets the size of what was drawn. Without a metafile
// the canvas only measures: it keeps its drawing state and measures text, recording nothing.
class LXR_EXPORT TMetafileCanvas : public TCanvas {
  LXR_OBJECT(TMetafileCanvas, TCanvas)
 public:
  // ExpectedSize: the bytes the page will likely take (a previous page's), so the recording
  // grows into room kept from the start instead of being copied as it grows.
  TMetafileCanvas(TMetafile* metafile, const QString& createdBy, const QString& description,
                  qsizetype ExpectedSize = 0);
  ~TMetafileCanvas() override;

  TMetafile* Metafile() const { return FMetafile; }
  // Hands the records to the metafile; later drawing is ignored. Raises what SetRecords raises.
  void Finish();
  bool Finished() const { return FFinished; }
  // Writes a comment record (EMR_GDICOMMENT) holding Data, for readers that look for marks in
  // the drawing (others skip comments); nothing when not recording.
  void Comment(QByteArrayView Data);
  // The records written so far (after the header).
  QByteArrayView Records() const { return QByteArrayView(FRecords).sliced(FRecordsStart); }

 protected:
  void PaintLine(TPoint from, TPoint to) override;
  void PaintPolyline(const std::vector<TPoint>& points) override;
  void PaintPolygon(const std::vector<TPoint>& points) override;
  void PaintRectangle(const TRect& rect) override;
  void PaintRoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) override;
  void PaintEllipse(const TRect& rect) override;
  void PaintFillRect(const TRect& rect, const TBrush& brush) override;
  void PaintText(const TTextOut& text) override;
  void PaintImage(const TRect& dest, const QImage& image, const TRect& source,
                  TCopyMode mode) override;
  void ApplyClip(const std::optional<TRect>& clip) override;

 private:
  enum TSlotKind { skPen, skBrush, skFont };
  // A stock object stands for itself.
  struct TStockKey {
    quint32 Object = 0;
    bool operator==(const TStockKey&) const = default;
  };
  // What a selected object was created from, compared field by field with what is wanted.
  using TSlotKey = std::variant<std::monostate, TStockKey, TLogPen, TLogBrush, TLogFontW>;
  // A selected object: its handle (0 = not known) and what it was made from.
  struct TSlot {
    quint32 Handle = 0;
    TSlotKey Key;
    bool Reselect = false;
  };
  struct TDCCache {
    std::array<TSlot, 3> Slots;
    std::optional<TColor> TextColor, BkColor;
    std::optional<quint32> BkMode, TextAlign;
    quint32 Rop2 = 13;  // the device context starts with copy-pen
  };

  bool Recording() const { return FMetafile && !FFinished; }
  quint32 AllocHandle();
  void FreeHandle(quint32 handle);
  // Selects the object `key` describes, creating it under a new handle through `create` when
  // the slot holds another one; a stock object is selected without creation.
  template <class Key, class Create>
  void Select(TSlotKind kind, const Key& key, Create&& create);
  void SelectStock(TSlotKind kind, quint32 stock);
  void SelectHandle(TSlotKind kind, quint32 handle, TSlotKey key);
  void SelectPen();
  void SelectNullPen();
  void SelectBrush(const TBrush& brush);
  void SelectFont(const TFont& font);
  void SetRop2();
  void SetTextColor(TColor color);
  void SetBkColor(TColor color);
  void SetBkMode(quint32 mode);
  void SetTextAlign(quint32 align);
  void AddBounds(TEmfRectL r);
  void AddBounds(const TRect& rect, int grow);

  TMetafile* FMetafile;
  QString FCreatedBy, FDescription;
  // Room for the header, then the records: the finished page needs no copy.
  QByteArray FRecords;
  qsizetype FRecordsStart = 0;
  TEmfRectL FBounds{0, 0, -1, -1};
  std::vector<bool> FHandles;  // in use, by handle index (0 unused)
  TDCCache FCache;
  // The font last turned into a logical font, and what it gave: texts in a row mostly share
  // one font, which then need not be described again.
  struct TFontMemo {
    QString Name;
    int Height = 0, Escapement = 0;
    TFontStyles Style;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    std::optional<TLogFontW> LogFont;
  };
  TFontMemo FFontMemo;
  std::optional<TDCCache> FSaved;  // the state the SAVEDC of the current clip kept
  std::optional<TRect> FClip;
  bool FFinished = false;
};

}  // namespace lxr
