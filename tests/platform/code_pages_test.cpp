#include "platform/graphics/code_pages.h"

#include <gtest/gtest.h>

#include "platform/graphics/font.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Each character set writes its script in its own code page and reads it back unchanged.
TEST(CodePage, EachCharacterSetWritesItsOwnCodePage) {
  const struct {
    TFontCharset Charset;
    int Number;
    QString Text;
    QByteArray Bytes;
  } cases[] = {
      {ANSI_CHARSET, 1252, QStringLiteral("Grüße €"), "\x47\x72\xFC\xDF\x65\x20\x80"},
      {DEFAULT_CHARSET, 1252, QStringLiteral("Grüße €"), "\x47\x72\xFC\xDF\x65\x20\x80"},
      {EASTEUROPE_CHARSET, 1250, QStringLiteral("Příliš žluťoučký"),
       "\x50\xF8\xED\x6C\x69\x9A\x20\x9E\x6C\x75\x9D\x6F\x75\xE8\x6B\xFD"},
      {RUSSIAN_CHARSET, 1251, QStringLiteral("Привет, мир"),
       "\xCF\xF0\xE8\xE2\xE5\xF2\x2C\x20\xEC\xE8\xF0"},
      {GREEK_CHARSET, 1253, QStringLiteral("Καλημέρα"), "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1"},
      {TURKISH_CHARSET, 1254, QStringLiteral("Ğüşıö"), "\xD0\xFC\xFE\xFD\xF6"},
      {HEBREW_CHARSET, 1255, QStringLiteral("שלום"), "\xF9\xEC\xE5\xED"},
      {ARABIC_CHARSET, 1256, QStringLiteral("مرحبا"), "\xE3\xD1\xCD\xC8\xC7"},
      {BALTIC_CHARSET, 1257, QStringLiteral("Ąžuolas"), "\xC0\xFE\x75\x6F\x6C\x61\x73"},
      {VIETNAMESE_CHARSET, 1258, QStringLiteral("Đ₫"), "\xD0\xFE"},
      {THAI_CHARSET, 874, QStringLiteral("สวัสดี"), "\xCA\xC7\xD1\xCA\xB4\xD5"},
      {OEM_CHARSET, 437, QStringLiteral("│Ä░"), "\xB3\x8E\xB0"},
      {MAC_CHARSET, 10000, QStringLiteral("éπ"), "\x8E\xB9"},
  };
  for (const auto& c : cases) {
    const TCodePage& page = TCodePage::OfCharset(c.Charset);
    EXPECT_EQ(page.Number(), c.Number) << c.Charset;
    EXPECT_EQ(page.Encode(c.Text), c.Bytes) << c.Charset;
    EXPECT_EQ(page.Decode(c.Bytes), c.Text) << c.Charset;
    // The same page is found by its number.
    EXPECT_EQ(TCodePage::OfNumber(c.Number), &page) << c.Number;
  }
  EXPECT_EQ(TCodePage::OfNumber(850), nullptr);
  EXPECT_EQ(TCodePage::OfNumber(0), nullptr);
}

TEST(CodePage, CharactersWithoutAByteBecomeQuestionMarks) {
  const struct {
    TFontCharset Charset;
    QString Text;
    QByteArray Bytes;
  } cases[] = {
      {RUSSIAN_CHARSET, QStringLiteral("Ж漢ř"), "\xC6??"},
      {ANSI_CHARSET, QStringLiteral("Жř"), "??"},
      // Double-byte sets keep ASCII only: a lone high byte would start a character.
      {SHIFTJIS_CHARSET, QStringLiteral("ab日本é"), "ab???"},
      {GB2312_CHARSET, QStringLiteral("x中"), "x?"},
      // A surrogate pair is two UTF-16 units, each without a byte.
      {EASTEUROPE_CHARSET, QStringLiteral("a\U0001F600"), "a??"},
      // Symbol fonts: the low byte, also of the private-use characters U+F000..U+F0FF.
      {SYMBOL_CHARSET, QStringLiteral("a\uF062\u00B7\uF0B7"), "ab\xB7\xB7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCodePage::OfCharset(c.Charset).Encode(c.Text), c.Bytes) << c.Charset;
  EXPECT_EQ(TCodePage::OfCharset(RUSSIAN_CHARSET).Encode(U'\U0001F600'), '?');
}

TEST(CodePage, UndefinedBytes) {
  // 1252's holes stand for the C1 controls of the same number, and go back to their bytes.
  EXPECT_EQ(TCodePage::Ansi().Decode(QByteArray("\x81\x8D")), QStringLiteral("\u0081\u008D"));
  EXPECT_EQ(TCodePage::Ansi().Encode(QStringLiteral("\u0081")), QByteArray("\x81"));
  // A hole above them has no character.
  EXPECT_EQ(TCodePage::OfCharset(GREEK_CHARSET).Decode(uchar(0xAA)),
            QChar(QChar::ReplacementCharacter));
  EXPECT_EQ(TCodePage::OfCharset(SHIFTJIS_CHARSET).Decode(QByteArray("a\x93")),
            QStringLiteral("a\uFFFD"));
  // Unknown character sets write the ANSI code page.
  EXPECT_EQ(&TCodePage::OfCharset(3), &TCodePage::Ansi());
}

}  // namespace
}  // namespace lxr
