#pragma once

#include <cstddef>

namespace lxr {

// A data file compiled into the binary (see cmake/embed.cmake).
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

}  // namespace lxr
