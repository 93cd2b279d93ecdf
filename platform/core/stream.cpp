#include "platform/core/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TStream, TObject)
LXR_IMPLEMENT_CLASS(TMemoryStream, TStream)
LXR_IMPLEMENT_CLASS(TBytesStream, TMemoryStream)
LXR_IMPLEMENT_CLASS(TStringStream, TMemoryStream)
LXR_IMPLEMENT_CLASS(TFileStream, TStream)

namespace {

[[noreturn]] void ReadError() {
  throw EReadError(QStringLiteral("Stream read error"));
}
[[noreturn]] void WriteError() {
  throw EWriteError(QStringLiteral("Stream write error"));
}
[[noreturn]] void OutOfMemory() {
  throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
}
[[noreturn]] void InvalidPosition(qint64 position) {
  throw EStreamError(QStringLiteral("Invalid stream position (%1)").arg(position));
}

QString CreateErrorText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}
QString OpenErrorText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason);
}

// A name with an embedded NUL would silently open a shorter path.
bool IsUsableFileName(const QString& fileName) {
  return !fileName.contains(QChar(0));
}

// Largest single read(2)/write(2) request; the kernel caps them below 2 GiB anyway.
constexpr qint64 kMaxIoChunk = qint64(1) << 30;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

qint64 TStream::Position() const {
  // Seeking by zero from the current position does not change the stream.
  return const_cast<TStream*>(this)->Seek(0, soFromCurrent);
}

qint64 TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const qint64 position = self->Seek(0, soFromCurrent);
  const qint64 size = self->Seek(0, soFromEnd);
  self->Seek(position, soFromBeginning);
  return size;
}

qint64 TStream::SeekTarget(qint64 offset, TSeekOrigin origin, qint64 current, qint64 size) {
  qint64 base = 0;
  switch (origin) {
    case soFromBeginning:
      base = 0;
      break;
    case soFromCurrent:
      base = current;
      break;
    case soFromEnd:
      base = size;
      break;
    default:
      throw EStreamError(QStringLiteral("Invalid seek origin (%1)").arg(int(origin)));
  }
  qint64 target = 0;
  if (__builtin_add_overflow(base, offset, &target)) InvalidPosition(offset);
  if (target < 0) InvalidPosition(target);
  return target;
}

void TStream::ReadBuffer(void* buffer, qint64 count) {
  if (count == 0) return;
  if (count < 0 || Read(buffer, count) != count) ReadError();
}

void TStream::WriteBuffer(const void* buffer, qint64 count) {
  if (count == 0) return;
  if (count < 0 || Write(buffer, count) != count) WriteError();
}

qint64 TStream::CopyFrom(TStream& source, qint64 count) {
  if (count < 0) ReadError();
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr qint64 kChunk = 64 * 1024;
  QByteArray buffer(std::min(count, kChunk), Qt::Uninitialized);
  for (qint64 left = count; left > 0;) {
    const qint64 n = std::min(left, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.constData(), n);
    left -= n;
  }
  return count;
}

