#pragma once

// Prints a plain text file line by line on pages, with the every-page header and footer lines
// of the table printers. Lines wider than the page wrap (WordWrap; a word wider than the page is
// broken between characters) or go on over further bars, each bar showing the next slice of
// every line. A page holds only the text it shows, so printing is linear in the file. A file in an
// OEM code page is converted to the ANSI code page on reading.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "autoprint/auto_print.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TCodePage;

// How the 8-bit text of a file is read: cpANSI as UTF-8 (or, when the bytes are not UTF-8, in
// the ANSI code page), cpASCII in the OEM code page, converted to the ANSI code page.
LXR_ENUM(TTextCodePage, cpANSI, cpASCII)

// Text bytes as UTF-8, or in the ANSI code page when they are not UTF-8; a byte-order mark is
// dropped.
LXR_EXPORT QString DecodeText(QByteArrayView Bytes, const TCodePage& Ansi);

// The largest text or CSV file the table printers read.
inline constexpr qint64 kMaxTextFileBytes = qint64(64) * 1024 * 1024;

// The bytes of a regular file of at most kMaxTextFileBytes; EFOpenError naming the file when it
// cannot be opened or is no regular file (a directory, a pipe, a device: what it is is said),
// EStreamError when it cannot be read or is too large.
LXR_EXPORT QByteArray ReadTextFileBytes(const QString& FileName);

// The lines of a text file's bytes: LF, CR LF and CR all end a line, a last line without an
// ending counts, an ending at the very end adds no line. A tab advances to the next multiple of
// eight characters, as the file's columns mean it.
LXR_EXPORT QStringList TextFileLines(QByteArrayView Bytes, TTextCodePage CodePage, const TCodePage& Oem,
                          const TCodePage& Ansi);

// OEM text in the ANSI code page: each byte as the OEM page has it; a line-drawing character
// the ANSI page lacks becomes its plain counterpart (- = | +), a block or shade #.
LXR_EXPORT QString OemToAnsi(QByteArrayView Bytes, const TCodePage& Oem, const TCodePage& Ansi);

// The code page of a number; EConvertError naming the setting when the platform has no table.
LXR_EXPORT const TCodePage& CodePageSetting(int Number, const char* Setting);

class LXR_EXPORT TLXPrintText : public TLXAutoPrint {
  LXR_OBJECT(TLXPrintText, TLXAutoPrint)
 public:
  explicit TLXPrintText(TComponent* owner) : TLXAutoPrint(owner) {}
  static void DeclareProperties(TPropertyTable& table);

  TTextCodePage CodePage() const { return FCodePage; }
  void SetCodePage(TTextCodePage v) { FCodePage = v; }
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v; }
  // The two code pages of the cpASCII conversion (and the ANSI page of files that are not
  // UTF-8), as their numbers.
  int OemCodePage() const { return FOemCodePage; }
  void SetOemCodePage(int v) { FOemCodePage = v; }
  int AnsiCodePage() const { return FAnsiCodePage; }
  void SetAnsiCodePage(int v) { FAnsiCodePage = v; }

  // Without a file name, asks for one in the open dialog; Cancel leaves the pages as they were.
  // A file that cannot be read raises EFOpenError or EStreamError naming it.
  void PrepareReport() override;
  // Draws one line at the current height across the printable width; its height.
  int PrintLine(const QString& Line, int Width);
  // Where a line continues on a bar starting Offset pixels into it: the character that crosses
  // Offset (printed cut on one bar and again on the next) or starts there; the line's length
  // when it ends before Offset. 0 with WordWrap.
  int GetStartChar(const QString& Line, int Offset) const;

 private:
  // Reads the file into FLines.
  void ReadFile();

  TTextCodePage FCodePage = cpANSI;
  QString FFileName;
  int FOemCodePage = 437;
  int FAnsiCodePage = 1252;
  QStringList FLines;
};

}  // namespace lxr
