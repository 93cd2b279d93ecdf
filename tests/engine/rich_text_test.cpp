// Rich-text objects: where the content comes from (a file, a field's bytes or text), measuring
// with and without stretch, the text records a page receives, what prints when the content
// cannot be loaded, the designer's view, streaming, registration, and a whole page read back
// from a PDF.
#include "engine/rich_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/report.h"
#include "platform/core/filer.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/metafile_player.h"
#include "tests/engine/control_fixture.h"
#include "tests/engine/report_fixture.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

// Wraps a body in a minimal RTF header whose font table makes Arial font 0 and whose colour table
// puts red at index 1, so \cf1 in a body selects red.
QByteArray Rtf(const QByteArray& body) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}" +
         body + "}";
}

// 12-point Arial, the size of RTF without \fs.
int LineHeight() {
  // Every expected position and height below is built from this one line height of 12-point Arial,
  // requested as -16 pixels.
  return TFontMetrics::Get(QStringLiteral("Arial"), -16, {})->Height();
}

// A text record with the colour and styles of its font.
struct TRun {
  QString Text;
  int X = 0, Y = 0;
  bool Bold = false, Italic = false;
  TColor Color = 0;
  bool operator==(const TRun&) const = default;
};

// Lets gtest print a record readably, colour in hex, when a comparison fails.
void PrintTo(const TRun& r, std::ostream* os) {
  *os << "{\"" << r.Text.toStdString() << "\" " << r.X << "," << r.Y << (r.Bold ? " bold" : "")
      << (r.Italic ? " italic" : "") << " #" << std::hex << r.Color << std::dec << "}";
}

// Walks the metafile's records in order and keeps only wide-character text-out records. Each one's
// font and text colour come from the enumerator's running state at that record. A weight of 700 or
// more counts as bold.
std::vector<TRun> Runs(const TMetafile& metafile) {
  std::vector<TRun> out;
  TEmfEnumerator(metafile).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& e) {
    if (r.Type() == EMR_EXTTEXTOUTW) {
      const TEmrExtTextOut t = TEmrExtTextOut::Read(r.View);
      const TLogFontW& font = e.State().Font.Font;
      out.push_back({t.Text, t.Reference.x, t.Reference.y, font.Weight >= 700, font.Italic != 0,
                     e.State().TextColor});
    }
    // Returning true continues the walk through every record.
    return true;
  });
  return out;
}

QStringList Texts(const TMetafile& metafile) {
  QStringList out;
  for (const TRun& r : Runs(metafile)) out << r.Text;
  return out;
}

// The dataset has two rows. Row 1 holds RTF in the blob field and plain text in the string field,
// and row 2 the reverse, so tests can take either kind of content from either field. The rsPrepare
// state makes objects load content as in printing, unlike the design state tested further down.
class RichTexts : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Docs = std::make_unique<TMemDataSet>(nullptr);
    Docs->SetName(QStringLiteral("Docs"));
    Docs->AddField(QStringLiteral("Body"), ftBlob);
    Docs->AddField(QStringLiteral("Note"), ftString, 200);
    Docs->AppendRow({TField::BytesValue(Rtf("From {\\b the} blob")), QStringLiteral("Plain note")});
    Docs->AppendRow({TField::BytesValue("not rich text\r\nsecond line"),
                     QString::fromUtf8(Rtf("From {\\i the} field"))});
    Docs->Open();
    Manager->Datasets()->Add()->SetDataset(Docs.get());
    Report->State = rsPrepare;
  }
  void TearDown() override {
    Docs.reset();
    ControlFixture::TearDown();
  }
  // The QFile closes when it leaves scope, so the bytes are on disk before an object reads the
  // returned path.
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A frame width of 0 keeps borders out of measured heights. A width of 2 adds 4 pixels, one
  // border above and one below.
  TLXRichText* RichText(int width, int height, int frameWidth = 0) {
    auto* object = Add<TLXRichText>();
    object->SetBounds(0, 0, width, height);
    object->Frame()->SetWidth(frameWidth);
    return object;
  }
  // Draws the object at its bounds and answers what it returned.
  int Drawn(TLXRichText* object, TMetafile& m) {
    int result = 0;
    RecordInto(m, 600, 1000, [&](TCanvas& canvas) {
      TRect r = object->BoundsRect();
      result = object->Draw(canvas, r, 0, 0);
    });
    return result;
  }
  // Calls Draw with LXRMeasureOnly and checks that measuring put no text records on the canvas,
  // only a height.
  int Measured(TLXRichText* object, TRect r) {
    int result = 0;
    TMetafile m;
    RecordInto(m, 600, 1000,
               [&](TCanvas& canvas) { result = object->Draw(canvas, r, 0, LXRMeasureOnly); });
    EXPECT_TRUE(Texts(m).isEmpty());
    return result;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TMemDataSet> Docs;
};

