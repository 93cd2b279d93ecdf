// The RTF reader (text, character and paragraph formats, Unicode and code-page characters,
// skipped destinations, tables, pictures, malformed input) and the rich-text layout (wrapping,
// runs, alignment, heights).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <numeric>

#include "platform/core/stream.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/richtext/rich_text_layout.h"
#include "platform/richtext/rtf_reader.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

// The document lives on the heap because QTextDocument is a QObject, which cannot be copied or
// moved out by value.
std::unique_ptr<QTextDocument> Read(const QByteArray& rtf) {
  auto doc = std::make_unique<QTextDocument>();
  ReadRtf(rtf, *doc);
  return doc;
}

// The text of the document, paragraphs separated by "|".
QString Paragraphs(const QTextDocument& doc) {
  // Empty blocks show up as empty fields, so "One||Two" has an empty middle paragraph.
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
  return out.join(u'|');
}

// The character format at the first occurrence of `word`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& word) {
  // Returns the first fragment containing word. A word split across two fragments is not found,
  // which adds a failure and returns a default format.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(word)) return it.fragment().charFormat();
  ADD_FAILURE() << "no fragment with " << word.toStdString();
  return {};
}

// Writes the image into an in-memory buffer in the named format, giving the file bytes that an RTF
// picture embeds.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A solid red PNG of w by h pixels, used as \pngblip data.
QByteArray Png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  return Encoded(image, "PNG");
}

// Records a w by h rectangle into a metafile and returns its saved bytes for \emfblip. The canvas
// is finished and destroyed in the inner block before the metafile is saved.
QByteArray Emf(int w, int h) {
  TMetafile metafile;
  {
    metafile.SetWidth(w);
    metafile.SetHeight(h);
    TMetafileCanvas canvas(&metafile, QStringLiteral("test"), QStringLiteral("picture"));
    canvas.Rectangle(0, 0, w, h);
    canvas.Finish();
  }
  TMemoryStream out;
  metafile.SaveToStream(out);
  return QByteArray(out.Memory(), qsizetype(out.Size()));
}

// Wraps body in a header with code page 1252 and three fonts: f0 Arial, f1 Times New Roman and f2
// Arial Cyr in charset 204 (Cyrillic). The colour table's entry 0 is empty (automatic), entry 1 is
// red and entry 2 is navy (0,0,128).
QByteArray Rtf(const QByteArray& body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
         "Times New Roman;}{\\f2\\fcharset204 Arial Cyr;}}"
         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}" +
         body + "}";
}

TEST(RtfReader, TextOfTheBody) {
  struct Case {
    const char* what;
    QByteArray body;
    QString expected;
  };
  const Case cases[] = {
      {"paragraphs", "One\\par Two\\par Three", QStringLiteral("One|Two|Three")},
      {"a last empty paragraph adds nothing", "One\\par", QStringLiteral("One")},
      {"an empty paragraph in between", "One\\par\\par Two", QStringLiteral("One||Two")},
      {"line break", "One\\line Two", QStringLiteral("One\u2028Two")},
      {"tab", "a\\tab b", QStringLiteral("a\tb")},
      {"escaped characters", "\\{a\\}\\\\", QStringLiteral("{a}\\")},
      {"special characters", "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~",
       QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0")},
      {"\\u with one fallback character", "caf\\u233?s", QStringLiteral("caf\u00E9s")},
      {"\\u negative", "\\u-3913?", QStringLiteral("\uF0B7")},
      {"\\uc2 skips two", "{\\uc2\\u8364 EU}x", QStringLiteral("\u20ACx")},
      {"\\uc0 skips none", "{\\uc0\\u8364 EU}", QStringLiteral("\u20ACEU")},
      {"\\uc2 counts \\'hh as one", "{\\uc2\\u8364\\'80\\'80x}", QStringLiteral("\u20ACx")},
      {"skipping ends with the group", "{\\uc3\\u8364 a}bc", QStringLiteral("\u20ACbc")},
      {"a surrogate pair", "\\u-10179?\\u-8704?", QStringLiteral("\U0001F600")},
      {"\\'hh in the document code page", "\\'80 \\'e9", QStringLiteral("\u20AC \u00E9")},
      {"\\'hh in the font's character set", "{\\f2 \\'c4\\'e0}", QStringLiteral("\u0414\u0430")},
      {"skipped destinations",
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header H}{\\footnote F}Body"
       "{\\*\\unknown junk}{\\*\\generator x;}",
       QStringLiteral("Body")},
      {"a field shows its result", "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}",
       QStringLiteral("link")},
      {"hidden text", "a{\\v hidden}b", QStringLiteral("ab")},
      {"list fallback text is shown", "{\\listtext \\'b7\\tab}Item",
       QStringLiteral("\u00B7\tItem")},
      {"table rows as tab-separated lines",
       "\\trowd\\cellx1000\\cellx2000 A1\\cell A2\\cell\\row\\trowd\\cellx1000\\cellx2000 "
       "B1\\cell B2\\cell\\row After",
       QStringLiteral("A1\tA2|B1\tB2|After")},
      {"\\bin data outside a picture is skipped", "a\\bin3 {}\\b", QStringLiteral("ab")},
      {"CR and LF are not text", "a\r\nb", QStringLiteral("ab")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Paragraphs(*Read(Rtf(c.body))), c.expected);
  }
}

