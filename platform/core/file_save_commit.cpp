#include "platform/core/file_save_commit.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace lxr::detail {

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

namespace {

constexpr int kRandomDigits = 5;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kBase = sizeof kDigits - 1;
constexpr char kTemporarySuffix[] = ".tmp";
constexpr int kAttempts = 100;  // names tried before a commit gives up with EEXIST

}  // namespace

QByteArray HiddenNameBeside(const QByteArray& path) {
  QByteArray base = path.mid(path.lastIndexOf('/') + 1);
  base.truncate(200);  // room for the decoration within the longest name a folder takes
  QByteArray random(kRandomDigits, '0');
  for (char& digit : random) digit = kDigits[QRandomGenerator::global()->bounded(kBase)];
  return FolderOf(path) + "/." + base + '.' + random + kTemporarySuffix;
}

void SyncFolder(const char* folder) {
  const int handle = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);  // the rename is done; a folder that cannot be synced loses nothing more
  ::close(handle);
}

namespace {

// Everything below until TCommit runs in the child process of a program with threads: system
// calls only, no allocation, no locks.

// One file or device of a commit, in memory the child shares with the program. A name is
// written here before the step that makes it, so that whoever ends the commit (the child, or the
// program when the child was killed) knows every name the commit may have made; it tells the
// commit's files from anyone else's by the file (device and inode) behind the name.
struct TEntry {
  const char* Target = nullptr;
  const char* Named = nullptr;       // the new file's name in a scratch folder, or null
  const char* Descriptor = nullptr;  // "/proc/self/fd/N" of the unnamed new file, or null
  const char* Bytes = nullptr;       // a device's
  size_t Size = 0;
  bool Device = false;
  dev_t NewDevice = 0;
  ino_t NewInode = 0;
  char* Kept = nullptr;       // the old file's second name while the batch replaces it
  char* Temporary = nullptr;  // the new file's name before its rename over the old one
  // How far the commit came.
  bool Checked = false;  // the target was looked at: HadOld and the old file's identity are set
  bool HadOld = false;
  dev_t OldDevice = 0;
  ino_t OldInode = 0;
  bool KeepTried = false;  // Kept may name the old file
  bool TemporaryTried = false;
};

enum TOutcome { kRunning, kDone, kFailed };

struct THeader {
  qsizetype Count = 0;
  TEntry* Entries = nullptr;
  qsizetype FolderCount = 0;
  const char** Folders = nullptr;  // synced once the files are in place
  qsizetype ScratchCount = 0;
  const char** Scratch = nullptr;
  // How far the commit came.
  qsizetype Current = 0;
  bool Committed = false;  // every file is in place and every device written
  TOutcome Outcome = kRunning;
  TCommitFailure Failure;
};

bool Is(const char* path, dev_t device, ino_t inode) {
  struct stat st;
  return ::lstat(path, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// The next name to try after `name` (made by HiddenNameBeside) was taken: its random part
// counted up by one.
void NextCandidate(char* name) {
  char* digit = name + std::strlen(name) - (sizeof kTemporarySuffix - 1);
  for (int i = 0; i < kRandomDigits; ++i) {
    --digit;
    const char* at = std::strchr(kDigits, *digit);
    const int value = at && *at ? int(at - kDigits) + 1 : 0;
    *digit = kDigits[value % kBase];
    if (value < kBase) return;
  }
}

bool Fail(THeader& h, int error, mode_t mode = 0, bool create = false) {
  h.Failure.Index = h.Current;
  h.Failure.Error = error;
  h.Failure.Mode = mode;
  h.Failure.Create = create;
  return false;
}

// Keeps the old file under a second name, so that it can be put back: a second link to it, or
// (where the file system has no links) the file itself moved aside.
bool KeepOld(THeader& h, TEntry& e) {
  struct stat st;
  if (::lstat(e.Target, &st) != 0) {
    if (errno != ENOENT) return Fail(h, errno);
    e.Checked = true;
    return true;
  }
  // Made something else since it was saved: nothing to keep, and nothing a file may replace.
  if (!S_ISREG(st.st_mode)) return Fail(h, 0, st.st_mode);
  e.OldDevice = st.st_dev;
  e.OldInode = st.st_ino;
  e.HadOld = true;
  e.Checked = true;
  for (int attempt = 0; attempt < kAttempts; ++attempt, NextCandidate(e.Kept)) {
    e.KeepTried = true;
    if (::link(e.Target, e.Kept) == 0) return true;
    if (errno == EEXIST) continue;
    // An immutable file fails here, before any file of the batch was replaced.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return Fail(h, errno);
    if (::lstat(e.Kept, &st) == 0) continue;
    return ::rename(e.Target, e.Kept) == 0 || Fail(h, errno);
  }
  return Fail(h, EEXIST);
}

bool Place(THeader& h, TEntry& e) {
  if (e.Named) return ::rename(e.Named, e.Target) == 0 || Fail(h, errno);
  // Where there was no file the new one takes the name at once, with no name of its own first.
  if (!e.HadOld) {
    if (::linkat(AT_FDCWD, e.Descriptor, AT_FDCWD, e.Target, AT_SYMLINK_FOLLOW) == 0) return true;
    // Made since it was looked at (or the same file saved under two names): replaced below.
    if (errno != EEXIST) return Fail(h, errno);
  }
  for (int attempt = 0;; ++attempt, NextCandidate(e.Temporary)) {
    if (attempt == kAttempts) return Fail(h, EEXIST);
    e.TemporaryTried = true;
    if (::linkat(AT_FDCWD, e.Descriptor, AT_FDCWD, e.Temporary, AT_SYMLINK_FOLLOW) == 0) break;
    if (errno != EEXIST) return Fail(h, errno);
  }
  return ::rename(e.Temporary, e.Target) == 0 || Fail(h, errno);
}

bool WriteDevice(THeader& h, const TEntry& e) {
  bool opened = false;
  const int error = WriteToDevice(e.Target, e.Bytes, e.Size, false, &opened);
  return !error || Fail(h, error, 0, !opened);
}

// Puts the target back as it was, whatever step the commit came to: the old file under its
// name, or no file; and no name of the commit beside it.
void Undo(const TEntry& e) {
  if (e.Device || !e.Checked) return;
  if (e.TemporaryTried && Is(e.Temporary, e.NewDevice, e.NewInode)) ::unlink(e.Temporary);
  if (!e.HadOld) {
    if (Is(e.Target, e.NewDevice, e.NewInode)) ::unlink(e.Target);
    return;
  }
  if (!e.KeepTried || !Is(e.Kept, e.OldDevice, e.OldInode)) return;  // never replaced
  // Does nothing where the target is the old file still; the second name then goes.
  ::rename(e.Kept, e.Target);
  if (Is(e.Target, e.OldDevice, e.OldInode)) ::unlink(e.Kept);
}

// The new files left in the scratch folders (none once they are in place), and the folders.
void RemoveScratch(const THeader& h) {
  for (qsizetype i = 0; i < h.Count; ++i) {
    const TEntry& e = h.Entries[i];
    if (e.Named && Is(e.Named, e.NewDevice, e.NewInode)) ::unlink(e.Named);
  }
  for (qsizetype i = 0; i < h.ScratchCount; ++i) ::rmdir(h.Scratch[i]);
}

// Once everything is in place: the old files' second names go, and the folders reach the disk.
void Complete(THeader& h) {
  for (qsizetype i = 0; i < h.Count; ++i) {
    const TEntry& e = h.Entries[i];
    if (!e.Device && e.HadOld && e.KeepTried && Is(e.Kept, e.OldDevice, e.OldInode))
      ::unlink(e.Kept);
  }
  RemoveScratch(h);
  for (qsizetype i = 0; i < h.FolderCount; ++i) SyncFolder(h.Folders[i]);
  h.Outcome = kDone;
}

void UndoAll(THeader& h) {
  for (qsizetype i = h.Count; i-- > 0;) Undo(h.Entries[i]);
  RemoveScratch(h);
  h.Outcome = kFailed;
}

// First every old file is kept (a target that cannot be replaced stops the commit before
// anything changed), then the new files take their places, then the devices get their bytes.
void CarryOut(THeader& h) {
  bool ok = true;
  for (h.Current = 0; ok && h.Current < h.Count; ++h.Current)
    if (!h.Entries[h.Current].Device) ok = KeepOld(h, h.Entries[h.Current]);
  for (h.Current = 0; ok && h.Current < h.Count; ++h.Current)
    if (!h.Entries[h.Current].Device) ok = Place(h, h.Entries[h.Current]);
  for (h.Current = 0; ok && h.Current < h.Count; ++h.Current)
    if (h.Entries[h.Current].Device) ok = WriteDevice(h, h.Entries[h.Current]);
  if (!ok) {
    UndoAll(h);
    return;
  }
  h.Committed = true;
  Complete(h);
}

// Memory shared with the child, handed out in order; zeroed by the system.
class TSharedArena {
 public:
  explicit TSharedArena(size_t size) : FSize(size) {
    void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) FBase = static_cast<char*>(base);
  }
  ~TSharedArena() {
    if (FBase) ::munmap(FBase, FSize);
  }
  TSharedArena(const TSharedArena&) = delete;
  TSharedArena& operator=(const TSharedArena&) = delete;

  bool IsValid() const { return FBase != nullptr; }
  template <typename T>
  T* Take(qsizetype count) {
    FUsed = (FUsed + alignof(T) - 1) / alignof(T) * alignof(T);
    T* at = reinterpret_cast<T*>(FBase + FUsed);
    FUsed += sizeof(T) * size_t(count);
    std::uninitialized_value_construct_n(at, count);
    return at;
  }
  char* Copy(const QByteArray& text) {
    char* at = Take<char>(text.size() + 1);
    std::memcpy(at, text.constData(), size_t(text.size()));
    return at;
  }
  // What Take and Copy of these may need at most.
  template <typename T>
  static size_t Room(qsizetype count) {
    return sizeof(T) * size_t(count) + alignof(T);
  }

 private:
  char* FBase = nullptr;
  size_t FSize = 0;
  size_t FUsed = 0;
};

}  // namespace

int WriteToDevice(const char* path, const char* bytes, size_t size, bool mayWait, bool* opened) {
  *opened = false;
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (mayWait ? 0 : O_NONBLOCK);
  const int handle = ::open(path, flags);
  if (handle < 0) return errno;
  *opened = true;
  if (!mayWait) ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  int error = 0;
  for (size_t done = 0; done < size && !error;) {
    const ssize_t n = ::write(handle, bytes + done, std::min<size_t>(size - done, 1 << 30));
    if (n > 0)
      done += size_t(n);
    else if (n == 0)
      error = ENOSPC;  // a full device may answer so
    else if (errno != EINTR)
      error = errno;
  }
  // Pipes, terminals and most devices cannot be synced, which is no failure.
  if (!error && ::fsync(handle) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
      errno != EOPNOTSUPP)
    error = errno;
  if (::close(handle) != 0 && !error && errno != EINTR) error = errno;
  return error;
}

void TCommit::AddFile(const QByteArray& target, int handle, const QByteArray& named) {
  FInputs.push_back({.Target = target, .Named = named, .Bytes = {}, .Handle = handle});
}

void TCommit::AddDevice(const QByteArray& path, const QByteArray& bytes) {
  FInputs.push_back({.Target = path, .Named = {}, .Bytes = bytes, .Device = true});
}

void TCommit::AddScratchFolder(const QByteArray& folder) {
  FScratchFolders.push_back(folder);
}

TCommitFailure TCommit::Run() {
  if (FInputs.empty()) return {};
  // Everything the child needs is made here, before it exists.
  struct TNames {
    QByteArray Descriptor, Kept, Temporary;
  };
  std::vector<TNames> names(FInputs.size());
  QSet<QByteArray> folderSet;
  size_t size = TSharedArena::Room<THeader>(1) + TSharedArena::Room<TEntry>(FInputs.size());
  for (size_t i = 0; i < FInputs.size(); ++i) {
    const TInput& input = FInputs[i];
    size += size_t(input.Target.size()) + 1;
    if (input.Device) continue;
    folderSet.insert(FolderOf(input.Target));
    if (input.Named.isEmpty())
      names[i].Descriptor = "/proc/self/fd/" + QByteArray::number(input.Handle);
    names[i].Kept = HiddenNameBeside(input.Target);
    names[i].Temporary = HiddenNameBeside(input.Target);
    size += size_t(input.Named.size() + names[i].Descriptor.size() + names[i].Kept.size() +
                   names[i].Temporary.size()) +
            4;
  }
  const std::vector<QByteArray> folders(folderSet.begin(), folderSet.end());
  size += TSharedArena::Room<const char*>(qsizetype(folders.size())) +
          TSharedArena::Room<const char*>(qsizetype(FScratchFolders.size()));
  for (const QByteArray& folder : folders) size += size_t(folder.size()) + 1;
  for (const QByteArray& folder : FScratchFolders) size += size_t(folder.size()) + 1;

  TSharedArena arena(size);
  if (!arena.IsValid()) return {.Index = 0, .Error = errno};
  THeader& h = *arena.Take<THeader>(1);
  h.Count = qsizetype(FInputs.size());
  h.Entries = arena.Take<TEntry>(h.Count);
  for (size_t i = 0; i < FInputs.size(); ++i) {
    const TInput& input = FInputs[i];
    TEntry& e = h.Entries[i];
    e.Target = arena.Copy(input.Target);
    e.Device = input.Device;
    e.Bytes = input.Bytes.constData();  // the child reads its copy of this process's memory
    e.Size = size_t(input.Bytes.size());
    if (input.Device) continue;
    struct stat st = {};
    const bool named = !input.Named.isEmpty();
    if (named ? ::stat(input.Named.constData(), &st) : ::fstat(input.Handle, &st))
      return {.Index = qsizetype(i), .Error = errno};
    e.NewDevice = st.st_dev;
    e.NewInode = st.st_ino;
    if (named)
      e.Named = arena.Copy(input.Named);
    else
      e.Descriptor = arena.Copy(names[i].Descriptor);
    e.Kept = arena.Copy(names[i].Kept);
    e.Temporary = arena.Copy(names[i].Temporary);
  }
  h.FolderCount = qsizetype(folders.size());
  h.Folders = arena.Take<const char*>(h.FolderCount);
  for (size_t i = 0; i < folders.size(); ++i) h.Folders[i] = arena.Copy(folders[i]);
  h.ScratchCount = qsizetype(FScratchFolders.size());
  h.Scratch = arena.Take<const char*>(h.ScratchCount);
  for (size_t i = 0; i < FScratchFolders.size(); ++i) h.Scratch[i] = arena.Copy(FScratchFolders[i]);

  // The child starts with every signal blocked: only SIGKILL of the child itself ends it, not
  // one sent to the program (nor a terminal's Ctrl-C to the whole foreground group).
  sigset_t all, previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  const pid_t child = ::fork();
  if (child == 0) {
    CarryOut(h);
    ::_exit(0);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (child < 0) {
    CarryOut(h);  // no child to be had (no memory, no processes left): done here
    return h.Failure;
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (h.Outcome != kRunning) return h.Failure;
  // The child was killed on its own: what it did is completed, or taken back, here.
  if (h.Committed) {
    Complete(h);
    return h.Failure;
  }
  UndoAll(h);
  h.Failure.Index = std::min(h.Current, h.Count - 1);
  h.Failure.Signal = waited == child && WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
  return h.Failure;
}

}  // namespace lxr::detail