TEST_F(RichTexts, StretchMeasuresTheWholeTextElseTheObjectsHeight) {
  QByteArray body;
  for (int i = 1; i <= 30; ++i) body += "Line " + QByteArray::number(i) + "\\par ";
  auto* object = RichText(300, 40, 2);
  object->SetFileName(File(QStringLiteral("lines.rtf"), Rtf(body)));
  EXPECT_TRUE(object->Stretch());
  // Thirty lines plus 4 pixels for the 2-pixel frame above and below. Without stretch the measure
  // is the object's 40 plus the same 4, giving 44.
  const int full = 30 * LineHeight() + 4;
  // However little room the rectangle offers: a stretched text is never cut.
  for (const TRect& r : {TRect{0, 0, 300, 40}, TRect{0, 0, 300, 2000}, TRect{0, 900, 300, 950}})
    EXPECT_EQ(Measured(object, r), full);
  object->SetStretch(false);
  EXPECT_EQ(Measured(object, {0, 0, 300, 2000}), 44);

  // Drawing shows what was measured: all of it with stretch, the lines that fit without.
  TMetafile all, cut;
  object->SetStretch(true);
  object->SetHeight(full);
  EXPECT_EQ(Drawn(object, all), full);
  EXPECT_EQ(Texts(all).size(), 30);
  EXPECT_EQ(Texts(all).back(), QStringLiteral("Line 30"));
  object->SetStretch(false);
  // The room inside the frame holds three and a half lines. The half line is not drawn, so only
  // the first three lines appear.
  object->SetHeight(4 + 3 * LineHeight() + LineHeight() / 2);
  Drawn(object, cut);
  EXPECT_EQ(Texts(cut), Texts(all).mid(0, 3));
}

// The five runs of the first paragraph and the centred second paragraph make six text records.
// Each run's X is the sum of the widths of the runs before it, each measured in its own font.
// Every first-line run has Y 0.
TEST_F(RichTexts, EachRunIsOneTextRecordInItsFont) {
  auto* object = RichText(400, 40);
  object->SetFileName(File(QStringLiteral("runs.rtf"),
                           Rtf("Hello {\\b bold} {\\i\\cf1 red} world\\par\\qc Second")));
  TMetafile m;
  Drawn(object, m);
  const std::vector<TRun> runs = Runs(m);
  ASSERT_EQ(runs.size(), 6u);
  const auto arial = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  const auto bold = TFontMetrics::Get(QStringLiteral("Arial"), -16, TFontStyles{fsBold});
  const auto italic = TFontMetrics::Get(QStringLiteral("Arial"), -16, TFontStyles{fsItalic});
  int x = 0;
  const struct {
    const char* text;
    bool bold, italic;
    TColor color;
    const TFontMetrics* metrics;
  } expected[] = {{"Hello ", false, false, clBlack, arial.get()},
                  {"bold", true, false, clBlack, bold.get()},
                  {" ", false, false, clBlack, arial.get()},
                  {"red", false, true, clRed, italic.get()},
                  {" world", false, false, clBlack, arial.get()}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(runs[i], (TRun{QLatin1String(expected[i].text), x, 0, expected[i].bold,
                             expected[i].italic, expected[i].color}));
    x += expected[i].metrics->TextWidth(QLatin1String(expected[i].text));
  }
  // The centred second paragraph, one line down.
  EXPECT_EQ(runs[5].Text, QStringLiteral("Second"));
  // Centring takes half the free width. For example, a 60-pixel word in 400 pixels starts at 170.
  EXPECT_EQ(runs[5].X, (400 - arial->TextWidth(QStringLiteral("Second"))) / 2);
  EXPECT_EQ(runs[5].Y, LineHeight());
}

