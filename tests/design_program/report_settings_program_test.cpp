// From the report settings dialog to the printed page: a template turned to A4 landscape with
// 20 mm margins in the dialog (driven through the modal seam), saved, and exported to PDF by the
// lxreport program. qpdf reads the page's media box and pdftotext where the first text stands.
// A custom paper size typed in tenths of a millimetre comes back as typed when the saved
// template is opened again, and is the PDF's page size as pdfinfo and qpdf read it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "designer/dialogs/report_settings_dialog.h"
#include "engine/report.h"
#include "platform/printing/printer.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The media boxes of a PDF's pages, as qpdf reads them.
QList<QRectF> MediaBoxes(const QString& pdf) {
  const QJsonObject json =
      QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), {"--json=2", pdf}).toUtf8()).object();
  const QJsonObject objects = json["qpdf"].toArray()[1].toObject();
  QList<QRectF> boxes;
  for (const QJsonValue page : json["pages"].toArray()) {
    const QString ref = page.toObject()["object"].toString();
    const QJsonArray box =
        objects["obj:" + ref].toObject()["value"].toObject()["/MediaBox"].toArray();
    if (box.size() == 4)
      boxes << QRectF(QPointF(box[0].toDouble(), box[1].toDouble()),
                      QPointF(box[2].toDouble(), box[3].toDouble()));
  }
  return boxes;
}

// The left edge (points) of the first word Text on the first page as pdftotext -bbox places it;
// -1 when it is not there.
double WordLeft(const QString& pdf, const QString& text) {
  const QString html =
      RunTool(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)"[^>]*>%1</word>)re").arg(text));
  const auto m = word.match(html);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST(ReportSettingsProgram, LandscapeA4WithMarginsSetInTheDialogIsWhatThePdfHas) {
  ASSERT_TRUE(HaveTools({"qpdf", "pdftotext"})) << "qpdf or poppler-utils are not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  // The program lays out on its built-in printer; so does the dialog here.
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  {
    TLXReport report(nullptr);
    report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"));
    ASSERT_LT(report.PrinterSetting()->PaperSizeWidth(),
              report.PrinterSetting()->PaperSizeHeight());
    int shown = 0;
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmReportSet*>(form);
      if (!f) return mrCancel;
      ++shown;
      f->cbPaperSize->setCurrentIndex(psA4);
      f->cbPaperSizeClick();
      f->rbOrientLandscape->click();
      f->cbMargins->click();
      for (QLineEdit* edit : {f->edMarginLeft, f->edMarginTop, f->edMarginRight, f->edMarginBottom})
        edit->setText(QStringLiteral("200"));
      return mrOk;
    });
    EXPECT_TRUE(EditReportSettings(report, 0));
    EXPECT_EQ(shown, 1);
    report.SaveReport(copy);
  }
  ResetPrinterBackends();

  const QString pdf = dir.filePath(QStringLiteral("orders.pdf"));
  const TRun run = Lxreport({"export", copy, "--db", QStringLiteral(LXR_DEMO_DB), "-o", pdf});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();

  const QList<QRectF> boxes = MediaBoxes(pdf);
  ASSERT_FALSE(boxes.isEmpty());
  for (const QRectF& box : boxes) {
    EXPECT_NEAR(box.width(), 842, 1);
    EXPECT_NEAR(box.height(), 595, 1);
  }
  // The title label stands at the band's left edge: 20 mm (56.7 pt) from the paper's.
  EXPECT_NEAR(WordLeft(pdf, QStringLiteral("Orders")), 56.7, 1.0);
}

TEST(ReportSettingsProgram, ACustomPaperSizeIsKeptAsTypedAndIsThePdfsPage) {
  ASSERT_TRUE(HaveTools({"qpdf", "pdfinfo"})) << "qpdf or poppler-utils are not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 150 x 200 mm are 425.20 x 566.93 points: a whole number of neither pixels nor points.
  const struct {
    const char* Width;
    const char* Height;
    bool Landscape;
    double PointsWide, PointsHigh;
  } cases[] = {{"1500", "2000", false, 425.197, 566.929},
               {"1500", "2000", true, 566.929, 425.197},
               {"1234", "987", false, 349.795, 279.780}};
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " " << c.Landscape);
    const QString file = dir.filePath(QStringLiteral("custom.lxr"));
    {
      TLXReport report(nullptr);
      report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"));
      TModalRunnerScope runner([&](QDialog* form) {
        auto* f = dynamic_cast<TfrmReportSet*>(form);
        if (!f) return mrCancel;
        (c.Landscape ? f->rbOrientLandscape : f->rbOrientPortrait)->click();
        f->edPageWidth->setText(QLatin1String(c.Width));
        f->edPageHeight->setText(QLatin1String(c.Height));
        return mrOk;
      });
      EXPECT_TRUE(EditReportSettings(report, 0));
      report.SaveReport(file);
    }
    {
      // Opened again, the dialog shows the size as it was typed.
      TLXReport report(nullptr);
      report.LoadReport(file);
      TModalRunnerScope runner([&](QDialog* form) {
        auto* f = dynamic_cast<TfrmReportSet*>(form);
        if (!f) return mrCancel;
        EXPECT_EQ(f->cbPaperSize->currentIndex(), int(psCustom));
        EXPECT_EQ(f->edPageWidth->text(), c.Width);
        EXPECT_EQ(f->edPageHeight->text(), c.Height);
        return mrCancel;
      });
      EXPECT_FALSE(EditReportSettings(report, 0));
    }

    const QString pdf = dir.filePath(QStringLiteral("custom.pdf"));
    const TRun run = Lxreport({"export", file, "--db", QStringLiteral(LXR_DEMO_DB), "-o", pdf});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // To within 0.05 mm (0.14 points) on every page.
    constexpr double kTolerance = 0.05 * 72 / 25.4;
    const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const auto m = size.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble(), c.PointsWide, kTolerance);
    EXPECT_NEAR(m.captured(2).toDouble(), c.PointsHigh, kTolerance);
    const QList<QRectF> boxes = MediaBoxes(pdf);
    ASSERT_FALSE(boxes.isEmpty());
    for (const QRectF& box : boxes) {
      EXPECT_NEAR(box.width(), c.PointsWide, kTolerance);
      EXPECT_NEAR(box.height(), c.PointsHigh, kTolerance);
    }
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {"--check", pdf}).contains("No syntax or stream"));
  }
  ResetPrinterBackends();
}

}  // namespace
}  // namespace lxr::test
