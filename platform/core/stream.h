#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <bit>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/file_save.h"
#include "platform/core/object.h"

namespace lxr {

enum TSeekOrigin { soFromBeginning, soFromCurrent, soFromEnd };

// Open modes of TFileStream: one access mode, optionally or-ed with a share flag. Share flags are
// accepted for compatibility and ignored (files are not locked).
constexpr unsigned fmCreate = 0xFF00;
constexpr unsigned fmOpenRead = 0x0000;
constexpr unsigned fmOpenWrite = 0x0001;
constexpr unsigned fmOpenReadWrite = 0x0002;
constexpr unsigned fmShareCompat = 0x0000;
constexpr unsigned fmShareExclusive = 0x0010;
constexpr unsigned fmShareDenyWrite = 0x0020;
constexpr unsigned fmShareDenyRead = 0x0030;
constexpr unsigned fmShareDenyNone = 0x0040;

// A sequence of bytes with a position. Read and Write move as far as they can and return how
// many bytes they moved; ReadBuffer and WriteBuffer insist on all of them. Multi-byte numbers
// are little-endian. Positions and sizes are 64-bit; a negative position raises EStreamError.
class LXR_EXPORT TStream : public TObject {
  LXR_OBJECT(TStream, TObject)
 public:
  virtual qint64 Read(void* buffer, qint64 count) = 0;
  virtual qint64 Write(const void* buffer, qint64 count) = 0;
  // Returns the new position.
  virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;

  qint64 Position() const;
  void SetPosition(qint64 position) { Seek(position, soFromBeginning); }
  virtual qint64 Size() const;
  // Truncates or extends (with zero bytes); a position beyond the new end moves to the end.
  virtual void SetSize(qint64 size) = 0;

  // Raise EReadError "Stream read error" / EWriteError "Stream write error" when fewer than
  // count bytes could be moved (file streams raise errors naming the file and the reason).
  void ReadBuffer(void* buffer, qint64 count);
  void WriteBuffer(const void* buffer, qint64 count);
  // Copies count bytes from the source's position; count 0 copies the whole source from its
  // beginning. Returns the number of bytes copied.
  qint64 CopyFrom(TStream& source, qint64 count);

  // count bytes; raises EReadError (before allocating) when the stream holds fewer.
  QByteArray ReadBytes(qint64 count);
  void WriteBytes(const QByteArray& bytes) { WriteBuffer(bytes.constData(), bytes.size()); }

  qint8 ReadInt8() { return ReadLE<qint8>(); }
  quint8 ReadUInt8() { return ReadLE<quint8>(); }
  qint16 ReadInt16() { return ReadLE<qint16>(); }
  quint16 ReadUInt16() { return ReadLE<quint16>(); }
  qint32 ReadInt32() { return ReadLE<qint32>(); }
  quint32 ReadUInt32() { return ReadLE<quint32>(); }
  qint64 ReadInt64() { return ReadLE<qint64>(); }
  quint64 ReadUInt64() { return ReadLE<quint64>(); }
  float ReadSingle() { return std::bit_cast<float>(ReadLE<quint32>()); }
  double ReadDouble() { return std::bit_cast<double>(ReadLE<quint64>()); }

  void WriteInt8(qint8 v) { WriteLE(v); }
  void WriteUInt8(quint8 v) { WriteLE(v); }
  void WriteInt16(qint16 v) { WriteLE(v); }
  void WriteUInt16(quint16 v) { WriteLE(v); }
  void WriteInt32(qint32 v) { WriteLE(v); }
  void WriteUInt32(quint32 v) { WriteLE(v); }
  void WriteInt64(qint64 v) { WriteLE(v); }
  void WriteUInt64(quint64 v) { WriteLE(v); }
  void WriteSingle(float v) { WriteLE(std::bit_cast<quint32>(v)); }
  void WriteDouble(double v) { WriteLE(std::bit_cast<quint64>(v)); }

 protected:
  // The position Seek computes, checked: raises EStreamError when negative or overflowing.
  static qint64 SeekTarget(qint64 offset, TSeekOrigin origin, qint64 current, qint64 size);

