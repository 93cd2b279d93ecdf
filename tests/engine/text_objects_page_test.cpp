// A page with a long wrapped text in a stretched object, read back by outside programs: every
// word measured is drawn, and every word drawn reaches the PDF.
#include <gtest/gtest.h>

#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/text_objects.h"
#include "platform/graphics/metafile_player.h"
#include "tests/engine/control_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

constexpr int kPageWidth = 794;  // A4 at 96 pixels per inch
constexpr int kPageHeight = 1123;

// Exactly 300 characters of distinct words.
QStringList Words() {
  QStringList words;
  for (int i = 1; i <= 37; ++i) words << QStringLiteral("word%1").arg(i, 3, 10, QChar(u'0'));
  words << QStringLiteral("last");
  return words;
}

class TextObjectPage : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    const QString text = Words().join(QChar(u' '));
    ASSERT_EQ(text.size(), 300);
    Report->State = rsPrepare;
    auto* object = Add<TLXRExpression>();
    object->SetBounds(40, 0, 180, 20);
    object->Font()->SetSize(9);
    object->Frame()->SetWidth(2);
    object->Frame()->SetFrameType(TLXFrameType{ftTop, ftBottom, ftLeft, ftRight});
    // The text prints in a highlight's larger font, which the measuring must use as well.
    TLXRHighLight* h = object->HighLights()->Add();
    h->SetExpression(QStringLiteral("1 = 1"));
    h->SetColor(clSilver);
    h->Font()->SetName(QStringLiteral("Times New Roman"));
    h->Font()->SetSize(12);
    h->Font()->SetStyle(TFontStyles{fsBold});
    object->SetCurValue(Variant(text));

    // As a stretching band prints it: measured down to the page's bottom, then drawn in the
    // height measured.
    RecordInto(page, kPageWidth, kPageHeight, [&](TCanvas& canvas) {
      TRect measure{40, 100, 220, kPageHeight - 40};
      const int height = object->Draw(canvas, measure, 0, LXRMeasureOnly);
      TRect r{40, 100, 220, 100 + height};
      object->Draw(canvas, r, 0, 0);
      // The next band starts right below.
      canvas.Font()->SetName(QStringLiteral("Arial"));
      canvas.Font()->SetSize(10);
      canvas.TextOut(40, 100 + height, QStringLiteral("NEXTBAND"));
    });
    emf = dir.filePath(QStringLiteral("page.emf"));
    page.SaveToFile(emf);
  }

  // Every word is there, and above the next band: none was cut off or ran past the object.
  void ExpectEveryWordAboveTheNextBand(const QString& pdf, const char* via) {
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression wordBox(
        QStringLiteral("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QMap<QString, double> middles;
    for (auto it = wordBox.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      middles.insert(m.captured(3), (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2);
    }
    ASSERT_TRUE(middles.contains(QStringLiteral("NEXTBAND"))) << via << html.toStdString();
    const double nextBand = middles.value(QStringLiteral("NEXTBAND"));
    for (const QString& word : Words()) {
      ASSERT_TRUE(middles.contains(word)) << via << ": " << word.toStdString();
      // Half a line of the next band's text: a line that ran on would sit on or below it.
      EXPECT_LT(middles.value(word), nextBand - 4) << via << ": " << word.toStdString();
    }
  }

  QTemporaryDir dir;
  TMetafile page;
  QString emf;
};

TEST_F(TextObjectPage, ThePlayerShowsEveryWord) {
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString pdf = dir.filePath(QStringLiteral("played.pdf"));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(288);
    QPainter painter(&writer);
    PlayMetafile(page, painter, QRectF(0, 0, kPageWidth * 3, kPageHeight * 3));
  }
  ExpectEveryWordAboveTheNextBand(pdf, "player");
}

TEST_F(TextObjectPage, LibreOfficeShowsEveryWord) {
  if (!HaveTools({"soffice", "pdftotext"}))
    FAIL() << "LibreOffice or pdftotext is not installed";
  ConvertToPdfWithLibreOffice({emf}, dir.filePath(QStringLiteral("out")),
                              dir.filePath(QStringLiteral("profile")));
  const QString pdf = dir.filePath(QStringLiteral("out/page.pdf"));
  ASSERT_TRUE(QFile::exists(pdf));
  ExpectEveryWordAboveTheNextBand(pdf, "LibreOffice");
}

}  // namespace
}  // namespace lxr::test
