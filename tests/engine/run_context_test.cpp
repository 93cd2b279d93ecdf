#include "engine/run_context.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/ui/parameter_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/report.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// A and C have values, B has none; A is asked always, B and C only without a value.
class HeadlessAsker : public ::testing::Test {
 protected:
  void SetUp() override {
    Add("A", Variant(1), pmAskAlways);
    Add("B", Variant::Null(), pmAskUndefined);
    Add("C", Variant(QStringLiteral("c")), pmAskUndefined);
  }
  void Add(const char* name, const Variant& value, TLXRParameterMode mode) {
    TLXRParameter* p = Report.Parameters()->Add();
    p->SetName(QLatin1String(name));
    p->SetValue(value);
    p->SetParameterMode(mode);
  }
  QString Values() const {
    QStringList values;
    for (int i = 0; i < Report.Parameters()->Count(); ++i)
      values << VarToStr(Report.Parameters()->GetParameter(i)->Value());
    return values.join(QLatin1Char(','));
  }
  TLXReport Report{nullptr};
};

TEST_F(HeadlessAsker, AnswersTheParametersToAskFromTheGivenValues) {
  THeadlessParameterAsker asker({{QStringLiteral("A"), Variant(5)},
                                 {QStringLiteral("B"), Variant(QStringLiteral("b"))},
                                 {QStringLiteral("C"), Variant(QStringLiteral("not asked"))}});
  EXPECT_TRUE(asker.Ask(*Report.Parameters(), 0));
  EXPECT_EQ(Values(), QStringLiteral("5,b,c"));
}

TEST_F(HeadlessAsker, AParameterWithoutAnAnswerFailsNamingItAndChangesNothing) {
  // Given only A, or nothing; names match as written.
  for (const QHash<QString, Variant>& given :
       {QHash<QString, Variant>{{QStringLiteral("A"), Variant(5)}},
        QHash<QString, Variant>{{QStringLiteral("a"), Variant(5)}, {QStringLiteral("b"), {}}}}) {
    THeadlessParameterAsker asker(given);
    try {
      asker.Ask(*Report.Parameters(), 0);
      ADD_FAILURE() << "no error";
    } catch (const ELXRUnansweredParameter& e) {
      EXPECT_EQ(e.Parameter(), given.contains(QStringLiteral("A")) ? u"B" : u"A");
      EXPECT_TRUE(e.Message().contains(QLatin1Char('\'') + e.Parameter() + QLatin1Char('\'')));
    }
    EXPECT_EQ(Values(), QStringLiteral("1,,c"));
  }
}

TEST_F(HeadlessAsker, TheDialogAskerOffTheApplicationThreadFailsInsteadOfShowingAWindow) {
  std::exception_ptr error;
  std::thread([&] {
    try {
      DialogParameterAsker().Ask(*Report.Parameters(), 0);
    } catch (...) {
      error = std::current_exception();
    }
  }).join();
  ASSERT_TRUE(error);
  try {
    std::rethrow_exception(error);
  } catch (const ELXRUnansweredParameter& e) {
    EXPECT_EQ(e.Parameter(), u"A");
  }
  EXPECT_EQ(Values(), QStringLiteral("1,,c"));
}

// Asks to stop from the `at`-th question on.
class TStopAt : public THeadlessProgressSink {
 public:
  explicit TStopAt(int at) : FAt(at) {}
  bool CancelRequested() override { return ++FAsked >= FAt; }

 private:
  int FAt, FAsked = 0;
};

