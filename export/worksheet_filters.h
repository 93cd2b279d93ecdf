#pragma once

// The worksheet filters: the cell grid as an Excel worksheet in the early record format, as a
// Lotus 1-2-3 worksheet and as a Quattro Pro worksheet. Texts go in one byte a character, in
// the code page the filter's CodePage chooses (Windows-1252 unless set); the Excel file names
// it in its CODEPAGE record, the Lotus formats have no place for it.

#include <QByteArray>
#include <QString>
#include <functional>
#include <set>

#include "export/spreadsheet.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TCodePage;

// A record body holds at most this many bytes of a label.
inline constexpr int kWorksheetMaxLabel = 255;

// Told of a character the filter's code page lacks (written as '?'): once per export run and
// character.
using TLXRMissingCharacterEvent =
    std::function<void(TObject* Sender, char32_t Character, int CodePage)>;

// "code page 1251 has no character 'ł' (U+0142); it is written as '?'"
LXR_EXPORT QString MissingCharacterMessage(char32_t Character, int CodePage);

// What the 8-bit filters start with when they are made; a program sets them before ExportTo
// makes its filter (`lxreport export --codepage`). Application thread only, as the format
// settings. Without a handler a missing character is reported as one line on stderr.
struct LXR_EXPORT TLXR8BitTextDefaults {
  int CodePage = 1252;
  TLXRMissingCharacterEvent OnMissingCharacter;
};
LXR_EXPORT TLXR8BitTextDefaults& LXR8BitTextDefaults();

// The code page of a number the 8-bit filters take (the single-byte ones); raises
// ELXRExportError naming the number and the pages there are.
LXR_EXPORT const TCodePage& LXR8BitCodePage(int Number);

// The text of the 8-bit filters: a code page and the characters it lacked in this run.
class LXR_EXPORT TLXR8BitText {
 public:
  TLXR8BitText();
  int CodePage() const { return FCodePage; }
  // Raises ELXRExportError for a number LXR8BitCodePage refuses.
  void SetCodePage(int Value);
  // Forgets what was reported, for a new run.
  void Restart() { FReported.clear(); }
  // The text in the code page, at most kWorksheetMaxLabel bytes; a character the page lacks
  // becomes '?' and is reported the first time it occurs in the run.
  QByteArray Encode(const QString& Text, TObject* Sender);

  TLXRMissingCharacterEvent OnMissingCharacter;

 private:
  int FCodePage = 1252;
  const TCodePage* FPage = nullptr;
  std::set<char32_t> FReported;
};

// What the worksheet filters share: labels in one code page, which they publish.
class LXR_EXPORT TLXRExportToWorksheet : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToWorksheet, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToWorksheet(TComponent* AOwner);
  ~TLXRExportToWorksheet() override;
  static void DeclareProperties(TPropertyTable& table);

  static constexpr int kMaxColumns = 256;

  // The code page of the labels (a published property); see TLXR8BitText.
  int CodePage() const { return Labels.CodePage(); }
  void SetCodePage(int Value) { Labels.SetCodePage(Value); }
  TLXR8BitText Labels;

  // Each run reports a missing character again.
  void StartExport() override;
};

class LXR_EXPORT TLXRExportToExcel : public TLXRExportToWorksheet {
  LXR_OBJECT(TLXRExportToExcel, TLXRExportToWorksheet)
 public:
  explicit TLXRExportToExcel(TComponent* AOwner);
  ~TLXRExportToExcel() override;

  static constexpr int kMaxRows = 65535;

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
class LXR_EXPORT TLXRExportToLotus : public TLXRExportToWorksheet {
  LXR_OBJECT(TLXRExportToLotus, TLXRExportToWorksheet)
 public:
  explicit TLXRExportToLotus(TComponent* AOwner);
  ~TLXRExportToLotus() override;

  static constexpr int kMaxRows = 8192;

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

class LXR_EXPORT TLXRExportToQuattroPro : public TLXRExportToLotus {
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
