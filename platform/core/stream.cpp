/*
 * Implements the byte streams: base-class helpers built only on the virtual Read, Write and Seek,
 * an in-memory stream over a QByteArray, and a file stream over a POSIX descriptor, plus the
 * helpers that raise the typed stream and file errors. ReadBuffer and WriteBuffer call the virtual
 * Read and Write and raise when fewer bytes moved; every Seek computes its target through
 * SeekTarget. A file stream keeps unwritten bytes in FBuffer, starting at file position FBufferAt.
 * Reading, seeking away, resizing, syncing, closing or handing out the descriptor flush that
 * buffer first. Size and a bare position query count the buffer without writing it.
 */
#include "platform/core/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/file_errors.h"

namespace lxr {

using detail::CreateError;
using detail::FileWriteError;
using detail::IsUsableFileName;
using detail::NotRegularFileText;

LXR_IMPLEMENT_CLASS(TStream, TObject)
LXR_IMPLEMENT_CLASS(TMemoryStream, TStream)
LXR_IMPLEMENT_CLASS(TBytesStream, TMemoryStream)
LXR_IMPLEMENT_CLASS(TStringStream, TMemoryStream)
LXR_IMPLEMENT_CLASS(TFileStream, TStream)

namespace {

// `offset` is where the read or write began.
[[noreturn]] void ReadError(qint64 offset) {
  throw EReadError(QStringLiteral("Stream read error"), {.Offset = offset});
}
[[noreturn]] void WriteError(qint64 offset) {
  throw EWriteError(QStringLiteral("Stream write error"), {.Offset = offset});
}
[[noreturn]] void OutOfMemory() {
  throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
}
[[noreturn]] void InvalidPosition(qint64 position) {
  throw EStreamError(QStringLiteral("Invalid stream position (%1)").arg(position));
}

[[noreturn]] void OpenError(const QString& fileName, const QString& reason) {
  throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason),
                    {.FileName = fileName});
}

// Largest single read(2)/write(2) request; the kernel caps them below 2 GiB anyway.
constexpr qint64 kMaxIoChunk = qint64(1) << 30;
// A file stream's write buffer: writes smaller than this are gathered into one system call.
constexpr qint64 kWriteBuffer = 256 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

qint64 TStream::Position() const {
  // Seeking by zero from the current position does not change the stream.
  return const_cast<TStream*>(this)->Seek(0, soFromCurrent);
}

// Works for any stream by seeking to the end and back. For example, at position 10 in 50 bytes it
// returns 50 and leaves the position at 10.
qint64 TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const qint64 position = self->Seek(0, soFromCurrent);
  const qint64 size = self->Seek(0, soFromEnd);
  self->Seek(position, soFromBeginning);
  return size;
}

// Example: soFromEnd with offset -4 and size 100 gives 96; offset -200 gives -100 and raises. Only
// the computed target is checked, so a target beyond the end is allowed.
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
  // An offset near the qint64 limits added to the current position or size would wrap around
  // without this check.
  if (__builtin_add_overflow(base, offset, &target)) InvalidPosition(offset);
  if (target < 0) InvalidPosition(target);
  return target;
}

void TStream::ReadBuffer(void* buffer, qint64 count) {
  if (count == 0) return;
  if (count < 0) ReadError(Position());
  // The offset is only worked out on failure: asking a file for it costs a system call.
  const qint64 done = Read(buffer, count);
  // Read has already advanced the position by what it moved, so this recovers where the read
  // began. For example, at position 10, asking 8 and getting 3 reports offset 10; a negative
  // result counts as 0.
  if (done != count) ReadError(Position() - std::max<qint64>(done, 0));
}

void TStream::WriteBuffer(const void* buffer, qint64 count) {
  if (count == 0) return;
  if (count < 0) WriteError(Position());
  const qint64 done = Write(buffer, count);
  if (done != count) WriteError(Position() - std::max<qint64>(done, 0));
}

