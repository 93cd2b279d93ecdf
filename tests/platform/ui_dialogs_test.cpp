/*
 * Tests the dialog layer: a scripted recorder that stands in for the Qt dialog service while it is
 * in scope, the unattended scope that answers without waiting, the nested screen cursor, the
 * turning of filter strings into Qt name filters, and the real Qt file, message, font and printer
 * set-up dialogs. Each real-dialog test queues a zero-delay timer before calling the service, so
 * the lambda runs inside that call's modal loop and finds the dialog as the active modal widget.
 * The printer tests install a two-printer backend before each test and reset the backends after
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/unattended.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Each kind of dialog is recorded with what the program asked, answered from its own script in
// order and then by the default; a recorder inside another hands the service back to it.
TEST(DialogRecorder, RecordsEveryKindAnswersItsScriptThenTheDefaultAndRestoresTheOuterOne) {
  // The test starts from the Qt service, so no recorder from an earlier test may still be
  // installed.
  ASSERT_NE(dynamic_cast<TQtDialogService*>(&Dialogs()), nullptr);
  TDialogRecorder outer;
  // With nothing scripted, the outer recorder answers No to a message box; this is checked once
  // the inner scope has ended.
  outer.DefaultButton = mrNo;
  {
    TDialogRecorder dialogs;
    EXPECT_EQ(&Dialogs(), &dialogs);
    // Yes goes to the message box and No to the first Confirm; the script is then used up, so the
    // second Confirm gets the default answer.
    dialogs.Buttons = {mrYes, mrNo};
    EXPECT_EQ(ShowMessageBox(nullptr, "Save?", "Report", mbiQuestion, mbbYesNoCancel), mrYes);
    EXPECT_FALSE(Dialogs().Confirm(nullptr, "Replace?", "Files")) << "No is not a yes";
    EXPECT_TRUE(Dialogs().Confirm(nullptr, "Again?", "Files")) << "the default OK is a yes";

    // std::nullopt scripts a cancelled dialog; the second OpenFileName finds the script empty and
    // gets the default, which is also a cancel.
    dialogs.FileNames = {QString("/tmp/a.pdf"), std::nullopt};
    QString name = "start";
    // The call's fields are, in order, parent, caption, filter, default extension and file name,
    // as read back from Calls[3] below.
    EXPECT_TRUE(Dialogs().SaveFileName({nullptr, "Save", "PDF|*.PDF", "PDF", "r.pdf"}, &name));
    EXPECT_EQ(name, "/tmp/a.pdf");
    EXPECT_FALSE(Dialogs().OpenFileName({nullptr, "Open", "", "", "x"}, &name));
    EXPECT_FALSE(Dialogs().OpenFileName({nullptr, "Open", "", "", "y"}, &name)) << "default";
    EXPECT_EQ(name, "/tmp/a.pdf") << "a cancelled dialog leaves the name";

    // Only one colour is scripted; the second ChooseColor finds the script empty and is cancelled,
    // so the colour stays red.
    dialogs.Colors = {clRed};
    TColor color = clBlue;
    EXPECT_TRUE(Dialogs().ChooseColor(nullptr, &color));
    EXPECT_EQ(color, clRed);
    EXPECT_FALSE(Dialogs().ChooseColor(nullptr, &color));
    EXPECT_EQ(color, clRed);

    TFont font;
    font.SetColor(clGreen);
    // A scripted font choice carries face, size and styles but no colour.
    dialogs.Fonts = {TFontChoice{"Serif", 14, TFontStyles{fsBold}}};
    EXPECT_TRUE(Dialogs().ChooseFont(nullptr, &font));
    EXPECT_EQ(font.Name(), "Serif");
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Style(), TFontStyles{fsBold});
    EXPECT_EQ(font.Color(), clGreen) << "the font dialog leaves the colour";

    // True confirms the first set-up; the second falls to the default, which does not confirm.
    dialogs.PrinterSetups = {true};
    EXPECT_TRUE(Dialogs().PrinterSetup(nullptr));
    EXPECT_FALSE(Dialogs().PrinterSetup(nullptr));

    // Eleven calls in order: box 0, confirms 1 and 2, save 3, opens 4 and 5, colours 6 and 7, font
    // 8, set-ups 9 and 10.
    ASSERT_EQ(dialogs.Calls.size(), 11);
    const TDialogCall& box = dialogs.Calls[0];
    EXPECT_EQ(box.Kind, dkMessageBox);
    EXPECT_EQ(box.Text, "Save?");
    EXPECT_EQ(box.Caption, "Report");
    EXPECT_EQ(box.Icon, mbiQuestion);
    EXPECT_EQ(box.Buttons, mbbYesNoCancel);
    EXPECT_EQ(dialogs.Calls[1].Kind, dkConfirm);
    EXPECT_EQ(dialogs.Calls[1].Text, "Replace?");
    const TDialogCall& save = dialogs.Calls[3];
    EXPECT_EQ(save.Kind, dkSaveFile);
    EXPECT_EQ(save.Caption, "Save");
    EXPECT_EQ(save.Filter, "PDF|*.PDF");
    EXPECT_EQ(save.DefaultExt, "PDF");
    EXPECT_EQ(save.FileName, "r.pdf");
    EXPECT_EQ(dialogs.CallsOf(dkOpenFile).size(), 2);
    // Index 6 is the first ChooseColor, and the recorder keeps the value passed in, from before
    // the scripted red replaced it.
    EXPECT_EQ(dialogs.Calls[6].Color, clBlue) << "the colour the dialog started at";
    EXPECT_EQ(dialogs.Calls[8].Font.Name, TFont().Name()) << "the font it started at";
    EXPECT_EQ(dialogs.CallsOf(dkPrinterSetup).size(), 2);
  }
  // Destroying the inner recorder puts the outer one back as the service.
  EXPECT_EQ(&Dialogs(), &outer);
  EXPECT_EQ(ShowMessageBox(nullptr, "x", "y"), mrNo);
  // Calls made inside the inner scope went only to the inner recorder, so the outer one saw just
  // this box.
  EXPECT_EQ(outer.Calls.size(), 1);
}

// The recorder's hook sees each call before it is answered, so a test acts at that moment.
TEST(DialogRecorder, TheHookSeesTheCallBeforeTheAnswer) {
  TDialogRecorder dialogs;
  QStringList seen;
  // The hook rewrites the script before the answer is picked, so each call gets the answer set for
  // its own text.
  dialogs.OnCall = [&](const TDialogCall& call) {
    seen << call.Text;
    dialogs.Buttons = {call.Text == "first" ? mrRetry : mrAbort};
  };
  EXPECT_EQ(ShowMessageBox(nullptr, "first", ""), mrRetry);
  EXPECT_EQ(ShowMessageBox(nullptr, "second", ""), mrAbort);
  EXPECT_EQ(seen, (QStringList{"first", "second"}));
}

// With nobody at the screen no dialog waits: forms are cancelled unshown, messages are said
// and answered with the box's escape button, the other dialogs are cancelled.
TEST(Unattended, NothingWaitsForAnAnswerAndTheServiceBeforeIsBackAfterwards) {
  // The outer recorder lets the test check that the unattended scope puts it back.
  TDialogRecorder outer;
  {
    QStringList said;
    // The callback collects each message that would have been said to the user.
    TUnattendedScope unattended([&said](const QString& message) { said << message; });
    TLXForm form;
    EXPECT_EQ(RunModal(&form), mrCancel);
    EXPECT_FALSE(form.isVisible());
    // Each button set is paired with the answer given by its escape button.
    const std::pair<TMsgBoxButtons, TModalResult> escapes[] = {{mbbOK, mrOk},
                                                               {mbbOKCancel, mrCancel},
                                                               {mbbYesNo, mrNo},
                                                               {mbbYesNoCancel, mrCancel},
                                                               {mbbRetryCancel, mrCancel},
                                                               {mbbAbortRetryIgnore, mrAbort}};
    for (const auto& [buttons, answer] : escapes)
      EXPECT_EQ(ShowMessageBox(nullptr, "Disk full", "Export", mbiError, buttons), answer);
    EXPECT_EQ(said.size(), 6);
    // A message with a caption is said as caption, colon, space, text.
    EXPECT_EQ(said[0], "Export: Disk full");
    EXPECT_FALSE(Dialogs().Confirm(nullptr, "Overwrite?", ""));
    // With an empty caption, only the text is said.
    EXPECT_EQ(said.last(), "Overwrite?");
    QString name = "kept";
    EXPECT_FALSE(Dialogs().SaveFileName({}, &name));
    TColor color = clRed;
    EXPECT_FALSE(Dialogs().ChooseColor(nullptr, &color));
    EXPECT_FALSE(Dialogs().PrinterSetup(nullptr));
    // A cancelled file dialog leaves the name as it was.
    EXPECT_EQ(name, "kept");
  }
  EXPECT_EQ(&Dialogs(), &outer);
  TLXForm form;
  // Outside the unattended scope, RunModal again takes its answer from the installed runner.
  TModalRunnerScope answer([](QDialog*) { return mrYes; });
  EXPECT_EQ(RunModal(&form), mrYes);
}

class ScreenCursorTest : public ::testing::Test {
 protected:
  // Pops any waits a failed test left behind, so the next test starts with no override cursor.
  void TearDown() override {
    while (ScreenCursorDepth() > 0) SetScreenCursor(crDefault);
  }
  // Gives the shape of the override cursor, or BitmapCursor when no override is set.
  static Qt::CursorShape Shown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::BitmapCursor;  // BitmapCursor: no override
  }
};

// Each non-default shape pushes one level and each crDefault pops one; the override goes only when
// the depth reaches zero.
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

// An inner shape replaces the one shown, and popping it brings back the outer shape.
TEST_F(ScreenCursorTest, InnerShapeShowsAndTheOuterComesBack) {
  SetScreenCursor(crHourGlass);
  SetScreenCursor(crCross);
  EXPECT_EQ(Shown(), Qt::CrossCursor);
  SetScreenCursor(crDefault);
  EXPECT_EQ(Shown(), Qt::WaitCursor);
}

// Each letter of the extension becomes a bracket holding both cases, a digit stays as it is, and
// *.* becomes * so that names without an extension also match.
TEST(FileDialogFilters, PatternsMatchEveryLetterCaseAndAllFilesMatchNamesWithoutExtension) {
  EXPECT_EQ(CaseInsensitivePattern("*.LRP"), "*.[lL][rR][pP]");
  EXPECT_EQ(CaseInsensitivePattern("*.tif"), "*.[tT][iI][fF]");
  EXPECT_EQ(CaseInsensitivePattern("*.*"), "*");
  EXPECT_EQ(CaseInsensitivePattern("*.7z"), "*.7[zZ]");
  // Each description|pattern pair becomes one filter, made of the description followed by the
  // converted patterns in parentheses.
  EXPECT_EQ(FileDialogNameFilters("LXReport generated (*.lrp)|*.LRP|All files (*.*)|*.*"),
            (QStringList{"LXReport generated (*.lrp) (*.[lL][rR][pP])", "All files (*.*) (*)"}));
  // Patterns joined by semicolons end up separated by spaces within one filter.
  EXPECT_EQ(FileDialogNameFilters("Pictures|*.BMP;*.emf"),
            (QStringList{"Pictures (*.[bB][mM][pP] *.[eE][mM][fF])"}));
  EXPECT_EQ(FileDialogNameFilters(""), QStringList());
  // Text with no | separator yields no filter.
  EXPECT_EQ(FileDialogNameFilters("odd entry without patterns"), QStringList());

  // The file system's own matcher, told to respect case, still finds every spelling.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // e.lrpx checks that the pattern does not match a longer extension, and README that * matches a
  // name with no extension.
  for (const char* name : {"a.lrp", "b.LRP", "c.Lrp", "d.pdf", "e.lrpx", "README"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QDir folder(dir.path());
  EXPECT_EQ(folder.entryList({CaseInsensitivePattern("*.LRP")}, QDir::Files | QDir::CaseSensitive,
                             QDir::Name),
            (QStringList{"a.lrp", "b.LRP", "c.Lrp"}));
  // * matches all six files, README included.
  EXPECT_EQ(folder.entryList({CaseInsensitivePattern("*.*")}, QDir::Files, QDir::Name).size(), 6);
}

TEST(RealFileDialog, OffersTheFiltersAddsTheDefaultExtensionAndLeavesTheNameWhenCancelled) {
  QString name;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList filters;
  QString suffix;
  // The timer fires once SaveFileName's modal loop is running, which is why the dialog is found as
  // the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    // The chosen name has no extension, so the result shows whether the default suffix is added.
    dialog->selectFile(dir.filePath("out"));
    static_cast<QDialog*>(dialog)->accept();  // through the public slot
  });
  TFileDialogCall call{nullptr, "Save", "PDF files|*.PDF|All files (*.*)|*.*", "PDF",
                       dir.filePath("first.pdf")};
  name.clear();
  EXPECT_TRUE(Dialogs().SaveFileName(call, &name));
  EXPECT_EQ(filters, (QStringList{"PDF files (*.[pP][dD][fF])", "All files (*.*) (*)"}));
  EXPECT_EQ(suffix, "PDF");
  EXPECT_EQ(QFileInfo(name).fileName(), "out.PDF") << "the default extension is added";

  // Rejecting cancels the dialog; the name set just below must stay unchanged.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      qobject_cast<QDialog*>(dialog)->reject();
  });
  name = QStringLiteral("kept");
  EXPECT_FALSE(Dialogs().SaveFileName(call, &name));
  EXPECT_EQ(name, "kept");
}

TEST(RealFileDialog, StartsInTheFolderOfARelativeNameAndRefusesAFileThatMayNotBeWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkdir("sub"));
  const QString readOnly = dir.filePath("sub/kept.lxr");
  {
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  // Owner and group may read but nobody may write, so saving over this file is refused.
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
  const QString previous = QDir::currentPath();
  // Relative names below resolve against the temporary folder; the previous folder is restored at
  // the end.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // A name relative to the current folder: the dialog opens its folder with it chosen.
  QString folder, name;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    folder = dialog->directory().absolutePath();
    static_cast<QDialog*>(dialog)->accept();
  });
  TFileDialogCall call{nullptr, "Save", "Templates|*.lxr", "lxr", "sub/new.lxr"};
  EXPECT_TRUE(Dialogs().SaveFileName(call, &name));
  EXPECT_EQ(folder, QFileInfo(dir.filePath("sub")).absoluteFilePath());
  EXPECT_EQ(name, QFileInfo(dir.filePath("sub/new.lxr")).absoluteFilePath());

  // A file that may not be written: said instead of the question whether to replace it, and
  // the dialog stays for another name.
  QString said;
  bool stayed = false;
  // When accept refuses the file, it opens the refusal box modally; the timer queued inside runs
  // within that box's loop, reads its text and clicks OK.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no message";
        return;
      }
      said = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    static_cast<QDialog*>(dialog)->accept();
    // After the box has closed, the file dialog must still be shown, waiting for another name.
    stayed = dialog->isVisible();
    // Rejecting then ends the dialog, so SaveFileName returns false.
    static_cast<QDialog*>(dialog)->reject();
  });
  call.FileName = QStringLiteral("sub/kept.lxr");
  EXPECT_FALSE(Dialogs().SaveFileName(call, &name));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(said, QStringLiteral("Existing file %1 is not writable")
                      .arg(QFileInfo(readOnly).absoluteFilePath()));
  QDir::setCurrent(previous);
}

// SaveTargetRefusal returns an empty string for a name that may be saved, and otherwise the
// message to show.
TEST(SaveTarget, OnlyAnExistingFileThatMayNotBeWrittenIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Creates an empty file, sets its permissions and returns its full path.
  const auto file = [&](const char* name, QFile::Permissions permissions) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(permissions);
    return f.fileName();
  };
  const struct {
    QString Name;
    bool Refused;
  } cases[] = {
      {dir.filePath("new.lxr"), false},
      {file("mine.lxr", QFile::ReadOwner | QFile::WriteOwner), false},
      {file("locked.lxr", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther), true},
      {dir.path(), false},
  };
  // A name that does not exist, a writable file of the owner's and a folder all pass; only the
  // read-only file is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    const QString refusal = SaveTargetRefusal(c.Name);
    EXPECT_EQ(refusal.isEmpty(), !c.Refused);
    if (c.Refused) {
      EXPECT_EQ(refusal, QStringLiteral("Existing file %1 is not writable").arg(c.Name));
    }
  }
}

// Runs Act on the modal dialog of class T once the event loop has shown it.
template <class T>
void WhenShown(std::function<void(T*)> Act) {
  // Act is captured by value because the lambda runs after WhenShown has returned. A dialog of the
  // wrong kind is closed, so the call under test returns instead of waiting.
  QTimer::singleShot(0, [Act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog of the expected kind";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    Act(dialog);
  });
}

// Confirm shows a Yes/No box; only Yes gives true.
TEST(RealDialogs, ConfirmAnswersYesOnlyForYes) {
  WhenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), "Replace the file?");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(Dialogs().Confirm(nullptr, "Replace the file?", "Save"));
  WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  EXPECT_FALSE(Dialogs().Confirm(nullptr, "Replace the file?", "Save"));
}

TEST(RealDialogs, TheFontDialogStartsAtTheFontAndGivesBackFaceSizeAndStyles) {
  // A face the machine has in bold italic, so that the dialog can offer every style asked for.
  QString face;
  // Takes the first family that has a Bold Italic style; on a machine without one, the assertion
  // below stops the test.
  for (const QString& family : QFontDatabase::families())
    if (face.isEmpty() && QFontDatabase::styles(family).contains("Bold Italic")) face = family;
  ASSERT_FALSE(face.isEmpty());
  TFont font;
  font.SetName(face);
  font.SetSize(11);
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(clMaroon);
  QFont started;
  QString chosenFamily;
  WhenShown<QFontDialog>([&](QFontDialog* dialog) {
    // Records the font the dialog opened with, which is checked below against size 11 and bold.
    started = dialog->currentFont();
    QFont f(started.family());  // a style name would win over the flags
    f.setPointSize(20);
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    dialog->setCurrentFont(f);
    // The family is read back from the dialog and compared with the name the service returns.
    chosenFamily = dialog->currentFont().family();
    dialog->accept();
  });
  ASSERT_TRUE(Dialogs().ChooseFont(nullptr, &font));
  EXPECT_EQ(started.pointSize(), 11);
  EXPECT_TRUE(started.bold());
  EXPECT_EQ(font.Name(), chosenFamily);
  EXPECT_EQ(font.Size(), 20);
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
  // The font dialog does not deal with colour, so maroon survives.
  EXPECT_EQ(font.Color(), clMaroon);

  WhenShown<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(Dialogs().ChooseFont(nullptr, &font));
  // A cancelled font dialog leaves the size chosen last time.
  EXPECT_EQ(font.Size(), 20);
}

// A backend with two printer names and First as the default; all else comes from
// TVirtualPrinterBackend.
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
    // Installs the two-printer backend as the only backend for the test.
    SetPrinterBackendsForTesting(std::move(backends));
  }
  // Restores the normal backends so later tests do not see the two printers.
  void TearDown() override { ResetPrinterBackends(); }

  // Runs the real dialog; Act fills it and answers whether to confirm.
  static bool Run(std::function<bool(QDialog*)> Act) {
    QTimer::singleShot(0, [Act] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "no printer set-up dialog";
        return;
      }
      // Act's answer decides whether the dialog is accepted or rejected.
      Act(dialog) ? dialog->accept() : dialog->reject();
    });
    return Dialogs().PrinterSetup(nullptr);
  }
};

TEST_F(PrinterSetupDialogTest, ConfirmedChoiceGoesToTheGlobalPrinterAndCancelLeavesIt) {
  // A printer chosen in a cancelled dialog must not reach the global printer.
  EXPECT_FALSE(Run([](QDialog* d) {
    d->findChild<QComboBox*>("cbPrinter")->setCurrentIndex(1);
    return false;
  }));
  EXPECT_EQ(Printer()->PrinterName(), "First");

  EXPECT_TRUE(Run([](QDialog* d) {
    // The dialog opens at the current printer, with A4 paper.
    EXPECT_EQ(d->findChild<QComboBox*>("cbPrinter")->currentText(), "First");
    EXPECT_EQ(d->findChild<QComboBox*>("cbPaper")->currentText(), "A4");
    d->findChild<QComboBox*>("cbPrinter")->setCurrentIndex(1);
    d->findChild<QComboBox*>("cbPaper")->setCurrentText("Letter");
    // The orientation buttons have no names here, so Landscape is found by its text.
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == "Landscape") r->setChecked(true);
    return true;
  }));
  EXPECT_EQ(Printer()->PrinterName(), "Second");
  EXPECT_EQ(Printer()->DeviceMode().dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  // In landscape the page is wider than it is high.
  EXPECT_GT(Printer()->PageWidth(), Printer()->PageHeight());
}

}  // namespace
}  // namespace lxr