TEST(RtfReader, CharacterFormats) {
  const auto owned =
      Read(Rtf("plain {\\b bold} {\\i italic} {\\ul under}{\\ulnone gone} {\\strike struck} "
               "{\\f1\\fs36 big} {\\cf1 red} {\\cf2\\b\\i navy} {\\b\\plain reset} {\\b0 off}"));
  const QTextDocument& doc = *owned;
  struct Case {
    const char* word;
    QString family;
    double points;
    bool bold, italic, underline, strike;
    QColor color;  // invalid: automatic
  };
  const QString arial = QStringLiteral("Arial");
  const Case cases[] = {
      {"plain", arial, 12, false, false, false, false, {}},
      {"bold", arial, 12, true, false, false, false, {}},
      {"italic", arial, 12, false, true, false, false, {}},
      {"under", arial, 12, false, false, true, false, {}},
      {"gone", arial, 12, false, false, false, false, {}},
      {"struck", arial, 12, false, false, false, true, {}},
      {"big", QStringLiteral("Times New Roman"), 18, false, false, false, false, {}},
      {"red", arial, 12, false, false, false, false, QColor(255, 0, 0)},
      {"navy", arial, 12, true, true, false, false, QColor(0, 0, 128)},
      {"reset", arial, 12, false, false, false, false, {}},
      {"off", arial, 12, false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const QTextCharFormat f = FormatOf(doc, QLatin1String(c.word));
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family});
    EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points);
    // Bold is accepted as any weight at or above QFont::Bold, not one exact value.
    EXPECT_EQ(f.fontWeight() >= QFont::Bold, c.bold);
    EXPECT_EQ(f.fontItalic(), c.italic);
    EXPECT_EQ(f.fontUnderline(), c.underline);
    EXPECT_EQ(f.fontStrikeOut(), c.strike);
    // An automatic colour must leave the foreground property unset rather than store black.
    if (c.color.isValid())
      EXPECT_EQ(f.foreground().color(), c.color);
    else
      EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
  }
}

