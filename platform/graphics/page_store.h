#pragma once

// Finished page drawings held compactly. A report of thousands of pages keeps every page's
// enhanced metafile until it is shown, printed, saved or exported; held as they are they take
// most of the memory of a run. A finished page is packed (its text records split into columns
// that compress well, then deflated) and unpacked byte for byte when read; beyond a memory
// budget the packed pages go to an unlinked temporary file and are read back page by page.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

#include "platform/core/export_macro.h"

namespace lxr {

class TMetafile;
class TStream;

// The most a spill file grows to: a run beyond it is stopped with an error rather than filling
// the disk.
inline constexpr qint64 kSpillFileMaxBytes = qint64(64) << 30;

// A temporary file that is gone from its folder as soon as it is made: nothing is left behind
// however the process ends. Appends come from one thread; reads may come from any.
class LXR_EXPORT TSpillFile {
 public:
  // Made in `folder` (empty: the system's temporary folder). EFCreateError names the folder.
  explicit TSpillFile(const QString& folder = {}, qint64 maxBytes = kSpillFileMaxBytes);
  ~TSpillFile();
  TSpillFile(const TSpillFile&) = delete;
  TSpillFile& operator=(const TSpillFile&) = delete;

  // Appends the bytes and answers where they start. A write that does not go through (a full
  // disk, the size limit) raises EWriteError naming the file; the file stays as it was.
  qint64 Append(QByteArrayView bytes);
  // The bytes at `offset`; EReadError naming the file when they are not all there.
  QByteArray Read(qint64 offset, qint64 length) const;
  // Writes the whole file to the stream.
  void CopyTo(TStream& stream) const;
  qint64 Size() const { return FSize; }
  // The name the file had when it was made.
  const QString& FileName() const { return FFileName; }

 private:
  int FHandle = -1;
  QString FFileName;
  qint64 FSize = 0;
  qint64 FMaxBytes;
};

// The compact form of a metafile's bytes and back. Unpacking checks every length against the
// packed bytes, and the size against `maxBytes` (at most the largest metafile read); bad bytes
// raise EReadError.
LXR_EXPORT QByteArray PackDrawingBytes(QByteArrayView emf);
LXR_EXPORT QByteArray UnpackDrawingBytes(QByteArrayView packed, qint64 maxBytes);

// A finished drawing kept packed, in memory or in a spill file. Never changed once made, so the
// pages of a composite report share it with the report they come from.
class LXR_EXPORT TStoredDrawing {
 public:
  // Null when the metafile cannot be kept packed (empty, or read from a Windows metafile whose
  // own bytes it writes back): the page then keeps the metafile itself.
  static std::shared_ptr<const TStoredDrawing> Pack(const TMetafile& metafile);
  // A new metafile with exactly the bytes that were packed.
  std::shared_ptr<TMetafile> Unpack() const;
  // The same drawing with its packed bytes moved to the end of the file.
  std::shared_ptr<const TStoredDrawing> SpillTo(const std::shared_ptr<TSpillFile>& file) const;

  // The metafile's bytes, unpacked.
  qsizetype DrawingSize() const { return FDrawingSize; }
  // The bytes kept in memory (none once spilled).
  qsizetype HeldBytes() const { return FFile ? 0 : FPacked.size(); }
  // The packed bytes, wherever they are kept.
  qint64 PackedSize() const { return FFile ? FLength : FPacked.size(); }
  bool Spilled() const { return bool(FFile); }

 private:
  QByteArray FPacked;
  std::shared_ptr<TSpillFile> FFile;
  qint64 FOffset = 0;
  qint64 FLength = 0;
  qsizetype FDrawingSize = 0;
};

}  // namespace lxr
