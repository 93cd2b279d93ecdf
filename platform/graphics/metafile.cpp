/*
 * Holds an enhanced metafile as validated bytes (FData) plus their parsed header (FHeader), with
 * optional original WMF bytes (FWmfData) that are written back while FEnhanced is false. When
 * there is no data the size in 0.01 mm lives in FMMWidth/FMMHeight; otherwise it is read from the
 * header's Frame. Loading, description changes and recording all end in Adopt, which installs new
 * bytes and header, refreshes the stored size and fires OnChange. The recording paths wrap record
 * bytes in a header built by HeaderFor.
 */
#include "platform/graphics/metafile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "platform/core/checked.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/font.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/wmf_converter.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TMetafile, TGraphic)

namespace {

// a * b / c rounded to the nearest, halves away from zero.
int MulDivRound(int a, int b, int c) {
  // The product is taken in 64 bits, so int by int cannot overflow. Adding or subtracting c/2
  // before the truncating division rounds halves away from zero: 5*1/2 gives (5+1)/2 = 3, and
  // -5*1/2 gives (-5-1)/2 = -3.
  const qint64 n = qint64(a) * b;
  const qint64 q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
  return ClampedRead<int>(q);
}

constexpr int kMM100PerInch = 2540;

// An extent in pixels of the header's reference device in 0.01 mm. The header is outside input:
// a product of huge values is computed wide and saturates instead of overflowing.
int DeviceToMM100(qint64 pixels, qint32 millimeters, qint32 device) {
  // Any nonpositive input yields 0. This covers a Bounds with right below left and a zero device
  // extent, and it also keeps the division from being by zero.
  if (pixels <= 0 || millimeters <= 0 || device <= 0) return 0;
  // The pixel count is below 2^33 and millimeters*100 is below 2^38, so the product fits easily in
  // 128 bits.
  const __int128 mm100 = __int128(pixels) * millimeters * 100 / device;
  return int(std::min<__int128>(mm100, INT_MAX));
}

// Byte offsets inside the header record.
constexpr int kOffFrameRight = 32;
constexpr int kOffFrameBottom = 36;

// These record types carry, at offset 8, the object-table index they fill. SetRecords uses that
// index to size the header's handle count.
bool IsCreation(quint32 type) {
  switch (type) {
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEPALETTE:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEPEN:
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
      return true;
    default:
      return false;
  }
}

}  // namespace

int TMetafile::PixelsToMM100(int pixels) {
  return MulDivRound(pixels, kMM100PerInch, kScreenPixelsPerInch);
}

int TMetafile::MM100ToPixels(int mm100) {
  return MulDivRound(mm100, kScreenPixelsPerInch, kMM100PerInch);
}

