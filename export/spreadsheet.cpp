/*
 * Drives the table-shaped export formats. SaveToFile builds the grid through the base class, then
 * writes the file atomically while Stream points at the output and Walk runs. Walk calls the
 * format's steps in a fixed order: file begin, dimensions, then for each row a start, one
 * WriteData per grid column and an end, then file end. Every step here does nothing, so a format
 * overrides only the steps it needs. The little-endian write helpers serve the binary formats and
 * write nothing while Stream is null.
 */
#include "export/spreadsheet.h"

#include <QtEndian>
#include <cstring>

#include "platform/core/stream.h"
#include "platform/core/sysutils.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToSpreadsheet, TLXRExportAttributes)

TLXRExportToSpreadsheet::TLXRExportToSpreadsheet(TComponent* AOwner)
    : TLXRExportAttributes(AOwner) {
  FStreamGrid = true;
}

TLXRExportToSpreadsheet::~TLXRExportToSpreadsheet() = default;

// Returns Text unchanged when it fits. For example, with Length 255 and a high surrogate at index
// 254, 254 units are kept, so the pair is dropped whole rather than split. A Length of 0 gives an
// empty string.
QString TLXRExportToSpreadsheet::CutText(const QString& Text, int Length) {
  if (Text.size() <= Length) return Text;
  qsizetype n = Length;
  if (n > 0 && Text.at(n - 1).isHighSurrogate()) --n;
  return Text.left(n);
}

void TLXRExportToSpreadsheet::SaveToFile(const QString& FileName) {
  // Runs on every exit, exceptions included, so Stream is reset and the items are discarded after
  // a failed save as well.
  struct TClear {
    TLXRExportToSpreadsheet* Self;
    ~TClear() {
      Self->Stream = nullptr;
      Self->ClearRecords();
    }
  } clear{this};
  TLXRExportAttributes::SaveToFile(FileName);
  // The file appears only when every step succeeded, so a failed export never leaves half a
  // table in place of an earlier file.
  SaveToFileAtomically(FileName, [this](TStream& s) {
    Stream = &s;
    Walk();
  });
}

void TLXRExportToSpreadsheet::Walk() {
  // Rows come from the grid's row numbers and columns from the grid's column of each item, so
  // texts sharing a column and pictures never push cells into a neighbouring row or column.
  const int cols = GridColumns();
  WriteFileBegin();
  WriteDimensions(GridRows(), cols);
  ForEachGridRow(kMaxCellLength, true,
                 [&](int row, const std::vector<TLXRGridCell>& cells,
                     std::span<const std::unique_ptr<TLXRMFERecord>>) {
                   WriteRowStart();
                   for (int c = 0; c < cols; ++c) {
                     // One entry per grid column. A cell without a text item is written blank,
                     // left-aligned on white, with the picture shown there or else its empty
                     // record.
                     const TLXRGridCell& cell = cells[size_t(c)];
                     if (cell.Item)
                       WriteData(ctString, cell.Item, row, c, CutText(cell.Text),
                                 ShownAlignment(*cell.Item), cell.Item->BackColor);
                     else
                       WriteData(ctBlank, cell.Picture ? cell.Picture : cell.Empty, row, c,
                                 QString(), taLeftJustify, clWhite);
                   }
                   WriteRowEnd();
                 });
  WriteFileEnd();
}

void TLXRExportToSpreadsheet::WriteRecordHeader(quint16 RecordType, quint16 RecordLength) {
  WriteWord(RecordType);
  WriteWord(RecordLength);
}

void TLXRExportToSpreadsheet::WriteFileBegin() {}
void TLXRExportToSpreadsheet::WriteFileEnd() {}
void TLXRExportToSpreadsheet::WriteDimensions(int, int) {}
void TLXRExportToSpreadsheet::WriteRowStart() {}
void TLXRExportToSpreadsheet::WriteRowEnd() {}
void TLXRExportToSpreadsheet::WriteData(TSpreadsheetCellType, const TLXRMFERecord*, int, int,
                                        const QString&, TAlignment, TColor) {}

void TLXRExportToSpreadsheet::WriteString(const QString& Text) {
  if (Stream) WriteStringToStream(*Stream, Text);
}

void TLXRExportToSpreadsheet::WriteBytes(const QByteArray& Bytes) {
  if (Stream && !Bytes.isEmpty()) Stream->WriteBuffer(Bytes.constData(), Bytes.size());
}

void TLXRExportToSpreadsheet::WriteByte(quint8 Value) {
  if (Stream) Stream->WriteBuffer(&Value, 1);
}

void TLXRExportToSpreadsheet::WriteWord(quint16 Value) {
  const quint16 le = qToLittleEndian(Value);
  if (Stream) Stream->WriteBuffer(&le, 2);
}

void TLXRExportToSpreadsheet::WriteDouble(double Value) {
  quint64 bits = 0;
  // The double's bit pattern is copied rather than cast, then put into little-endian order.
  std::memcpy(&bits, &Value, 8);
  bits = qToLittleEndian(bits);
  if (Stream) Stream->WriteBuffer(&bits, 8);
}

}  // namespace lxr
