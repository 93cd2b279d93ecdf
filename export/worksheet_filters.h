#pragma once

// The worksheet filters: the cell grid as an Excel worksheet in the early record format, as a
// Lotus 1-2-3 worksheet and as a Quattro Pro worksheet. Texts go in Windows-1252.

#include <QByteArray>
#include <QString>

#include "export/spreadsheet.h"

namespace lxr {

// A record body holds at most this many bytes of a label.
inline constexpr int kWorksheetMaxLabel = 255;

class TLXRExportToExcel : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToExcel, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToExcel(TComponent* AOwner);
  ~TLXRExportToExcel() override;

  static constexpr int kMaxRows = 65535;
  static constexpr int kMaxColumns = 256;

  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteDimensions(int RowCount, int ColCount) override;
  void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row, int Column,
                 const QString& Value, TAlignment Alignment, TColor Color) override;

 private:
  void WriteCellStart(int Row, int Column, TAlignment Alignment);
};

// Lotus 1-2-3 and Quattro Pro share their records but for the file version, the range and the
// cell start; the Quattro Pro filter overrides those.
class TLXRExportToLotus : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToLotus, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToLotus(TComponent* AOwner);
  ~TLXRExportToLotus() override;

  static constexpr int kMaxRows = 8192;
  static constexpr int kMaxColumns = 256;

  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteDimensions(int RowCount, int ColCount) override;
  void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row, int Column,
                 const QString& Value, TAlignment Alignment, TColor Color) override;

  // The label prefix of an alignment: ' left, " right, ^ centre.
  static char LabelPrefix(TAlignment Alignment);

 protected:
  virtual quint16 FileVersion() const { return 0x0404; }
  virtual void WriteRange(int RowCount, int ColCount);
  // The format byte (the Lotus file has one per cell type) and the cell's position.
  virtual void WriteCellStart(quint8 LotusFormat, int Row, int Column);
  virtual void WriteLabel(int Row, int Column, TAlignment Alignment, const QByteArray& Text);
};

class TLXRExportToQuattroPro : public TLXRExportToLotus {
  LXR_OBJECT(TLXRExportToQuattroPro, TLXRExportToLotus)
 public:
  explicit TLXRExportToQuattroPro(TComponent* AOwner);
  ~TLXRExportToQuattroPro() override;

 protected:
  quint16 FileVersion() const override { return 0x5120; }
  void WriteRange(int RowCount, int ColCount) override;
  void WriteCellStart(quint8 LotusFormat, int Row, int Column) override;
  // The prefix, then the length byte and the text.
  void WriteLabel(int Row, int Column, TAlignment Alignment, const QByteArray& Text) override;
};

}  // namespace lxr