TEST_F(RichTexts, APictureIsDrawnWhereItsRunStands) {
  auto* object = RichText(400, 40);
  object->SetBounds(10, 20, 400, 40);
  object->SetFileName(
      File(QStringLiteral("picture.rtf"),
           Rtf("ab{\\pict\\pngblip\\picwgoal450\\pichgoal300 " + Png(6, 4).toHex() + "}c")));
  TMetafile m;
  Drawn(object, m);
  const auto arial = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  // Picture goals are in twips, 15 per pixel at 96 pixels per inch, so 450 by 300 gives 30 by 20.
  // The picture starts after "ab", offset by the object's left edge at 10.
  const int x = 10 + arial->TextWidth(QStringLiteral("ab"));
  // 30 x 20 pixels standing on the baseline, which the picture pushes down to its height.
  EXPECT_EQ(PictureRects(m), (std::vector<TEmfRectL>{{x, 20, x + 30, 40}}));
  EXPECT_EQ(Texts(m), (QStringList{QStringLiteral("ab"), QStringLiteral("c")}));
}

// Rich or plain is decided by the content, not the field type. A blob holding plain text prints as
// plain lines split at its line break, and a string holding RTF prints as formatted runs.
TEST_F(RichTexts, AFieldGivesRichTextOrPlainText) {
  struct Case {
    int record;
    const char* expression;
    QStringList texts;
  };
  const Case cases[] = {
      {1, "Docs.Body", {QStringLiteral("From "), QStringLiteral("the"), QStringLiteral(" blob")}},
      {1, "Docs.Note", {QStringLiteral("Plain note")}},
      {2, "Docs.Body", {QStringLiteral("not rich text"), QStringLiteral("second line")}},
      {2, "Docs.Note", {QStringLiteral("From "), QStringLiteral("the"), QStringLiteral(" field")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 of record %2")
                     .arg(QLatin1String(c.expression))
                     .arg(c.record)
                     .toStdString());
    // Moves the dataset's current record, which the expression reads when the object draws.
    Docs->SetRecNo(c.record);
    auto* object = RichText(400, 40);
    object->SetExpression(QLatin1String(c.expression));
    TMetafile m;
    Drawn(object, m);
    EXPECT_EQ(Texts(m), c.texts);
  }
}

// Plain text is drawn in the object's own font and alignment. Right justification places the
// single run at the width minus its width in that font.
TEST_F(RichTexts, PlainTextTakesTheObjectsFontAndAlignment) {
  Docs->SetRecNo(1);
  auto* object = RichText(400, 40);
  object->SetExpression(QStringLiteral("Docs.Note"));
  object->Font()->SetName(QStringLiteral("Courier New"));
  object->Font()->SetSize(14);
  object->Font()->SetStyle(TFontStyles{fsBold});
  object->SetAlignment(taRightJustify);
  TMetafile m;
  Drawn(object, m);
  const std::vector<TRun> runs = Runs(m);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].Bold);
  EXPECT_EQ(runs[0].X,
            400 - TFontMetrics::Of(*object->Font())->TextWidth(QStringLiteral("Plain note")));
}

// Each source names content that cannot be loaded: a missing file, damaged RTF, an unknown dataset
// or an unknown field. After a failed load, drawing returns 0 and leaves an empty document.
// Measuring gives 0 with stretch and the object's 40 without it.
TEST_F(RichTexts, ContentThatCannotBeLoadedPrintsNothing) {
  const QString good = File(QStringLiteral("good.rtf"), Rtf("Earlier record"));
  const QString damaged = File(QStringLiteral("damaged.rtf"), "{\\rtf1 cut off {\\b here");
  const QString sources[][2] = {
      {Dir.filePath(QStringLiteral("missing.rtf")), QString()},
      {damaged, QString()},
      {QString(), QStringLiteral("Nowhere.Body")},
      {QString(), QStringLiteral("Docs.NoSuchField")},
  };
  for (const auto& [file, expression] : sources) {
    SCOPED_TRACE((file + expression).toStdString());
    auto* object = RichText(400, 40);
    object->SetFileName(good);
    TMetafile before;
    Drawn(object, before);
    ASSERT_EQ(Texts(before), QStringList{QStringLiteral("Earlier record")});
    // The next record names content that is not there: nothing of the earlier one stays.
    object->SetFileName(file);
    // File cases carry an empty expression and field cases an empty file, so each pass names
    // exactly one source.
    object->SetExpression(expression);
    TMetafile after;
    EXPECT_EQ(Drawn(object, after), 0);
    EXPECT_TRUE(Texts(after).isEmpty());
    EXPECT_TRUE(object->Document().isEmpty());
    EXPECT_EQ(Measured(object, object->BoundsRect()), 0);
    object->SetStretch(false);
    EXPECT_EQ(Measured(object, object->BoundsRect()), 40);
  }
}

