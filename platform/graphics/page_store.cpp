#include "platform/graphics/page_store.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <QDir>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/core/deflate.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

namespace lxr {

// ---------------------------------------------------------------------------------------------
// TSpillFile

namespace {

QString ErrnoText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

TSpillFile::TSpillFile(const QString& folder, qint64 maxBytes) : FMaxBytes(maxBytes) {
  const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
  QByteArray path = QFile::encodeName(QDir(dir).filePath(QStringLiteral("lxr-pages-XXXXXX")));
  FHandle = ::mkostemp(path.data(), O_CLOEXEC);
  if (FHandle < 0) {
    const int error = errno;
    throw EFCreateError(QStringLiteral("Cannot make a temporary file for the pages in %1: %2")
                            .arg(QDir::toNativeSeparators(dir), ErrnoText(error)),
                        {.FileName = dir});
  }
  FFileName = QFile::decodeName(path);
  // Gone from the folder at once: the open handle keeps it while it is needed.
  ::unlink(path.constData());
}

TSpillFile::~TSpillFile() {
  if (FHandle >= 0) ::close(FHandle);
}

qint64 TSpillFile::Append(QByteArrayView bytes) {
  auto fail = [&](const QString& why) -> qint64 {
    // What was written of the bytes is taken back, so the file holds whole pages only.
    // Should that fail too, the size kept here still says where the whole pages end.
    [[maybe_unused]] const int truncated = ::ftruncate(FHandle, off_t(FSize));
    throw EWriteError(QStringLiteral("Cannot write %1 bytes of pages to the temporary file %2: %3")
                          .arg(bytes.size())
                          .arg(QDir::toNativeSeparators(FFileName), why),
                      {.FileName = FFileName, .Offset = FSize});
  };
  if (FSize + bytes.size() > FMaxBytes)
    return fail(QStringLiteral("it would grow past its limit of %1 bytes").arg(FMaxBytes));
  const qint64 start = FSize;
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(FHandle, bytes.data() + done, size_t(bytes.size() - done), off_t(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? ErrnoText(errno) : QStringLiteral("the disk is full"));
    done += n;
  }
  FSize += bytes.size();
  return start;
}

QByteArray TSpillFile::Read(qint64 offset, qint64 length) const {
  if (offset < 0 || length < 0 || length > FSize || offset > FSize - length)
    throw EReadError(QStringLiteral("The temporary file %1 holds no %2 bytes at %3")
                         .arg(QDir::toNativeSeparators(FFileName))
                         .arg(length)
                         .arg(offset),
                     {.FileName = FFileName, .Offset = offset});
  QByteArray bytes(length, Qt::Uninitialized);
  qint64 done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(FHandle, bytes.data() + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EReadError(QStringLiteral("Cannot read the pages back from the temporary file %1: %2")
                           .arg(QDir::toNativeSeparators(FFileName),
                                n < 0 ? ErrnoText(errno) : QStringLiteral("it is shorter")),
                       {.FileName = FFileName, .Offset = offset + done});
    done += n;
  }
  return bytes;
}

void TSpillFile::CopyTo(TStream& stream) const {
  constexpr qint64 kChunk = qint64(1) << 20;
  for (qint64 at = 0; at < FSize; at += kChunk) {
    const QByteArray chunk = Read(at, std::min(kChunk, FSize - at));
    stream.WriteBuffer(chunk.constData(), chunk.size());
  }
}

// ---------------------------------------------------------------------------------------------
// The packed form
//
// A page is mostly text records (EMR_EXTTEXTOUTW) of one layout: a fixed part, the characters
// and one advance per character. Their fixed parts go into a column of small differences to the
// record before, the characters into a column of their own and each advance as its difference
// to the last advance of the same character; any other record goes as it is. The columns are
// then deflated. Every byte of the metafile comes back, whatever the records hold.

namespace {

constexpr char kPackedMagic = 'P';
constexpr int kPackedVersion = 1;
// The deflate level of the columns.
constexpr int kPackLevel = 1;

enum TPackedKind : quint8 { pkRaw = 0, pkText = 1, pkTail = 2 };

// The text record's fixed part: 76 bytes, the characters at 76, the advances after them on a
// four-byte boundary.
constexpr int kTextFixed = 76;
constexpr int kTextFields = 15;
// Offsets of the fields kept, and which ones are taken relative to the reference point (x or
// y) before the difference to the previous record.
constexpr std::array<int, kTextFields> kFieldOffset{8,  12, 16, 20, 24, 28, 32, 36,
                                                    40, 44, 52, 56, 60, 64, 68};
constexpr int kRefX = 36, kRefY = 40, kCount = 44, kOffString = 48, kOffDx = 72;
constexpr std::array<int, kTextFields> kRelative{1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 2};

quint32 U32At(const char* p) {
  return qFromLittleEndian<quint32>(p);
}
qint64 TextAdvancesAt(quint32 count) {
  return kTextFixed + ((qint64(count) * 2 + 3) & ~qint64(3));
}

// A column being written: bytes appended through a pointer, the room grown ahead of them.
// Its room is borrowed from `kept` and handed back when done, so that packing page after page
// allocates nothing but the packed bytes; room past `keep` bytes that an unusually large page
// needed is given back. A local object, so that its pointer and size stay in registers.
class TColumn {
 public:
  TColumn(QByteArray& kept, qsizetype expected, qsizetype keep) : FKept(kept) {
    FBytes.swap(kept);
    if (FBytes.size() > keep && expected <= keep) FBytes = QByteArray();
    if (expected > FBytes.size()) Grow(expected);
    FAt = FBytes.data();
  }
  ~TColumn() { FKept.swap(FBytes); }
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;
  void Byte(quint8 b) {
    Room(1);
    FAt[FSize++] = char(b);
  }
  void Unsigned(quint32 v) {
    Room(5);
    while (v >= 0x80) {
      FAt[FSize++] = char(v | 0x80);
      v >>= 7;
    }
    FAt[FSize++] = char(v);
  }
  void Signed(quint32 difference) {
    const qint32 d = qint32(difference);
    Unsigned((quint32(d) << 1) ^ quint32(d >> 31));
  }
  void Bytes(const char* p, qsizetype n) {
    Room(n);
    std::memcpy(FAt + FSize, p, size_t(n));
    FSize += n;
  }
  QByteArrayView Data() const { return QByteArrayView(FBytes.constData(), FSize); }

