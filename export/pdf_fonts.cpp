/*
 * Turns numbers, strings, streams and fonts into PDF syntax, and keeps the font table that writes
 * the font objects. Fonts enter the table through FontFromTable, keyed by a standard family name
 * and a character set, or through UnicodeFontFromTable, keyed by a font file whose glyphs Cid
 * gathers. Each entry reserves its object number on entry, so page content can refer to it before
 * it is written. WriteFonts writes every Unicode font as a subset Type0 font with its CID font,
 * descriptor, program and ToUnicode map. It then writes every simple font with its encoding,
 * widths, descriptor and, where the licence allows, the whole font file.
 */
#include "export/pdf_fonts.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/pdf_export.h"
#include "export/pdf_font_subset.h"
#include "platform/core/deflate.h"
#include "platform/graphics/code_pages.h"

namespace lxr {

// ---------------------------------------------------------------------------------------------
// Numbers, strings and streams

void AppendPdfInteger(QByteArray& out, qint64 value) {
  // Twenty-four characters hold any 64-bit value with its sign, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr - buffer);
}

void AppendPdfNumber(QByteArray& out, double value, int decimals) {
  // NaN and infinities have no PDF form and become 0.
  if (!std::isfinite(value)) value = 0;
  // Positions are mostly whole pixels.
  if (value == std::trunc(value) && std::abs(value) < 1e15) {
    AppendPdfInteger(out, qint64(value));
    return;
  }
  // Readers take at most about 32767 for integers in old versions; positions stay far below.
  char buffer[64];
  // Fixed notation with `decimals` places, then trailing zeros and a bare point are cut. For
  // example, 12.5 with 2 decimals gives "12.50" and then "12.5", while 1.999 gives "2.00" and then
  // "2".
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  const char* end = r.ptr;
  if (std::find(static_cast<const char*>(buffer), end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // A small negative value rounds to "-0.00", which the trimming leaves as "-0"; it is written as
  // 0, so -0.001 with 2 decimals gives 0.
  if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
    out.append('0');
    return;
  }
  out.append(buffer, end - buffer);
}

namespace {

// Writes the byte as a literal string holds it, one or two bytes, and answers their end.
char* EscapeTo(char c, char* to) {
  // Parentheses and backslash would end or escape the literal string. CR and LF are escaped
  // because a reader turns an unescaped line end in a string into a single LF.
  switch (c) {
    case '(':
    case ')':
    case '\\':
      *to++ = '\\';
      *to++ = c;
      break;
    case '\r':
      *to++ = '\\';
      *to++ = 'r';
      break;
    case '\n':
      *to++ = '\\';
      *to++ = 'n';
      break;
    default:
      *to++ = c;
  }
  return to;
}

// The `count` bytes `byteAt` gives, escaped, appended a buffer at a time: a page has thousands
// of strings, and appending byte by byte costs more than the escaping.
template <class ByteAt>
void AppendEscaped(QByteArray& out, qsizetype count, ByteAt byteAt) {
  char buffer[256];
  char* at = buffer;
  for (qsizetype i = 0; i < count; ++i) {
    // Flushes when fewer than two bytes are left, the most one escaped byte takes.
    if (at + 2 > buffer + sizeof buffer) {
      out.append(buffer, at - buffer);
      at = buffer;
    }
    at = EscapeTo(byteAt(i), at);
  }
  out.append(buffer, at - buffer);
}

}  // namespace

void AppendPdfStringBytes(QByteArray& out, QByteArrayView bytes) {
  AppendEscaped(out, bytes.size(), [&](qsizetype i) { return bytes[i]; });
}

void AppendPdfString(QByteArray& out, const TCodePage& codePage, QStringView text) {
  AppendEscaped(out, text.size(), [&](qsizetype i) {
    const QChar c = text[i];
    // A lone surrogate half cannot be encoded, so characters beyond the basic plane are written as
    // '?'.
    return c.isSurrogate() ? '?' : codePage.Encode(c.unicode());
  });
}

bool CodePageHolds(const TCodePage& codePage, QStringView text) {
  for (const QChar c : text)
    if (c.isSurrogate() || (c != u'?' && codePage.Encode(c.unicode()) == '?')) return false;
  return true;
}

void AppendPdfHex16(QByteArray& out, quint32 value) {
  static const char digits[] = "0123456789ABCDEF";
  // Four uppercase hex digits of the low 16 bits, high digit first: 0x20AC gives 20AC.
  for (int shift : {12, 8, 4, 0}) out.append(digits[(value >> shift) & 0xF]);
}

QByteArray PdfTextString(const QString& text) {
  bool latin = true;
  for (const QChar c : text)
    if (c.unicode() > 0xFF || (c.unicode() >= 0x7F && c.unicode() < 0xA1)) latin = false;
  QByteArray out;
  if (latin) {
    out.append('(');
    AppendPdfStringBytes(out, text.toLatin1());
    out.append(')');
    return out;
  }
  // Otherwise the text is written as UTF-16BE with its byte order mark, in hex: "€" gives
  // <FEFF20AC>. Characters beyond the basic plane come out as their two surrogate units.
  out.append("<FEFF");
  static const char digits[] = "0123456789ABCDEF";
  for (const QChar c : text)
    for (int shift : {12, 8, 4, 0}) out.append(digits[(c.unicode() >> shift) & 0xF]);
  out.append('>');
  return out;
}

namespace {

QByteArray Deflate(QByteArrayView data, TLXRECompressionMethod method) {
  const int level = method == cmFastest ? 0 : method == cmNormal ? 1 : 6;
  QByteArray z;
  AppendDeflated(z, {data}, level);
  return z;
}

QByteArray AsciiHex(QByteArrayView data) {
  static const char digits[] = "0123456789ABCDEF";
  QByteArray out;
  // Two digits per byte, a CR LF after every 39 bytes (78 digits), and the closing '>'.
  out.reserve(data.size() * 2 + data.size() / 39 * 2 + 3);
  qsizetype onLine = 0;
  for (const char c : data) {
    const uchar b = uchar(c);
    out.append(digits[b >> 4]).append(digits[b & 0xF]);
    if (++onLine == 39) {
      out.append("\r\n", 2);
      onLine = 0;
    }
  }
  // The end-of-data marker that ASCIIHexDecode expects.
  out.append('>');
  return out;
}

}  // namespace

TPdfEncodedStream EncodePdfStream(QByteArrayView data, TLXRECompression compression,
                                  TLXRECompressionMethod method) {
  if (compression == seASCIIHex) return {"ASCIIHexDecode", AsciiHex(data)};
  return {"FlateDecode", Deflate(data, method)};
}

// ---------------------------------------------------------------------------------------------
// One font

namespace {

bool HasTrueTypeOutlines(const TFontFile& file) {
  return file.HasTable("glyf");
}

}  // namespace

// Flags start at 32, the PDF nonsymbolic flag. From the font file found for the face, 2 (serif), 1
// (fixed pitch) and 64 (italic) are added.
void TLXRPDFFont::FontParameters(const TFont& Font) {
  Name = Font.Name();
  Style = Font.Style();
  Flags = 32;
  // A face that cannot be found or read leaves File empty. WriteFonts then writes the font without
  // widths or a descriptor.
  try {
    File = TFontFile::ForFace(SubstituteFontFamily(Name), Style.Contains(fsBold),
                              Style.Contains(fsItalic));
  } catch (const Exception&) {
    File.reset();
  }
  IsTrueType = File && HasTrueTypeOutlines(*File);
  if (!File) return;
  const QString family = File->FamilyName();
  // Serif is judged from the family name alone: a family named "X Serif" counts, while one holding
  // both Serif and Sans does not.
  if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
      !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
    Flags += 2;
  if (File->IsFixedPitch()) Flags += 1;
  if (Style.Contains(fsItalic) || File->ItalicAngle() != 0) Flags += 64;
  // OS/2 fsType: bit 1 alone (restricted licence) forbids embedding.
  const QByteArray os2 = File->Table("OS/2");
  const int fsType = os2.size() >= 10
                         ? qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(os2.data()) + 8)
                         : 0;
  // Only the low four bits count. 0x0002 alone blocks embedding, while 0, 0x0004 and 0x0008 allow
  // it; a missing or short OS/2 table reads as 0.
  IsEmbeddable = (fsType & 0x000F) != 0x0002;
}

QString TLXRPDFFont::GetFontName() const {
  // The suffix keeps entries of one family in different character sets apart. Arial in charset 204
  // becomes "Helvetica-Russian", and an unlisted charset such as 222 gives "Helvetica-222".
  switch (CharSet) {
    case 0:
      return BaseFont;
    case 2:
      return BaseFont + QLatin1String("-Symbol");
    case 77:
      return BaseFont + QLatin1String("-MAC");
    case 161:
      return BaseFont + QLatin1String("-Greek");
    case 162:
      return BaseFont + QLatin1String("-Turkish");
    case 186:
      return BaseFont + QLatin1String("-Baltic");
    case 204:
      return BaseFont + QLatin1String("-Russian");
    case 238:
      return BaseFont + QLatin1String("-EastEurope");
    case 255:
      return BaseFont + QLatin1String("-OEM");
    default:
      return BaseFont + QLatin1Char('-') + QString::number(CharSet);
  }
}

bool TLXRPDFFont::IsStandardFont() const {
  const QString name = GetFontName();
  // The whole name, suffix included, must equal one of the five names, ignoring case.
  // "Helvetica-Bold", "Times-Roman" and "Courier-Russian" do not count.
  for (const char* standard : {"Helvetica", "Courier", "Times", "Symbol", "ZapfDingbats"})
    if (name.compare(QLatin1String(standard), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TLXRPDFFont::EncodingString() const {
  // Tested on the face name, not the mapped BaseFont, plus charset 2.
  if (Name.compare(QLatin1String("ZapfDingbats"), Qt::CaseInsensitive) == 0 ||
      Name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 || CharSet == 2)
    return QStringLiteral("StandardEncoding");
  if (CharSet == 77) return QStringLiteral("MacRomanEncoding");
  return QStringLiteral("WinAnsiEncoding");
}

const TCodePage& TLXRPDFFont::CodePage() const {
  return TCodePage::OfCharset(CharSet);
}

// ---------------------------------------------------------------------------------------------
// The table

TLXRPDFFonts::TLXRPDFFonts() = default;
TLXRPDFFonts::~TLXRPDFFonts() = default;

int TLXRPDFFonts::GetFontCharset(int CharSet, int AnsiCodePage) {
  // Only the default charset is resolved through the code page; an explicit charset stays. 1251
  // gives 204, which GetFontName marks "-Russian"; unlisted pages, 1252 among them, give 0.
  if (CharSet != DEFAULT_CHARSET) return CharSet;
  switch (AnsiCodePage) {
    case 874:
      return 222;
    case 932:
      return 128;
    case 936:
      return 134;
    case 950:
      return 136;
    case 1250:
      return 238;
    case 1251:
      return 204;
    case 1253:
      return 161;
    case 1254:
      return 162;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 1257:
      return 186;
    case 1258:
      return 163;
    default:
      return 0;
  }
}

QString TLXRPDFFonts::FontFamily(const TFont& Font, int CharSet) {
  // The four CJK charsets get fixed family names whatever the face.
  switch (CharSet) {
    case 128:
      return QStringLiteral("JapanFont");
    case 129:
      return QStringLiteral("KoreanFont");
    case 134:
      return QStringLiteral("ChineseSimplifiedFont");
    case 136:
      return QStringLiteral("ChineseTraditionalFont");
    default:
      break;
  }
  const QString face = Font.Name().toUpper();
  const bool bold = Font.Style().Contains(fsBold), italic = Font.Style().Contains(fsItalic);
  auto sansStyled = [&](const char* family) {
    QString s = QLatin1String(family);
    if (bold)
      s += italic ? QLatin1String("-BoldOblique") : QLatin1String("-Bold");
    else if (italic)
      s += QLatin1String("-Oblique");
    return s;
  };
  // The checks run in order, and a later match overrides an earlier one, so a face holding both
  // COURIER and SYMBOL maps to Symbol. A face matching none stays Times-Roman, and "Courier New"
  // bold italic gives "Courier-BoldOblique".
  QString result = QStringLiteral("Times-Roman");
  if (face.contains(QLatin1String("ARIAL")) || face.contains(QLatin1String("MS SANS SERIF")))
    result = sansStyled("Helvetica");
  if (face.contains(QLatin1String("COURIER"))) result = sansStyled("Courier");
  if (face.contains(QLatin1String("TIMES"))) {
    if (bold)
      result = italic ? QStringLiteral("Times-BoldItalic") : QStringLiteral("Times-Bold");
    else
      result = italic ? QStringLiteral("Times-Italic") : QStringLiteral("Times-Roman");
  }
  if (face.contains(QLatin1String("SYMBOL")))
    result = QStringLiteral("Symbol");
  else if (face.contains(QLatin1String("ZAPFDINGBATS")) ||
           face.contains(QLatin1String("WINGDINGS")))
    result = QStringLiteral("ZapfDingbats");
  return result;
}

int TLXRPDFFonts::GetItemByFont(const QString& BaseFont, int CharSet) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->BaseFont == BaseFont && FItems[i]->CharSet == CharSet) return int(i);
  return -1;
}

TLXRPDFFont* TLXRPDFFonts::GetFont(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

int TLXRPDFFonts::FontFromTable(TLXRExportToPDF& Writer, const TFont& Font, int AnsiCodePage) {
  const int charset = GetFontCharset(Font.Charset(), AnsiCodePage);
  const QString base = FontFamily(Font, charset);
  const int index = GetItemByFont(base, charset);
  // Entries are told apart by family name and charset only, so faces mapping to the same pair
  // share the parameters of the font that made the entry.
  if (index >= 0) return index;
  auto font = std::make_unique<TLXRPDFFont>();
  font->BaseFont = base;
  // The object number is taken at first use so content can refer to the font; the object itself is
  // written only by WriteFonts.
  font->RefIndex = Writer.GetNextRefIndex();
  font->CharSet = charset;
  font->FontParameters(Font);
  FItems.push_back(std::move(font));
  // The index becomes the font's resource name /F<index> in WriteFonts.
  return Count() - 1;
}

namespace {

struct TDifferences {
  int CharSet;
  const char* Entries;
};

#include "export/pdf_differences.inc"

// A null answer means the charset gets no Differences array.
const char* DifferencesOf(int CharSet) {
  for (const TDifferences& d : kDifferences)
    if (d.CharSet == CharSet) return d.Entries;
  return nullptr;
}

// Font units -> thousandths of the em.
int PerMille(const TFontFile& file, int units) {
  // Rounded thousandths: 1434 units of a 2048-unit em give 700.
  return int(std::lround(double(units) * 1000.0 / file.UnitsPerEm()));
}

// The descriptor's dictionary up to its program entry: name, box, flags and the design values.
void WriteDescriptorEntries(TLXRExportToPDF& Writer, const TFontFile& file,
                            const QByteArray& fontName, int flags) {
  Writer.WriteString("<< /Type /FontDescriptor ");
  Writer.WriteString("/FontName /" + fontName);
  QByteArray line = "/FontBBox [";
  for (int v : {file.XMin(), file.YMin(), file.XMax(), file.YMax()}) {
    line.append(' ');
    AppendPdfInteger(line, PerMille(file, v));
  }
  Writer.WriteString(line + " ] ");
  Writer.WriteString("/Flags " + QByteArray::number(flags));
  // StemV is estimated from the OS/2 weight class. 400 gives (400/65)^2 ≈ 37.9, rounded to 38,
  // plus 50 = 88; 700 gives 116 + 50 = 166.
  const double stem = file.WeightClass() / 65.0;
  Writer.WriteString("/StemV " + QByteArray::number(qint64(std::lround(stem * stem)) + 50));
  line = "/ItalicAngle ";
  AppendPdfNumber(line, file.ItalicAngle(), 2);
  Writer.WriteString(line);
  Writer.WriteString("/CapHeight " + QByteArray::number(PerMille(file, file.CapHeight())));
  Writer.WriteString("/Ascent " + QByteArray::number(PerMille(file, file.HheaAscender())));
  Writer.WriteString("/Descent " + QByteArray::number(PerMille(file, file.HheaDescender())));
  Writer.WriteString("/MaxWidth " + QByteArray::number(PerMille(file, file.AdvanceWidthMax())));
}

// A PostScript name as a PDF name may hold it: letters, digits, '-' and '_'.
QByteArray NameToken(const QString& name) {
  QByteArray out;
  for (const QChar c : name)
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
        c == u'-' || c == u'_')
      out.append(char(c.unicode()));
  // "Foo Bar,Bold" gives "FooBarBold". An empty result becomes "Font", and the name is cut to 100
  // bytes.
  return out.isEmpty() ? QByteArray("Font") : out.left(100);
}

}  // namespace

int TLXRPDFFonts::DifferencesCount(int CharSet) {
  const char* entries = DifferencesOf(CharSet);
  // One '/' starts each name, so the count of '/' is the number of entries.
  return entries ? int(QByteArrayView(entries).count('/')) : 0;
}

void TLXRPDFFonts::WriteFontDifferences(TLXRExportToPDF& Writer, const TLXRPDFFont& Font) {
  const char* entries = DifferencesOf(Font.CharSet);
  if (!entries) return;
  Writer.WriteString("/Differences [");
  // One "code /name" entry per line.
  QByteArrayView rest(entries);
  // The entries are "code /name" pairs split by single spaces, and every second space ends a pair.
  // For example, "128 /a 129 /b" gives the lines "128 /a" and "129 /b".
  while (!rest.isEmpty()) {
    const qsizetype code = rest.indexOf(' ');
    qsizetype end = rest.indexOf(' ', code + 1);
    if (end < 0) end = rest.size();
    Writer.WriteString(rest.first(end));
    rest = rest.sliced(std::min(end + 1, rest.size()));
  }
  Writer.WriteString("]");
}

int TLXRPDFUnicodeFont::Cid(char32_t CodePoint) {
  const int glyph = File->GlyphIndex(CodePoint);
  // Characters the font has no glyph for map to CID 0, the .notdef glyph.
  if (glyph == 0) return 0;
  // CIDs count from 1 in order of first use. SubsetTrueType puts glyph 0 first and these glyphs
  // next in this order, so CID k is new glyph k, as the Identity CIDToGIDMap needs. A second
  // character on the same glyph gets its CID, and ToUnicode keeps the first character.
  const auto [it, added] = FCidOfGlyph.emplace(glyph, int(FGlyphs.size()) + 1);
  if (added) {
    FGlyphs.push_back(glyph);
    FChars.push_back(CodePoint);
  }
  return it->second;
}

int TLXRPDFFonts::UnicodeFontFromTable(TLXRExportToPDF& Writer,
                                       const std::shared_ptr<const TFontFile>& File) {
  for (size_t i = 0; i < FUnicode.size(); ++i)
    if (FUnicode[i]->File == File) return int(i);
  auto font = std::make_unique<TLXRPDFUnicodeFont>();
  font->File = File;
  font->RefIndex = Writer.GetNextRefIndex();
  FUnicode.push_back(std::move(font));
  return UnicodeCount() - 1;
}

namespace {

// The character as the UTF-16 hexadecimal string of a ToUnicode entry.
void AppendUtf16Hex(QByteArray& out, char32_t c) {
  if (c > 0xFFFF) {
    // Beyond the basic plane as a surrogate pair: U+1F600 gives D83DDE00.
    AppendPdfHex16(out, QChar::highSurrogate(c));
    AppendPdfHex16(out, QChar::lowSurrogate(c));
  } else {
    AppendPdfHex16(out, c);
  }
}

QByteArray ToUnicodeCMap(const std::vector<char32_t>& chars) {
  QByteArray cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most a hundred entries a block.
  for (size_t from = 0; from < chars.size(); from += 100) {
    // 250 characters give blocks of 100, 100 and 50.
    const size_t to = std::min(chars.size(), from + 100);
    AppendPdfInteger(cmap, qint64(to - from));
    cmap.append(" beginbfchar\n");
    for (size_t k = from; k < to; ++k) {
      cmap.append('<');
      // Code k + 1 is the CID Cid gave chars[k].
      AppendPdfHex16(cmap, quint32(k + 1));
      cmap.append("> <");
      AppendUtf16Hex(cmap, chars[k]);
      cmap.append(">\n");
    }
    cmap.append("endbfchar\n");
  }
  cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  return cmap;
}

}  // namespace

void TLXRPDFFonts::WriteUnicodeFont(TLXRExportToPDF& Writer, const TLXRPDFUnicodeFont& Font) {
  const TFontFile& file = *Font.File;
  const TTrueTypeSubset subset = SubsetTrueType(file, Font.Glyphs());
  // The subset's tag comes from what it holds, so the same text gives the same name.
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(subset.Program);
  const QByteArray digest = hash.result();
  QByteArray name;
  // Six uppercase letters, from the first six digest bytes each taken modulo 26.
  for (int k = 0; k < 6; ++k) name.append(char('A' + uchar(digest[k]) % 26));
  name.append('+').append(NameToken(file.PostScriptName()));

  // Reserved before writing, because the Type0 dictionary refers to the CID font and the ToUnicode
  // stream written after it.
  const int cidFont = Writer.GetNextRefIndex(), descriptor = Writer.GetNextRefIndex(),
            program = Writer.GetNextRefIndex(), toUnicode = Writer.GetNextRefIndex();
  Writer.AddRef(Font.RefIndex);
  Writer.WriteString(QByteArray::number(Font.RefIndex) + " 0 obj");
  Writer.WriteString("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                     " /Encoding /Identity-H");
  Writer.WriteString("/DescendantFonts [" + QByteArray::number(cidFont) + " 0 R] /ToUnicode " +
                     QByteArray::number(toUnicode) + " 0 R >>");
  Writer.WriteString("endobj");

  Writer.AddRef(cidFont);
  Writer.WriteString(QByteArray::number(cidFont) + " 0 obj");
  Writer.WriteString("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name);
  Writer.WriteString("/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  Writer.WriteString("/FontDescriptor " + QByteArray::number(descriptor) + " 0 R");
  Writer.WriteString("/CIDToGIDMap /Identity");
  // /DW comes from glyph 0. /W lists widths from CID 1 on, one per entry of Glyphs(), in CID
  // order; components the subset adds have no CID and no width.
  QByteArray widths = "/DW " + QByteArray::number(PerMille(file, file.GlyphAdvance(0)));
  if (!Font.Glyphs().empty()) {
    widths.append(" /W [1 [");
    for (size_t k = 0; k < Font.Glyphs().size(); ++k) {
      AppendPdfInteger(widths, PerMille(file, file.GlyphAdvance(Font.Glyphs()[k])));
      widths.append(' ');
      // Flushes a line once it passes 80 bytes.
      if (widths.size() > 80) {
        Writer.WriteString(widths);
        widths.clear();
      }
    }
    widths.append("]]");
  }
  Writer.WriteString(widths + " >>");
  Writer.WriteString("endobj");

  Writer.AddRef(descriptor);
  Writer.WriteString(QByteArray::number(descriptor) + " 0 obj");
  // Symbolic: the glyphs are reached by number, not by a standard character set.
  WriteDescriptorEntries(Writer, file, name, 4 | (file.IsFixedPitch() ? 1 : 0));
  Writer.WriteString("/FontFile2 " + QByteArray::number(program) + " 0 R >>");
  Writer.WriteString("endobj");
  // /Length1 gives the program's size before stream encoding.
  Writer.WriteStreamObject(program, subset.Program,
                           "/Length1 " + QByteArray::number(subset.Program.size()) + ' ');
  Writer.WriteStreamObject(toUnicode, ToUnicodeCMap(Font.Chars()));
}

void TLXRPDFFonts::WriteFonts(TLXRExportToPDF& Writer) {
  // Unicode fonts come first, then the simple ones; each font takes more object numbers as it is
  // written.
  for (const auto& font : FUnicode) WriteUnicodeFont(Writer, *font);
  for (int i = 0; i < Count(); ++i) {
    const TLXRPDFFont& font = *FItems[size_t(i)];
    const bool standard = font.IsStandardFont();
    QByteArray line;
    Writer.AddRef(font.RefIndex);
    line.setNum(font.RefIndex);
    Writer.WriteString(line + " 0 obj");
    Writer.WriteString("<< /Type /Font ");
    line = "/Name /F";
    AppendPdfInteger(line, i);
    Writer.WriteString(line + ' ');
    Writer.WriteString("/BaseFont /" + font.BaseFont.toLatin1() + ' ');
    int encoding = 0;
    // A standard font names its encoding. Any other font refers to an encoding object written
    // right after the font object.
    if (standard) {
      Writer.WriteString("/Encoding /" + font.EncodingString().toLatin1() + ' ');
    } else {
      encoding = Writer.GetNextRefIndex();
      line = "/Encoding ";
      AppendPdfInteger(line, encoding);
      Writer.WriteString(line + " 0 R");
    }
    int descriptor = 0;
    const TFontFile* file = font.File.get();
    if (standard) {
      // The standard fonts every reader has: no widths, no descriptor.
      Writer.WriteString("/Subtype /Type1 >>");
    } else if (!font.IsTrueType || !file) {
      Writer.WriteString("/Subtype /TrueType >>");
    } else {
      Writer.WriteString("/Subtype /TrueType ");
      // The widths of the codes the code page gives characters, in thousandths of the em.
      const TCodePage& cp = font.CodePage();
      // Widths cover codes 32 to 255, decoded through the font's code page; a code the page leaves
      // undefined (U+FFFD) gets glyph 0's width.
      constexpr int first = 32, last = 255;
      Writer.WriteString("/FirstChar " + QByteArray::number(first));
      Writer.WriteString("/LastChar " + QByteArray::number(last));
      Writer.WriteString("/Widths [");
      QByteArray widths;
      for (int code = first; code <= last; ++code) {
        const QChar c = cp.Decode(uchar(code));
        const int glyph = c == QChar(0xFFFD) ? 0 : file->GlyphIndex(c.unicode());
        AppendPdfInteger(widths, PerMille(*file, file->GlyphAdvance(glyph)));
        widths.append(' ');
        if (widths.size() > 80) {
          Writer.WriteString(widths);
          widths.clear();
        }
      }
      Writer.WriteString(widths + ']');
      // A descriptor is made only for TrueType fonts with a file, so *file is set wherever
      // descriptor is nonzero below.
      descriptor = Writer.GetNextRefIndex();
      Writer.WriteString("/FontDescriptor " + QByteArray::number(descriptor) + " 0 R >>");
    }
    // Here the font object is closed and the encoding object opened. The endobj after this block
    // then closes the encoding, or the font itself for a standard font.
    if (!standard) {
      Writer.WriteString("endobj");
      Writer.AddRef(encoding);
      Writer.WriteString(QByteArray::number(encoding) + " 0 obj");
      Writer.WriteString("<</Type /Encoding ");
      Writer.WriteString("/BaseEncoding /" + font.EncodingString().toLatin1() + ' ');
      WriteFontDifferences(Writer, font);
      Writer.WriteString(">>");
    }
    Writer.WriteString("endobj");
    if (!descriptor) continue;

    int program = 0;
    Writer.AddRef(descriptor);
    Writer.WriteString(QByteArray::number(descriptor) + " 0 obj");
    WriteDescriptorEntries(Writer, *file, font.GetFontName().toLatin1(), font.Flags);
    // The whole font file, not a subset, is embedded, and only when the licence allows it and the
    // charset is not ANSI_CHARSET.
    if (font.IsEmbeddable && font.CharSet != ANSI_CHARSET) {
      program = Writer.GetNextRefIndex();
      Writer.WriteString("/FontFile2 " + QByteArray::number(program) + " 0 R");
    }
    Writer.WriteString(">>");
    Writer.WriteString("endobj");
    // The program stream follows the descriptor that refers to it.
    if (program)
      Writer.WriteStreamObject(program, file->Data(),
                               "/Length1 " + QByteArray::number(file->Data().size()) + ' ');
  }
}

}  // namespace lxr
