/*
 * Writes the report's cell grid as an Excel worksheet in the early record format, a Lotus 1-2-3
 * worksheet or a Quattro Pro worksheet. TLXR8BitText turns each label into single-byte text in one
 * code page. It reports each character the page lacks once per run, to the handler when one is set
 * and to stderr otherwise. The worksheet base holds that text and resets its report set in
 * StartExport. Each format writes a begin and an end record, a dimensions record checked against
 * its own row and column limits, and one record per cell. Quattro Pro reuses the Lotus WriteData
 * but lays out the range, the cell start and the label its own way.
 */
#include "export/worksheet_filters.h"

#include <QStringList>
#include <cstdio>

#include "engine/export_base.h"
#include "platform/core/sysutils.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/code_pages.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToWorksheet, TLXRExportToSpreadsheet)
LXR_IMPLEMENT_CLASS(TLXRExportToExcel, TLXRExportToWorksheet)
LXR_IMPLEMENT_CLASS(TLXRExportToLotus, TLXRExportToWorksheet)
LXR_IMPLEMENT_CLASS(TLXRExportToQuattroPro, TLXRExportToLotus)

namespace {

// A table the format cannot address is refused before anything is written. AFormat is the
// format's name with its article ("an Excel").
void CheckTableSize(const char* AFormat, int RowCount, int ColCount, int MaxRows, int MaxColumns) {
  // Refusing here protects the 16-bit and 8-bit casts in the dimension and cell writers. For
  // example, 8193 rows is refused for Lotus (kMaxRows 8192), and 257 columns is refused for every
  // worksheet.
  if (RowCount > MaxRows || ColCount > MaxColumns)
    throw ELXRExportError(
        QStringLiteral("The table has %1 rows and %2 columns; %3 worksheet holds at most %4 "
                       "rows and %5 columns")
            .arg(RowCount)
            .arg(ColCount)
            .arg(QLatin1String(AFormat))
            .arg(MaxRows)
            .arg(MaxColumns));
}

// The integer of a cell text; 0 when the text is none.
qint64 IntegerOrZero(const QString& Value) {
  qint64 v = 0;
  // TryStrToInt64 fails on text that is not an integer or does not fit in 64 bits. Both give 0.
  return TryStrToInt64(Trim(Value), v) ? v : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Code page

QString MissingCharacterMessage(char32_t Character, int CodePage) {
  // The character as a reader sees it: itself when it prints, and its number.
  const QString number =
      QStringLiteral("U+%1").arg(quint32(Character), 4, 16, QLatin1Char('0')).toUpper();
  // A value past 0x10FFFF or a surrogate is not a character on its own. Such values, and spaces
  // and unprintable characters, are shown by their number only.
  const bool prints = Character <= 0x10FFFF && !QChar::isSurrogate(Character) &&
                      QChar::isPrint(Character) && !QChar::isSpace(Character);
  return QStringLiteral("code page %1 has no character %2; it is written as '?'")
      .arg(CodePage)
      .arg(prints ? QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&Character, 1), number)
                  : number);
}

TLXR8BitTextDefaults& LXR8BitTextDefaults() {
  // A function-local static is built on first use, and every filter made afterwards reads the same
  // object.
  static TLXR8BitTextDefaults defaults;
  return defaults;
}

const TCodePage& LXR8BitCodePage(int Number) {
  const TCodePage* page = TCodePage::OfNumber(Number);
  // An unknown number (OfNumber gives null) and an ASCII-only page both end in the error that
  // lists the single-byte page numbers.
  if (page && !page->AsciiOnly()) return *page;
  QStringList numbers;
  for (int n : TCodePage::SingleByteNumbers()) numbers << QString::number(n);
  throw ELXRExportError(
      QStringLiteral("Code page %1 cannot write the 8-bit formats; they take %2")
          .arg(Number)
          .arg(numbers.join(QStringLiteral(", "))));
}

