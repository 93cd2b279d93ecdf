// Work not saved in the designer window: closing it, a new report, another template and the
// wizard ask "Save changes to NAME?" first and do what the answer says; Save starts at the
// report's own file and refuses a file that may not be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

QByteArray Contents(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UnsavedWork : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    // A template on disk with one label in its detail band, opened in a window.
    TLXReport source(nullptr);
    source.NewReport();
    TLXRBand* detail = source.GetBand(source.GetIndexBand(btDetail));
    TLXRControl* label = detail->Object(detail->AddElement(&TLXRLabel::StaticClass()));
    label->SetDisplayName(QStringLiteral("Customer"));
    source.SaveReport(File());
    Saved = Contents(File());
    Report = std::make_unique<TLXReport>(nullptr);
    Designer.SetReport(Report.get());
    Designer.Options()->SetCreateBackup(true);
    OpenWindow();
  }
  // A new window on the template as the file holds it.
  void OpenWindow() {
    Window.reset();
    Report->LoadReport(File());
    Window = std::make_unique<TfrmReportDesigner>(&Designer);
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(1000, 700);
    Window->show();
  }
  void TearDown() override {
    Window.reset();
    Designer.SetReport(nullptr);
    Report.reset();
    ResetPrinterBackends();
  }

  QString File() const { return Dir.filePath(QStringLiteral("orders.lxr")); }
  QString Backup() const { return Dir.filePath(QStringLiteral("orders.~lxr")); }
  TLXRControl* Label() const {
    TLXRBand* detail = Report->GetBand(Report->GetIndexBand(btDetail));
    return detail->Object(0);
  }
  // The label's caption changed, as its dialog or the inspector changes it.
  void ChangeCaption() { Label()->SetDisplayName(QStringLiteral("Client")); }
  QToolButton* Button(const char* Name) const {
    return Window->findChild<QToolButton*>(QLatin1String(Name));
  }

  QTemporaryDir Dir;
  QByteArray Saved;
  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
  std::unique_ptr<TfrmReportDesigner> Window;
};

TEST_F(UnsavedWork, ClosingAChangedReportAsksAndDoesWhatTheAnswerSays) {
  // How the window is closed: its close button, or its frame's close box (and Alt+F4).
  const std::function<void(TfrmReportDesigner&)> closers[] = {
      [](TfrmReportDesigner& w) { w.btnClose()->click(); },
      [](TfrmReportDesigner& w) { w.close(); }};
  const struct {
    const char* Name;
    TModalResult Answer;
    // The save dialog's answer after Yes: a name, or cancelled.
    std::optional<QString> SaveAs;
    bool Closes, Written;
  } cases[] = {
      {"no", mrNo, std::nullopt, true, false},
      {"yes", mrYes, QString(), true, true},
      {"yes, then the save dialog cancelled", mrYes, std::nullopt, false, false},
      {"cancel", mrCancel, std::nullopt, false, false},
  };
  for (const auto& closer : closers)
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      QFile::remove(Backup());
      OpenWindow();
      ChangeCaption();
      TDialogRecorder dialogs;
      dialogs.Buttons = {c.Answer};
      dialogs.FileNames = {c.SaveAs ? std::optional(File()) : std::nullopt};
      closer(*Window);
      ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
      const TDialogCall question = dialogs.CallsOf(dkMessageBox)[0];
      EXPECT_EQ(question.Text, "Save changes to orders.lxr?");
      EXPECT_EQ(question.Buttons, mbbYesNoCancel);
      EXPECT_EQ(question.Icon, mbiQuestion);
      EXPECT_EQ(Window->isVisible(), !c.Closes);
      if (c.Written) {
        EXPECT_NE(Contents(File()), Saved);
        EXPECT_EQ(Contents(Backup()), Saved) << "the replaced template is kept";
        // The file holds the change: read back, the label has its new caption.
        TLXReport again(nullptr);
        again.LoadReport(File());
        EXPECT_EQ(again.GetBand(again.GetIndexBand(btDetail))->Object(0)->DisplayName(), "Client");
        // The next case starts from the template as it was.
        QFile out(File());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Saved);
      } else {
        EXPECT_EQ(Contents(File()), Saved) << "the template is as it was";
        EXPECT_FALSE(QFile::exists(Backup()));
      }
    }
}

