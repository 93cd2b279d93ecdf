#include "autoprint/print_grid_csv.h"

#include <algorithm>

#include "autoprint/print_text.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/graphics/font_metrics.h"
#include "platform/ui/string_grid.h"

namespace lxr {

namespace {

QChar GuessDelimiter(const QString& text) {
  int commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (QChar c : text) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) break;
    commas += c == QLatin1Char(',');
    semicolons += c == QLatin1Char(';');
    tabs += c == QLatin1Char('\t');
  }
  if (semicolons > commas && semicolons >= tabs) return QLatin1Char(';');
  if (tabs > commas && tabs > semicolons) return QLatin1Char('\t');
  return QLatin1Char(',');
}

// The one reading of CSV text: hands each cell to Cell (its text built only when the sink
// wants it) and the end of each record to EndRecord.
template <class Sink>
void ScanCsv(const QString& Text, Sink& sink) {
  const QChar delimiter = GuessDelimiter(Text);
  QString cell;
  bool inRecord = false, cellStarted = false;
  auto endCell = [&] {
    sink.Cell(cell);
    cell.clear();
    cellStarted = false;
  };
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = Text[i];
    if (c == QLatin1Char('"') && !cellStarted) {
      // A quoted cell: up to the quote that is not doubled.
      inRecord = cellStarted = true;
      for (++i; i < n; ++i) {
        if (Text[i] != QLatin1Char('"')) {
          if constexpr (Sink::kText) cell += Text[i];
        } else if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
          if constexpr (Sink::kText) cell += QLatin1Char('"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    if (c == delimiter) {
      endCell();
      inRecord = true;
      ++i;
      continue;
    }
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      endCell();
      sink.EndRecord();
      inRecord = false;
      i += c == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n') ? 2 : 1;
      continue;
    }
    if constexpr (Sink::kText) cell += c;
    inRecord = cellStarted = true;
    ++i;
  }
  // The last record, unless the text ended with its line ending.
  if (inRecord) {
    endCell();
    sink.EndRecord();
  }
}

// Counts the grid a text makes, without holding it, and refuses it as soon as it is too large.
struct TCsvCounter {
  static constexpr bool kText = false;
  qsizetype MaxCells = 0;
  qsizetype Records = 0;
  qsizetype Cells = 0;  // in the current record
  qsizetype Columns = 1;
  void Cell(const QString&) { ++Cells; }
  void EndRecord() {
    ++Records;
    Columns = std::max(Columns, Cells);
    Cells = 0;
    if (Columns > MaxCells / Records)
      throw EInvalidOperation(QStringLiteral("The CSV text has %1 records of up to %2 cells "
                                             "before its end, more than a grid holds (%3 cells)")
                                  .arg(Records)
                                  .arg(Columns)
                                  .arg(MaxCells));
  }
};

struct TCsvRecords {
  static constexpr bool kText = true;
  QList<QStringList> Records;
  QStringList Record;
  void Cell(const QString& text) { Record << text; }
  void EndRecord() {
    Records << Record;
    Record.clear();
  }
};

}  // namespace

QList<QStringList> ReadCsvRecords(const QString& Text, qsizetype MaxCells) {
  // Counted first, so a text of too many cells is refused before any of them is held.
  TCsvCounter counter{.MaxCells = std::max<qsizetype>(MaxCells, 1)};
  ScanCsv(Text, counter);
  TCsvRecords records;
  records.Records.reserve(counter.Records);
  ScanCsv(Text, records);
  return std::move(records.Records);
}

void LoadStringGridFromCsv(TStringGrid& Grid, QByteArrayView Bytes, const TCodePage& Ansi) {
  const QList<QStringList> records =
      ReadCsvRecords(DecodeText(Bytes, Ansi), TFilerLimits::kMaxListItems);
  if (records.isEmpty()) throw EConvertError(QStringLiteral("The CSV text holds no records"));
  qsizetype columns = 1;
  for (const QStringList& r : records) columns = std::max(columns, r.size());
  Grid.SetFixedCols(0);
  Grid.SetFixedRows(0);
  Grid.SetColCount(int(columns));
  Grid.SetRowCount(int(records.size()));
  for (int r = 0; r < int(records.size()); ++r)
    for (int c = 0; c < int(columns); ++c) Grid.SetCells(c, r, records[r].value(c));
  if (records.size() > 1) Grid.SetFixedRows(1);
}

void FitStringGridColumns(TStringGrid& Grid, int Margin, int MaxWidth) {
  const auto metrics = TFontMetrics::Of(*Grid.Font());
  for (int c = 0; c < Grid.ColCount(); ++c) {
    int widest = 0;
    for (int r = 0; r < Grid.RowCount(); ++r)
      for (const QString& line : Grid.Cells(c, r).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics->TextWidth(line));
    Grid.SetColWidths(c, std::min(widest + Margin, MaxWidth));
  }
}

}  // namespace lxr