// With count 0, an empty source leaves the buffer empty, the loop never runs, and the result is 0.
// 150 KiB is copied as 64, 64 and 22 KiB pieces through one reused buffer.
qint64 TStream::CopyFrom(TStream& source, qint64 count) {
  if (count < 0) ReadError(source.Position());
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
  // Checked before resize, so a corrupt length read from the stream cannot demand a huge
  // allocation.
  if (count < 0 || count > Size() - Position()) ReadError(Position());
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
  // The position may lie past the end after a Seek; reading there moves nothing rather than
  // failing.
  if (count <= 0 || FPosition >= FData.size()) return 0;
  const qint64 n = std::min(count, FData.size() - FPosition);
  std::memcpy(buffer, FData.constData() + FPosition, n);
  FPosition += n;
  return n;
}

qint64 TMemoryStream::Write(const void* buffer, qint64 count) {
  if (count <= 0) return 0;
  qint64 end = 0;
  // A position near the qint64 limit cannot be grown into, so the overflow is reported like a
  // failed allocation.
  if (__builtin_add_overflow(FPosition, count, &end)) OutOfMemory();
  if (end > FData.size()) {
    // Growing may move the data, and the caller may be writing from it.
    QByteArray copy;
    const char* source = static_cast<const char*>(buffer);
    std::less<const char*> before;
    // std::less orders any two pointers, unlike the built-in <, so the test for a source inside
    // FData is well defined.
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
    // resize leaves new bytes undefined, so a gap left by seeking past the end is zeroed. Example:
    // size 4, position 10, writing 2 grows to 12, and bytes 4 to 9 become 0.
    if (FPosition > oldSize) std::memset(FData.data() + oldSize, 0, FPosition - oldSize);
    std::memcpy(FData.data() + FPosition, source, count);
  } else {
    // No reallocation here, but the source may overlap the target within FData, hence memmove.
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
  // Same reason as in Write: new bytes from resize are zeroed so an extension reads as zeros.
  if (size > oldSize) std::memset(FData.data() + oldSize, 0, size - oldSize);
  if (FPosition > size) FPosition = size;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

// The source is rewound and read into a local array, and FData is replaced only after the read
// succeeds.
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
  // The file is closed by the destructor when this scope ends, including when loading raises.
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
  // Later reads see UTF-8 bytes, so a character outside ASCII occupies more than one byte.
  FData = text.toUtf8();
}

// ---------------------------------------------------------------------------------------------
// TFileStream

namespace {

[[noreturn]] void FileReadError(const QString& fileName, int error) {
  throw EReadError(
      QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, qt_error_string(error)),
      {.FileName = fileName});
}

// write(2) until every byte is out; the errno of the failure, 0 on success. A write that moves
// nothing without an error (a full device may answer so) counts as a full disk.
int WriteAll(int handle, const char* data, qint64 count, qint64* written = nullptr) {
  qint64 done = 0;
  int error = 0;
  while (done < count) {
    const ssize_t n = ::write(handle, data + done, std::min(count - done, kMaxIoChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) {
      error = ENOSPC;
      break;
    }
    done += n;
  }
  // The count is reported even on failure, so Flush can drop exactly the bytes that reached the
  // file.
  if (written) *written = done;
  return error;
}

// fsync(2), where the file can be synced at all: pipes, terminals and most devices cannot.
int SyncToDisk(int handle) {
  if (::fsync(handle) == 0) return 0;
  const int error = errno;
  // These errors mean the file cannot be synced, not that data was lost, so they count as success.
  return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP ? 0 : error;
}

}  // namespace

TFileStream::TFileStream(const QString& fileName, unsigned mode) : FFileName(fileName) {
  // Only all the bits of fmCreate select creation. fmOpenRead | fmShareDenyWrite (0x20) has access
  // bits 0, so it opens read-only; share bits are never looked at.
  const bool create = (mode & fmCreate) == fmCreate;
  const bool readOnly = !create && (mode & 3) == fmOpenRead;
  int flags = O_CLOEXEC | O_NOCTTY;
  int error = 0;
  QString reason;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenRead:
        // Not blocking: a named pipe with no writer would hang the open instead of failing.
        flags |= O_RDONLY | O_NONBLOCK;
        break;
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        // Access bits 3 name no mode; the file is then never opened and EINVAL is reported.
        error = EINVAL;
    }
  }
  // A name IsUsableFileName rejects is refused with EINVAL without calling open.
  if (!IsUsableFileName(fileName)) error = EINVAL;
  if (!error) {
    const QByteArray path = QFile::encodeName(fileName);
    FHandle = ::open(path.constData(), flags, 0666);
    struct stat st;
    if (FHandle < 0) {
      error = errno;
      // A socket cannot be opened at all; say what it is rather than "No such device".
      if (error == ENXIO && ::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        reason = NotRegularFileText(st.st_mode);
    } else if (::fstat(FHandle, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      // Folders are refused in every mode, not only for reading.
      error = EISDIR;
    } else if (readOnly && !S_ISREG(st.st_mode)) {
      // Readers ask for the size and seek; a pipe or a device answers neither truthfully.
      error = EINVAL;
      reason = NotRegularFileText(st.st_mode);
    } else if (readOnly) {
      ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
    }
  }
  // A read-only stream never buffers. Its writes go straight to write(2), which fails at once on a
  // descriptor opened read-only.
  FBuffered = !readOnly;
  if (error) {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    if (reason.isEmpty()) reason = qt_error_string(error);
    // CreateError throws, so OpenError is reached only for the fmOpen modes.
    if (create) CreateError(fileName, reason);
    OpenError(fileName, reason);
  }
}

TFileStream::TFileStream(int handle, const QString& fileName)
    : FFileName(fileName), FHandle(handle) {
  // Buffering follows the adopted descriptor's access mode, just as the other constructor does.
  FBuffered = (::fcntl(handle, F_GETFL) & O_ACCMODE) != O_RDONLY;
}

TFileStream::~TFileStream() {
  if (FHandle < 0) return;
  // A writer that wanted to hear of a failure closed the stream itself.
  try {
    // Errors are swallowed because a destructor must not throw; buffered bytes that fail to write
    // here are lost without notice.
    Flush();
  } catch (const Exception&) {
  }
  ::close(FHandle);
}

int TFileStream::Handle() {
  // Code using the raw descriptor must see every byte written so far.
  if (FHandle >= 0) Flush();
  return FHandle;
}

void TFileStream::Flush() {
  if (FBuffer.isEmpty()) return;
  qint64 written = 0;
  const int error = WriteAll(FHandle, FBuffer.constData(), FBuffer.size(), &written);
  // What did not reach the file stays buffered, so a failure leaves the stream where it was.
  FBuffer.remove(0, written);
  // Example: 1000 bytes buffered at 500 with 600 written before ENOSPC leaves 400 bytes at 1100,
  // then raises.
  FBufferAt = FBuffer.isEmpty() ? -1 : FBufferAt + written;
  if (error) FileWriteError(FFileName, error);
}

qint64 TFileStream::Read(void* buffer, qint64 count) {
  // Flushing first makes the descriptor's position and contents match what the stream has written.
  // The loop returns short only at end of file.
  Flush();
  qint64 done = 0;
  while (done < count) {
    const ssize_t n =
        ::read(FHandle, static_cast<char*>(buffer) + done, std::min(count - done, kMaxIoChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      FileReadError(FFileName, errno);
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

qint64 TFileStream::Write(const void* buffer, qint64 count) {
  if (count <= 0) return 0;
  const char* data = static_cast<const char*>(buffer);
  // Example: with 200 KiB buffered, a 100 KiB write exceeds 256 KiB, so the buffer goes out first
  // and the new bytes start a fresh buffer. Flushing before any direct write keeps the bytes in
  // order.
  if (FBuffer.size() + count > kWriteBuffer) Flush();
  if (count >= kWriteBuffer || !FBuffered) {
    if (const int error = WriteAll(FHandle, data, count)) FileWriteError(FFileName, error);
    return count;
  }
  if (FBuffer.isEmpty()) {
    // The file's position is where the buffered bytes belong.
    FBufferAt = ::lseek(FHandle, 0, SEEK_CUR);
    if (FBuffer.capacity() < kWriteBuffer) FBuffer.reserve(kWriteBuffer);
  }
  FBuffer.append(data, count);
  return count;
}

qint64 TFileStream::Seek(qint64 offset, TSeekOrigin origin) {
  // Asking where the stream is (as Position does) neither writes nor moves anything.
  if (origin == soFromCurrent && offset == 0 && !FBuffer.isEmpty() && FBufferAt >= 0)
    return FBufferAt + FBuffer.size();
  // Any other seek writes the buffer first, so lseek and fstat then describe the file as the
  // stream sees it.
  Flush();
  const qint64 current = origin == soFromCurrent ? ::lseek(FHandle, 0, SEEK_CUR) : 0;
  const qint64 size = origin == soFromEnd ? Size() : 0;
  const qint64 target = SeekTarget(offset, origin, current, size);
  const off_t result = ::lseek(FHandle, target, SEEK_SET);
  // lseek refuses targets the file cannot take, for instance on a pipe; that is reported as an
  // invalid position.
  if (result < 0) InvalidPosition(target);
  return result;
}

qint64 TFileStream::Size() const {
  struct stat st;
  if (::fstat(FHandle, &st) != 0) return 0;
  if (!FBuffer.isEmpty() && FBufferAt >= 0)
    return std::max<qint64>(st.st_size, FBufferAt + FBuffer.size());
  return st.st_size;
}

void TFileStream::SetSize(qint64 size) {
  if (size < 0) InvalidPosition(size);
  // Flushing first keeps buffered bytes from being written after the truncation, which would
  // extend the file again.
  Flush();
  if (::ftruncate(FHandle, size) != 0) FileWriteError(FFileName, errno);
  // Position may return the buffer's end without flushing, but the buffer was emptied above, so
  // this asks the file.
  if (Position() > size) Seek(size, soFromBeginning);
}

void TFileStream::Sync() {
  if (FHandle < 0) return;
  Flush();
  if (const int error = SyncToDisk(FHandle)) FileWriteError(FFileName, error);
}

// On a flush failure the buffer is dropped and the descriptor closed before rethrowing, so the
// destructor does nothing more.
void TFileStream::Close() {
  if (FHandle < 0) return;
  int error = 0;
  try {
    Flush();
  } catch (const Exception&) {
    FBuffer.clear();
    ::close(FHandle);
    FHandle = -1;
    throw;
  }
  error = SyncToDisk(FHandle);
  const int closed = ::close(FHandle);
  // A close interrupted by a signal is not reported, since the descriptor is given up either way.
  const int closeError = closed != 0 && errno != EINTR ? errno : 0;
  FHandle = -1;
  // The handle is already -1, so a raise here leaves nothing for the destructor; a sync error is
  // reported in preference to a close error.
  if (error) FileWriteError(FFileName, error);
  if (closeError) FileWriteError(FFileName, closeError);
}

// ---------------------------------------------------------------------------------------------
// The file errors

namespace detail {

void CreateError(const QString& fileName, const QString& reason) {
  throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason),
                      {.FileName = fileName});
}

void FileWriteError(const QString& fileName, int error) {
  FileWriteError(fileName, qt_error_string(error));
}

void FileWriteError(const QString& fileName, const QString& reason) {
  throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason),
                    {.FileName = fileName});
}

// Chooses the text by file type; a folder gets the system's own text for EISDIR.
QString NotRegularFileText(mode_t mode) {
  if (S_ISDIR(mode)) return qt_error_string(EISDIR);
  if (S_ISFIFO(mode)) return QStringLiteral("It is a named pipe (FIFO), not a regular file");
  if (S_ISCHR(mode)) return QStringLiteral("It is a character device, not a regular file");
  if (S_ISBLK(mode)) return QStringLiteral("It is a block device, not a regular file");
  if (S_ISSOCK(mode)) return QStringLiteral("It is a socket, not a regular file");
  return QStringLiteral("It is not a regular file");
}

}  // namespace detail

}  // namespace lxr
