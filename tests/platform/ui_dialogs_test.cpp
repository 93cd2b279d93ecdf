#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/printing/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

TEST(MessageBoxSeam, RecorderAnswersAndRecordsAndRestoresThePreviousHandler) {
  int outerCalls = 0;
  TMessageBoxHandler previous =
      SetMessageBoxHandlerForTesting([&](const TMessageBoxCall&) { return ++outerCalls, mrNo; });
  {
    TMessageBoxRecorder boxes(mrYes);
    EXPECT_EQ(ShowMessageBox(nullptr, "Save?", "Report", mbiQuestion, mbbYesNoCancel), mrYes);
    boxes.Answer = mrCancel;
    EXPECT_EQ(ShowMessageBox(nullptr, "Again?", "", mbiWarning, mbbOKCancel), mrCancel);
    ASSERT_EQ(boxes.Calls.size(), 2);
    EXPECT_EQ(boxes.Calls[0].Text, "Save?");
    EXPECT_EQ(boxes.Calls[0].Caption, "Report");
    EXPECT_EQ(boxes.Calls[0].Icon, mbiQuestion);
    EXPECT_EQ(boxes.Calls[0].Buttons, mbbYesNoCancel);
    EXPECT_EQ(boxes.Calls[1].Buttons, mbbOKCancel);
  }
  EXPECT_EQ(ShowMessageBox(nullptr, "x", "y"), mrNo) << "the handler before the recorder is back";
  EXPECT_EQ(outerCalls, 1);
  SetMessageBoxHandlerForTesting(std::move(previous));
}

class ScreenCursorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (ScreenCursorDepth() > 0) SetScreenCursor(crDefault);
  }
  static Qt::CursorShape Shown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::BitmapCursor;  // BitmapCursor: no override
  }
};

TEST_F(ScreenCursorTest, NestedWaitsRestoreOnlyWhenTheOutermostEnds) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetScreenCursor(crHourGlass);
  SetScreenCursor(crHourGlass);
  EXPECT_EQ(Shown(), Qt::WaitCursor);
  SetScreenCursor(crDefault);
  EXPECT_EQ(Shown(), Qt::WaitCursor) << "the outer wait still runs";
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  SetScreenCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ScreenCursor(), crDefault);
  SetScreenCursor(crDefault);
  EXPECT_EQ(ScreenCursorDepth(), 0) << "an unmatched default does nothing";
}

TEST_F(ScreenCursorTest, InnerShapeShowsAndTheOuterComesBack) {
  SetScreenCursor(crHourGlass);
  SetScreenCursor(crCross);
  EXPECT_EQ(Shown(), Qt::CrossCursor);
  SetScreenCursor(crDefault);
  EXPECT_EQ(Shown(), Qt::WaitCursor);
}

class CountingForm : public TLXForm {
 public:
  CountingForm() { Label = CreateControl<QLabel>(this, "lblText", 4, 5, 60, 13); }
  void FillStringsFromRes() override {
    ++Fills;
    Label->setText(QString("text %1").arg(LangShift));
  }
  QLabel* Label;
  int Fills = 0;
};

TEST(LXForm, LanguageShiftRefillsTheCaptionsAndControlsCarryTheirNames) {
  CountingForm form;
  form.SetLangShift(3);
  EXPECT_EQ(form.LangShift, 3);
  EXPECT_EQ(form.Fills, 1);
  EXPECT_EQ(form.Label->text(), "text 3");
  EXPECT_EQ(form.findChild<QLabel*>("lblText"), form.Label);
  EXPECT_EQ(form.Label->geometry(), QRect(4, 5, 60, 13));
  EXPECT_EQ(form.font().pixelSize(), 11);
}

// Without a handler the form runs its own loop: a button's modal result ends it, and Escape or
// the close box count as Cancel.
TEST(ShowModalSeam, TheRealLoopAnswersTheButtonsResultAndCancelForEscape) {
  TLXForm form;
  auto* retry = CreateControl<QPushButton>(&form, "btnRetry", 4, 4, 75, 25);
  SetModalResult(retry, mrRetry);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&form] {
    ADD_FAILURE() << "modal loop did not end";
    form.done(QDialog::Rejected);
  });
  watchdog.start(10000);

  QTimer::singleShot(0, retry, [retry] { retry->click(); });
  EXPECT_EQ(ShowModal(&form), mrRetry);
  EXPECT_FALSE(form.isVisible());
  QTimer::singleShot(0, &form, [&form] { form.reject(); });
  EXPECT_EQ(ShowModal(&form), mrCancel);
  QTimer::singleShot(0, &form, [&form] { form.close(); });
  EXPECT_EQ(ShowModal(&form), mrCancel);
}

TEST(ShowModalSeam, AScopeHandsTheFormToItsHandlerAndRestoresThePreviousOne) {
  TLXForm form;
  int outerCalls = 0;
  TShowModalHandler previous = SetShowModalHandlerForTesting([&](QDialog*) {
    ++outerCalls;
    return mrNo;
  });
  {
    QDialog* seen = nullptr;
    TShowModalScope scope([&](QDialog* f) {
      seen = f;
      return mrOk;
    });
    EXPECT_EQ(ShowModal(&form), mrOk);
    EXPECT_EQ(seen, &form);
    EXPECT_FALSE(form.isVisible()) << "the handler answers without showing";
  }
  EXPECT_EQ(ShowModal(&form), mrNo) << "the handler before the scope is back";
  EXPECT_EQ(outerCalls, 1);
  SetShowModalHandlerForTesting(std::move(previous));
}

