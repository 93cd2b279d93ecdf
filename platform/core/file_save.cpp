#include "platform/core/file_save.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/file_errors.h"
#include "platform/core/file_save_commit.h"
#include "platform/core/file_save_end.h"
#include "platform/core/stream.h"

namespace lxr {

using detail::CreateError;
using detail::FileWriteError;
using detail::FolderOf;
using detail::HiddenNameBeside;
using detail::IsUsableFileName;
using detail::NotRegularFileText;
using detail::TCommit;
using detail::TCommitFailure;
using detail::TEndDeferral;
using detail::TScratchFolder;

namespace {

// ---------------------------------------------------------------------------------------------
// Where a save goes

struct TSaveTarget {
  enum { Absent, Regular, Direct } Kind = Absent;
  QByteArray Path;  // the file that is replaced (the end of a chain of links)
  struct stat Status = {};
};

// Links through /proc (/dev/stdout, /dev/fd/N) name an open descriptor, not a place in a folder:
// what they stand for is written into, never replaced.
bool IsDescriptorAlias(const QByteArray& path) {
  if (path.startsWith("/proc/")) return true;
  // /dev/fd is itself a link into /proc.
  char folder[PATH_MAX];
  return ::realpath(FolderOf(path).constData(), folder) &&
         QByteArray(folder).append('/').startsWith("/proc/");
}

// The system's own rule for opening through links (protected symlinks), which a save that
// follows links itself must keep: in a sticky folder that others may write (as /tmp), a link
// is followed only when it belongs to the follower or to the folder's owner. Anyone may plant a
// link there pointing at a file of the caller's.
bool IsForeignLinkInSharedFolder(const TSaveTarget& link) {
  struct stat folder;
  if (::stat(FolderOf(link.Path).constData(), &folder) != 0) return false;
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH)) return false;
  return link.Status.st_uid != ::geteuid() && link.Status.st_uid != folder.st_uid;
}