// A null source clears the metafile, and self-assignment does nothing. Another TMetafile copies
// all stored state and notifies once. Any other source is left to TPersistent::Assign.
void TMetafile::Assign(const TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  if (auto* m = dynamic_cast<const TMetafile*>(source)) {
    if (m == this) return;
    FData = m->FData;
    FWmfData = m->FWmfData;
    FHeader = m->FHeader;
    FEnhanced = m->FEnhanced;
    FMMWidth = m->FMMWidth;
    FMMHeight = m->FMMHeight;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TMetafile::Changed() {
  if (OnChange) OnChange(this);
}

void TMetafile::SetEnhanced(bool value) {
  if (FEnhanced == value) return;
  FEnhanced = value;
  Changed();
}

// With data, the width comes from the header's Frame, which is already in 0.01 mm. The setters
// therefore patch the header copy and the bytes together.
int TMetafile::MMWidth() const {
  if (FData.isEmpty()) return FMMWidth;
  const TEmfRectL& f = FHeader.Frame;
  // The difference is taken in 64 bits, because frame edges near the int32 limits would overflow
  // int.
  if (f.right > f.left) return ClampedRead<int>(qint64(f.right) - f.left);
  // A frame left empty by its writer: the bounds on the reference device instead.
  const TEmfRectL& b = FHeader.Bounds;
  // Bounds are inclusive device pixels, hence the +1. For example, bounds 0..95 are 96 pixels; on
  // a device of 1280 pixels over 320 mm that gives 96*320*100/1280 = 2400.
  return DeviceToMM100(qint64(b.right) - b.left + 1, FHeader.Millimeters.cx, FHeader.Device.cx);
}

int TMetafile::MMHeight() const {
  if (FData.isEmpty()) return FMMHeight;
  const TEmfRectL& f = FHeader.Frame;
  if (f.bottom > f.top) return ClampedRead<int>(qint64(f.bottom) - f.top);
  const TEmfRectL& b = FHeader.Bounds;
  return DeviceToMM100(qint64(b.bottom) - b.top + 1, FHeader.Millimeters.cy, FHeader.Device.cy);
}

// This writes into FData with no bounds check. Both callers pass Frame offsets, and only when
// FData is not empty. Because data() detaches shared bytes, metafiles assigned from this one keep
// their own copy.
void TMetafile::PatchHeaderU32(int offset, quint32 value) {
  qToLittleEndian<quint32>(value, FData.data() + offset);
}

// A negative width becomes 0. The kept WMF bytes are dropped, since they no longer match the new
// size. Frame.right is set to left + width, in FHeader and in the bytes alike.
void TMetafile::SetMMWidth(int mm100) {
  mm100 = std::max(mm100, 0);
  FMMWidth = mm100;
  FWmfData.clear();
  if (!FData.isEmpty()) {
    FHeader.Frame.right = qint32(qint64(FHeader.Frame.left) + mm100);
    PatchHeaderU32(kOffFrameRight, quint32(FHeader.Frame.right));
  }
  Changed();
}

void TMetafile::SetMMHeight(int mm100) {
  mm100 = std::max(mm100, 0);
  FMMHeight = mm100;
  FWmfData.clear();
  if (!FData.isEmpty()) {
    FHeader.Frame.bottom = qint32(qint64(FHeader.Frame.top) + mm100);
    PatchHeaderU32(kOffFrameBottom, quint32(FHeader.Frame.bottom));
  }
  Changed();
}

// The header is built twice. The first build learns its size with the new description; the second
// carries Bytes set to the new total, which is the new header plus the records after the old one.
// The result is validated again before Adopt replaces the data.
void TMetafile::SetDescription(const QString& createdBy, const QString& description) {
  if (FData.isEmpty()) {
    // Kept for the next SetRecords.
    FHeader.Description = TEmfHeader::MakeDescription(createdBy, description);
    Changed();
    return;
  }
  TEmfHeader header = FHeader;
  header.Description = TEmfHeader::MakeDescription(createdBy, description);
  // The old header's size is read from offset 4, so the records that follow it are kept unchanged.
  const quint32 oldHeaderSize = EmfU32(FData.constData() + 4);
  QByteArray headerBytes = header.Build();
  header.Bytes = quint32(headerBytes.size() + FData.size() - oldHeaderSize);
  headerBytes = header.Build();
  QByteArray bytes = headerBytes + FData.mid(oldHeaderSize);
  const TEmfHeader checked = ValidateEmf(bytes);
  Adopt(std::move(bytes), checked);
}

// The current size is saved before the data is dropped, so an emptied metafile still reports the
// extent it had.
void TMetafile::Clear() {
  if (!FData.isEmpty()) {
    FMMWidth = MMWidth();
    FMMHeight = MMHeight();
  }
  FData.clear();
  FWmfData.clear();
  FHeader = TEmfHeader();
  Changed();
}

// Adopt clears FWmfData, so callers that keep WMF bytes or set FEnhanced do so after it returns.
void TMetafile::Adopt(QByteArray bytes, const TEmfHeader& header) {
  FData = std::move(bytes);
  FWmfData.clear();
  FHeader = header;
  FMMWidth = MMWidth();
  FMMHeight = MMHeight();
  Changed();
}

void TMetafile::LoadFromBytes(const QByteArray& bytes) {
  // WMF input is converted into a scratch metafile and its EMF adopted. FEnhanced is set to false,
  // so SaveToStream writes WMF.
  if (IsWindowsMetafile(bytes)) {
    TMetafile converted;
    ConvertWmfToEmf(bytes, converted);
    FEnhanced = false;
    Adopt(converted.FData, converted.FHeader);
    // This is assigned after Adopt, which clears FWmfData. As a result, saving returns the
    // original WMF bytes until a size change drops them.
    FWmfData = bytes;
    return;
  }
  const TEmfHeader header = ValidateEmf(bytes);
  Adopt(bytes, header);
  FEnhanced = true;
}

void TMetafile::LoadCheckedBytes(QByteArray bytes) {
  // The header is read without ValidateEmf, so the bytes must already be a valid EMF.
  const TEmfHeader header = TEmfHeader::Read(TEmfRecordView(bytes, 0));
  Adopt(std::move(bytes), header);
  FEnhanced = true;
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty() || rect.IsEmpty()) return;
  PlayMetafile(*this, canvas, rect);
}

void TMetafile::LoadFromStream(TStream& stream) {
  // Only the bytes after the current position are read. A negative remainder reads as 0 bytes.
  const qint64 left = stream.Size() - stream.Position();
  if (left > kEmfMaxBytes)
    throw EMetafileError(QStringLiteral("Invalid metafile: %1 bytes exceed the limit of %2")
                             .arg(left)
                             .arg(kEmfMaxBytes));
  LoadFromBytes(stream.ReadBytes(std::max<qint64>(left, 0)));
}

void TMetafile::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  WithFileName(fileName, [&] { LoadFromStream(stream); });
}

