// The immutable attribute of a file (chattr +i), for tests of files nobody may replace: only root
// may set it, and only on a file system that has it.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace lxr::test {

// Sets or clears the attribute; answers whether that worked.
inline bool SetImmutable(const QString& path, bool on) {
  const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  int flags = 0;
  bool done = ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(handle);
  return done;
}

// Whether files in `folder` can be made without a name (O_TMPFILE).
inline bool HasUnnamedFiles(const QString& folder) {
  const int handle = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR, 0600);
  if (handle < 0) return false;
  ::close(handle);
  return true;
}

}  // namespace lxr::test
