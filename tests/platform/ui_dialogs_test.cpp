#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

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

}  // namespace
}  // namespace lxr