TSaveTarget FollowLinks(const QString& fileName) {
  TSaveTarget target;
  target.Path = QFile::encodeName(fileName);
  if (target.Path.isEmpty()) CreateError(fileName, qt_error_string(ENOENT));
  for (int hop = 0;; ++hop) {
    if (IsDescriptorAlias(target.Path)) {
      struct stat st;
      if (::stat(QFile::encodeName(fileName).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        CreateError(fileName, qt_error_string(EISDIR));
      target.Kind = TSaveTarget::Direct;
      target.Path = QFile::encodeName(fileName);
      return target;
    }
    if (::lstat(target.Path.constData(), &target.Status) != 0) {
      if (errno == ENOENT) return target;  // a new file (the folder is checked on creating it)
      CreateError(fileName, qt_error_string(errno));
    }
    const mode_t mode = target.Status.st_mode;
    if (S_ISLNK(mode)) {
      // The link stays a link: its target's content is replaced, beside the target.
      if (hop >= 40) CreateError(fileName, qt_error_string(ELOOP));
      if (IsForeignLinkInSharedFolder(target))
        CreateError(fileName, QStringLiteral("It is a symbolic link of another user in a shared "
                                             "folder (sticky and writable by others), which a save "
                                             "does not follow"));
      QByteArray link(qMax<qint64>(target.Status.st_size, 256) + 1, Qt::Uninitialized);
      const ssize_t n = ::readlink(target.Path.constData(), link.data(), link.size());
      if (n < 0) CreateError(fileName, qt_error_string(errno));
      link.truncate(n);
      target.Path = link.startsWith('/') ? link : FolderOf(target.Path) + '/' + link;
      continue;
    }
    if (S_ISREG(mode)) {
      target.Kind = TSaveTarget::Regular;
      return target;
    }
    if (S_ISDIR(mode) || S_ISSOCK(mode)) CreateError(fileName, NotRegularFileText(mode));
    target.Kind = TSaveTarget::Direct;  // a device or a named pipe
    return target;
  }
}

// The system's answer for the caller's write permission (access lists and the immutable flag
// included), and for root, who passes every permission check, the write bits themselves.
bool MayWrite(const TSaveTarget& target) {
  if (::faccessat(AT_FDCWD, target.Path.constData(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM))
    return false;
  return ::geteuid() != 0 || (target.Status.st_mode & 0222) != 0;
}

[[noreturn]] void NotWritableError(const QString& fileName) {
  throw EFCreateError(QStringLiteral("Existing file \"%1\" is not writable").arg(fileName),
                      {.FileName = fileName});
}

// A folder with the sticky bit (as /tmp) lets only the file's owner, the folder's owner and root
// replace a file: anyone else's rename fails at the very end, so it is refused at the start.
bool StickyFolderForbidsReplacing(const TSaveTarget& target) {
  const uid_t me = ::geteuid();
  if (me == 0 || target.Status.st_uid == me) return false;
  struct stat folder;
  return ::stat(FolderOf(target.Path).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
         folder.st_uid != me;
}

TSaveTarget ResolveSaveTarget(const QString& fileName) {
  const TSaveTarget target = FollowLinks(fileName);
  if (target.Kind == TSaveTarget::Regular) {
    if (!MayWrite(target)) NotWritableError(fileName);
    if (StickyFolderForbidsReplacing(target)) CreateError(fileName, qt_error_string(EPERM));
  }
  return target;
}

// ---------------------------------------------------------------------------------------------
// The run's inputs

struct TInputFile {
  quint64 Id = 0;
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  QByteArray AbsolutePath;  // while it does not exist
  QString Name, What;
};
std::mutex gInputsMutex;
std::vector<TInputFile> gInputs;
quint64 gLastInputId = 0;

// `path` made absolute, its folder with links resolved, for a file that does not exist.
QByteArray AbsoluteName(const QByteArray& path) {
  char folder[PATH_MAX];
  if (!::realpath(FolderOf(path).constData(), folder)) return path;
  return QByteArray(folder) + '/' + path.mid(path.lastIndexOf('/') + 1);
}

// The input that `path` is (links followed), if any.
const TInputFile* InputAt(const QByteArray& path) {
  struct stat st;
  const bool exists = ::stat(path.constData(), &st) == 0;
  const QByteArray absolute = exists ? QByteArray() : AbsoluteName(path);
  for (const TInputFile& input : gInputs) {
    if (exists && input.Exists && input.Device == st.st_dev && input.Inode == st.st_ino)
      return &input;
    if (!exists && !input.Exists && input.AbsolutePath == absolute) return &input;
  }
  return nullptr;
}

void CheckNotAnInputPath(const QByteArray& path, const QString& fileName) {
  const std::lock_guard lock(gInputsMutex);
  if (const TInputFile* input = InputAt(path))
    CreateError(fileName, QStringLiteral("It is the run's %1 \"%2\", which no output replaces")
                              .arg(input->What, input->Name));
}

// ---------------------------------------------------------------------------------------------
// The new file

// An unnamed file gets its name through its descriptor's link in /proc, which a process without
// /proc mounted does not have; such a process names its files from the start.
bool CanNameUnnamedFiles() {
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc;
}

// The permissions a new file gets, and those of the file it replaces (and its owner, where
// allowed) when there is one; never the set-user-ID and set-group-ID bits: new contents run as
// nobody's program.
void TakeOverPermissions(int handle, const TSaveTarget& target) {
  if (target.Kind != TSaveTarget::Regular) return;
  const struct stat& old = target.Status;
  const mode_t mode = old.st_mode & 01777;
  ::fchmod(handle, mode);
  struct stat now;
  if (::fstat(handle, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
    if (::fchown(handle, old.st_uid, old.st_gid) == 0) ::fchmod(handle, mode);
}

// Where a new file gets a name before its commit when it must (see TScratchFolder): made when
// first asked for.
using TScratchSource = std::function<std::shared_ptr<TScratchFolder>()>;

// The file a save writes, in the target's folder, on its way to the target's place. It has no
// name while the file system allows (O_TMPFILE), so a killed process leaves nothing behind;
// elsewhere it is made in a hidden scratch folder beside the target, which a signal that ends
// the run removes. Destroyed before it is placed, it is gone.
class TNewFile {
 public:
  TNewFile(const TSaveTarget& target, const QString& fileName, TScratchSource scratch);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  TFileStream& Stream() { return *FStream; }
  bool IsOpen() const { return FStream != nullptr; }
  // The descriptor of the file while it is open, else -1 (it has a name then).
  int Handle() { return FStream ? FStream->Handle() : -1; }
  const QByteArray& Name() const { return FName; }
  // Names the file (when it has no name yet: a hidden name beside the target, or, with
  // `intoScratch`, one in the scratch folder), brings it to the disk and closes it, each step
  // checked.
  void Finish(bool intoScratch = false);
  // Finishes it and renames it over the target; afterwards it is the target. Called while the
  // run's end is deferred (TEndDeferral): a name beside the target lives only there.
  void Place();
  // A batch's commit put the file in place: it is the target now.
  void Placed();

 private:
  QString FFileName;   // the save's name, for messages
  QByteArray FTarget;  // the file it replaces
  QByteArray FName;    // its name; empty while it has none
  TScratchSource FScratchSource;
  std::shared_ptr<TScratchFolder> FScratch;  // holds FName, when the file was named there
  std::unique_ptr<TFileStream> FStream;
};

TNewFile::TNewFile(const TSaveTarget& target, const QString& fileName, TScratchSource scratch)
    : FFileName(fileName), FTarget(target.Path), FScratchSource(std::move(scratch)) {
  int handle = -1;
  if (CanNameUnnamedFiles())
    handle = ::open(FolderOf(FTarget).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // A file system without unnamed files (or refusing one for a reason of its own, which the
  // named file then gives).
  if (handle < 0) {
    FScratch = FScratchSource();
    const QByteArray name = FScratch->NextName();
    handle = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0) CreateError(fileName, qt_error_string(errno));
    FName = name;
  }
  FStream = std::make_unique<TFileStream>(handle, fileName);  // named as the target in messages
  TakeOverPermissions(handle, target);
}

TNewFile::~TNewFile() {
  FStream.reset();
  if (!FName.isEmpty()) ::unlink(FName.constData());
}

void TNewFile::Finish(bool intoScratch) {
  if (!FStream) return;
  // The slow part, bringing the bytes to the disk, is done while the file has no name: a process
  // killed then leaves nothing behind. From its naming to its rename the file takes moments.
  FStream->Sync();
  if (FName.isEmpty()) {
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(FStream->Handle());
    if (intoScratch) FScratch = FScratchSource();
    for (int attempt = 0; FName.isEmpty(); ++attempt) {
      if (attempt == 100) FileWriteError(FFileName, EEXIST);
      const QByteArray name = intoScratch ? FScratch->NextName() : HiddenNameBeside(FTarget);
      if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(),
                   AT_SYMLINK_FOLLOW) == 0)
        FName = name;
      else if (errno != EEXIST)
        FileWriteError(FFileName, errno);
    }
  }
  FStream->Close();  // already on the disk; a failure to close still fails the save
  FStream.reset();
}

void TNewFile::Place() {
  Finish();
  if (::rename(FName.constData(), FTarget.constData()) != 0) FileWriteError(FFileName, errno);
  FName.clear();
}

void TNewFile::Placed() {
  FStream.reset();  // on the disk already, and named: nothing a failure to close could lose
  FName.clear();
}

// Writes bytes into a device or a pipe, once a writer has finished; the run's deadline bounds a
// wait for a named pipe's reader.
void WriteDirectly(const QByteArray& path, const QString& fileName, const QByteArray& bytes) {
  bool opened = false;
  const int error = detail::WriteToDevice(path.constData(), bytes.constData(), size_t(bytes.size()),
                                          true, &opened);
  if (!opened) CreateError(fileName, qt_error_string(error));
  if (error) FileWriteError(fileName, error);
}

// ---------------------------------------------------------------------------------------------
// Batches

thread_local TFileSaveBatch* gSaveBatch = nullptr;

// Unnamed files of a batch wait open for their commit, a descriptor each: the batch raises the
// process's limit as far as it may go and keeps this many descriptors for everything else.
// Beyond what is left, the oldest are named in a scratch folder (which a signal that ends the
// run removes, but a process killed outright leaves).
constexpr rlim_t kDescriptorsKept = 256;
constexpr rlim_t kMinOpenBatchFiles = 16;

qsizetype OpenBatchFilesLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return kMinOpenBatchFiles;
  if (limit.rlim_cur < limit.rlim_max) {
    struct rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // select() and friends need not be minded: nothing here waits on these descriptors.
  const rlim_t room = std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 24);
  return qsizetype(std::max(
      kMinOpenBatchFiles, room > kDescriptorsKept ? room - kDescriptorsKept : kMinOpenBatchFiles));
}

}  // namespace

// One save held back by a batch: the new file of a regular target, or the bytes of a device.
struct TFileSaveBatch::TState {
  struct TPending {
    std::unique_ptr<TNewFile> File;
    QByteArray Target;
    QString Name;
    QByteArray Bytes;
  };
  // One scratch folder a target folder, made when a file there must be named early.
  QHash<QByteArray, std::shared_ptr<TScratchFolder>> Scratch;
  std::vector<TPending> Pending;
  qsizetype OpenLimit = 0;
  qsizetype Open = 0;     // pending files still open
  size_t OldestOpen = 0;  // no pending file before it is open
  bool Joined = false;

  TScratchSource ScratchFor(const QByteArray& target, const QString& fileName) {
    return [this, folder = FolderOf(target), fileName] {
      std::shared_ptr<TScratchFolder>& scratch = Scratch[folder];
      if (!scratch) scratch = std::make_shared<TScratchFolder>(folder, fileName);
      return scratch;
    };
  }

  void Add(TPending pending) {
    // The same file saved twice: the later save is the one that counts.
    for (auto it = Pending.begin(); it != Pending.end(); ++it) {
      if (it->Target != pending.Target) continue;
      if (it->File && it->File->IsOpen()) --Open;
      if (size_t(it - Pending.begin()) < OldestOpen) --OldestOpen;
      Pending.erase(it);
      break;
    }
    if (pending.File && pending.File->IsOpen()) ++Open;
    Pending.push_back(std::move(pending));
    for (; Open > OpenLimit && OldestOpen < Pending.size(); ++OldestOpen) {
      TNewFile* file = Pending[OldestOpen].File.get();
      if (!file || !file->IsOpen()) continue;
      file->Finish(true);
      --Open;
    }
  }
};

// ---------------------------------------------------------------------------------------------
// TFileSave

struct TFileSave::TState {
  QString FileName;
  TSaveTarget Target;
  std::unique_ptr<TNewFile> File;        // a regular file's replacement
  std::unique_ptr<TMemoryStream> Bytes;  // what a device gets
};

TFileSave::TFileSave(const QString& fileName) : F(std::make_unique<TState>()) {
  if (!IsUsableFileName(fileName)) CreateError(fileName, qt_error_string(EINVAL));
  F->FileName = fileName;
  F->Target = ResolveSaveTarget(fileName);
  CheckNotAnInputPath(QFile::encodeName(fileName), fileName);
  // A device or a pipe cannot take a file's place; it gets the bytes once they are complete, so
  // a writer that fails sends nothing and a writer that seeks back works as on a file.
  if (F->Target.Kind == TSaveTarget::Direct)
    F->Bytes = std::make_unique<TMemoryStream>();
  else if (gSaveBatch)
    F->File = std::make_unique<TNewFile>(F->Target, fileName,
                                         gSaveBatch->F->ScratchFor(F->Target.Path, fileName));
  else
    F->File = std::make_unique<TNewFile>(
        F->Target, fileName, [folder = FolderOf(F->Target.Path), fileName] {
          return std::make_shared<TScratchFolder>(folder, fileName);
        });
}

TFileSave::~TFileSave() = default;

TStream& TFileSave::Stream() {
  if (F->Bytes) return *F->Bytes;
  return F->File->Stream();
}

void TFileSave::Commit() {
  if (!F->File && !F->Bytes) return;  // committed already
  const QByteArray bytes = F->Bytes ? F->Bytes->Bytes() : QByteArray();
  F->Bytes.reset();
  if (gSaveBatch) {
    gSaveBatch->F->Add({std::move(F->File), F->Target.Path, F->FileName, bytes});
    return;
  }
  if (!F->File) {
    WriteDirectly(F->Target.Path, F->FileName, bytes);
    return;
  }
  const std::unique_ptr<TNewFile> file = std::move(F->File);
  file->Stream().Sync();  // the slow part, while the file has no name
  const TEndDeferral deferral;
  file->Place();
  detail::SyncFolder(FolderOf(F->Target.Path).constData());
}

void SaveToFileAtomically(const QString& fileName, const std::function<void(TStream&)>& write) {
  TFileSave save(fileName);
  write(save.Stream());
  save.Commit();
}

bool ExistingFileIsWritable(const QString& fileName) {
  if (!IsUsableFileName(fileName)) return true;
  try {
    const TSaveTarget target = FollowLinks(fileName);
    return target.Kind != TSaveTarget::Regular || MayWrite(target);
  } catch (const Exception&) {
    return true;  // not this question's concern: the save says what is wrong
  }
}

void CheckExistingFileWritable(const QString& fileName) {
  if (!ExistingFileIsWritable(fileName)) NotWritableError(fileName);
}

// ---------------------------------------------------------------------------------------------
// TRunInputs

TRunInputs::~TRunInputs() {
  const std::lock_guard lock(gInputsMutex);
  std::erase_if(gInputs, [this](const TInputFile& input) {
    return std::find(FIds.begin(), FIds.end(), input.Id) != FIds.end();
  });
}

void TRunInputs::Add(const QString& fileName, const QString& what) {
  if (fileName.isEmpty() || !IsUsableFileName(fileName)) return;
  const QByteArray path = QFile::encodeName(fileName);
  TInputFile input;
  input.Name = fileName;
  input.What = what;
  struct stat st;
  if (::stat(path.constData(), &st) == 0) {
    input.Exists = true;
    input.Device = st.st_dev;
    input.Inode = st.st_ino;
  } else {
    input.AbsolutePath = AbsoluteName(path);
  }
  const std::lock_guard lock(gInputsMutex);
  input.Id = ++gLastInputId;
  FIds.push_back(input.Id);
  gInputs.push_back(std::move(input));
}

void TRunInputs::CheckNotAnInput(const QString& output) {
  if (!IsUsableFileName(output) || output.isEmpty()) return;
  CheckNotAnInputPath(QFile::encodeName(output), output);
}

bool IsSpecialFile(const QString& fileName) {
  if (!IsUsableFileName(fileName) || fileName.isEmpty()) return false;
  try {
    return FollowLinks(fileName).Kind == TSaveTarget::Direct;
  } catch (const Exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// TFileSaveBatch

TFileSaveBatch::TFileSaveBatch() : F(std::make_unique<TState>()) {
  F->Joined = gSaveBatch != nullptr;
  if (F->Joined) return;
  gSaveBatch = this;
  F->OpenLimit = OpenBatchFilesLimit();
}

TFileSaveBatch::~TFileSaveBatch() {
  if (!F->Joined && gSaveBatch == this) gSaveBatch = nullptr;
  // The files still held are removed with them.
}

void TFileSaveBatch::Commit() {
  if (F->Joined) return;
  gSaveBatch = nullptr;
  std::vector<TState::TPending> pending = std::move(F->Pending);
  F->Pending.clear();
  // Bringing the files to the disk takes the time; they have no names meanwhile.
  for (TState::TPending& p : pending)
    if (p.File && p.File->IsOpen()) p.File->Stream().Sync();
  TCommit commit;
  for (TState::TPending& p : pending) {
    if (p.File)
      commit.AddFile(p.Target, p.File->Handle(), p.File->Name());
    else
      commit.AddDevice(p.Target, p.Bytes);
  }
  for (const std::shared_ptr<TScratchFolder>& scratch : std::as_const(F->Scratch))
    commit.AddScratchFolder(scratch->Path());
  TCommitFailure failure;
  {
    // While a child process puts the batch in place (or back), a signal that ends the run waits.
    const TEndDeferral deferral;
    failure = commit.Run();
  }
  if (failure.Index >= 0) {
    const QString& name = pending[size_t(failure.Index)].Name;
    if (failure.Signal)
      FileWriteError(name, QStringLiteral("The process putting the files in place was ended by "
                                          "signal %1")
                               .arg(failure.Signal));
    if (failure.Mode) FileWriteError(name, NotRegularFileText(failure.Mode));
    if (failure.Create) CreateError(name, qt_error_string(failure.Error));
    FileWriteError(name, failure.Error);
  }
  for (TState::TPending& p : pending)
    if (p.File) p.File->Placed();
}

}  // namespace lxr
