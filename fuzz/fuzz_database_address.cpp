// Reads arbitrary text as a connection's database address, as a template gives it: reading it
// names a target or refuses it with EDatabaseError, and the address as shown holds no password
// any more and shows the same once more.
#include <cstdint>
#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/data/sql_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString address = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    lxr::ParseDatabaseAddress(address, QStringLiteral("/reports"));
  } catch (const lxr::EDatabaseError&) {
  }
  const QString shown = lxr::RedactDatabaseAddress(address);
  if (!lxr::DatabaseAddressSecrets(shown).isEmpty()) std::abort();
  if (lxr::RedactDatabaseAddress(shown) != shown) std::abort();
  lxr::ScrubSecrets(address, address);
  return 0;
}