TEST(SaveDialogFilters, PatternsMatchEveryLetterCaseAndAllFilesMatchNamesWithoutExtension) {
  EXPECT_EQ(CaseInsensitivePattern("*.LRP"), "*.[lL][rR][pP]");
  EXPECT_EQ(CaseInsensitivePattern("*.tif"), "*.[tT][iI][fF]");
  EXPECT_EQ(CaseInsensitivePattern("*.*"), "*");
  EXPECT_EQ(CaseInsensitivePattern("*.7z"), "*.7[zZ]");
  EXPECT_EQ(SaveDialogNameFilters("LXReport generated (*.lrp)|*.LRP|All files (*.*)|*.*"),
            (QStringList{"LXReport generated (*.lrp) (*.[lL][rR][pP])", "All files (*.*) (*)"}));
  EXPECT_EQ(SaveDialogNameFilters("Pictures|*.BMP;*.emf"),
            (QStringList{"Pictures (*.[bB][mM][pP] *.[eE][mM][fF])"}));
  EXPECT_EQ(SaveDialogNameFilters(""), QStringList());
  EXPECT_EQ(SaveDialogNameFilters("odd entry without patterns"), QStringList());

  // The file system's own matcher, told to respect case, still finds every spelling.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.lrp", "b.LRP", "c.Lrp", "d.pdf", "e.lrpx", "README"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QDir folder(dir.path());
  EXPECT_EQ(folder.entryList({CaseInsensitivePattern("*.LRP")}, QDir::Files | QDir::CaseSensitive,
                             QDir::Name),
            (QStringList{"a.lrp", "b.LRP", "c.Lrp"}));
  EXPECT_EQ(folder.entryList({CaseInsensitivePattern("*.*")}, QDir::Files, QDir::Name).size(), 6);
}

TEST(SaveDialogSeam, TheHandlerAnswersAndTheRealDialogOffersTheFiltersAndReturnsTheName) {
  TSaveDialogCall seen;
  TSaveDialogHandler previous =
      SetSaveDialogHandlerForTesting([&seen](const TSaveDialogCall& call, QString* name) {
        seen = call;
        *name = QStringLiteral("/tmp/chosen.pdf");
        return true;
      });
  QString name = QStringLiteral("start");
  EXPECT_TRUE(ShowSaveDialog({nullptr, "Title", "PDF|*.PDF", "PDF", "start.pdf"}, &name));
  EXPECT_EQ(name, "/tmp/chosen.pdf");
  EXPECT_EQ(seen.Title, "Title");
  EXPECT_EQ(seen.FileName, "start.pdf");
  SetSaveDialogHandlerForTesting(nullptr);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList filters;
  QString suffix;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    dialog->selectFile(dir.filePath("out"));
    static_cast<QDialog*>(dialog)->accept();  // through the public slot
  });
  TSaveDialogCall call{nullptr, "Save", "PDF files|*.PDF|All files (*.*)|*.*", "PDF",
                       dir.filePath("first.pdf")};
  name.clear();
  EXPECT_TRUE(ShowSaveDialog(call, &name));
  EXPECT_EQ(filters, (QStringList{"PDF files (*.[pP][dD][fF])", "All files (*.*) (*)"}));
  EXPECT_EQ(suffix, "PDF");
  EXPECT_EQ(QFileInfo(name).fileName(), "out.PDF") << "the default extension is added";

  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      qobject_cast<QDialog*>(dialog)->reject();
  });
  name = QStringLiteral("kept");
  EXPECT_FALSE(ShowSaveDialog(call, &name));
  EXPECT_EQ(name, "kept");
  SetSaveDialogHandlerForTesting(std::move(previous));
}

class TTwoPrinters : public TVirtualPrinterBackend {
 public:
  QStringList PrinterNames() override { return {"First", "Second"}; }
  QString DefaultPrinterName() override { return "First"; }
};

class PrinterSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::make_unique<TTwoPrinters>());
    SetPrinterBackendsForTesting(std::move(backends));
  }
  void TearDown() override { ResetPrinterBackends(); }

  // Runs the real dialog; Act fills it and answers whether to confirm.
  static bool Run(std::function<bool(QDialog*)> Act) {
    QTimer::singleShot(0, [Act] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "no printer set-up dialog";
        return;
      }
      Act(dialog) ? dialog->accept() : dialog->reject();
    });
    return ShowPrinterSetupDialog(nullptr);
  }
};

TEST_F(PrinterSetupDialogTest, ConfirmedChoiceGoesToTheGlobalPrinterAndCancelLeavesIt) {
  EXPECT_FALSE(Run([](QDialog* d) {
    d->findChild<QComboBox*>("cbPrinter")->setCurrentIndex(1);
    return false;
  }));
  EXPECT_EQ(Printer()->PrinterName(), "First");

  EXPECT_TRUE(Run([](QDialog* d) {
    EXPECT_EQ(d->findChild<QComboBox*>("cbPrinter")->currentText(), "First");
    EXPECT_EQ(d->findChild<QComboBox*>("cbPaper")->currentText(), "A4");
    d->findChild<QComboBox*>("cbPrinter")->setCurrentIndex(1);
    d->findChild<QComboBox*>("cbPaper")->setCurrentText("Letter");
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == "Landscape") r->setChecked(true);
    return true;
  }));
  EXPECT_EQ(Printer()->PrinterName(), "Second");
  EXPECT_EQ(Printer()->DeviceMode().dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  EXPECT_GT(Printer()->PageWidth(), Printer()->PageHeight());

  int calls = 0;
  TPrinterSetupHandler previous = SetPrinterSetupHandlerForTesting([&calls](QWidget*) {
    ++calls;
    return true;
  });
  EXPECT_TRUE(ShowPrinterSetupDialog(nullptr));
  EXPECT_EQ(calls, 1);
  SetPrinterSetupHandlerForTesting(std::move(previous));
}

}  // namespace
}  // namespace lxr