// In the design state an expression alone shows the display name instead of field contents. Once a
// file is named, its text is shown even while designing.
TEST_F(RichTexts, TheDesignerShowsTheNameWithoutAFile) {
  Report->State = rsDesign;
  auto* object = RichText(200, 40);
  object->SetDisplayName(QStringLiteral("Letter"));
  object->SetExpression(QStringLiteral("Docs.Body"));
  TMetafile m;
  Drawn(object, m);
  EXPECT_EQ(Texts(m), QStringList{QStringLiteral("Letter")});
  object->SetFileName(File(QStringLiteral("letter.rtf"), Rtf("Dear reader")));
  TMetafile withFile;
  Drawn(object, withFile);
  EXPECT_EQ(Texts(withFile), QStringList{QStringLiteral("Dear reader")});
}

// Stretch starts True and is written in that state too. Reading the text into a fresh object and
// writing it again must reproduce the same text.
TEST_F(RichTexts, SettingsAreWrittenAndReadBack) {
  auto* object = Add<TLXRichText>();
  EXPECT_EQ(object->DisplayName(), QStringLiteral("RichText"));
  object->SetName(QStringLiteral("RichText1"));
  EXPECT_TRUE(ComponentToText(object).contains("Stretch = True"));
  object->SetStretch(false);
  object->SetFileName(QStringLiteral("letter.rtf"));
  object->SetExpression(QStringLiteral("Docs.Body"));
  const QByteArray text = ComponentToText(object);
  TLXRichText copy(nullptr);
  ReadComponentText(text, &copy);
  EXPECT_EQ(ComponentToText(&copy), text) << text.toStdString();
  EXPECT_FALSE(copy.Stretch());
  EXPECT_EQ(copy.FileName(), QStringLiteral("letter.rtf"));
  EXPECT_EQ(copy.Expression(), QStringLiteral("Docs.Body"));
}

// The rich text must be the last registered control, directly after the barcode, with the hint
// index and class lookup it was registered with.
TEST(RichTextClass, IsRegisteredAfterTheBarcode) {
  const std::vector<TLXRRegisterControl>* list = LXRControls();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->size(), 2u);
  EXPECT_EQ((*list)[list->size() - 2].ControlClassName, QStringLiteral("TLXBarCode"));
  EXPECT_EQ(list->back().ControlClassName, QStringLiteral("TLXRichText"));
  EXPECT_EQ(list->back().HintIndex, 1919);
  EXPECT_NE(GetClass(QStringLiteral("TLXRichText")), nullptr);
}

class RichTextInABand : public ReportFixture {};

