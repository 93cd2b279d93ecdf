// Feeds arbitrary bytes to the page packer and unpacker. With a first byte of 0 the rest is a
// page's bytes: packing and unpacking must give them back exactly, and the packed form with a
// byte changed must be refused or unpack within its claimed size. Otherwise the rest is taken
// as packed bytes: unpacking must raise EReadError or give at most the limit.
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/graphics/page_store.h"

namespace {

constexpr qint64 kLimit = qint64(1) << 20;

void UnpackWithin(QByteArrayView packed) {
  try {
    if (lxr::UnpackDrawingBytes(packed, kLimit).size() > kLimit) __builtin_trap();
  } catch (const lxr::EReadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  if (data[0] != 0) {
    UnpackWithin(bytes);
    return 0;
  }
  QByteArray packed = lxr::PackDrawingBytes(bytes);
  if (lxr::UnpackDrawingBytes(packed, kLimit) != bytes) __builtin_trap();
  packed[packed.size() / 2] = char(packed[packed.size() / 2] ^ 0x21);
  UnpackWithin(packed);
  return 0;
}
