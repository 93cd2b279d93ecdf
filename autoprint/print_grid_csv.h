#pragma once

// A CSV file as a string grid, so the string-grid printer prints it as a table.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/core/export_macro.h"
#include "platform/core/filer.h"

namespace lxr {

class TCodePage;
class TStringGrid;

// The records of CSV text: cells split at the delimiter, which is the comma, the semicolon or
// the tab, whichever the first line holds most of outside quotes (the comma when none). A
// quoted cell may hold delimiters, line breaks and doubled quotes; text after its closing quote
// is kept, and a quote left open runs to the end. LF, CR LF and CR end a record; an ending at
// the very end adds none. A text that makes more than MaxCells cells (as many columns as its
// longest record, times its records) raises EInvalidOperation before any record is held.
QList<QStringList> ReadCsvRecords(const QString& Text,
                                  qsizetype MaxCells = TFilerLimits::kMaxListItems);

// Fills the grid with the records of CSV bytes (UTF-8, or the ANSI code page when they are not
// UTF-8): as many columns as the longest record, the first record as the fixed title row when
// others follow, no fixed column. A file without records raises EConvertError; one with more
// cells than a grid holds EInvalidOperation, found before the cells are read into memory.
LXR_PROGRAM_EXPORT void LoadStringGridFromCsv(TStringGrid& Grid, QByteArrayView Bytes, const TCodePage& Ansi);

// Each column as wide as its widest text in the grid's font plus Margin, at most MaxWidth.
LXR_PROGRAM_EXPORT void FitStringGridColumns(TStringGrid& Grid, int Margin, int MaxWidth);

}  // namespace lxr
