#pragma once

// How a run that saves files ends when it is told to (a signal, its deadline): the saving road's
// named temporary files are removed, and a commit under way completes first. Not part of the
// library's interface; file_save.h declares what a program calls.

#include <QByteArray>

namespace lxr::detail {

// A hidden folder beside the files a save replaces, holding the save's files that had to be
// named before their commit (a file system without unnamed files, more files than descriptors).
// Its files are numbered 0, 1, ...; it and they are removed when it is destroyed, and by a
// signal that ends the run, from the handler itself.
class TScratchFolder {
 public:
  // Made in `folder`; raises EFCreateError naming `fileName` when it cannot be.
  TScratchFolder(const QByteArray& folder, const QString& fileName);
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // A name for one more file in it.
  QByteArray NextName();
  const QByteArray& Path() const { return FPath; }

 private:
  int FSlot = -1;
  QByteArray FPath;
};

// While one lives (on any thread), a signal that ends the run waits: the process ends when the
// last one is gone, so that a commit is never left half-done.
class TEndDeferral {
 public:
  TEndDeferral();
  ~TEndDeferral();
  TEndDeferral(const TEndDeferral&) = delete;
  TEndDeferral& operator=(const TEndDeferral&) = delete;
};

}  // namespace lxr::detail
