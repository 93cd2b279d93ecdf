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

}  // namespace

QList<QStringList> ReadCsvRecords(const QString& Text) {
  const QChar delimiter = GuessDelimiter(Text);
  QList<QStringList> records;
  QStringList record;
  QString cell;
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = Text[i];
    if (c == QLatin1Char('"') && cell.isEmpty()) {
      // A quoted cell: up to the quote that is not doubled.
      for (++i; i < n; ++i) {
        if (Text[i] != QLatin1Char('"')) {
          cell += Text[i];
        } else if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
          cell += QLatin1Char('"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    if (c == delimiter) {
      record << cell;
      cell.clear();
      ++i;
      continue;
    }
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      record << cell;
      cell.clear();
      records << record;
      record.clear();
      i += c == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n') ? 2 : 1;
      continue;
    }
    cell += c;
    ++i;
  }
  // The last record, unless the text ended with its line ending.
  if (!cell.isEmpty() || !record.isEmpty() ||
      (n > 0 && Text[n - 1] != QLatin1Char('\n') && Text[n - 1] != QLatin1Char('\r')))
    records << (record << cell);
  return records;
}

void LoadStringGridFromCsv(TStringGrid& Grid, QByteArrayView Bytes, const TCodePage& Ansi) {
  const QList<QStringList> records = ReadCsvRecords(DecodeText(Bytes, Ansi));
  if (records.isEmpty()) throw EConvertError(QStringLiteral("The CSV text holds no records"));
  qsizetype columns = 1;
  for (const QStringList& r : records) columns = std::max(columns, r.size());
  if (columns * records.size() > TFilerLimits::kMaxListItems)
    throw EInvalidOperation(QStringLiteral("The CSV text has %1 records of up to %2 cells, more "
                                           "than a grid holds")
                                .arg(records.size())
                                .arg(columns));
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
