/*
 * Checks the one shared progress dialog across its lifetime. CreateProgressDlg builds a hidden
 * TfrmLXRProcess and disables every shown, enabled window; UpdateProgressDlg shows it without a
 * modal loop and sets the status and bar. ShowModalCallBack runs the work once inside the dialog's
 * modal loop, or runs it directly when there is no dialog. ProgressCanceled reports a cancel, and
 * DestroyProgressDlg frees the dialog and enables the same windows again. A create or destroy
 * called from inside running work reuses the running dialog and puts its earlier state back
 * afterwards. Each test relies on the fixture to leave no dialog behind.
 */
#include "engine/ui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A dialog left by an earlier test would change what every test here sees.
    ASSERT_EQ(ProgressDlg(), nullptr);
    // A broken modal loop fails the test instead of hanging the run.
    FWatchdog.setSingleShot(true);
    // Closes the active modal window and the dialog, so a stuck ShowModalCallBack returns and the
    // test reports a failure.
    QObject::connect(&FWatchdog, &QTimer::timeout, [] {
      ADD_FAILURE() << "modal loop did not end by itself";
      if (QWidget* modal = QApplication::activeModalWidget())
        static_cast<QDialog*>(modal)->done(QDialog::Rejected);
      if (ProgressDlg()) ProgressDlg()->done(QDialog::Rejected);
    });
    // Ten seconds; stopped in TearDown, so it can only fire during a test.
    FWatchdog.start(10000);
  }

  void TearDown() override {
    FWatchdog.stop();
    // Clears the creation hook first, so destroying cannot run a hook that throws.
    SetProgressDlgCreateHookForTesting({});
    // Frees any dialog a test left, so the next SetUp finds none.
    DestroyProgressDlg();
    EXPECT_EQ(ProgressDlg(), nullptr);
  }

  // A shown top-level window of the program.
  std::unique_ptr<QWidget> ShownWindow() {
    auto w = std::make_unique<QWidget>();
    w->resize(100, 50);
    // Shown, so that it counts among the windows that Create disables.
    w->show();
    return w;
  }

  // Defaults of 0 for min and max give a dialog with no bar.
  static bool Create(int langShift = 0, int min = 0, int max = 0, int position = 0) {
    return CreateProgressDlg(langShift, "Report", GetString(langShift, 2054),
                             GetString(langShift, 1104), min, max, position);
  }

  QTimer FWatchdog;
};

TEST_F(ProgressDialogTest, DisablesExactlyTheShownEnabledWindowsAndEnablesThemAgain) {
  auto a = ShownWindow(), b = ShownWindow();
  auto hidden = std::make_unique<QWidget>();
  auto alreadyDisabled = ShownWindow();
  alreadyDisabled->setEnabled(false);

  ASSERT_TRUE(Create());
  // Create returned true, so the shared dialog exists.
  TfrmLXRProcess* dlg = ProgressDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  // Never shown, so it is not disabled.
  EXPECT_TRUE(hidden->isEnabled());
  EXPECT_TRUE(dlg->isEnabled());
  // Create leaves the dialog hidden; the first update or the modal loop shows it.
  EXPECT_FALSE(dlg->isVisible()) << "made hidden; shown by the work";

  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_EQ(ProgressDlg(), nullptr);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_TRUE(b->isEnabled());
  EXPECT_FALSE(alreadyDisabled->isEnabled()) << "a window disabled by its owner stays so";
  // No dialog is left, so a second destroy answers false.
  EXPECT_FALSE(DestroyProgressDlg());
}

TEST_F(ProgressDialogTest, WindowClosedWhileTheDialogExistsIsNotTouched) {
  auto a = ShownWindow(), b = ShownWindow();
  ASSERT_TRUE(Create());
  // Deletes one of the disabled windows while the dialog exists. Destroying must then enable only
  // the window that is left.
  a.reset();
  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_TRUE(b->isEnabled());
}