TEST(RtfReader, ParagraphFormats) {
  // Twips become pixels: 15 twips each.
  const auto owned =
      Read(Rtf("\\qc centred\\par\\pard\\qr right\\par\\pard\\qj justified\\par\\pard"
               "\\li300\\ri150\\fi-150\\sb60\\sa120 indented\\par\\pard\\sl-360 exact\\par"
               "\\pard\\sl480\\slmult1 double\\par\\pard\\tx1440\\tx720 tabs\\par\\pard plain"));
  const QTextDocument& doc = *owned;
  std::vector<QTextBlockFormat> f;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) f.push_back(b.blockFormat());
  // There are eight blocks, because the final "plain" forms one even without a closing \par.
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[0].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(f[1].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(f[2].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  EXPECT_DOUBLE_EQ(f[3].leftMargin(), 20);
  EXPECT_DOUBLE_EQ(f[3].rightMargin(), 10);
  EXPECT_DOUBLE_EQ(f[3].textIndent(), -10);
  EXPECT_DOUBLE_EQ(f[3].topMargin(), 4);
  EXPECT_DOUBLE_EQ(f[3].bottomMargin(), 8);
  EXPECT_EQ(f[4].lineHeightType(), QTextBlockFormat::FixedHeight);
  EXPECT_DOUBLE_EQ(f[4].lineHeight(), 24);
  EXPECT_EQ(f[5].lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_DOUBLE_EQ(f[5].lineHeight(), 200);
  ASSERT_EQ(f[6].tabPositions().size(), 2);
  EXPECT_DOUBLE_EQ(f[6].tabPositions()[0].position, 48);
  EXPECT_DOUBLE_EQ(f[6].tabPositions()[1].position, 96);
  // \pard resets everything.
  EXPECT_EQ(f[7].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_DOUBLE_EQ(f[7].leftMargin(), 0);
  EXPECT_TRUE(f[7].tabPositions().isEmpty());
}

// Each picture becomes one U+FFFC character whose image format holds the shown size. RtfPicture
// finds the decoded graphic by image name and reports its own width. Goal sizes are in twips, so
// 600 by 300 gives 40 by 20. \picscalex50 and \picscaley200 turn 12 by 8 into 6 by 16.
TEST(RtfReader, PicturesOfEachKindBecomeImagesOfTheirGoalSize) {
  QImage photo(30, 20, QImage::Format_RGB32);
  photo.fill(Qt::blue);
  struct Case {
    const char* what;
    const char* kind;
    QByteArray data;
    QByteArray size;  // control words of the size
    int width, height, naturalWidth;
    bool binary;
  };
  const Case cases[] = {
      {"PNG at natural size", "\\pngblip", Png(12, 8), "", 12, 8, 12, false},
      {"PNG at goal size", "\\pngblip", Png(12, 8), "\\picwgoal600\\pichgoal300", 40, 20, 12,
       false},
      {"PNG scaled", "\\pngblip", Png(12, 8), "\\picscalex50\\picscaley200", 6, 16, 12, false},
      {"JPEG", "\\jpegblip", Encoded(photo, "JPEG"), "", 30, 20, 30, false},
      {"EMF", "\\emfblip", Emf(50, 25), "", 50, 25, 50, false},
      {"PNG as \\bin", "\\pngblip", Png(12, 8), "", 12, 8, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text cases hex-encode the data. The binary case announces the byte count with \bin, then
    // one space and the raw bytes.
    const QByteArray data =
        c.binary ? "\\bin" + QByteArray::number(c.data.size()) + " " + c.data : c.data.toHex();
    const auto owned =
        Read(Rtf("before{\\pict" + QByteArray(c.kind) + c.size + " " + data + "}after"));
    const QTextDocument& doc = *owned;
    EXPECT_EQ(Paragraphs(doc), QStringLiteral("before\uFFFCafter"));
    const QTextCharFormat f = FormatOf(doc, QStringLiteral("\uFFFC"));
    ASSERT_TRUE(f.isImageFormat());
    const QTextImageFormat image = f.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), c.width);
    EXPECT_DOUBLE_EQ(image.height(), c.height);
    const std::shared_ptr<const TGraphic> graphic = RtfPicture(doc, image.name());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Width(), c.naturalWidth);
  }
}

// A truncated PNG, PNG bytes under \jpegblip, a \wmetafile8 picture, the \nonshppict fallback and
// a picture in hidden text all give no object character. Only the \shppict copy in body 3 shows,
// and the a and b around each body always survive.
TEST(RtfReader, PicturesThatCannotBeShownAreLeftOut) {
  QByteArray damaged = Png(12, 8);
  damaged.truncate(30);
  const QByteArray bodies[] = {
      "{\\pict\\pngblip " + damaged.toHex() + "}",
      // The data is not what the kind says.
      "{\\pict\\jpegblip " + Png(4, 4).toHex() + "}",
      // Kinds we do not draw, and the fallback picture beside the one shown.
      "{\\pict\\wmetafile8 0100090000}",
      "{\\*\\shppict{\\pict\\pngblip " + Png(4, 4).toHex() + "}}{\\nonshppict{\\pict\\pngblip " +
          Png(4, 4).toHex() + "}}",
      // Hidden text.
      "{\\v{\\pict\\pngblip " + Png(4, 4).toHex() + "}}",
  };
  // Expected object characters for each body, index for index.
  const int images[] = {0, 0, 0, 1, 0};
  for (size_t i = 0; i < std::size(bodies); ++i) {
    SCOPED_TRACE(i);
    const auto owned = Read(Rtf("a" + bodies[i] + "b"));
    const QTextDocument& doc = *owned;
    EXPECT_EQ(Paragraphs(doc).count(QChar(0xFFFC)), images[i]);
    EXPECT_EQ(Paragraphs(doc).remove(QChar(0xFFFC)), QStringLiteral("ab"));
  }
}

// Each case expects ERtfError with the byte offset of the fault. For example, "{\rtf1 " is 7
// bytes, so a bad \' is reported at 7, and \red300 starts at 17. The first group brace is depth 1
// and the 300 braces start at offset 6, so the brace at 6 + kRtfMaxGroupDepth - 1 is the first one
// too deep.
TEST(RtfReader, MalformedInputRaisesAnErrorWithItsOffset) {
  struct Case {
    const char* what;
    QByteArray rtf;
    qsizetype offset;
    const char* message;
    const char* field;  // the control word whose value is refused
  };
  const Case cases[] = {
      {"not RTF", "hello", 0, "does not begin", ""},
      {"unclosed group", "{\\rtf1 abc", 10, "ends inside a group", ""},
      {"backslash at the end", "{\\rtf1 abc\\", 10, "ends after a backslash", ""},
      {"short \\'", "{\\rtf1 \\'4", 7, "two hex digits", ""},
      {"bad \\'", "{\\rtf1 \\'zz}", 7, "two hex digits", ""},
      {"\\bin past the end", "{\\rtf1 \\bin99 ab}", 7, "\\bin announces 99 bytes", ""},
      {"long control word", "{\\rtf1 \\" + QByteArray(40, 'a') + "}", 7, "longer than", ""},
      {"long parameter", "{\\rtf1 \\fs12345678901}", 7, "more than 10 digits", ""},
      {"font size out of range", "{\\rtf1 \\fs99999 x}", 7, "out of range", "\\fs"},
      {"colour out of range", "{\\rtf1{\\colortbl;\\red300;}x}", 17, "out of range", "\\red"},
      {"deep nesting", "{\\rtf1" + QByteArray(300, '{'), 6 + kRtfMaxGroupDepth - 1, "nested deeper",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    // Earlier content is set so the test can expect the document emptied after a failed read,
    // whatever it held before.
    doc.setPlainText(QStringLiteral("earlier"));
    try {
      ReadRtf(c.rtf, doc);
      ADD_FAILURE() << "no error";
    } catch (const ERtfError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
      EXPECT_EQ(e.Field(), QLatin1String(c.field));
    }
    EXPECT_TRUE(doc.isEmpty());
  }
}

// CRLF, CR and LF each end a line, and the trailing newline adds no empty paragraph. The given
// alignment reaches the last block.
TEST(RtfReader, PlainTextIsOneParagraphPerLine) {
  QTextDocument doc;
  ReadPlainText(QStringLiteral("one\r\ntwo\rthree\nfour\n"), doc, Qt::AlignRight);
  EXPECT_EQ(Paragraphs(doc), QStringLiteral("one|two|three|four"));
  EXPECT_EQ(doc.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

// ---- Layout ---------------------------------------------------------------------------------

class RichTextLayout : public ::testing::Test {
 protected:
  // Every layout gets this 10-point Font, but RTF runs carry their own 12-point size. Only plain
  // text, as PlainTextTakesTheGivenFont shows, takes this font.
  void SetUp() override {
    Font.SetName(QStringLiteral("Arial"));
    Font.SetSize(10);
  }
  // 12-point Arial, as RTF without \fs.
  static std::shared_ptr<const TFontMetrics> Arial12(TFontStyles style = {}) {
    // 12 points at 96 pixels per inch is 16 pixels, the size passed here.
    return TFontMetrics::Get(QStringLiteral("Arial"), -16, style);
  }
  TFont Font;
};

// One line is exactly the font height, and its baseline sits at the ascent, with no extra leading.
TEST_F(RichTextLayout, OneLineIsAsHighAsItsFont) {
  const auto owned = Read(Rtf("Hello"));
  const QTextDocument& doc = *owned;
  const TRichTextLayout layout(doc, 400, Font);
  ASSERT_EQ(layout.Lines().size(), 1u);
  EXPECT_EQ(layout.Height(), Arial12()->Height());
  ASSERT_EQ(layout.Lines()[0].Runs.size(), 1u);
  EXPECT_EQ(layout.Lines()[0].Runs[0].Text, QStringLiteral("Hello"));
  EXPECT_EQ(layout.Lines()[0].Baseline, Arial12()->Ascent());
}

// The width holds three words, three blanks, half a word and 10 pixels, so "ddd" moves to the
// second line. Runs split where the format changes: the bold bbb is its own run, between the plain
// runs before and after it.
TEST_F(RichTextLayout, RunsFollowTheFormatsAndLinesWrapAtBlanks) {
  const auto owned = Read(Rtf("aaa {\\b bbb} ccc ddd eee fff"));
  const QTextDocument& doc = *owned;
  const int space = Arial12()->CharWidth(' ');
  const int word = Arial12()->TextWidth(QStringLiteral("aaa"));
  // Room for three words and their blanks, not four.
  const int width = 3 * word + 3 * space + word / 2 + 10;
  const TRichTextLayout layout(doc, width, Font);
  ASSERT_EQ(layout.Lines().size(), 2u);
  const auto& first = layout.Lines()[0].Runs;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].Text, QStringLiteral("aaa "));
  EXPECT_EQ(first[1].Text, QStringLiteral("bbb"));
  EXPECT_EQ(first[2].Text, QStringLiteral(" ccc"));  // the trailing blank hangs
  EXPECT_EQ(first[1].X, first[0].X + first[0].Width);
  EXPECT_TRUE(layout.Styles()[size_t(first[1].Style)].Font->Style().Contains(fsBold));
  ASSERT_EQ(layout.Lines()[1].Runs.size(), 1u);
  EXPECT_EQ(layout.Lines()[1].Runs[0].Text, QStringLiteral("ddd eee fff"));
  EXPECT_EQ(layout.Lines()[1].Runs[0].X, 0);
  EXPECT_EQ(layout.Height(), 2 * Arial12()->Height());
  for (const TRichLine& line : layout.Lines())
    EXPECT_LE(line.Runs.back().X + line.Runs.back().Width, width);
}

// Twenty-six letters with no blank in 50 pixels must break between characters. Each line is a
// single run no wider than 50, and the pieces join back into the alphabet.
TEST_F(RichTextLayout, AWordWiderThanTheLineBreaksBetweenCharacters) {
  const auto owned = Read(Rtf("abcdefghijklmnopqrstuvwxyz"));
  const QTextDocument& doc = *owned;
  const TRichTextLayout layout(doc, 50, Font);
  ASSERT_GT(layout.Lines().size(), 2u);
  QString joined;
  for (const TRichLine& line : layout.Lines()) {
    ASSERT_EQ(line.Runs.size(), 1u);
    EXPECT_LE(line.Runs[0].Width, 50);
    joined += line.Runs[0].Text;
  }
  EXPECT_EQ(joined, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
}

TEST_F(RichTextLayout, AlignmentIndentsSpacingAndTabs) {
  const int w = Arial12()->TextWidth(QStringLiteral("word"));
  const int h = Arial12()->Height();
  const auto owned = Read(
      Rtf("\\qc word\\par\\pard\\qr word\\par\\pard\\li300\\fi150 word\\par\\pard\\sb150\\sa300 "
          "word\\par\\pard\\tx1500 a\\tab b\\tab c\\par\\pard\\sl-600 word"));
  const QTextDocument& doc = *owned;
  const TRichTextLayout layout(doc, 400, Font);
  const auto& lines = layout.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].Runs[0].X, (400 - w) / 2);
  EXPECT_EQ(lines[1].Runs[0].X, 400 - w);
  EXPECT_EQ(lines[2].Runs[0].X, 30);  // 20 + 10
  EXPECT_EQ(lines[3].Top, 3 * h + 10);
  EXPECT_EQ(lines[4].Top, 4 * h + 30);
  ASSERT_EQ(lines[4].Runs.size(), 3u);
  EXPECT_EQ(lines[4].Runs[1].X, 100);  // the stop at 1500 twips
  EXPECT_EQ(lines[4].Runs[2].X, 144);  // then every half inch
  EXPECT_EQ(lines[5].Height, 40);
  EXPECT_EQ(layout.Height(), 5 * h + 30 + 40);
}

// Every line but the last is stretched to end exactly at 150. A stretched run holds one Dx advance
// per character, summing to its width. The last line keeps natural spacing and has no Dx.
TEST_F(RichTextLayout, JustifiedLinesReachTheRightEdgeButTheLastOne) {
  const auto owned = Read(Rtf("\\qj one two {\\b three} four five six seven eight nine ten"));
  const QTextDocument& doc = *owned;
  const int width = 150;
  const TRichTextLayout layout(doc, width, Font);
  const auto& lines = layout.Lines();
  ASSERT_GE(lines.size(), 3u);
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const TRichRun& lastRun = lines[i].Runs.back();
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lastRun.X + lastRun.Width, width);
    } else {
      EXPECT_LT(lastRun.X + lastRun.Width, width);
      EXPECT_TRUE(lastRun.Dx.empty());
    }
    for (const TRichRun& run : lines[i].Runs) {
      // The advances drawn add up to the run's width, and runs follow one another.
      if (!run.Dx.empty()) {
        EXPECT_EQ(run.Dx.size(), size_t(run.Text.size()));
        EXPECT_EQ(std::accumulate(run.Dx.begin(), run.Dx.end(), 0), run.Width);
      }
      text += run.Text;
    }
    for (size_t r = 1; r < lines[i].Runs.size(); ++r)
      EXPECT_EQ(lines[i].Runs[r].X, lines[i].Runs[r - 1].X + lines[i].Runs[r - 1].Width);
    // A blank stands in for each line break, so simplified() can compare the whole sentence at
    // once.
    text += u' ';
  }
  EXPECT_EQ(text.simplified(), QStringLiteral("one two three four five six seven eight nine ten"));
}

