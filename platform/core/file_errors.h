#pragma once

// The file errors the streams and the saving road raise, worded one way. Not part of the
// library's interface.
#include <sys/types.h>

#include <QString>

namespace lxr::detail {

// EFCreateError "Cannot create file "NAME". REASON".
[[noreturn]] void CreateError(const QString& fileName, const QString& reason);
// EWriteError "Cannot write file "NAME". REASON" with the system's text for `error`, or a text.
[[noreturn]] void FileWriteError(const QString& fileName, int error);
[[noreturn]] void FileWriteError(const QString& fileName, const QString& reason);
// What a path that is not a regular file is, for messages; the system's own text for a folder.
QString NotRegularFileText(mode_t mode);
// A name with an embedded NUL would silently open a shorter path.
inline bool IsUsableFileName(const QString& fileName) {
  return !fileName.contains(QChar(0));
}

}  // namespace lxr::detail
