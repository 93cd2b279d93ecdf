// Waiting for every process of a run, the ones it leaves running when it is killed included (the
// process that finishes a commit of page files).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace lxr::test {

// While one lives, the processes orphaned below this process become its children (a child
// subreaper) rather than init's, so that WaitForGroup can wait for them.
class TAdoption {
 public:
  TAdoption() {
    ::prctl(PR_GET_CHILD_SUBREAPER, &FWas);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ~TAdoption() { ::prctl(PR_SET_CHILD_SUBREAPER, FWas); }
  TAdoption(const TAdoption&) = delete;
  TAdoption& operator=(const TAdoption&) = delete;

 private:
  int FWas = 0;
};

// Waits until every process of `group` that this process may wait for (its children, and the
// orphans a TAdoption gives it) has ended; how many there were.
inline int WaitForGroup(pid_t group) {
  int ended = 0;
  for (;;) {
    if (::waitpid(-group, nullptr, 0) > 0)
      ++ended;
    else if (errno != EINTR)
      return ended;
  }
}

// Whether any process of `group` is left.
inline bool GroupIsAlive(pid_t group) {
  return ::kill(-group, 0) == 0 || errno != ESRCH;
}

}  // namespace lxr::test