TEST_F(ProgressDialogTest, LayoutNamesAndCaptions) {
  ASSERT_TRUE(Create(lnGerman));
  TfrmLXRProcess* dlg = ProgressDlg();
  // Fixed size, since minimum and maximum are equal.
  EXPECT_EQ(dlg->size(), QSize(442, 87));
  EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
  EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  struct {
    const char* Name;
    QRect Geometry;
  } const controls[] = {{"Bevel", {0, 0, 442, 87}},
                        {"Animate", {8, 4, 427, 45}},
                        {"lblStatus", {8, 56, 339, 13}},
                        {"ProgressBar", {10, 70, 337, 10}},
                        {"btnCancel", {355, 55, 75, 25}}};
  for (const auto& c : controls) {
    // Looked up by object name, so the names are part of what is checked.
    auto* w = dlg->findChild<QWidget*>(QLatin1String(c.Name));
    ASSERT_NE(w, nullptr) << c.Name;
    EXPECT_EQ(w->geometry(), c.Geometry) << c.Name;
  }
  EXPECT_EQ(dlg->Bevel->frameShadow(), QFrame::Raised);

  EXPECT_EQ(dlg->LangShift, int(lnGerman));
  EXPECT_EQ(dlg->windowTitle(), "Report");
  // The German status and button texts from the string table.
  EXPECT_EQ(dlg->lblStatus->text(), "Vorbereiten...");
  EXPECT_EQ(dlg->btnCancel->text(), "&Abbrechen");
  EXPECT_TRUE(dlg->Animate->Active());
  // The animation renders something, not an empty image.
  EXPECT_FALSE(dlg->Animate->grab().isNull());
}

TEST_F(ProgressDialogTest, BarShowsOnlyWhenMinOrMaxIsNotZero) {
  struct {
    int Min, Max, Position;
    bool Visible;
    int Value;
  } const cases[] = {
      {0, 0, 100, false, 0},  // single pass: no bar
      {0, 5, 100, true, 5},   // position past the end sticks to the end
      {0, 10, 3, true, 3},   {0, 10, -4, true, 0}, {-3, 0, -1, true, -1},
  };
  // Each Create replaces the dialog from the case before, so no destroy is needed between cases.
  for (const auto& c : cases) {
    ASSERT_TRUE(Create(0, c.Min, c.Max, c.Position));
    TfrmLXRProcess* dlg = ProgressDlg();
    EXPECT_EQ(dlg->ProgressBar->isVisibleTo(dlg), c.Visible) << c.Min << " " << c.Max;
    if (c.Visible) {
      // The position is clamped into the range: 100 in 0 to 5 gives 5, and -4 in 0 to 10 gives 0.
      EXPECT_EQ(dlg->ProgressBar->value(), c.Value) << c.Min << " " << c.Max;
    }
  }
  EXPECT_TRUE(DestroyProgressDlg());
}

TEST_F(ProgressDialogTest, UpdateWithoutDialogAnswersFalse) {
  // With no dialog, an update answers false and there is no cancel.
  EXPECT_FALSE(UpdateProgressDlg("Page 1", 1));
  EXPECT_FALSE(ProgressCanceled());
}

TEST_F(ProgressDialogTest, UpdateShowsTheDialogNonModallyWithStatusAndPosition) {
  ASSERT_TRUE(Create(0, 0, 10, 0));
  TfrmLXRProcess* dlg = ProgressDlg();
  ASSERT_TRUE(UpdateProgressDlg("Second pass: Page 4", 4));
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->isModal());
  // An update shows the dialog without running a modal loop.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dlg->lblStatus->text(), "Second pass: Page 4");
  EXPECT_EQ(dlg->ProgressBar->value(), 4);
}

