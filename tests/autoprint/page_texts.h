// The texts of recorded pages, in the order they were drawn.
#pragma once

#include <QStringList>

#include "engine/print_base.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"

namespace lxr::test {

inline QStringList AllPageTexts(const TLXPrintBaseComponent& printer) {
  QStringList out;
  for (const auto& page : printer.Pages())
    TEmfEnumerator(*page->Data()).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
      if (r.Type() == EMR_EXTTEXTOUTW) out << TEmrExtTextOut::Read(r.View).Text;
      return true;
    });
  return out;
}

}  // namespace lxr::test
