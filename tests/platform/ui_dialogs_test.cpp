#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>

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

}  // namespace
}  // namespace lxr