TEST_F(ProgressDialogTest, CancelButtonCloseBoxAndEscapeAllCancel) {
  const std::function<void(TfrmLXRProcess*)> actions[] = {
      [](TfrmLXRProcess* d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); },
      [](TfrmLXRProcess* d) { d->close(); },
      [](TfrmLXRProcess* d) { QTest::keyClick(d, Qt::Key_Escape); },
  };
  int i = 0;
  // Each Create frees the dialog of the round before, and its cancel state with it.
  for (const auto& act : actions) {
    SCOPED_TRACE(i++);
    ASSERT_TRUE(Create());
    ASSERT_TRUE(UpdateProgressDlg("Page 1", 0));
    EXPECT_FALSE(ProgressCanceled());
    act(ProgressDlg());
    // Button, close box and Escape all set the cancel flag.
    EXPECT_TRUE(ProgressCanceled());
    // The work decides when to stop; the dialog stays until it is freed.
    EXPECT_TRUE(ProgressDlg()->isVisible());
  }
  ASSERT_TRUE(Create());
  // A fresh Create clears the cancel flag.
  EXPECT_FALSE(ProgressCanceled()) << "a new dialog starts uncancelled";
  EXPECT_TRUE(DestroyProgressDlg());
  // With no dialog, ProgressCanceled answers false.
  EXPECT_FALSE(ProgressCanceled());
}

TEST_F(ProgressDialogTest, WithoutDialogTheCallBackRunsDirectly) {
  int runs = 0;
  // With no dialog, the work runs straight away, outside any modal loop.
  ShowModalCallBack([&] {
    ++runs;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  });
  EXPECT_EQ(runs, 1);
}

TEST_F(ProgressDialogTest, CallBackRunsOnceInsideTheModalLoopEvenWhenActivatedAgain) {
  auto other = ShownWindow();
  ASSERT_TRUE(Create());
  TfrmLXRProcess* dlg = ProgressDlg();
  int runs = 0;
  // Runs inside the modal loop, with the dialog modal and the other window disabled.
  ShowModalCallBack([&] {
    ++runs;
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dlg);
    EXPECT_FALSE(other->isEnabled());
    EXPECT_TRUE(UpdateProgressDlg("Page 1", 0));
    EXPECT_EQ(dlg->lblStatus->text(), "Page 1");
    // The user switches to another program and back.
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(dlg, &deactivate);
    QCoreApplication::sendEvent(dlg, &activate);
    dlg->activateWindow();
    // Calls the activation handler directly as well, since that is where the work starts, to show
    // that it starts only once.
    dlg->FormActivate();
    QCoreApplication::processEvents();
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ProgressDlg(), dlg);
  // The loop ends and the dialog hides itself, but the dialog is only freed by DestroyProgressDlg.
  EXPECT_FALSE(dlg->isVisible()) << "closed itself after the work";
  EXPECT_FALSE(ProgressCanceled()) << "finished work is not cancelled work";
  // More activations after the loop do not run the work again.
  QEvent activate(QEvent::WindowActivate);
  // The dialog still exists after the loop, and activating it must not run the work again.
  QCoreApplication::sendEvent(dlg, &activate);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_TRUE(other->isEnabled());
}

// Eats the window activation, as when another program keeps the focus.
class ActivationEater : public QObject {
 public:
  // Returning true stops every WindowActivate event from reaching the dialog.
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowActivate; }
};