QByteArray TStream::ReadBytes(qint64 count) {
  if (count < 0 || count > Size() - Position()) ReadError();
  QByteArray bytes;
  try {
    bytes.resize(count);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  ReadBuffer(bytes.data(), count);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

qint64 TMemoryStream::Read(void* buffer, qint64 count) {
  if (count <= 0 || FPosition >= FData.size()) return 0;
  const qint64 n = std::min(count, FData.size() - FPosition);
  std::memcpy(buffer, FData.constData() + FPosition, n);
  FPosition += n;
  return n;
}

qint64 TMemoryStream::Write(const void* buffer, qint64 count) {
  if (count <= 0) return 0;
  qint64 end = 0;
  if (__builtin_add_overflow(FPosition, count, &end)) OutOfMemory();
  if (end > FData.size()) {
    // Growing may move the data, and the caller may be writing from it.
    QByteArray copy;
    const char* source = static_cast<const char*>(buffer);
    std::less<const char*> before;
    if (!before(source, FData.constData()) && before(source, FData.constData() + FData.size())) {
      copy = QByteArray(source, count);
      source = copy.constData();
    }
    const qint64 oldSize = FData.size();
    try {
      FData.resize(end);
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    }
    if (FPosition > oldSize) std::memset(FData.data() + oldSize, 0, FPosition - oldSize);
    std::memcpy(FData.data() + FPosition, source, count);
  } else {
    std::memmove(FData.data() + FPosition, buffer, count);
  }
  FPosition = end;
  return count;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin) {
  FPosition = SeekTarget(offset, origin, FPosition, FData.size());
  return FPosition;
}

void TMemoryStream::SetSize(qint64 size) {
  if (size < 0) InvalidPosition(size);
  const qint64 oldSize = FData.size();
  try {
    FData.resize(size);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  if (size > oldSize) std::memset(FData.data() + oldSize, 0, size - oldSize);
  if (FPosition > size) FPosition = size;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const qint64 size = stream.Size();
  QByteArray data;
  try {
    data.resize(size);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  stream.ReadBuffer(data.data(), size);
  FData = std::move(data);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
  SaveToFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

TBytesStream::TBytesStream(const QByteArray& bytes) {
  FData = bytes;
}

TStringStream::TStringStream(const QString& text) {
  FData = text.toUtf8();
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const QString& fileName, unsigned mode) : FFileName(fileName) {
  const bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  int error = 0;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenRead:
        flags |= O_RDONLY;
        break;
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        error = EINVAL;
    }
  }
  if (!IsUsableFileName(fileName)) error = EINVAL;
  if (!error) {
    FHandle = ::open(QFile::encodeName(fileName).constData(), flags, 0666);
    if (FHandle < 0) {
      error = errno;
    } else {
      struct stat st;
      if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
    }
  }
  if (error) {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    const QString reason = qt_error_string(error);
    if (create) throw EFCreateError(CreateErrorText(fileName, reason));
    throw EFOpenError(OpenErrorText(fileName, reason));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

qint64 TFileStream::Read(void* buffer, qint64 count) {
  qint64 done = 0;
  while (done < count) {
    const ssize_t n =
        ::read(FHandle, static_cast<char*>(buffer) + done, std::min(count - done, kMaxIoChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      ReadError();
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

qint64 TFileStream::Write(const void* buffer, qint64 count) {
  qint64 done = 0;
  while (done < count) {
    const ssize_t n = ::write(FHandle, static_cast<const char*>(buffer) + done,
                              std::min(count - done, kMaxIoChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      WriteError();
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

qint64 TFileStream::Seek(qint64 offset, TSeekOrigin origin) {
  const qint64 current = origin == soFromCurrent ? ::lseek(FHandle, 0, SEEK_CUR) : 0;
  const qint64 size = origin == soFromEnd ? Size() : 0;
  const qint64 target = SeekTarget(offset, origin, current, size);
  const off_t result = ::lseek(FHandle, target, SEEK_SET);
  if (result < 0) InvalidPosition(target);
  return result;
}

qint64 TFileStream::Size() const {
  struct stat st;
  if (::fstat(FHandle, &st) != 0) return 0;
  return st.st_size;
}

void TFileStream::SetSize(qint64 size) {
  if (size < 0) InvalidPosition(size);
  if (::ftruncate(FHandle, size) != 0) WriteError();
  if (Position() > size) Seek(size, soFromBeginning);
}

// ---------------------------------------------------------------------------------------------
// Atomic saving

namespace {

// The stream SaveToFileAtomically hands to its writer: the temporary file of a QSaveFile.
class TSaveFileStream : public TStream {
 public:
  explicit TSaveFileStream(QSaveFile& file) : FFile(file) {}

  qint64 Read(void* buffer, qint64 count) override {
    if (count <= 0) return 0;
    const qint64 n = FFile.read(static_cast<char*>(buffer), count);
    if (n < 0) ReadError();
    return n;
  }
  qint64 Write(const void* buffer, qint64 count) override {
    if (count <= 0) return 0;
    const qint64 n = FFile.write(static_cast<const char*>(buffer), count);
    if (n < 0) WriteError();
    return n;
  }
  qint64 Seek(qint64 offset, TSeekOrigin origin) override {
    const qint64 target = SeekTarget(offset, origin, FFile.pos(), FFile.size());
    if (!FFile.seek(target)) InvalidPosition(target);
    return target;
  }
  qint64 Size() const override { return FFile.size(); }
  void SetSize(qint64 size) override {
    if (size < 0) InvalidPosition(size);
    if (!FFile.resize(size)) WriteError();
    if (FFile.pos() > size) FFile.seek(size);
  }

 private:
  QSaveFile& FFile;
};

}  // namespace

void SaveToFileAtomically(const QString& fileName, const std::function<void(TStream&)>& write) {
  if (!IsUsableFileName(fileName))
    throw EFCreateError(CreateErrorText(fileName, qt_error_string(EINVAL)));
  // Without the direct-write fallback a folder we may not create files in fails the save
  // instead of overwriting the old file in place.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(CreateErrorText(fileName, file.errorString()));
  TSaveFileStream stream(file);
  write(stream);  // when this throws, QSaveFile removes the temporary file
  if (!file.commit()) throw EFCreateError(CreateErrorText(fileName, file.errorString()));
}

}  // namespace lxr
