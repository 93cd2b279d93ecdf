// The captions of the engine's forms in all nine languages, against the snapshot kept in
// tests/data/form_captions.txt: a change in how a form fills its captions must leave every text
// where it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTextStream>
#include <memory>

#include "engine/ui/about_box.h"
#include "engine/ui/parameter_dialog.h"
#include "engine/ui/preview_controls.h"
#include "engine/ui/preview_window.h"
#include "engine/ui/print_setup_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/printing/printer.h"

namespace lxr {
namespace {

// Backslashes are doubled before newlines become "\n". In the other order, the backslash written
// for a newline would be doubled too, and a real newline could not be told apart from a literal
// backslash-n.
QString Escaped(QString Text) {
  return Text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// One line per caption: "<shift> <form> <control>.<part> <text>", tab-separated. The printer
// list is the machine's, not a caption.
void Snapshot(int Shift, QWidget* Form, QStringList* Lines) {
  // Empty texts are skipped, so a control with no caption and no tip adds no line at all.
  auto add = [&](const QString& control, const char* part, const QString& text) {
    if (text.isEmpty()) return;
    *Lines << QStringLiteral("%1\t%2\t%3.%4\t%5")
                  .arg(Shift)
                  .arg(Form->objectName(), control, QLatin1String(part), Escaped(text));
  };
  add(Form->objectName(), "title", Form->windowTitle());
  // Lines follow the order findChildren returns, so the snapshot also fixes the order in which
  // each form creates its widgets.
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    // Nameless widgets and Qt's own qt_-prefixed children have no stable name and are left out.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == "cbPrinterName")
      continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(name, "text", button->text());
    if (auto* label = qobject_cast<QLabel*>(w)) add(name, "text", label->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(name, "title", group->title());
    // Each combo entry gets its own part, item0, item1 and so on, so a reordered list shows up as
    // changed lines.
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        add(name, QStringLiteral("item%1").arg(i).toLatin1().constData(), combo->itemText(i));
    add(name, "tip", w->toolTip());
  }
}

// Virtual printer backends let the print forms be built without real printers, and they are reset
// once every form is captured. The one ask-always parameter gives the parameter form a labelled
// field to snapshot. Fresh forms are built for each language shift.
QStringList Captions() {
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  TLXReport report(nullptr);
  TLXRParameter* p = report.Parameters()->Add();
  p->SetName(QStringLiteral("Region"));
  p->SetDisplayLabel(QStringLiteral("Region"));
  p->SetParameterMode(pmAskAlways);
  QStringList lines;
  for (int shift = 0; shift < LXRLanguageCount; ++shift) {
    TfrmPrintSetup print;
    print.SetLangShift(shift);
    Snapshot(shift, &print, &lines);
    TfrmPrintSetup exporting;
    exporting.SetFace(psfExport);
    exporting.SetExportFormats({{"Adobe Acrobat document", "PDF", "PDF files", QIcon()}});
    exporting.SetLangShift(shift);
    // The export face is renamed so its lines differ from the print face's, which shares the same
    // form class.
    exporting.setObjectName(QStringLiteral("frmPrintSetup.export"));
    Snapshot(shift, &exporting, &lines);
    TfrmLXRParameters parameters(*report.Parameters(), shift);
    Snapshot(shift, &parameters, &lines);
    TfrmLXRProcess progress;
    progress.SetLangShift(shift);
    Snapshot(shift, &progress, &lines);
    TfrmLXRAbout about;
    about.SetLangShift(shift);
    about.Fill(QStringLiteral("LXReport 1.0"), shift);
    Snapshot(shift, &about, &lines);
    TfrmLXRFind find;
    find.SetLangShift(shift);
    Snapshot(shift, &find, &lines);
    TfrmLXPreview preview;
    preview.SetLangShift(shift);
    Snapshot(shift, &preview, &lines);
  }
  ResetPrinterBackends();
  return lines;
}

TEST(FormCaptions, EveryFormShowsTheSameTextsInAllNineLanguages) {
  const QString golden = QStringLiteral(LXR_TEST_DATA_DIR "/form_captions.txt");
  const QStringList actual = Captions();
  QFile file(golden);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << golden.toStdString();
  const QStringList expected = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  // On a mismatch, the full actual list is written next to the test binary so it can replace the
  // snapshot. Only the first differing line is reported.
  if (actual == expected) return;
  const QString written = QCoreApplication::applicationDirPath() + "/form_captions.actual.txt";
  QFile out(written);
  if (out.open(QIODevice::WriteOnly | QIODevice::Text))
    out.write((actual.join('\n') + '\n').toUtf8());
  for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const QString a = i < actual.size() ? actual[i] : QString("<none>");
    const QString e = i < expected.size() ? expected[i] : QString("<none>");
    if (a != e) {
      ADD_FAILURE() << "line " << i + 1 << ": expected " << e.toStdString() << "\n  actual "
                    << a.toStdString() << "\n(all captions written to " << written.toStdString()
                    << ")";
      break;
    }
  }
}

}  // namespace
}  // namespace lxr