// Plain text has no formats of its own, so all three lines, the empty one included, take the given
// italic font and its height.
TEST_F(RichTextLayout, PlainTextTakesTheGivenFont) {
  QTextDocument doc;
  ReadPlainText(QStringLiteral("first\n\nthird"), doc);
  Font.SetStyle(TFontStyles{fsItalic});
  const TRichTextLayout layout(doc, 400, Font);
  const auto metrics = TFontMetrics::Of(Font);
  EXPECT_EQ(layout.Lines().size(), 3u);
  EXPECT_EQ(layout.Height(), 3 * metrics->Height());
  EXPECT_EQ(*layout.Styles()[size_t(layout.Lines()[0].Runs[0].Style)].Font, Font);
}

// 900 by 750 twips is 60 by 50 pixels. The picture stands on the baseline, so the baseline drops
// to 50, below Arial's ascent, and the line height becomes 50 plus the font's descent.
TEST_F(RichTextLayout, APictureSitsOnTheBaselineAndRaisesTheLine) {
  const auto owned =
      Read(Rtf("x{\\pict\\pngblip\\picwgoal900\\pichgoal750 " + Png(6, 5).toHex() + "}y"));
  const QTextDocument& doc = *owned;
  const TRichTextLayout layout(doc, 400, Font);
  ASSERT_EQ(layout.Lines().size(), 1u);
  const TRichLine& line = layout.Lines()[0];
  ASSERT_EQ(line.Runs.size(), 3u);
  EXPECT_TRUE(line.Runs[1].Picture);
  EXPECT_EQ(line.Runs[1].Width, 60);
  EXPECT_EQ(line.Baseline, 50);
  EXPECT_EQ(layout.Height(), 50 + Arial12()->Descent());
}