// The band starts 30 high. Measured from 200 with 300 as the limit, only 100 pixels remain, yet
// the answer is the object's top of 5 plus twenty unframed lines.
TEST_F(RichTextInABand, AStretchingBandGrowsWithTheWholeText) {
  Report->DeleteAllBands();
  TLXRBand* detail = Band(btDetail, 30);
  detail->SetStretch(true);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("long.rtf"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  QByteArray body;
  for (int i = 1; i <= 20; ++i) body += "Row " + QByteArray::number(i) + "\\par ";
  out.write(Rtf(body));
  out.close();
  auto* object = Add<TLXRichText>(detail);
  object->SetBounds(10, 5, 300, 20);
  object->Frame()->SetWidth(0);
  object->SetFileName(file);
  OpenPage();
  // Far more than the 100 pixels left below 200: the band is told all it needs.
  EXPECT_EQ(detail->PrintBand(200, 300, LXRMeasureOnly), 5 + 20 * LineHeight());
}

// The page of the end-to-end check: headings, a centred italic paragraph, a character outside
// the code page, forty body lines in a stretched object, and the next object right below.
class RichTextPage : public RichTexts {
 protected:
  static constexpr int kWidth = 794, kHeight = 1123;  // A4 at 96 pixels per inch

  void SetUp() override {
    RichTexts::SetUp();
    QByteArray body =
        "\\pard\\b\\fs36 Chapter One\\par\\fs28 Opening Section\\b0\\fs24\\par"
        "\\pard\\qc\\i Centred italic words\\i0\\par\\pard Price \\u8364? forty\\par ";
    Expected =
        QStringList{QStringLiteral("Chapter"), QStringLiteral("One"),     QStringLiteral("Opening"),
                    QStringLiteral("Section"), QStringLiteral("Centred"), QStringLiteral("italic"),
                    QStringLiteral("words"),   QStringLiteral("Price"),   QStringLiteral("\u20AC"),
                    QStringLiteral("forty")};
    for (int i = 1; i <= 40; ++i) {
      body += "Body line" + QByteArray::number(i) + " text" + QByteArray::number(i) + "\\par ";
      Expected << QStringLiteral("Body") << QStringLiteral("line%1").arg(i)
               << QStringLiteral("text%1").arg(i);
    }
    Expected << QStringLiteral("NEXTOBJECT");
    auto* object = RichText(500, 20);
    object->SetFileName(File(QStringLiteral("page.rtf"), Rtf(body)));
    // As a stretching band prints it: measured in whatever room is left, then drawn in the
    // height measured, with the next object right below.
    RecordInto(Page, kWidth, kHeight, [&](TCanvas& canvas) {
      // The measuring rectangle is only 60 pixels high, yet stretch returns the full height. The
      // text is then drawn in exactly that height with NEXTOBJECT placed directly below, so the
      // word order shows whether the text ended where it was measured to end.
      TRect measure{40, 40, 540, 100};
      const int height = object->Draw(canvas, measure, 0, LXRMeasureOnly);
      TRect r{40, 40, 540, 40 + height};
      object->Draw(canvas, r, 0, 0);
      canvas.Font()->SetName(QStringLiteral("Arial"));
      canvas.Font()->SetSize(10);
      canvas.TextOut(40, 40 + height, QStringLiteral("NEXTOBJECT"));
    });
  }
  // The words of a PDF line by line, so the centred paragraph keeps its place.
  static QString WordsOf(const QString& pdf) {
    // With -layout, pdftotext keeps the page's line arrangement. Splitting at any whitespace and
    // rejoining with single spaces leaves a word sequence that compares with Expected whatever the
    // spacing.
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
  }

  TMetafile Page;
  QStringList Expected;
};

// A missing tool fails the test instead of skipping it. At 288 dots per inch, three times 96, the
// page is played into a rectangle three times its pixel size. The inner scope ends the painter and
// writer so the PDF is complete before pdftotext reads it.
TEST_F(RichTextPage, ThePlayerShowsEveryWordInOrder) {
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString pdf = Dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(288);
    QPainter painter(&writer);
    PlayMetafile(Page, painter, QRectF(0, 0, kWidth * 3, kHeight * 3));
  }
  EXPECT_EQ(WordsOf(pdf), Expected.join(u' '));
}

// The same page is saved as EMF and converted by LibreOffice, using a profile directory inside the
// temporary directory. The output PDF takes the input's base name.
TEST_F(RichTextPage, LibreOfficeShowsEveryWordInOrder) {
  if (!HaveTools({"soffice", "pdftotext"}))
    FAIL() << "LibreOffice or pdftotext is not installed";
  const QString emf = Dir.filePath(QStringLiteral("page.emf"));
  Page.SaveToFile(emf);
  ConvertToPdfWithLibreOffice({emf}, Dir.filePath(QStringLiteral("out")),
                              Dir.filePath(QStringLiteral("profile")));
  const QString pdf = Dir.filePath(QStringLiteral("out/page.pdf"));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(WordsOf(pdf), Expected.join(u' '));
}

}  // namespace
}  // namespace lxr::test
