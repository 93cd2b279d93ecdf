// The first of two passes only finds where pages break. It takes a band that cannot grow at its
// designed height without laying out its objects, and leaves out the values only drawing reads;
// a band whose height can change with its data is drawn as before. Either way the pages the
// second pass records are those a pass that draws every band would record.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <vector>

#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "platform/data/mem_dataset.h"
#include "tests/engine/report_fixture.h"

namespace lxr::test {
namespace {

// A label of a program's own that draws in its own way.
class TOwnLabel : public TLXRLabel {
  LXR_OBJECT(TOwnLabel, TLXRLabel)
 public:
  explicit TOwnLabel(TComponent* owner) : TLXRLabel(owner) {}
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override {
    return TLXRLabel::Draw(ACanvas, ARect, intBandHeight, Flags) + 1;
  }
};
LXR_IMPLEMENT_CLASS(TOwnLabel, TLXRLabel)

// What a run leaves: how full the measuring pass found every page, and the recorded pages.
struct Outcome {
  std::vector<int> MeasuredFill;
  std::vector<QByteArray> Pages;
};

class MeasuringPass : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // Notes from none to several lines at the object's width, so a stretching object's height
    // changes from record to record.
    Notes = std::make_unique<TMemDataSet>(nullptr);
    Notes->SetName(QStringLiteral("Notes"));
    Notes->AddField(QStringLiteral("Region"), ftString, 20);
    Notes->AddField(QStringLiteral("Amount"), ftFloat);
    Notes->AddField(QStringLiteral("Note"), ftString, 200);
    const char* notes[] = {"", "short", "a note long enough to wrap over two lines or more here",
                           "",
                           "one more note that is long enough to take several lines of "
                           "the narrow object it is printed in"};
    for (int i = 0; i < 60; ++i)
      Notes->AppendRow({i < 25 ? "North" : "South", double(i % 7) + 0.25, notes[i % 5]});
    Notes->Open();
    Manager->Datasets()->Clear();
    Manager->Datasets()->Add()->SetDataset(Notes.get());
    Report->SetDataSet(Notes.get());
    Report->DeleteAllBands();
    Report->SetTwoPass(true);

    int header = -1, footer = -1;
    Report->AddGroup(header, footer, false, false, false, 0, QStringLiteral("Region"));
    Text<TLXRExpression>(Report->GetBand(header), 0)->SetExpression(QStringLiteral("Region"));
    Report->GetBand(header)->SetHeight(24);
    auto* total = Text<TLXRExpression>(Report->GetBand(footer), 0);
    total->SetExpression(QStringLiteral("Amount"));
    total->Calculation()->SetCalcType(ctSum);
    total->Calculation()->SetResetType(rtEndGroup);
    total->Calculation()->SetResetGroup(QStringLiteral("Region"));
    Report->GetBand(footer)->SetHeight(24);
    TLXRBand* pageFooter = Band(btPageFooter, 24);
    Text<TLXRExpression>(pageFooter, 0)
        ->SetExpression(
            QStringLiteral("'Page ' + INTTOSTR(PageNo) + ' of ' + INTTOSTR(PageCount)"));
    Detail = Band(btDetail, 60);
    Amount = Text<TLXRExpression>(Detail, 0);
    Amount->SetExpression(QStringLiteral("Amount"));
    Note = Text<TLXRExpression>(Detail, 100);
    Note->SetExpression(QStringLiteral("Note"));
  }
  void TearDown() override {
    ReportFixture::TearDown();
    Notes.reset();
  }

  // A one-line text object 80 pixels wide at Left.
  template <class T>
  T* Text(TLXRBand* band, int left) {
    T* object = Add<T>(band);
    object->SetBounds(left, 2, 80, 18);
    return object;
  }

  Outcome Run() {
    Outcome outcome;
    Report->OnEndPage = [&](TObject*, int, int) {
      if (Report->Measuring()) outcome.MeasuredFill.push_back(Report->Cursor().CurHeight);
    };
    Report->Prepare();
    Report->OnEndPage = nullptr;
    for (int p = 0; p < Report->NumPages(); ++p)
      outcome.Pages.push_back(Report->GetPage(p, 0)->Data()->Data());
    return outcome;
  }

  std::unique_ptr<TMemDataSet> Notes;
  TLXRBand* Detail = nullptr;
  TLXRExpression* Amount = nullptr;
  TLXRExpression* Note = nullptr;
};

