// Feeds arbitrary bytes to the CSV reader and fills a string grid with them: it must answer or
// refuse with the library's error, never crash or hang, and the grid must hold every record's
// cells where the records put them; with a small cell budget the reader refuses what exceeds it.
#include <QByteArray>
#include <algorithm>
#include <cstdint>

#include "autoprint/print_grid_csv.h"
#include "autoprint/print_text.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/code_pages.h"
#include "platform/ui/string_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = lxr::DecodeText(bytes, lxr::TCodePage::Ansi());
  // A small cell budget: the records are refused, or their grid stays within it.
  constexpr qsizetype kSmall = 64;
  try {
    const QList<QStringList> few = lxr::ReadCsvRecords(text, kSmall);
    qsizetype columns = 1;
    for (const QStringList& r : few) columns = std::max(columns, r.size());
    if (columns * few.size() > kSmall) __builtin_trap();
  } catch (const lxr::EInvalidOperation&) {
  }
  QList<QStringList> records;
  lxr::TStringGrid grid(nullptr);
  try {
    records = lxr::ReadCsvRecords(text);
    lxr::LoadStringGridFromCsv(grid, bytes, lxr::TCodePage::Ansi());
  } catch (const lxr::Exception&) {
    return 0;
  }
  if (grid.RowCount() != records.size()) __builtin_trap();
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.Cells(c, r) != records[r].value(c)) __builtin_trap();
  return 0;
}
