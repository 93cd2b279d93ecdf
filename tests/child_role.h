// A part of a test program that another test starts as a process of its own (the other side of
// a clipboard, say): named by LXR_CHILD_ROLE in the child's environment, run by the test main
// in place of the tests, so it is no test itself and never reports one.
#pragma once

#include <map>
#include <string>

namespace lxr::test {

// The environment variable naming the role the process plays.
inline constexpr char kChildRoleVariable[] = "LXR_CHILD_ROLE";

// A role: runs inside the test main's application, answers the process's exit status.
using TChildRole = int (*)();

inline std::map<std::string, TChildRole>& ChildRoles() {
  static std::map<std::string, TChildRole> roles;
  return roles;
}

// Makes a role known under Name; called at static initialisation (see LXR_CHILD_ROLE below).
inline bool RegisterChildRole(const char* name, TChildRole role) {
  ChildRoles().emplace(name, role);
  return true;
}

}  // namespace lxr::test

// Registers Function as the child role Name.
#define LXR_CHILD_ROLE(Name, Function)                       \
  [[maybe_unused]] static const bool Function##_registered = \
      ::lxr::test::RegisterChildRole(Name, Function)