// Each rule that lets a band's height change with its data, and each object a band cannot
// leave undrawn, next to bands that may be taken at their designed height. The pages match
// those of a run in which the program watches every object print, which draws every band.
TEST_F(MeasuringPass, EveryBandMeasuresAsWhenEveryBandIsDrawn) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool undrawn;  // whether the measuring pass may take the detail band undrawn
  };
  const Case cases[] = {
      {"fixed fields",
       [&] {
         Amount->SetStretch(false);
         Note->SetStretch(false);
       },
       true},
      {"stretching note in a fixed band", [&] { Note->SetStretch(true); }, true},
      {"stretching note in a stretching band",
       [&] {
         Detail->SetStretch(true);
         Note->SetStretch(true);
       },
       false},
      {"note hidden by a print condition in a stretching band",
       [&] {
         Detail->SetStretch(true);
         Note->SetStretch(true);
         Note->LXPrintWhen()->SetShowIf(QStringLiteral("Amount > 3"));
       },
       false},
      {"note hidden by a print condition in a fixed band",
       [&] { Note->LXPrintWhen()->SetHideWhen(QStringLiteral("Amount > 3")); }, true},
      {"blank lines removed in a stretching band",
       [&] {
         Detail->SetStretch(true);
         Note->LXPrintWhen()->SetRemoveBlankLine(true);
       },
       false},
      {"repeated values left out",
       [&] {
         auto* region = Text<TLXRExpression>(Detail, 200);
         region->SetExpression(QStringLiteral("Region"));
         region->LXPrintWhen()->SetRepeatedValues(false);
         auto* label = Text<TLXRLabel>(Detail, 300);
         label->SetDisplayName(QStringLiteral("once"));
         label->LXPrintWhen()->SetRepeatedValues(false);
       },
       true},
      {"object placed at the band's bottom", [&] { Note->SetObjectPosition(opBottomBand); }, true},
      {"line number, shape and rotated text",
       [&] {
         Text<TLXRSysData>(Detail, 200)->SetSysData(sdBandLineNo);
         Text<TLXRRectangle>(Detail, 300);
         Amount->SetAngle(90);
       },
       true},
      {"shape stretched to a stretching band",
       [&] {
         Detail->SetStretch(true);
         Note->SetStretch(true);
         Text<TLXRRectangle>(Detail, 300)->SetStretch(ssHeight);
       },
       false},
      {"highlighted object",
       [&] { Amount->HighLights()->Add()->SetExpression(QStringLiteral("Amount > 2")); }, false},
      {"highlighted band",
       [&] { Detail->HighLights()->Add()->SetExpression(QStringLiteral("Amount > 2")); }, false},
      {"object of a class of its own", [&] { Text<TOwnLabel>(Detail, 300); }, false},
      {"object that is no text or shape", [&] { Text<TProbe>(Detail, 300); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    EXPECT_EQ(Detail->PassesUndrawn(), c.undrawn);
    const Outcome fast = Run();
    Report->BeforeControlPrint = [](TObject*, TLXRControl*, bool) {};
    EXPECT_FALSE(Detail->PassesUndrawn());
    const Outcome drawn = Run();
    Report->BeforeControlPrint = nullptr;
    ASSERT_GE(drawn.Pages.size(), 2u);
    EXPECT_EQ(fast.MeasuredFill, drawn.MeasuredFill);
    ASSERT_EQ(fast.Pages.size(), drawn.Pages.size());
    for (size_t p = 0; p < fast.Pages.size(); ++p)
      EXPECT_TRUE(fast.Pages[p] == drawn.Pages[p]) << "page " << p + 1 << " differs";
  }
}

// A text not to be repeated prints where it first appears in every run, also in the second of
// two passes and when the report is prepared again.
TEST_F(MeasuringPass, ATextPrintedOnceIsPrintedOnceInEveryRun) {
  TLXRBand* header = Band(btPageHeader, 24);
  header->SetNewPage(true);
  auto* title = Text<TLXRLabel>(header, 0);
  title->SetDisplayName(QStringLiteral("Notes"));
  title->LXPrintWhen()->SetRepeatedValues(false);
  for (const bool twoPass : {false, true}) {
    Report->SetTwoPass(twoPass);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(testing::Message() << "two passes " << twoPass << ", run " << run);
      Report->Prepare();
      ASSERT_GE(Report->NumPages(), 2);
      EXPECT_TRUE(PageText(*Report->GetPage(0, 0)).startsWith(QStringLiteral("Notes Page 1")));
      EXPECT_FALSE(PageText(*Report->GetPage(1, 0)).contains(QStringLiteral("Notes")));
    }
  }
}

}  // namespace
}  // namespace lxr::test
