#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/stream.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/graphic.h"

namespace lxr {

// What a recorder knows about its picture besides the records.
struct LXR_EXPORT TEmfRecordingInfo {
  // Inclusive bounds of everything drawn, in reference-device pixels; (0, 0, -1, -1) when
  // nothing was drawn.
  TEmfRectL Bounds{0, 0, -1, -1};
  QString CreatedBy;
  QString Description;
};

// An enhanced metafile held as its exact bytes. The picture's size is the header's frame in
// 0.01 mm; Width and Height give it in screen pixels (96 per inch). Every load validates every
// record, so the enumerator, the player and the export interpreter read only checked bytes.
// A Windows metafile (placeable or not) is converted to enhanced records on loading (see
// wmf_converter.h for what is read) and is written back in that form while Enhanced is false.
class LXR_EXPORT TMetafile : public TGraphic {
  LXR_OBJECT(TMetafile, TGraphic)
 public:
  TMetafile() = default;

  void Assign(const TPersistent* source) override;

  // 0.01 mm <-> screen pixels, rounding to the nearest (halves away from zero). Converting a
  // pixel size to 0.01 mm and back gives the same pixel size for every size.
  static int PixelsToMM100(int pixels);
  static int MM100ToPixels(int mm100);

  // The reference device the recorder describes in the header: exactly 96 pixels per inch.
  static constexpr TEmfSizeL kReferencePixels{1920, 1440};
  static constexpr TEmfSizeL kReferenceMillimeters{508, 381};

  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool value);
  int Width() const override { return MM100ToPixels(MMWidth()); }
  void SetWidth(int pixels) { SetMMWidth(PixelsToMM100(pixels)); }
  int Height() const override { return MM100ToPixels(MMHeight()); }
  void SetHeight(int pixels) { SetMMHeight(PixelsToMM100(pixels)); }
  int MMWidth() const;
  void SetMMWidth(int mm100);
  int MMHeight() const;
  void SetMMHeight(int mm100);

  // The two texts of the header's description; empty when it has none.
  QString CreatedBy() const { return FHeader.CreatedBy(); }
  QString Description() const { return FHeader.Title(); }
  // Rewrites the header's description; the records stay as they are.
  void SetDescription(const QString& createdBy, const QString& description);

  bool Empty() const override { return FData.isEmpty(); }
  // Plays the records stretched into `rect`: on a QPainter canvas through the player, on any
  // other canvas (a metafile canvas re-records them) through the canvas's drawing calls.
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Drops the records; the size stays.
  void Clear();

  // Reads the rest of the stream as one enhanced metafile, checking every record, or as a
  // Windows metafile (then Enhanced becomes false). On bad bytes raises EMetafileError and keeps
  // the previous contents.
  void LoadFromStream(TStream& stream) override;
  void LoadFromFile(const QString& fileName);
  void LoadFromBytes(const QByteArray& bytes);
  // Takes enhanced-metafile bytes this process checked before (a page kept packed in memory
  // and unpacked again): only the header is read.
  void LoadCheckedBytes(QByteArray bytes);
  // Writes the exact bytes (nothing for an empty metafile). A metafile loaded and saved again
  // is byte-identical. With Enhanced false the records are written as a placeable Windows
  // metafile; a Windows metafile loaded and saved again unchanged is byte-identical too.
  void SaveToStream(TStream& stream) const override;
  void SaveToFile(const QString& fileName) const;

  // The complete bytes, header first; empty when Empty.
  const QByteArray& Data() const { return FData; }
  const TEmfHeader& Header() const { return FHeader; }
  int RecordCount() const { return int(FHeader.Records); }
  int HandleCount() const { return FHeader.Handles; }

  // Takes finished records from a recorder: everything after the header (an EOF record is added
  // when the last record is not one). The header is written here: the frame from the current
  // MMWidth/MMHeight, the 96-pixel-per-inch reference device, the texts, and nBytes, nRecords
  // and nHandles counted from the records (nHandles = the highest object index created + 1).
  // Bad records raise EMetafileError and change nothing.
  void SetRecords(const TEmfRecordingInfo& info, const QByteArray& records);
  // The same for records our own recorder wrote, which end with no EOF, create objects only
  // below `handles` and need no second check: they start at `start` in `buffer`, whose bytes
  // before them are room for the header, and are taken, not copied and validated.
  void SetRecordedRecords(const TEmfRecordingInfo& info, QByteArray buffer, qsizetype start,
                          quint32 handles);
  // The bytes of the header SetRecordedRecords writes for these texts: a recorder that keeps
  // exactly this room before its records has them taken without a byte moved.
  static qsizetype RecordedHeaderSize(const QString& createdBy, const QString& description);

  std::function<void(TObject*)> OnChange;

 private:
  void Changed();
  // Replaces everything with validated bytes.
  void Adopt(QByteArray bytes, const TEmfHeader& header);
  void PatchHeaderU32(int offset, quint32 value);

  QByteArray FData;
  // The Windows metafile the records were converted from, written back unchanged while the
  // picture is not changed.
  QByteArray FWmfData;
  TEmfHeader FHeader;
  bool FEnhanced = true;
  // The size while the metafile is empty.
  int FMMWidth = 0;
  int FMMHeight = 0;
};

// Registers the "emf" and "wmf" picture formats (after the standard raster formats); idempotent.
LXR_EXPORT void RegisterMetafileFormats();

}  // namespace lxr
