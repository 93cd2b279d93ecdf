#pragma once

// The font table of one PDF file and the encodings the PDF writer shares: how a report font
// maps to a PDF base font and a character set, how the font objects are written after the last
// page (dictionary, encoding with its differences, widths, descriptor, embedded program), and
// how numbers, strings and streams are put into the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "export/pdf_export.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_metrics.h"

namespace lxr {

class TCodePage;
class TLXRExportToPDF;

// A number as PDF writes it: at most `decimals` decimals, trailing zeros dropped, always with
// ".", whatever the locale says.
void AppendPdfNumber(QByteArray& out, double value, int decimals = 3);
void AppendPdfInteger(QByteArray& out, qint64 value);
// The bytes as the inside of a literal string: "(", ")" and "\" escaped, and the line ends, so
// that a reader sees the same bytes.
void AppendPdfStringBytes(QByteArray& out, QByteArrayView bytes);
// A text of the document information as a whole string with its delimiters: a literal string
// when every character is in Latin-1 outside the range PDFDocEncoding redefines, otherwise a
// UTF-16 hexadecimal string with its byte-order mark.
QByteArray PdfTextString(const QString& text);
// The text in a code page as the inside of a literal string, escaped as above.
void AppendPdfString(QByteArray& out, const TCodePage& codePage, QStringView text);
// Whether the code page has a byte for every character of the text.
bool CodePageHolds(const TCodePage& codePage, QStringView text);
// Four hexadecimal digits of a 16-bit value, upper case.
void AppendPdfHex16(QByteArray& out, quint32 value);

// Stream data in an encoding: the filter name to declare ("FlateDecode", "ASCIIHexDecode") and
// the encoded bytes. ASCIIHex writes lines of 78 digits and the end marker; Flate writes a zlib
// stream at the method's level. Encodings not implemented are written as Flate.
struct TPdfEncodedStream {
  const char* Filter;
  QByteArray Data;
};
TPdfEncodedStream EncodePdfStream(QByteArrayView data, TLXRECompression compression,
                                  TLXRECompressionMethod method);

// One font of the file.
class TLXRPDFFont {
 public:
  // Object number of the font dictionary, taken when the font enters the table.
  int RefIndex = 0;
  QString BaseFont;
  QString FontName;
  // The report font's face name and style.
  QString Name;
  int CharSet = ANSI_CHARSET;
  TFontStyles Style;
  bool IsTrueType = false;
  bool IsEmbeddable = false;
  int Flags = 32;
  // The face's program as fontconfig finds it (the face that measured the report); null when
  // there is none.
  std::shared_ptr<const TFontFile> File;

  void FontParameters(const TFont& Font);
  QString GetFontName() const;
  bool IsStandardFont() const;
  QString EncodingString() const;
  // The code page that texts in this font are written in.
  const TCodePage& CodePage() const;
};

// A face written as a composite font (Type0 over a CIDFontType2 with Identity-H) that embeds a
// subset of its program: the fonts of texts the simple encodings cannot hold. The CIDs are the
// glyph numbers of the subset, handed out as characters are first shown, so a page's content is
// final when written; the ToUnicode map gives each CID its character back.
class TLXRPDFUnicodeFont {
 public:
  // Object number of the Type0 font dictionary, taken when the face enters the table.
  int RefIndex = 0;
  std::shared_ptr<const TFontFile> File;
  // The CID that shows the code point; 0 (.notdef) when the face has no glyph for it.
  int Cid(char32_t CodePoint);
  // By CID - 1: the face's glyph and the first character shown with it.
  const std::vector<int>& Glyphs() const { return FGlyphs; }
  const std::vector<char32_t>& Chars() const { return FChars; }

 private:
  std::vector<int> FGlyphs;
  std::vector<char32_t> FChars;
  std::map<int, int> FCidOfGlyph;
};

class TLXRPDFFonts {
 public:
  TLXRPDFFonts();
  ~TLXRPDFFonts();

  // The index of the font in the table, adding it (with the writer's next object number) when
  // missing. `AnsiCodePage` stands for the system's ANSI code page.
  int FontFromTable(TLXRExportToPDF& Writer, const TFont& Font, int AnsiCodePage);
  int GetItemByFont(const QString& BaseFont, int CharSet) const;
  // Null when the index is out of range.
  TLXRPDFFont* GetFont(int Index) const;
  int Count() const { return int(FItems.size()); }
  void Clear() {
    FItems.clear();
    FUnicode.clear();
  }
  // The index of the face's composite font, adding it when missing.
  int UnicodeFontFromTable(TLXRExportToPDF& Writer, const std::shared_ptr<const TFontFile>& File);
  TLXRPDFUnicodeFont& GetUnicodeFont(int Index) const { return *FUnicode[size_t(Index)]; }
  int UnicodeCount() const { return int(FUnicode.size()); }
  void WriteFonts(TLXRExportToPDF& Writer);

  // The default character set becomes the set of the ANSI code page; others stay.
  static int GetFontCharset(int CharSet, int AnsiCodePage);
  static QString FontFamily(const TFont& Font, int CharSet);
  static void WriteFontDifferences(TLXRExportToPDF& Writer, const TLXRPDFFont& Font);
  // Number of /Differences entries of a character set (0 when it has none).
  static int DifferencesCount(int CharSet);

 private:
  void WriteUnicodeFont(TLXRExportToPDF& Writer, const TLXRPDFUnicodeFont& Font);

  std::vector<std::unique_ptr<TLXRPDFFont>> FItems;
  std::vector<std::unique_ptr<TLXRPDFUnicodeFont>> FUnicode;
};

}  // namespace lxr
