// Feeds arbitrary bytes as the designer's objects on the system clipboard (any program may put
// data of that type there): the reader must refuse them with an EReadError or give entries that
// are written and read back unchanged, never crash or hang.
#include <cstdint>
#include <cstdlib>

#include "designer/model/designer_clipboard.h"
#include "platform/core/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  std::vector<lxr::TClipboardEntry> entries;
  try {
    entries = lxr::ParseClipboardPayload(bytes);
  } catch (const lxr::EReadError&) {
    return 0;
  }
  std::vector<QByteArray> written;
  for (const lxr::TClipboardEntry& entry : entries) written.push_back(lxr::ClipboardEntryBytes(entry));
  if (lxr::ClipboardPayload(written) != bytes) std::abort();
  if (lxr::ParseClipboardPayload(lxr::ClipboardPayload(written)) != entries) std::abort();
  return 0;
}
