// A full disk without root: a limit on the size of the files a process writes makes a write past
// it fail with EFBIG ("File too large") at a chosen size, as a full disk fails it with ENOSPC.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace lxr::test {

// Sets the limit on this process (or, called in a child between fork and exec, on the child).
// SIGXFSZ is ignored, so the write fails instead of the process being killed.
inline bool LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The limit for a scope of a test: files this process writes meanwhile stop at `bytes`.
class TFileSizeLimitScope {
 public:
  explicit TFileSizeLimitScope(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    FActive = LimitFileSize(bytes);
  }
  ~TFileSizeLimitScope() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimitScope(const TFileSizeLimitScope&) = delete;
  TFileSizeLimitScope& operator=(const TFileSizeLimitScope&) = delete;
  bool Active() const { return FActive; }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = SIG_DFL;
  bool FActive = false;
};

}  // namespace lxr::test