TEST_F(UnsavedWork, NothingChangedOrAllSavedClosesWithoutAQuestion) {
  TDialogRecorder dialogs;
  // Showing the report, selecting and rebuilding the page view change nothing of it.
  Label()->SetSelected(true);
  Window->ScrollBox()->ReCreateBands();
  EXPECT_FALSE(Window->Modified());
  // A change undone by hand is no change.
  ChangeCaption();
  EXPECT_TRUE(Window->Modified());
  Label()->SetDisplayName(QStringLiteral("Customer"));
  EXPECT_FALSE(Window->Modified());
  // Marked changed (as the edit roads may say) counts until the next save.
  Window->SetModified(true);
  EXPECT_TRUE(Window->Modified());
  dialogs.FileNames = {File()};
  Window->btnSaveToFile()->click();
  EXPECT_FALSE(Window->Modified());
  ChangeCaption();
  dialogs.FileNames = {File()};
  Window->btnSaveToFile()->click();
  EXPECT_FALSE(Window->Modified());
  Window->btnClose()->click();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox).isEmpty());
  // Nor does closing over a report that lives on with its changes (a form holds it).
  Window->show();
  ChangeCaption();
  Designer.ReportKeptOnClose = true;
  Window->btnClose()->click();
  Designer.ReportKeptOnClose = false;
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox).isEmpty());
  // Hiding the window, as a picture of it does, asks nothing either.
  Window->show();
  ChangeCaption();
  Label()->SetDisplayName(QStringLiteral("Other"));
  Window->hide();
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox).isEmpty());
}

TEST_F(UnsavedWork, ANewReportAndAnotherTemplateAskBeforeTheyReplaceChangedWork) {
  const QString other = Dir.filePath(QStringLiteral("other.lxr"));
  {
    TLXReport blank(nullptr);
    blank.NewReport();
    blank.SaveReport(other);
  }
  const struct {
    const char* Button;
    TModalResult Answer;
    bool Replaced;
  } cases[] = {
      {"btnNewReport", mrCancel, false},
      {"btnNewReport", mrNo, true},
      {"btnOpenReport", mrCancel, false},
      {"btnOpenReport", mrNo, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Button) + (c.Replaced ? " replaced" : " kept"));
    OpenWindow();
    ChangeCaption();
    TDialogRecorder dialogs;
    dialogs.Buttons = {c.Answer};
    dialogs.FileNames = {other};
    Button(c.Button)->click();
    ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
    EXPECT_EQ(dialogs.CallsOf(dkMessageBox)[0].Text, "Save changes to orders.lxr?");
    const int detail = Report->GetIndexBand(btDetail);
    const bool kept = detail >= 0 && Report->GetBand(detail)->Objects.Count() == 1 &&
                      Label()->DisplayName() == QLatin1String("Client");
    EXPECT_EQ(kept, !c.Replaced);
    // What replaced the work is as it was saved (or empty): closing asks nothing then.
    EXPECT_EQ(Window->Modified(), !c.Replaced);
    // Cancelled before the file dialog: no template was asked for.
    EXPECT_EQ(dialogs.CallsOf(dkOpenFile).size(),
              QLatin1String(c.Button) == QLatin1String("btnOpenReport") && c.Replaced ? 1 : 0);
  }
  EXPECT_EQ(Contents(File()), Saved);
}

TEST_F(UnsavedWork, SaveStartsAtTheReportsFileAndRefusesOneThatMayNotBeWritten) {
  ChangeCaption();
  TDialogRecorder dialogs;
  dialogs.FileNames = {std::nullopt};
  Window->btnSaveToFile()->click();
  ASSERT_EQ(dialogs.CallsOf(dkSaveFile).size(), 1);
  EXPECT_EQ(dialogs.CallsOf(dkSaveFile)[0].FileName, File());

  // A template the user may not write: said, and neither it nor a backup is written.
  ASSERT_TRUE(QFile::setPermissions(File(), QFile::ReadOwner | QFile::ReadGroup));
  dialogs.FileNames = {File()};
  Window->btnSaveToFile()->click();
  ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  EXPECT_EQ(dialogs.CallsOf(dkMessageBox)[0].Text,
            QStringLiteral("Existing file %1 is not writable").arg(File()));
  EXPECT_EQ(dialogs.CallsOf(dkMessageBox)[0].Icon, mbiError);
  EXPECT_EQ(Contents(File()), Saved);
  EXPECT_FALSE(QFile::exists(Backup()));
  EXPECT_TRUE(Window->Modified()) << "the work is still not saved";
  // Closing then: Yes tries the same save, which fails; the window stays with the work.
  dialogs.Buttons = {mrYes};
  dialogs.FileNames = {File()};
  Window->btnClose()->click();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(dialogs.CallsOf(dkMessageBox).size(), 3);
  EXPECT_EQ(Contents(File()), Saved);
  QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
}  // namespace lxr