void TMetafile::SaveToStream(TStream& stream) const {
  // When not enhanced, saving writes the kept WMF bytes, or else a WMF converted from the EMF; an
  // empty metafile writes nothing. When enhanced, it writes FData as it is, even if empty.
  if (!FEnhanced) {
    if (!FWmfData.isEmpty())
      stream.WriteBytes(FWmfData);
    else if (!FData.isEmpty())
      stream.WriteBytes(ConvertEmfToWmf(*this));
    return;
  }
  stream.WriteBytes(FData);
}

void TMetafile::SaveToFile(const QString& fileName) const {
  SaveToFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

namespace {

// The header record of a metafile whose records (EOF included) take `bodySize` bytes.
QByteArray HeaderFor(const TEmfRecordingInfo& info, qsizetype bodySize, quint32 records,
                     quint32 handles, TEmfRectL frame, const QString& oldDescription) {
  TEmfHeader header;
  header.Bounds = info.Bounds;
  header.Frame = frame;
  // The record count includes the header record itself.
  header.Records = records + 1;
  // The handle count saturates so that it fits the 16-bit header field.
  header.Handles = quint16(std::min<quint32>(handles, kEmfMaxHandles));
  header.Device = TMetafile::kReferencePixels;
  header.Millimeters = TMetafile::kReferenceMillimeters;
  header.Micrometers = {TMetafile::kReferenceMillimeters.cx * 1000,
                        TMetafile::kReferenceMillimeters.cy * 1000};
  // Info with neither string set keeps the previous description.
  header.Description = (info.CreatedBy.isEmpty() && info.Description.isEmpty())
                           ? oldDescription
                           : TEmfHeader::MakeDescription(info.CreatedBy, info.Description);
  QByteArray bytes = header.Build();
  const qint64 total = qint64(bytes.size()) + bodySize;
  if (total > kEmfMaxBytes)
    throw EMetafileError(QStringLiteral("Invalid metafile: %1 bytes exceed the limit of %2")
                             .arg(total)
                             .arg(kEmfMaxBytes));
  // The total size is known only once the header is built, so its Bytes field is patched
  // afterwards.
  qToLittleEndian<quint32>(quint32(total), bytes.data() + kEmfHeaderBytesOffset);
  return bytes;
}

}  // namespace

// The walk counts the records and tracks the highest object index created. EOF is appended if the
// last record is not one. The handle count is that index plus one, because index 0 of the object
// table is reserved.
void TMetafile::SetRecords(const TEmfRecordingInfo& info, const QByteArray& records) {
  QByteArray body = records;
  quint32 count = 0;
  quint32 lastType = 0;
  quint32 maxHandle = 0;
  // A tolerant walk for the counts; the validation below judges the bytes.
  ForEachEmfRecord(body, [&](const TEmfRecordView& r) {
    ++count;
    lastType = r.Type();
    // The size check guards the read at offset 8.
    if (IsCreation(lastType) && r.Size() >= 12) {
      const quint32 index = r.U32(8);
      // Stock objects have this bit set and take no slot in the table.
      if (!(index & ENHMETA_STOCK_OBJECT)) maxHandle = std::max(maxHandle, index);
    }
    return true;
  });
  if (lastType != EMR_EOF) {
    EmfAppendEof(body);
    ++count;
  }
  // The frame sits at the origin with the current size, so a new recording keeps the size that was
  // set before it.
  QByteArray bytes = HeaderFor(info, body.size(), count, maxHandle + 1,
                               {0, 0, MMWidth(), MMHeight()}, FHeader.Description);
  bytes.append(body);
  const TEmfHeader checked = ValidateEmf(bytes);
  Adopt(std::move(bytes), checked);
}

// This is the size of the header that SetRecordedRecords would build with these strings. A
// recorder uses it to reserve room before its records.
qsizetype TMetafile::RecordedHeaderSize(const QString& createdBy, const QString& description) {
  TEmfRecordingInfo info;
  info.CreatedBy = createdBy;
  info.Description = description;
  return HeaderFor(info, 0, 0, 1, {}, QString()).size();
}

// The buffer holds records from `start` on, and the bytes before it are room for the header. EOF
// is appended first, so the count and the total size include it.
void TMetafile::SetRecordedRecords(const TEmfRecordingInfo& info, QByteArray buffer,
                                   qsizetype start, quint32 handles) {
  EmfAppendEof(buffer);
  const QByteArrayView records = QByteArrayView(buffer).sliced(start);
  quint32 count = 0;
  ForEachEmfRecord(records, [&](const TEmfRecordView&) {
    ++count;
    return true;
  });
  const QByteArray head = HeaderFor(info, records.size(), count, handles,
                                    {0, 0, MMWidth(), MMHeight()}, FHeader.Description);
  // The header is parsed from its own built bytes. Unlike in SetRecords, the records are not
  // passed through ValidateEmf here.
  const TEmfHeader header = TEmfHeader::Read(TEmfRecordView(head, 0));
  // The header is written at the tail of the reserved room, and the excess in front is removed.
  // For example, with start 200 and a 120-byte header, the header goes to 80..200 and 80 leading
  // bytes are removed.
  if (head.size() <= start) {
    // The header goes into the room kept before the records: the page is not copied.
    std::memcpy(buffer.data() + start - head.size(), head.constData(), size_t(head.size()));
    buffer.remove(0, start - head.size());
    // A prepared report keeps thousands of pages: none keeps much room it did not use.
    if (buffer.capacity() - buffer.size() > buffer.size() / 8) buffer.squeeze();
    Adopt(std::move(buffer), header);
  } else {
    // With too little room, the header and the records are copied into a new array.
    QByteArray bytes;
    bytes.reserve(head.size() + records.size());
    bytes.append(head).append(records);
    Adopt(std::move(bytes), header);
  }
}

void RegisterMetafileFormats() {
  // Each extension is mapped to a factory. The "wmf" factory turns FEnhanced off, so saving writes
  // WMF.
  RegisterGraphicFormat(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"),
                        [] { return std::make_unique<TMetafile>(); });
  RegisterGraphicFormat(QStringLiteral("wmf"), QStringLiteral("Metafiles"), [] {
    auto m = std::make_unique<TMetafile>();
    m->SetEnhanced(false);
    return m;
  });
}

}  // namespace lxr
