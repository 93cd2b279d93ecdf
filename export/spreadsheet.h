#pragma once

// The common writer of the table-shaped formats: after the grid is built it walks it row by
// row, cell by cell, and hands each cell to the writing steps a format overrides.

#include <QByteArray>
#include <QString>

#include "export/export_attributes.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TStream;

LXR_ENUM(TSpreadsheetCellType, ctBlank, ctInteger, ctDouble, ctString, ctDateTime, ctCurrency)

class LXR_EXPORT TLXRExportToSpreadsheet : public TLXRExportAttributes {
  LXR_OBJECT(TLXRExportToSpreadsheet, TLXRExportAttributes)
 public:
  explicit TLXRExportToSpreadsheet(TComponent* AOwner);
  ~TLXRExportToSpreadsheet() override;

  // Builds the grid, writes the file (replacing any of that name only once it is complete) and
  // discards the items.
  void SaveToFile(const QString& FileName) override;

  // The longest cell value the walk hands on, in characters.
  static constexpr int kMaxCellLength = 255;
  // Text cut to at most Length characters without splitting a surrogate pair.
  static QString CutText(const QString& Text, int Length = kMaxCellLength);

  // The record header of the binary formats: type, then length, 16-bit little-endian each.
  virtual void WriteRecordHeader(quint16 RecordType, quint16 RecordLength);
  virtual void WriteFileBegin();
  virtual void WriteFileEnd();
  // The size of the table the walk writes.
  virtual void WriteDimensions(int RowCount, int ColCount);
  virtual void WriteRowStart();
  virtual void WriteRowEnd();
  // One cell. Item is the cell's first text item, or the picture shown there, or null for a
  // cell nothing fills; Value is at most kMaxCellLength characters; Alignment is the text's as
  // the page shows it (ShownAlignment), left for empty cells.
  virtual void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row,
                         int Column, const QString& Value, TAlignment Alignment, TColor Color);

  // The text as it goes into the file: UTF-8 in the text formats.
  void WriteString(const QString& Text);
  void WriteBytes(const QByteArray& Bytes);
  // Little-endian numbers of the binary formats.
  void WriteByte(quint8 Value);
  void WriteWord(quint16 Value);
  void WriteDouble(double Value);

 protected:
  // Open during SaveToFile only.
  TStream* Stream = nullptr;

 private:
  void Walk();
};

}  // namespace lxr