TEST(RunContext, AReplayStopsWhereTheCountedPassStopped) {
  TStopAt sink(3);
  THeadlessParameterAsker asker;
  TCancelToken token;
  TRunContext run(sink, asker, &token);
  run.BeginCount();
  std::vector<bool> first, replay;
  for (int i = 0; i < 4; ++i) first.push_back(run.Canceled());
  EXPECT_EQ(first, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(token.Canceled()) << "the watcher's request sets the token";
  // The replay answers as the counted pass did, though the token stays set.
  run.ReplayStop();
  for (int i = 0; i < 4; ++i) replay.push_back(run.Canceled());
  EXPECT_EQ(replay, (std::vector<bool>{false, false, true, true}));
  run.EndReplay();
  EXPECT_TRUE(run.Canceled());
}

TEST(RunContext, TheProgressDialogStaysOffWorkerThreads) {
  bool created = true, updated = true, shown = true;
  bool ran = false;
  std::thread([&] {
    TProgressSink& sink = DialogProgressSink();
    created = CreateProgressDlg(0, QStringLiteral("Work"), QStringLiteral("Status"),
                                QStringLiteral("Cancel"), 0, 10, 0);
    sink.Step(QStringLiteral("Step"), 1);
    updated = UpdateProgressDlg(QStringLiteral("Step"), 2);
    sink.Run([&] { ran = true; });
    shown = ProgressDlg() != nullptr;
    sink.End();
  }).join();
  EXPECT_FALSE(created);
  EXPECT_FALSE(updated);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(ran) << "the work runs directly";
  EXPECT_EQ(ProgressDlg(), nullptr);
}

class TOnePage : public TLXPrintComponent {
 public:
  explicit TOnePage(TComponent* owner = nullptr) : TLXPrintComponent(owner) {
    SetAnimatedStatus(false);
  }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    ++Runs;
    Token = &Run().CancelToken();
    BeginDoc();
    NewPage(false);
    if (CancelHere) Token->Cancel();
    EndDoc();
  }
  int Runs = 0;
  bool CancelHere = false;
  TCancelToken* Token = nullptr;
};

TEST(RunContext, AComponentRunsOneRunAtATime) {
  TOnePage p;
  bool refused = false;
  p.OnBeginDoc = [&](TObject*) {
    try {
      p.Prepare();
    } catch (const EInvalidOperation& e) {
      refused = e.Message().contains(QStringLiteral("being prepared"));
    }
  };
  THeadlessProgressSink sink;
  THeadlessParameterAsker asker;
  p.SetCurPage(4);
  p.Prepare({&sink, &asker});
  EXPECT_TRUE(refused);
  EXPECT_FALSE(p.Preparing());
  EXPECT_EQ(p.NumPages(), 1);
  // Between runs the cursor keeps where the run left it.
  EXPECT_EQ(p.GetCurPage(), 0);
}

TEST(RunContext, ThePartsOfACompositeShareItsRunAndACancelStopsTheRest) {
  TComponent owner(nullptr);
  auto* first = new TOnePage(&owner);
  auto* second = new TOnePage(&owner);
  TLXRCompositeReport composite(&owner);
  composite.AddReport(first);
  composite.AddReport(second);
  THeadlessProgressSink sink;
  THeadlessParameterAsker asker;
  TCancelToken token;
  composite.Prepare({&sink, &asker, &token});
  EXPECT_EQ(first->Token, &token);
  EXPECT_EQ(second->Token, &token);
  EXPECT_EQ(composite.NumPages(), 2);

  first->CancelHere = true;
  // The whole reports the cancel once, keeping the pages made so far, marked as cut short.
  EXPECT_THROW(composite.Prepare({&sink, &asker, &token}), EAbort);
  EXPECT_TRUE(token.Canceled());
  EXPECT_EQ(first->Runs, 2);
  EXPECT_EQ(second->Runs, 1) << "the part after the cancel is not prepared";
  EXPECT_EQ(composite.NumPages(), 1);
  EXPECT_TRUE(composite.PreparationCanceled());
  EXPECT_TRUE(first->PreparationCanceled());

  // The next run that is not cancelled makes whole pages again.
  token.Reset();
  first->CancelHere = false;
  composite.Prepare({&sink, &asker, &token});
  EXPECT_FALSE(composite.PreparationCanceled());
  EXPECT_FALSE(first->PreparationCanceled());
  EXPECT_EQ(composite.NumPages(), 2);
}

}  // namespace
}  // namespace lxr
