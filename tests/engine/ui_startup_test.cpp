#include "engine/ui/ui_startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "engine/ui/preview_window.h"
#include "engine/ui/progress_dialog.h"
#include "engine/ui_seam.h"
#include "tests/engine/bar_pages_fixture.h"

namespace lxr {
namespace {

// Takes the installed user interface away for its lifetime, as in a program that never started
// the windows, and puts it back.
class TWithoutUserInterface {
 public:
  TWithoutUserInterface() : FSaved(SetUserInterface({})) {}
  ~TWithoutUserInterface() { SetUserInterface(std::move(FSaved)); }

 private:
  TLXRUserInterface FSaved;
};

// The test entry point started the engine with its windows.
TEST(UiStartup, TheWindowsStartUpInstallsTheDialogsAndANestedShutDownKeepsThem) {
  ASSERT_TRUE(HasUserInterface());
  { TEngineUiScope inner; }
  ASSERT_TRUE(CreateProgressDlg(0, "Caption", "Status", "Cancel", 0, 10, 0));
  EXPECT_NE(ProgressDlg(), nullptr) << "the progress functions reach the dialog";
  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_EQ(ProgressDlg(), nullptr);
}

// A program that shows a preview inside its own window without having started the windows:
// the report going away still takes the window's pointer to it away and closes it.
TEST(UiStartup, AnEmbeddedPreviewIsLetGoWithoutTheWindowsStarted) {
  TWithoutUserInterface none;
  auto report = std::make_unique<test::TBarPages>(std::vector<int>{2});
  report->Prepare();
  QWidget host;
  host.resize(640, 480);
  host.show();
  report->PreviewParentedControlPreparedReport(&host);
  QPointer<TfrmLXPreview> form(host.findChild<TfrmLXPreview*>());
  ASSERT_FALSE(form.isNull());
  ASSERT_EQ(form->Report(), report.get());
  report.reset();
  EXPECT_TRUE(form.isNull() || (form->Report() == nullptr && !form->isVisible()));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

}  // namespace
}  // namespace lxr