// The handler is copied when the filter is made, so later changes to the defaults do not reach
// this filter.
TLXR8BitText::TLXR8BitText() : OnMissingCharacter(LXR8BitTextDefaults().OnMissingCharacter) {
  // A default nobody can use falls back to the ANSI page rather than failing every filter.
  try {
    SetCodePage(LXR8BitTextDefaults().CodePage);
  } catch (const ELXRExportError&) {
    SetCodePage(TCodePage::Ansi().Number());
  }
}

void TLXR8BitText::SetCodePage(int Value) {
  // The lookup runs first, so when it throws, both FPage and FCodePage keep their old values.
  FPage = &LXR8BitCodePage(Value);
  FCodePage = Value;
}

QByteArray TLXR8BitText::Encode(const QString& Text, TObject* Sender) {
  // Only what goes into the file counts: a character cut off is not reported.
  QString kept = Text.left(kWorksheetMaxLabel);
  // Cutting at 255 UTF-16 units can split a surrogate pair. A trailing high surrogate is dropped
  // so that it is not reported as a missing character.
  if (kept.size() < Text.size() && kept.back().isHighSurrogate()) kept.chop(1);
  // The encoded bytes are cut to 255 again, so the result stays within the label limit whatever
  // the page's encoder returns.
  return FPage
      ->Encode(kept,
               [&](char32_t c) {
                 // insert gives false for a character that is already in the set. A character is
                 // therefore reported only on its first occurrence until Restart.
                 if (!FReported.insert(c).second) return;
                 if (OnMissingCharacter) {
                   OnMissingCharacter(Sender, c, FCodePage);
                 } else {
                   // Never replaced silently, also where no program listens.
                   const QString line = MissingCharacterMessage(c, FCodePage) + u'\n';
                   std::fputs(line.toLocal8Bit().constData(), stderr);
                 }
               })
      .left(kWorksheetMaxLabel);
}

// ---------------------------------------------------------------------------------------------
// What the worksheets share

TLXRExportToWorksheet::TLXRExportToWorksheet(TComponent* AOwner)
    : TLXRExportToSpreadsheet(AOwner) {}

TLXRExportToWorksheet::~TLXRExportToWorksheet() = default;

void TLXRExportToWorksheet::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExportToWorksheet;
  // The published default of 1252 is the same as the CodePage default in TLXR8BitTextDefaults.
  table.For<C>().Integer("CodePage", &C::CodePage, &C::SetCodePage, 1252);
}

void TLXRExportToWorksheet::StartExport() {
  TLXRExportToSpreadsheet::StartExport();
  // Clearing the set after the base start means a character missed in an earlier run is reported
  // again in this one.
  Labels.Restart();
}

// ---------------------------------------------------------------------------------------------
// Excel

TLXRExportToExcel::TLXRExportToExcel(TComponent* AOwner) : TLXRExportToWorksheet(AOwner) {}

TLXRExportToExcel::~TLXRExportToExcel() = default;

namespace {

// The alignment code of a cell's attributes, and the number of the cell format that holds it
// (the formats are written left, right, centre).
quint8 ExcelAlignmentCode(TAlignment Alignment) {
  // Left gives code 1 and format 0, right gives code 3 and format 1, and centre gives code 2 and
  // format 2. The format numbers follow the order in which WriteFileBegin writes the formats.
  return Alignment == taRightJustify ? 3 : Alignment == taCenter ? 2 : 1;
}
quint8 ExcelCellFormat(TAlignment Alignment) {
  return Alignment == taRightJustify ? 1 : Alignment == taCenter ? 2 : 0;
}

}  // namespace

void TLXRExportToExcel::WriteFileBegin() {
  // The version field names the record format of the cells, so that readers that go by it take
  // the cells' attributes as they are written.
  WriteRecordHeader(0x0809, 6);
  WriteWord(0x0200);
  WriteWord(0x0010);
  WriteWord(0);
  // The code page of the labels, so readers need not guess it.
  WriteRecordHeader(0x0042, 2);
  WriteWord(quint16(Labels.CodePage()));
  // One cell format per alignment, which each cell names besides its own alignment code: some
  // readers apply a cell's alignment only through a format.
  for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
    WriteRecordHeader(0x0043, 4);
    WriteByte(0);
    WriteByte(0);
    WriteByte(0);
    WriteByte(ExcelAlignmentCode(a));
  }
}

