#pragma once

// The last moment of a batch of saves: naming the new files and putting them in place of the old
// ones. It is carried out by a child process the program waits for, so that the program killed
// outright (SIGKILL) cannot stop it half-way: the child puts every file in place, or every old
// file back, and leaves no name of its own beside them. Not part of the library's interface.

#include <sys/types.h>

#include <QByteArray>
#include <vector>

namespace lxr::detail {

// The folder part of `path` ("." for a bare name).
QByteArray FolderOf(const QByteArray& path);
// A name beside `path` that nobody is likely to have, hidden and recognisably a temporary one:
// ".NAME.RRRRR.tmp", the random part always five characters.
QByteArray HiddenNameBeside(const QByteArray& path);
// Brings a folder's entries (a rename done in it) to the disk. Safe in a signal handler and in a
// child of a process with threads.
void SyncFolder(const char* folder);
// Writes `size` bytes into a device or a named pipe, appending (a file behind a redirected
// descriptor keeps what it held), then syncs and closes it: 0, or the errno of the step that
// failed, `opened` false when it could not be opened. A named pipe with no reader makes the open
// wait for one; with `mayWait` false it is refused at once. Safe in a child of a process with
// threads.
int WriteToDevice(const char* path, const char* bytes, size_t size, bool mayWait, bool* opened);

// How a commit failed, for the caller's error: which file (its index, in the order added) and
// why. Everything is as it was before the commit.
struct TCommitFailure {
  qsizetype Index = -1;  // -1: the commit succeeded
  int Error = 0;         // errno of the step that failed
  mode_t Mode = 0;       // not 0: the target had become this, which no file replaces
  bool Create = false;   // a device could not be opened
  int Signal = 0;        // not 0: the process carrying the commit out was killed by it
};

class TCommit {
 public:
  // A regular file: `target` gets the new file open as `handle` (unnamed; -1 when it has a name)
  // or named `named` (in a scratch folder).
  void AddFile(const QByteArray& target, int handle, const QByteArray& named);
  // A device or a named pipe that gets `bytes` once every file is in place.
  void AddDevice(const QByteArray& path, const QByteArray& bytes);
  // A scratch folder that is empty once the commit is over, and is removed then.
  void AddScratchFolder(const QByteArray& folder);
  // Carries the commit out: every target in place, or (on a failure) every target as it was.
  // Runs in this process when no child can be made. Call it once.
  TCommitFailure Run();

 private:
  struct TInput {
    QByteArray Target, Named, Bytes;
    int Handle = -1;
    bool Device = false;
  };
  std::vector<TInput> FInputs;
  std::vector<QByteArray> FScratchFolders;
};

}  // namespace lxr::detail