TEST_F(ProgressDialogTest, WorkStartsEvenWhenTheDialogIsNeverActivated) {
  ASSERT_TRUE(Create());
  ActivationEater eater;
  ProgressDlg()->installEventFilter(&eater);
  int runs = 0;
  // The work must start by another route, since the activation never arrives.
  ShowModalCallBack([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(ProgressDialogTest, CancelDuringTheWorkIsSeenByTheWorkAndTheLoopStillEnds) {
  ASSERT_TRUE(Create());
  bool seen = false;
  ShowModalCallBack([&] {
    // Stops as soon as ProgressCanceled turns true, so page 4 is never shown.
    for (int page = 1; page <= 100 && !ProgressCanceled(); ++page) {
      UpdateProgressDlg(QString("Page %1").arg(page), page);
      // A click during the work is handled while the work runs, and the cancel is seen at the next
      // check of the loop.
      if (page == 3) QTest::mouseClick(ProgressDlg()->btnCancel, Qt::LeftButton);
    }
    seen = ProgressCanceled();
  });
  EXPECT_TRUE(seen);
  // Page 3 was the last status shown before the cancel.
  EXPECT_EQ(ProgressDlg()->lblStatus->text(), "Page 3");
}

TEST_F(ProgressDialogTest, ModalLoopEndsAfterTheDialogWasShownByAnUpdate) {
  ASSERT_TRUE(Create());
  // The dialog is already shown, so the modal loop must still start, run the work and end.
  ASSERT_TRUE(UpdateProgressDlg("Page 1", 0));
  int runs = 0;
  ShowModalCallBack([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(ProgressDialogTest, ExceptionFromTheWorkComesOutWithNothingLeftBehind) {
  const std::function<void()> throwers[] = {
      [] { throw std::runtime_error("work failed"); },
      [] { throw 42; },
      [] {
        // Thrown by inner work sharing the running dialog.
        ASSERT_TRUE(CreateProgressDlg(0, "Inner", "", "", 0, 0, 0));
        // The inner call reuses the running dialog. Its exception must still pass out through both
        // loops.
        ShowModalCallBack([] { throw std::runtime_error("work failed"); });
      },
  };
  int i = 0;
  for (const auto& thrower : throwers) {
    SCOPED_TRACE(i++);
    auto a = ShownWindow(), b = ShownWindow();
    ASSERT_TRUE(Create());
    // A guarded pointer, so the check can tell that the dialog was deleted.
    QPointer<TfrmLXRProcess> dlg = ProgressDlg();
    bool caught = false;
    try {
      // The exception comes out of ShowModalCallBack, and the dialog is freed and every disabled
      // window enabled again before it arrives here.
      ShowModalCallBack(thrower);
    } catch (const std::runtime_error& e) {
      caught = true;
      EXPECT_STREQ(e.what(), "work failed");
    } catch (int n) {
      caught = true;
      EXPECT_EQ(n, 42);
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(ProgressDlg(), nullptr);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing is left to destroy.
    EXPECT_FALSE(DestroyProgressDlg());
  }
}

TEST_F(ProgressDialogTest, CreationFailureShowsTheErrorBoxAndTheWorkRunsWithoutDialog) {
  struct {
    int LangShift;
    QString Text;
  } const cases[] = {{lnEnglish, "Can't create a process dialog!"},
                     {lnGerman, GetString(lnGerman, 2050)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LangShift);
    auto a = ShownWindow();
    QPointer<TfrmLXRProcess> halfMade;
    // Throws while the dialog is being built, after the dialog object exists, to make a half-built
    // dialog.
    SetProgressDlgCreateHookForTesting([&](TfrmLXRProcess* d) {
      halfMade = d;
      throw EOutOfResources("no window");
    });
    // Records message boxes in place of showing them.
    TDialogRecorder boxes;
    EXPECT_FALSE(Create(c.LangShift));
    ASSERT_EQ(boxes.Calls.size(), 1);
    // The message is in the language the dialog was asked for.
    EXPECT_EQ(boxes.Calls[0].Text, c.Text);
    EXPECT_EQ(boxes.Calls[0].Icon, mbiError);
    EXPECT_EQ(boxes.Calls[0].Buttons, mbbOK);
    // The half-built dialog is deleted, not kept as the shared dialog.
    EXPECT_TRUE(halfMade.isNull()) << "the half-made dialog is freed";
    EXPECT_EQ(ProgressDlg(), nullptr);
    // Windows are not left disabled by a failed Create.
    EXPECT_TRUE(a->isEnabled());

    int runs = 0;
    // The work still runs, directly, with no dialog: updates answer false and there is no cancel.
    ShowModalCallBack([&] {
      ++runs;
      EXPECT_FALSE(UpdateProgressDlg("Page 1", 1));
      EXPECT_FALSE(ProgressCanceled());
    });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(DestroyProgressDlg());
    // Cleared each round; TearDown clears it too.
    SetProgressDlgCreateHookForTesting({});
  }
  // The two languages differ, so the German case does check the language.
  ASSERT_NE(GetString(lnGerman, 2050), GetString(lnEnglish, 2050));
}

TEST_F(ProgressDialogTest, SecondCreateFreesTheFirstAndLeavesNoWindowDisabled) {
  auto a = ShownWindow(), b = ShownWindow();
  ASSERT_TRUE(Create());
  QPointer<TfrmLXRProcess> first = ProgressDlg();
  ASSERT_TRUE(UpdateProgressDlg("First pass: Page 1", 0));
  // A second Create outside any work frees the first dialog.
  ASSERT_TRUE(Create(0, 0, 3, 0));
  EXPECT_TRUE(first.isNull());
  // The second dialog disables the windows again.
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_TRUE(a->isEnabled());
  EXPECT_TRUE(b->isEnabled());
}

TEST_F(ProgressDialogTest, InnerWorkSharesTheRunningDialog) {
  auto a = ShownWindow();
  ASSERT_TRUE(Create(0, 0, 0, 0));
  TfrmLXRProcess* outer = ProgressDlg();
  ASSERT_TRUE(UpdateProgressDlg("Outer page", 0));
  int innerRuns = 0;
  ShowModalCallBack([&] {
    // Inside running work, Create reuses the outer dialog and gives it the inner title, bar and
    // position.
    EXPECT_TRUE(CreateProgressDlg(0, "Inner", "Printing...", "&Cancel", 0, 7, 2));
    EXPECT_EQ(ProgressDlg(), outer) << "the running dialog is not freed";
    EXPECT_EQ(outer->windowTitle(), "Inner");
    EXPECT_TRUE(outer->ProgressBar->isVisible());
    EXPECT_EQ(outer->ProgressBar->value(), 2);
    ShowModalCallBack([&] {
      ++innerRuns;
      EXPECT_TRUE(UpdateProgressDlg("Inner page", 3));
    });
    // Ends the inner use and puts back the outer title, status and bar. The outer dialog stays,
    // and the window stays disabled.
    EXPECT_TRUE(DestroyProgressDlg());
    EXPECT_EQ(ProgressDlg(), outer);
    EXPECT_EQ(outer->windowTitle(), "Report");
    EXPECT_EQ(outer->lblStatus->text(), "Outer page");
    EXPECT_FALSE(outer->ProgressBar->isVisible());
    EXPECT_FALSE(a->isEnabled());
    // Without matching inner work the running dialog stays.
    EXPECT_FALSE(DestroyProgressDlg());
    EXPECT_EQ(ProgressDlg(), outer);
    EXPECT_TRUE(outer->isVisible());
  });
  EXPECT_EQ(innerRuns, 1);
  EXPECT_EQ(ProgressDlg(), outer);
  // After the outer work the outer destroy frees the dialog and enables the window.
  EXPECT_TRUE(DestroyProgressDlg());
  EXPECT_TRUE(a->isEnabled());
}

TEST_F(ProgressDialogTest, CreateReleasesAMouseCapture) {
  auto a = ShownWindow();
  a->grabMouse();
  // The window holds the mouse before Create.
  ASSERT_EQ(QWidget::mouseGrabber(), a.get());
  ASSERT_TRUE(Create());
  // Create releases the grab, so the dialog can get mouse input.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ProgressDialogTest, FinalizeFreesAnExistingDialog) {
  auto a = ShownWindow();
  ASSERT_TRUE(Create());
  QPointer<TfrmLXRProcess> dlg = ProgressDlg();
  // Frees the dialog like a destroy: the window is enabled and no dialog is left.
  FinalizeProgressDlg();
  EXPECT_TRUE(dlg.isNull());
  EXPECT_EQ(ProgressDlg(), nullptr);
  EXPECT_TRUE(a->isEnabled());
}

}  // namespace
}  // namespace lxr