 private:
  template <class T>
  T ReadLE() {
    uchar bytes[sizeof(T)];
    ReadBuffer(bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
  }
  template <class T>
  void WriteLE(T value) {
    uchar bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    WriteBuffer(bytes, sizeof(T));
  }
};

// A stream in memory, growing as it is written. Writing past the end fills the gap with zeros.
class LXR_EXPORT TMemoryStream : public TStream {
  LXR_OBJECT(TMemoryStream, TStream)
 public:
  TMemoryStream() = default;

  qint64 Read(void* buffer, qint64 count) override;
  qint64 Write(const void* buffer, qint64 count) override;
  qint64 Seek(qint64 offset, TSeekOrigin origin) override;
  qint64 Size() const override { return FData.size(); }
  void SetSize(qint64 size) override;

  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.constData(); }
  // The contents (shared, not copied).
  const QByteArray& Bytes() const { return FData; }
  void Clear();

  // Replace the contents with the whole of another stream or a file; position 0 afterwards.
  // On error the contents stay as they were.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const QString& fileName);
  // Write the whole contents whatever the position. SaveToFile goes through
  // SaveToFileAtomically, so a failed save leaves an existing file as it was.
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const QString& fileName) const;

 protected:
  QByteArray FData;
  qint64 FPosition = 0;
};

// A memory stream that starts with given bytes, positioned at 0.
class LXR_EXPORT TBytesStream : public TMemoryStream {
  LXR_OBJECT(TBytesStream, TMemoryStream)
 public:
  explicit TBytesStream(const QByteArray& bytes = {});
};

// A memory stream over the UTF-8 form of a text.
class LXR_EXPORT TStringStream : public TMemoryStream {
  LXR_OBJECT(TStringStream, TMemoryStream)
 public:
  explicit TStringStream(const QString& text = {});
  QString DataString() const { return QString::fromUtf8(FData); }
  void WriteString(const QString& text) { WriteBytes(text.toUtf8()); }
};

// A stream over a file of the file system. Opening failures raise EFCreateError
// "Cannot create file "%s". %s" or EFOpenError "Cannot open file "%s". %s" with the system's
// reason; opened for reading, anything but a regular file (a folder, a named pipe, a device) is
// refused saying what it is. Failed reads and writes raise EReadError "Cannot read file "%s". %s"
// / EWriteError "Cannot write file "%s". %s" with the system's reason ("No space left on
// device") rather than passing for the end of the file or a short write. Writes are gathered in
// a buffer and reach the file in large pieces (a writer may write field by field); anything that
// reads, seeks away, sizes, syncs or closes the file writes the buffer first.
class LXR_EXPORT TFileStream : public TStream {
  LXR_OBJECT(TFileStream, TStream)
 public:
  // fmCreate creates or truncates the file and opens it for reading and writing; the fmOpen*
  // modes open an existing file without truncating it.
  TFileStream(const QString& fileName, unsigned mode);
  // Takes over an open descriptor; fileName is what messages call it.
  TFileStream(int handle, const QString& fileName);
  ~TFileStream() override;

  qint64 Read(void* buffer, qint64 count) override;
  qint64 Write(const void* buffer, qint64 count) override;
  qint64 Seek(qint64 offset, TSeekOrigin origin) override;
  qint64 Size() const override;
  void SetSize(qint64 size) override;

  // Brings what was written to the disk (where the file can be synced), raising EWriteError when
  // that fails.
  void Sync();
  // Brings the file to the disk (where it can be synced) and closes it, raising EWriteError
  // when either fails: a writer's last chance to hear of a full disk. The destructor closes
  // without checking.
  void Close();

  const QString& FileName() const { return FFileName; }
  // The descriptor, with every buffered byte written into it.
  int Handle();

 private:
  // Writes the buffered bytes into the file; raises EWriteError naming it when that fails.
  void Flush();

  QString FFileName;
  int FHandle = -1;
  QByteArray FBuffer;     // bytes written but not yet in the file
  qint64 FBufferAt = -1;  // the file position the buffer starts at; -1 while it is empty
  bool FBuffered = true;  // false for a file open for reading only: a write fails at once
};

}  // namespace lxr