// Draw takes an optional bottom edge and draws a line only if it ends at or above it. With top 20
// and line height h, a bottom of 20 + 2h keeps two lines and one pixel less keeps one. The texts
// are read back from the metafile's EXTTEXTOUTW records.
TEST_F(RichTextLayout, DrawingStopsAtTheLastLineThatFits) {
  const auto owned = Read(Rtf("one\\par two\\par three"));
  const QTextDocument& doc = *owned;
  const TRichTextLayout layout(doc, 400, Font);
  const int h = Arial12()->Height();
  auto drawn = [&](std::optional<int> bottom) {
    TMetafile m;
    m.SetWidth(400);
    m.SetHeight(400);
    TMetafileCanvas canvas(&m, QString(), QString());
    layout.Draw(canvas, 10, 20, bottom);
    canvas.Finish();
    QStringList texts;
    TEmfEnumerator(m).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
      if (r.Type() == EMR_EXTTEXTOUTW) texts << TEmrExtTextOut::Read(r.View).Text;
      return true;
    });
    return texts;
  };
  const QStringList all{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
  EXPECT_EQ(drawn(std::nullopt), all);
  EXPECT_EQ(drawn(20 + 2 * h), all.mid(0, 2));
  EXPECT_EQ(drawn(20 + 2 * h - 1), all.mid(0, 1));
}

}  // namespace
}  // namespace lxr::test
