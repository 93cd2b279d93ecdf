// Feeds arbitrary bytes to the Windows-metafile reader and to its conversion into enhanced
// records: each must raise EMetafileError or succeed, never crash, hang or read outside its
// input. What converts must convert back into a Windows metafile that reads again.
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/wmf_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)lxr::IsWindowsMetafile(bytes);
  try {
    (void)lxr::ReadWmf(bytes);
  } catch (const lxr::EMetafileError&) {
    return 0;
  }
  lxr::TMetafile metafile;
  try {
    lxr::ConvertWmfToEmf(bytes, metafile);
  } catch (const lxr::EMetafileError&) {
    return 0;
  }
  const QByteArray wmf = lxr::ConvertEmfToWmf(metafile);
  if (wmf.isEmpty()) return 0;
  try {
    lxr::TMetafile again;
    lxr::ConvertWmfToEmf(wmf, again);
  } catch (const lxr::EMetafileError&) {
    __builtin_trap();  // what we write must read back
  }
  return 0;
}
