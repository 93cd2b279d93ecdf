// Feeds arbitrary bytes as the payload of a node dragged out of the report explorer (any
// program may drop data of that type): the reader must refuse it or give a node that is written
// and read back unchanged, never crash or hang.
#include <cstdint>
#include <cstdlib>

#include "designer/explorer/report_explorer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  lxr::TExplorerDragNode node;
  if (!lxr::ParseExplorerDragPayload(bytes, &node)) return 0;
  lxr::TExplorerDragNode again;
  if (!lxr::ParseExplorerDragPayload(lxr::ExplorerDragPayload(node), &again)) std::abort();
  if (!(again == node)) std::abort();
  return 0;
}
