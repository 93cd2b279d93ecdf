#pragma once

// The RTF filter: the cell grid as one rich-text table, with font and colour tables, document
// information, the title as page header and pictures in their cells. Fonts and colours are
// numbered while the cells are written but their tables come first in the file, so the body
// goes to a temporary file beside the output and is copied behind the tables at the end.
//
// Everything written is 7-bit: text passes EscapeRtfText, so a cell, a title or a font name can
// never open or close a group or start a control word.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

#include "export/spreadsheet.h"
#include "platform/core/datetime.h"
#include "platform/core/export_macro.h"

class QFile;

namespace lxr {

class TBitmap;

class LXR_EXPORT TLXRExportToRTF : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToRTF, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToRTF(TComponent* AOwner);
  ~TLXRExportToRTF() override;

  void StartExport() override;
  // Takes the report's margins from its print component (the owner), for the first page.
  void NewPage(int APage, int ABar) override;
  void SaveToFile(const QString& FileName) override;
  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteDimensions(int RowCount, int ColCount) override;
  void WriteRowStart() override;
  void WriteRowEnd() override;
  void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row, int Column,
                 const QString& Value, TAlignment Alignment, TColor Color) override;

  // Screen pixels (96 an inch) to twips (1,440 an inch): times 15.
  static int PixelsToTwips(int Pixels);
  // The name's number: Base plus its position in List (case ignored), added at the end when
  // missing.
  static QString GetFromTable(QStringList& List, int Base, const QString& Name);
  // "\qr", "\qc", or nothing for left.
  static QString GetAlignment(TAlignment Alignment);
  // "\i", "\b", "\ul" in that order; strike-out has no word here.
  static QString GetFontStyle(TFontStyles Style);
  // "yr2026\mo12\dy14", with "\hr14\min5" when the time of day is not midnight.
  static QString DateTimeToRTF(TDateTime Value);
  // The bitmap as a picture group of its device-independent form in hexadecimal digits, shown
  // at Shown page pixels (its own size when empty).
  static QByteArray WriteBitmap(const TBitmap& Bitmap, QSize Shown = QSize());
  // Lines and shapes have no RTF form of their own: they are empty cells.
  static QString LineToRTF() { return QString(); }

 protected:
  // The body while saving: created exclusively beside the output, removed however it ends.
  QFile* TempStream = nullptr;
  // Face names in order of first use; a font's number is its position.
  QStringList lstFonts;
  // Colours in order of first use as decimal RGB values; a colour's number is its position
  // plus 1 (0 is the automatic colour).
  QStringList lstColors;
  // The widths of the report's margins in pixels; none without a print component.
  struct TMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
  } FMargins;
  bool FHaveMargins = false;

 private:
  void WriteTemp(const QByteArray& Bytes);
  // Raises the error of a write of the body that failed, the system's error number given.
  [[noreturn]] void FailWrite(int Error) const;
  // The tables written as lines of at most 254 characters, as long lines trouble old readers.
  void WriteTable(const QByteArray& Start, const QList<QByteArray>& Entries);
  // The right edge of the last column: the furthest any item of the table reaches.
  int TableRight() const;
  // Per column the pixels its longest word needs, with room to spare.
  std::vector<int> ColumnNeeds(int ColCount);
};

// Text as RTF: "\", "{" and "}" escaped, tabs and line breaks as control words, characters of
// the ANSI code page above 127 as "\'hh", every other character as a "\uN\'3f" escape (one per
// UTF-16 unit, so characters beyond the basic plane come through as surrogate pairs), and
// control characters as U+FFFD. The result is ASCII.
LXR_EXPORT QByteArray EscapeRtfText(const QString& Text);

}  // namespace lxr