 private:
  void Room(qsizetype n) {
    if (FSize + n > FBytes.size()) Grow(std::max(FBytes.size() * 2, FSize + n + 256));
  }
  void Grow(qsizetype size) {
    FBytes.resize(size);
    FAt = FBytes.data();
  }
  QByteArray& FKept;
  QByteArray FBytes;
  char* FAt = nullptr;
  qsizetype FSize = 0;
};

[[noreturn]] void Damaged(const QString& what) {
  throw EReadError(QStringLiteral("A packed page is damaged: %1").arg(what));
}

class TColumnReader {
 public:
  TColumnReader(const char* p, qsizetype n, const char* name) : FAt(p), FEnd(p + n), FName(name) {}
  bool AtEnd() const { return FAt == FEnd; }
  qsizetype Left() const { return FEnd - FAt; }
  quint8 Byte() {
    if (FAt == FEnd) Short();
    return quint8(*FAt++);
  }
  quint32 Unsigned() {
    // Most numbers are one byte; with five bytes left none needs a check per byte.
    if (FEnd - FAt >= 5) {
      quint32 b = quint8(*FAt++);
      if (!(b & 0x80)) return b;
      quint32 v = b & 0x7f;
      for (int shift = 7; shift < 35; shift += 7) {
        b = quint8(*FAt++);
        v |= (b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
      }
      RunsOn();
    }
    quint32 v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const quint8 b = Byte();
      v |= quint32(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    RunsOn();
  }
  quint32 Signed() {
    const quint32 z = Unsigned();
    return (z >> 1) ^ (0u - (z & 1));
  }
  const char* Take(qsizetype n) {
    if (n < 0 || n > Left()) Short();
    const char* p = FAt;
    FAt += n;
    return p;
  }

 private:
  [[noreturn]] void RunsOn() {
    Damaged(QStringLiteral("a number of the %1 runs on").arg(QLatin1String(FName)));
  }
  [[noreturn]] void Short() {
    Damaged(QStringLiteral("the %1 ends early").arg(QLatin1String(FName)));
  }
  const char* FAt;
  const char* FEnd;
  const char* FName;
};

// The advance each character had last; characters beyond Latin-1 are few.
class TAdvanceMemory {
 public:
  TAdvanceMemory() { FLow.fill(0); }
  quint32& operator[](quint16 unit) { return unit < FLow.size() ? FLow[unit] : FHigh[unit]; }

 private:
  std::array<quint32, 256> FLow;
  std::unordered_map<quint16, quint32> FHigh;
};

bool IsPlainText(const char* r, qint64 size) {
  if (size < kTextFixed || U32At(r) != EMR_EXTTEXTOUTW) return false;
  const quint32 count = U32At(r + kCount);
  if (count > quint32(size / 6)) return false;
  const qint64 advances = TextAdvancesAt(count);
  if (U32At(r + kOffString) != quint32(kTextFixed) || U32At(r + kOffDx) != quint32(advances) ||
      size != advances + qint64(count) * 4)
    return false;
  // The padding after an odd count of characters must be zero, as it is rebuilt.
  return count % 2 == 0 || (r[kTextFixed + count * 2] == 0 && r[kTextFixed + count * 2 + 1] == 0);
}

// One decompressor per thread: it inflates a page's columns straight into a buffer of their
// known size, checking the zlib header and the Adler-32 of the whole.
struct TInflater {
  libdeflate_decompressor* Decompressor = libdeflate_alloc_decompressor();
  TInflater() {
    if (!Decompressor) throw EOutOfResources(QStringLiteral("Cannot set up the page unpacker"));
  }
  ~TInflater() { libdeflate_free_decompressor(Decompressor); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  // Whether `in` inflates to exactly `size` bytes.
  bool Inflate(QByteArrayView in, char* out, quint32 size) {
    return libdeflate_zlib_decompress(Decompressor, in.data(), size_t(in.size()), out, size,
                                      nullptr) == LIBDEFLATE_SUCCESS;
  }
};

// Room kept from page to page for packing and unpacking; past this a buffer that a large page
// needed is given back after it.
constexpr qsizetype kKeptRoom = qsizetype(1) << 20;

// What packing needs for each page, kept by each thread: the columns and the deflated bytes.
struct TPacker {
  QByteArray Kinds, Raw, Fields, Text, Advances, Out;
};

TPacker& Packer() {
  thread_local TPacker packer;
  return packer;
}

struct TUnpacker {
  TInflater Inflater;
  QByteArray Columns;
};

TUnpacker& Unpacker() {
  thread_local TUnpacker unpacker;
  return unpacker;
}

// The buffer with room for `size` bytes, given back first when a large page left it large.
char* Room(QByteArray& buffer, qsizetype size) {
  if (buffer.size() > kKeptRoom && size <= kKeptRoom) buffer = QByteArray();
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

}  // namespace

QByteArray PackDrawingBytes(QByteArrayView emf) {
  TPacker& packer = Packer();
  TColumn kinds(packer.Kinds, emf.size() / 64, kKeptRoom),
      raw(packer.Raw, emf.size() / 16, kKeptRoom), fields(packer.Fields, emf.size() / 8, kKeptRoom),
      text(packer.Text, emf.size() / 8, kKeptRoom),
      advances(packer.Advances, emf.size() / 8, kKeptRoom);
  std::array<quint32, kTextFields> previous{};
  TAdvanceMemory memory;
  const char* const data = emf.data();
  const qint64 total = emf.size();
  qint64 at = 0;
  while (at < total) {
    const qint64 left = total - at;
    const qint64 size = left >= 8 ? qint64(U32At(data + at + 4)) : 0;
    if (size < 8 || size > left) {
      kinds.Byte(pkTail);
      fields.Unsigned(quint32(left));
      raw.Bytes(data + at, left);
      break;
    }
    const char* r = data + at;
    if (!IsPlainText(r, size)) {
      kinds.Byte(pkRaw);
      raw.Bytes(r, size);
      at += size;
      continue;
    }
    kinds.Byte(pkText);
    const quint32 x = U32At(r + kRefX), y = U32At(r + kRefY);
    for (int f = 0; f < kTextFields; ++f) {
      quint32 v = U32At(r + kFieldOffset[size_t(f)]);
      if (kRelative[size_t(f)] == 1) v -= x;
      if (kRelative[size_t(f)] == 2) v -= y;
      fields.Signed(v - previous[size_t(f)]);
      previous[size_t(f)] = v;
    }
    const quint32 count = U32At(r + kCount);
    const char* chars = r + kTextFixed;
    const char* dx = r + TextAdvancesAt(count);
    for (quint32 i = 0; i < count; ++i) {
      const quint16 unit = qFromLittleEndian<quint16>(chars + 2 * i);
      text.Unsigned(unit);
      const quint32 advance = U32At(dx + 4 * i);
      quint32& last = memory[unit];
      advances.Signed(advance - last);
      last = advance;
    }
    at += size;
  }

  // The lengths of the first four columns, then the five columns, deflated as one stream
  // without being put together first.
  char lengths[16];
  qsizetype columnsSize = sizeof lengths;
  size_t i = 0;
  for (const TColumn* c : {&kinds, &raw, &fields, &text})
    qToLittleEndian<quint32>(quint32(c->Data().size()), lengths + 4 * i++);
  for (const TColumn* c : {&kinds, &raw, &fields, &text, &advances})
    columnsSize += c->Data().size();
  QByteArray& out = packer.Out;
  if (out.capacity() > kKeptRoom) out = QByteArray();
  out.resize(10);
  out[0] = kPackedMagic;
  out[1] = char(kPackedVersion);
  qToLittleEndian<quint32>(quint32(total), out.data() + 2);
  qToLittleEndian<quint32>(quint32(columnsSize), out.data() + 6);
  AppendDeflated(out,
                 {QByteArrayView(lengths, sizeof lengths), kinds.Data(), raw.Data(), fields.Data(),
                  text.Data(), advances.Data()},
                 kPackLevel);
  // One allocation of the exact size: the page keeps these bytes for the rest of the run.
  return QByteArray(out.constData(), out.size());
}

QByteArray UnpackDrawingBytes(QByteArrayView packed, qint64 maxBytes) {
  if (packed.size() < 10 || packed[0] != kPackedMagic || packed[1] != char(kPackedVersion))
    Damaged(QStringLiteral("it does not begin as one"));
  const quint32 total = qFromLittleEndian<quint32>(packed.data() + 2);
  const quint32 columnsSize = qFromLittleEndian<quint32>(packed.data() + 6);
  if (qint64(total) > std::min(maxBytes, kEmfMaxBytes))
    Damaged(QStringLiteral("it claims %1 bytes, more than the %2 a page may have")
                .arg(total)
                .arg(maxBytes));
  // The columns never take more than twice the page and their lengths.
  if (qint64(columnsSize) > 2 * qint64(total) + 64)
    Damaged(
        QStringLiteral("its columns claim %1 bytes for a page of %2").arg(columnsSize).arg(total));
  TUnpacker& unpacker = Unpacker();
  char* const inflated = Room(unpacker.Columns, qsizetype(columnsSize));
  if (!unpacker.Inflater.Inflate(packed.sliced(10), inflated, columnsSize))
    Damaged(QStringLiteral("its deflated bytes do not inflate to %1").arg(columnsSize));
  const QByteArrayView columns(inflated, qsizetype(columnsSize));

  if (columnsSize < 16) Damaged(QStringLiteral("its column lengths are missing"));
  std::array<qint64, 4> lengths{};
  qint64 sum = 16;
  for (size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = qFromLittleEndian<quint32>(columns.constData() + 4 * i);
    sum += lengths[i];
  }
  if (sum > qint64(columnsSize)) Damaged(QStringLiteral("its columns overrun it"));
  const char* p = columns.constData() + 16;
  TColumnReader kinds(p, lengths[0], "kind column");
  TColumnReader raw(p += lengths[0], lengths[1], "record column");
  TColumnReader fields(p += lengths[1], lengths[2], "field column");
  TColumnReader text(p += lengths[2], lengths[3], "character column");
  p += lengths[3];
  TColumnReader advances(p, columns.constData() + columnsSize - p, "advance column");

  QByteArray out(qsizetype(total), Qt::Uninitialized);
  char* const o = out.data();
  qint64 at = 0;
  auto room = [&](qint64 size) {
    if (size > qint64(total) - at)
      Damaged(QStringLiteral("its records overrun its %1 bytes").arg(total));
  };
  std::array<quint32, kTextFields> previous{};
  TAdvanceMemory memory;
  while (!kinds.AtEnd()) {
    switch (kinds.Byte()) {
      case pkRaw: {
        const char* head = raw.Take(8);
        const qint64 size = U32At(head + 4);
        if (size < 8) Damaged(QStringLiteral("a record is shorter than its own head"));
        room(size);
        std::memcpy(o + at, head, 8);
        std::memcpy(o + at + 8, raw.Take(size - 8), size_t(size - 8));
        at += size;
        break;
      }
      case pkTail: {
        const qint64 size = fields.Unsigned();
        room(size);
        std::memcpy(o + at, raw.Take(size), size_t(size));
        at += size;
        break;
      }
      case pkText: {
        std::array<quint32, kTextFields> v{};
        for (int f = 0; f < kTextFields; ++f) {
          v[size_t(f)] = previous[size_t(f)] + fields.Signed();
          previous[size_t(f)] = v[size_t(f)];
        }
        const quint32 count = v[9];
        if (count > total / 6) Damaged(QStringLiteral("a text claims %1 characters").arg(count));
        const qint64 advancesAt = TextAdvancesAt(count);
        const qint64 size = advancesAt + qint64(count) * 4;
        room(size);
        char* r = o + at;
        // Every byte of the fixed part is written below; the padding after the characters is
        // zero.
        std::memset(r + advancesAt - 4, 0, 4);
        qToLittleEndian<quint32>(EMR_EXTTEXTOUTW, r);
        qToLittleEndian<quint32>(quint32(size), r + 4);
        const quint32 x = v[7], y = v[8];
        for (int f = 0; f < kTextFields; ++f) {
          quint32 value = v[size_t(f)];
          if (kRelative[size_t(f)] == 1) value += x;
          if (kRelative[size_t(f)] == 2) value += y;
          qToLittleEndian<quint32>(value, r + kFieldOffset[size_t(f)]);
        }
        qToLittleEndian<quint32>(quint32(kTextFixed), r + kOffString);
        qToLittleEndian<quint32>(quint32(advancesAt), r + kOffDx);
        for (quint32 i = 0; i < count; ++i) {
          const quint32 unit = text.Unsigned();
          if (unit > 0xffff) Damaged(QStringLiteral("a character is out of range"));
          qToLittleEndian<quint16>(quint16(unit), r + kTextFixed + 2 * i);
          quint32& last = memory[quint16(unit)];
          last += advances.Signed();
          qToLittleEndian<quint32>(last, r + advancesAt + 4 * i);
        }
        at += size;
        break;
      }
      default:
        Damaged(QStringLiteral("a record has an unknown kind"));
    }
  }
  if (at != qint64(total) || !raw.AtEnd() || !fields.AtEnd() || !text.AtEnd() || !advances.AtEnd())
    Damaged(QStringLiteral("its records do not make up its %1 bytes").arg(total));
  return out;
}

// ---------------------------------------------------------------------------------------------
// TStoredDrawing

std::shared_ptr<const TStoredDrawing> TStoredDrawing::Pack(const TMetafile& metafile) {
  if (metafile.Empty() || !metafile.Enhanced()) return nullptr;
  auto stored = std::make_shared<TStoredDrawing>();
  stored->FPacked = PackDrawingBytes(metafile.Data());
  stored->FLength = stored->FPacked.size();
  stored->FDrawingSize = metafile.Data().size();
  return stored;
}

std::shared_ptr<TMetafile> TStoredDrawing::Unpack() const {
  auto metafile = std::make_shared<TMetafile>();
  auto unpack = [this](QByteArrayView packed) {
    QByteArray bytes = UnpackDrawingBytes(packed, FDrawingSize);
    if (bytes.size() != FDrawingSize)
      Damaged(QStringLiteral("it gives %1 bytes where %2 were packed")
                  .arg(bytes.size())
                  .arg(FDrawingSize));
    return bytes;
  };
  if (!FFile) {
    // Checked when it was recorded or loaded, and never out of this process's memory.
    metafile->LoadCheckedBytes(unpack(FPacked));
    return metafile;
  }
  // Bytes back from a file are checked again, as any metafile read is.
  WithFileName(FFile->FileName(),
               [&] { metafile->LoadFromBytes(unpack(FFile->Read(FOffset, FLength))); });
  return metafile;
}

std::shared_ptr<const TStoredDrawing> TStoredDrawing::SpillTo(
    const std::shared_ptr<TSpillFile>& file) const {
  if (FFile) return std::make_shared<TStoredDrawing>(*this);
  auto spilled = std::make_shared<TStoredDrawing>();
  spilled->FOffset = file->Append(FPacked);
  spilled->FFile = file;
  spilled->FLength = FPacked.size();
  spilled->FDrawingSize = FDrawingSize;
  return spilled;
}

}  // namespace lxr
