// The widget-free core on its own: this program links none of the user-interface libraries, so
// it builds only while the core needs nothing of them, and it prepares reports with no dialog
// installed behind the engine's questions.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "engine/run_context.h"
#include "engine/startup.h"
#include "engine/ui_seam.h"
#include "tests/engine/report_fixture.h"

namespace lxr::test {
namespace {

class HeadlessCore : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    Probe = Add<TProbe>(Band(btDetail, 20));
  }
  TLXRParameter* Parameter(const QString& name, TLXRParameterMode mode) {
    TLXRParameter* p = Report->Parameters()->Add();
    p->SetName(name);
    p->SetParameterMode(mode);
    return p;
  }
  TProbe* Probe = nullptr;
};

TEST_F(HeadlessCore, PreparesUnderProgressWithoutADialog) {
  ASSERT_FALSE(HasUserInterface());
  for (bool twoPass : {false, true}) {
    Report->SetAnimatedStatus(true);
    Report->SetTwoPass(twoPass);
    Report->Prepare();
    EXPECT_TRUE(Report->Prepared()) << "two passes: " << twoPass;
    EXPECT_EQ(Report->GetNumPages(), 1) << "two passes: " << twoPass;
  }
}

TEST_F(HeadlessCore, AParameterWithoutValueIsNamedInsteadOfAsked) {
  Parameter(QStringLiteral("Year"), pmAskAlways)->SetValue(2026);  // has a value: not an error
  TLXRParameter* region = Parameter(QStringLiteral("Region"), pmAskUndefined);
  try {
    Report->Prepare();
    FAIL() << "prepared with a parameter nobody could answer";
  } catch (const ELXRUnansweredParameter& e) {
    EXPECT_EQ(e.Parameter(), QStringLiteral("Region"));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'Region'"))) << e.what();
  }
  EXPECT_FALSE(Report->Prepared());
  region->SetValue(QStringLiteral("North"));
  Report->Prepare();
  EXPECT_TRUE(Report->Prepared());
}

// An installed user interface takes the questions, and removing it brings the headless answers
// back.
TEST_F(HeadlessCore, AnInstalledInterfaceAnswersAndCanBeRemoved) {
  Parameter(QStringLiteral("Region"), pmAskUndefined);
  int asked = 0, shown = 0;
  TLXRUserInterface ui;
  ui.AskParameters = [&](TLXRParameters& params, int) {
    ++asked;
    params.GetParameter(0)->SetValue(QStringLiteral("South"));
    return true;
  };
  ui.CreateProgress = [&](int, const QString&, const QString&, const QString&, int, int, int) {
    ++shown;
    return true;
  };
  ui.CancelPressed = [] { return true; };
  SetUserInterface(ui);
  Report->SetAnimatedStatus(true);
  Report->Prepare();
  const TLXRUserInterface previous = SetUserInterface({});
  EXPECT_TRUE(previous.AskParameters != nullptr);
  EXPECT_FALSE(HasUserInterface());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Report->Parameters()->GetParameter(0)->Value().AsString(), QStringLiteral("South"));
  // Cancelled at once: no record reached the detail band.
  EXPECT_TRUE(Probe->Calls.empty());
}

}  // namespace
}  // namespace lxr::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C");
  qputenv("LXR_PRINTER_BACKEND", "virtual");
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  lxr::TEngineScope engine;
  return RUN_ALL_TESTS();
}
