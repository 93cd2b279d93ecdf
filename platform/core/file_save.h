#pragma once

// The saving road: every file the library writes is put in place here, so that a save that
// fails, and a process that is killed while saving, leave the old file as it was and no
// half-written file anywhere.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

// The files a run reads (its template, its database, its data files). While a TRunInputs that
// holds one lives, no save writes it, whatever name the save is given: the same file is found
// by device and inode through links (by its absolute name while it does not exist). Such a save
// raises EFCreateError "Cannot create file "OUT". It is the run's template "T.lxr", which no
// output replaces" (FileName() is OUT).
class LXR_EXPORT TRunInputs {
 public:
  TRunInputs() = default;
  ~TRunInputs();
  TRunInputs(const TRunInputs&) = delete;
  TRunInputs& operator=(const TRunInputs&) = delete;

  // `what` is what the file is to the run, as the message says it ("template", "database").
  void Add(const QString& fileName, const QString& what);
  // Raises the error above when `output` is an input of a live TRunInputs; a command asks before
  // its work, the saving road again when it saves.
  static void CheckNotAnInput(const QString& output);

 private:
  std::vector<quint64> FIds;
};

// Whether `fileName` names something a save writes into rather than replaces: a device, a named
// pipe, a socket, or an open descriptor (/dev/stdout, /dev/fd/N). False for a regular file, a
// folder and a name that does not exist.
LXR_EXPORT bool IsSpecialFile(const QString& fileName);

// For a program: SIGTERM, SIGINT and SIGHUP end the process as they would, but first every
// temporary file of the saving road is removed, and a commit under way (a single file's rename,
// a batch) completes first, so no output is left half-replaced. A write past the file-size
// limit (ulimit -f) is an error of its save, not a signal that ends the process.
LXR_EXPORT void EndRunsCleanlyOnSignals();
// For a program: after `seconds` the process ends with exit status 1 and `message` on stderr,
// the way a signal ends it (above), however it is waiting (a database, a named pipe no one
// reads).
LXR_EXPORT void SetRunDeadline(int seconds, const QString& message);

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
  // take their places (a file that had none takes its name at once, the others are renamed
  // over the old ones) and the devices are written; then the old files go. When any step fails,
  // every target is put back as it was (the old file, or none) and the error names the file.
  // A child process the program waits for carries these steps out, so that the program killed
  // outright meanwhile (SIGKILL) leaves every target new, or as it was, with nothing beside it:
  // the child finishes the commit. A child killed on its own is taken back, with an error.
  void Commit();

 private:
  friend class TFileSave;
  struct TState;
  std::unique_ptr<TState> F;
};

}  // namespace lxr
