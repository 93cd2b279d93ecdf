#pragma once

// The saving road: every file the library writes is put in place here, so that a save that
// fails, and a process that is killed while saving, leave the old file as it was and no
// half-written file anywhere.

#include <QString>
#include <functional>
#include <memory>

#include "platform/core/export_macro.h"

namespace lxr {

class TStream;

// Whether a save may put a new file in place of `fileName` (links followed): true when nothing
// is there yet or it is not a regular file (a device is written into, a folder refused for a
// reason of its own); false when the caller may not write the existing file: its permission bits
// (and access lists) deny it, or it is immutable. Root passes every permission check, so for
// root a file with no write bit at all (chmod 444) counts as not writable: its owner made it
// read-only, and a save does not overrule that.
LXR_EXPORT bool ExistingFileIsWritable(const QString& fileName);
// Raises EFCreateError "Existing file "NAME" is not writable" (FileName() is the name) when
// ExistingFileIsWritable says no.
LXR_EXPORT void CheckExistingFileWritable(const QString& fileName);

// One save in progress, for a writer that writes over more than one call (the printer's PDF):
// - a regular file (or one that does not exist yet) gets a new file in its folder, unnamed where
//   the file system allows (so a killed process leaves nothing), else under a hidden name that
//   is removed however the save ends; Commit brings it to the disk, checked, names it and
//   renames it over the old file, keeping the old file's permissions and, where allowed, owner;
// - a symbolic link stays a link: the file it points to is replaced, beside that file;
// - a device or a named pipe (/dev/stdout, /dev/null) cannot be replaced and is written into at
//   Commit (appending, so a redirected descriptor keeps what it held);
// - a folder or a socket is refused, and so is an existing file the caller may not write
//   (CheckExistingFileWritable).
// Errors name the file and the system's reason (EFCreateError when the file cannot be made,
// EWriteError when it cannot be written, e.g. "No space left on device", "File too large").
// Destroyed without Commit, the save leaves the old file as it was and nothing beside it.
class LXR_EXPORT TFileSave {
 public:
  explicit TFileSave(const QString& fileName);
  ~TFileSave();
  TFileSave(const TFileSave&) = delete;
  TFileSave& operator=(const TFileSave&) = delete;

  // Where the writer writes; messages call it by the save's file name.
  TStream& Stream();
  // Puts the new file in place (or hands it to the batch of the scope, see TFileSaveBatch).
  void Commit();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

// A TFileSave of `fileName` written by `write` and committed: a failure, or an error `write`
// raises (which propagates as it is), leaves the old file as it was.
LXR_EXPORT void SaveToFileAtomically(const QString& fileName,
                                     const std::function<void(TStream&)>& write);

// Makes the saves of a scope all or nothing: while a batch lives on this thread, each save
// writes and checks its file as usual but puts it in place only when the batch commits. A batch
// destroyed without Commit (an error on the way) drops every file it holds, so no target of it
// changes. A batch made while another is alive joins that one.
class LXR_EXPORT TFileSaveBatch {
 public:
  TFileSaveBatch();
  ~TFileSaveBatch();
  TFileSaveBatch(const TFileSaveBatch&) = delete;
  TFileSaveBatch& operator=(const TFileSaveBatch&) = delete;

  // Puts every file in place: first each old file is kept under a second name beside it (a
  // target that cannot be replaced fails here, before anything changed), then the new files
  // are renamed over them and the devices written; then the old files go. When any step fails,
  // every target is put back as it was (the old file, or none) and the error names the file.
  void Commit();

 private:
  friend class TFileSave;
  struct TState;
  std::unique_ptr<TState> F;
};

}  // namespace lxr
