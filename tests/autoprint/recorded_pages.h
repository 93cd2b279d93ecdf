// What a recorded page holds, read back from its metafile: texts with their places, the colours
// of filled rectangles, counts of records.
#pragma once

#include <QStringList>
#include <tuple>
#include <vector>

#include "engine/print_base.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"

namespace lxr::test {

struct TPageText {
  QString Text;
  int X = 0;
  int Y = 0;
};

inline std::vector<TPageText> PageTexts(const TPageInfo& page) {
  std::vector<TPageText> out;
  TEmfEnumerator(*page.Data()).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
    if (r.Type() == EMR_EXTTEXTOUTW) {
      const TEmrExtTextOut t = TEmrExtTextOut::Read(r.View);
      out.push_back({t.Text, t.Reference.x, t.Reference.y});
    }
    return true;
  });
  return out;
}

// Every text of every page with its place and page number, to compare two layouts.
inline std::vector<std::tuple<QString, int, int, int>> TextPlaces(
    const TLXPrintBaseComponent& printer) {
  std::vector<std::tuple<QString, int, int, int>> out;
  for (const auto& page : printer.Pages())
    for (const TPageText& t : PageTexts(*page))
      out.emplace_back(t.Text, t.X, t.Y, page->intNumPage);
  return out;
}

inline QStringList TextsOf(const TPageInfo& page) {
  QStringList out;
  for (const TPageText& t : PageTexts(page)) out << t.Text;
  return out;
}

// Colours of the filled rectangles of a page.
inline std::vector<TColor> Fills(const TPageInfo& page) {
  std::vector<TColor> out;
  TEmfEnumerator(*page.Data()).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& e) {
    const TLogBrush& brush = e.State().Brush.Brush;
    if (r.Type() == EMR_RECTANGLE && brush.Style != BS_NULL) out.push_back(brush.Color);
    return true;
  });
  return out;
}

inline int CountRecords(const TPageInfo& page, uint32_t type) {
  int n = 0;
  TEmfEnumerator(*page.Data()).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
    n += r.Type() == type;
    return true;
  });
  return n;
}

}  // namespace lxr::test