void TLXRExportToExcel::WriteFileEnd() {
  WriteRecordHeader(0x000A, 0);
}

void TLXRExportToExcel::WriteDimensions(int RowCount, int ColCount) {
  // The check must come before the casts below. Because of it, RowCount fits quint16 (at most
  // 65535).
  CheckTableSize("an Excel", RowCount, ColCount, kMaxRows, kMaxColumns);
  WriteRecordHeader(0x0200, 10);
  WriteWord(0);
  WriteWord(quint16(RowCount));
  WriteWord(0);
  WriteWord(quint16(ColCount));
  WriteWord(0);
}

void TLXRExportToExcel::WriteCellStart(int Row, int Column, TAlignment Alignment) {
  WriteWord(quint16(Row));
  WriteWord(quint16(Column));
  // Row, column, format index, a zero byte and the alignment code make 7 bytes. That is the whole
  // body of a blank record (length 7).
  WriteByte(ExcelCellFormat(Alignment));
  WriteByte(0);
  WriteByte(ExcelAlignmentCode(Alignment));
}

void TLXRExportToExcel::WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord*, int Row,
                                  int Column, const QString& Value, TAlignment Alignment, TColor) {
  // The integer record holds 0 to 255 only; anything else, negatives too, is a number.
  if (CellType == ctInteger) {
    const qint64 v = IntegerOrZero(Value);
    // For example, "300" and "-5" are both written as double records.
    if (v < 0 || v >= 256) CellType = ctDouble;
  }
  switch (CellType) {
    case ctBlank:
      WriteRecordHeader(0x0001, 7);
      WriteCellStart(Row, Column, Alignment);
      break;
    case ctInteger: {
      const int v = StrToInt(Trim(Value));
      WriteRecordHeader(0x0002, 9);
      WriteCellStart(Row, Column, Alignment);
      WriteWord(quint16(v));
      break;
    }
    case ctDouble:
    case ctCurrency: {
      const double v = StrToFloat(Trim(Value));
      WriteRecordHeader(0x0003, 15);
      WriteCellStart(Row, Column, Alignment);
      WriteDouble(v);
      break;
    }
    case ctString:
    case ctDateTime: {
      const QByteArray text = Labels.Encode(Value, this);
      // The body is 7 bytes of cell start, 1 length byte and the text. Encode keeps the text at
      // 255 bytes or fewer, so the length fits the byte.
      WriteRecordHeader(0x0004, quint16(text.size() + 8));
      WriteCellStart(Row, Column, Alignment);
      WriteByte(quint8(text.size()));
      WriteBytes(text);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Lotus 1-2-3

TLXRExportToLotus::TLXRExportToLotus(TComponent* AOwner) : TLXRExportToWorksheet(AOwner) {}

TLXRExportToLotus::~TLXRExportToLotus() = default;

char TLXRExportToLotus::LabelPrefix(TAlignment Alignment) {
  return Alignment == taRightJustify ? '"' : Alignment == taCenter ? '^' : '\'';
}

void TLXRExportToLotus::WriteFileBegin() {
  WriteRecordHeader(0, 2);
  WriteWord(FileVersion());
}

void TLXRExportToLotus::WriteFileEnd() {
  WriteRecordHeader(1, 0);
}

void TLXRExportToLotus::WriteDimensions(int RowCount, int ColCount) {
  // FileVersion 0x5120 is the Quattro Pro override, so the error names the format the user chose.
  CheckTableSize(FileVersion() == 0x5120 ? "a Quattro Pro" : "a Lotus 1-2-3", RowCount, ColCount,
                 kMaxRows, kMaxColumns);
  WriteRange(RowCount, ColCount);
}

void TLXRExportToLotus::WriteRange(int RowCount, int ColCount) {
  WriteRecordHeader(6, 8);
  WriteWord(0);
  WriteWord(0);
  // The range holds the last column and row, counted from zero. For example, 10 rows and 3 columns
  // give 2 and 9. An empty table gives 0 and 0 rather than a wrapped -1.
  WriteWord(quint16(std::max(ColCount - 1, 0)));
  WriteWord(quint16(std::max(RowCount - 1, 0)));
}

void TLXRExportToLotus::WriteCellStart(quint8 LotusFormat, int Row, int Column) {
  WriteByte(LotusFormat);
  // Lotus puts the column before the row, unlike the Excel cell start.
  WriteWord(quint16(Column));
  WriteWord(quint16(Row));
}

void TLXRExportToLotus::WriteLabel(int Row, int Column, TAlignment Alignment,
                                   const QByteArray& Text) {
  // The prefix counts toward the 255 bytes, so a 255-byte text loses its last byte. The body is
  // the 5-byte cell start, the label and the zero terminator, which makes label size plus 6.
  const QByteArray label = (LabelPrefix(Alignment) + Text).left(kWorksheetMaxLabel);
  WriteRecordHeader(15, quint16(label.size() + 6));
  WriteCellStart(0xF1, Row, Column);
  WriteBytes(label);
  WriteByte(0);
}

void TLXRExportToLotus::WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord*, int Row,
                                  int Column, const QString& Value, TAlignment Alignment, TColor) {
  if (CellType == ctInteger) {
    const qint64 v = IntegerOrZero(Value);
    // The integer record holds a signed 16-bit value. Anything outside ±32767, including -32768,
    // goes into the double record.
    if (v < -32767 || v > 32767) CellType = ctDouble;
  }
  switch (CellType) {
    case ctBlank:
      WriteRecordHeader(12, 5);
      WriteCellStart(0x22, Row, Column);
      break;
    case ctInteger:
      WriteRecordHeader(13, 7);
      WriteCellStart(0x82, Row, Column);
      // Converting through qint16 keeps the two's-complement bits, so -1 is written as 0xFFFF.
      WriteWord(quint16(qint16(IntegerOrZero(Value))));
      break;
    case ctDouble:
    case ctCurrency: {
      double v = 0;
      // Text that does not parse as a number is written as 0.
      if (!TryStrToFloat(Trim(Value), v)) v = 0;
      WriteRecordHeader(14, 13);
      WriteCellStart(0xF1, Row, Column);
      WriteDouble(v);
      break;
    }
    case ctString:
    case ctDateTime:
      WriteLabel(Row, Column, Alignment, Labels.Encode(Value, this));
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Quattro Pro

TLXRExportToQuattroPro::TLXRExportToQuattroPro(TComponent* AOwner) : TLXRExportToLotus(AOwner) {}

TLXRExportToQuattroPro::~TLXRExportToQuattroPro() = default;

void TLXRExportToQuattroPro::WriteRange(int RowCount, int ColCount) {
  WriteRecordHeader(6, 8);
  WriteWord(0);
  WriteWord(0);
  // The last column takes a single byte, which is enough because kMaxColumns of 256 allows at most
  // 255 here.
  WriteByte(quint8(std::max(ColCount - 1, 0)));
  WriteByte(0);
  WriteWord(quint16(std::max(RowCount - 1, 0)));
}

void TLXRExportToQuattroPro::WriteCellStart(quint8, int Row, int Column) {
  // These are 5 bytes, the same size as the Lotus cell start, so the record lengths inherited from
  // the Lotus WriteData stay correct. The format byte is ignored and written as 0.
  WriteByte(0);
  WriteByte(quint8(Column));
  WriteByte(0);
  WriteWord(quint16(Row));
}

void TLXRExportToQuattroPro::WriteLabel(int Row, int Column, TAlignment Alignment,
                                        const QByteArray& Text) {
  // The body is the 5-byte cell start, the prefix, the length byte and the text, with no
  // terminator. The text is not cut, unlike the Lotus label.
  WriteRecordHeader(15, quint16(Text.size() + 7));
  WriteCellStart(0, Row, Column);
  WriteByte(quint8(LabelPrefix(Alignment)));
  WriteByte(quint8(Text.size()));
  WriteBytes(Text);
}

}  // namespace lxr
