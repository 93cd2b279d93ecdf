#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

#include "platform/core/export_macro.h"

namespace lxr {

// A Windows code page of one byte per character, as a font's character set selects it for
// 8-bit text (Windows-metafile text, ANSI text records). Bytes below 0x80 are ASCII.
class TCodePage {
 public:
  // The code page of a font character set: 1252 for ANSI, DEFAULT and unknown sets, 1250 for
  // EASTEUROPE, 1251 for RUSSIAN, 1253 for GREEK, 1254 for TURKISH, 1255 for HEBREW, 1256 for
  // ARABIC, 1257 for BALTIC, 1258 for VIETNAMESE, 874 for THAI, 437 for OEM, 10000 for MAC;
  // SYMBOL keeps the low byte of each character. The double-byte sets (SHIFTJIS, HANGEUL,
  // JOHAB, GB2312, CHINESEBIG5) keep ASCII only.
  static const TCodePage& OfCharset(int charset);
  // The code page of a number (1252, 1251, 437, ...); null for one this table lacks.
  static const TCodePage* OfNumber(int number);
  // Windows-1252, the ANSI code page.
  LXR_PROGRAM_EXPORT static const TCodePage& Ansi();
  // The numbers of the code pages that hold more than ASCII in one byte a character, ascending.
  static QList<int> SingleByteNumbers();

  int Number() const { return FNumber; }
  // Whether the page stands for a double-byte one and holds ASCII only here.
  bool AsciiOnly() const;
  // The byte of a character; '?' when the code page has none.
  char Encode(char32_t c) const;
  // The byte of a character; nothing when the code page has none.
  std::optional<char> TryEncode(char32_t c) const;
  // One byte per UTF-16 unit (a surrogate becomes '?').
  QByteArray Encode(QStringView text) const;
  // One byte per character (a surrogate pair is one character): a character the page lacks
  // becomes '?' and goes to Missing, each time it occurs.
  QByteArray Encode(QStringView text, const std::function<void(char32_t)>& Missing) const;
  // The character of a byte; U+FFFD for a byte the code page leaves undefined.
  QChar Decode(uchar byte) const;
  QString Decode(QByteArrayView bytes) const;

 private:
  struct TEntry {
    char16_t Char;
    uchar Byte;
  };
  TCodePage(int number, const char16_t* high, bool symbol = false);

  int FNumber;
  // The characters of bytes 0x80..0xFF; 0 where a byte has none.
  const char16_t* FHigh;
  bool FSymbol;
  // The defined entries of FHigh by character, for encoding.
  TEntry FByChar[128];
  int FDefined = 0;
};

}  // namespace lxr
