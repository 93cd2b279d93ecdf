// Sets an environment variable for a scope, and puts the old value back at its end.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace lxr::test {

class TEnvScope {
 public:
  // Value null: the variable is unset for the scope.
  TEnvScope(const char* Name, const QByteArray& Value)
      : FName(Name), FHad(qEnvironmentVariableIsSet(Name)), FOld(qgetenv(Name)) {
    if (Value.isNull())
      qunsetenv(Name);
    else
      qputenv(Name, Value);
  }
  ~TEnvScope() {
    if (FHad)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;

 private:
  const char* FName;
  bool FHad;
  QByteArray FOld;
};

}  // namespace lxr::test
