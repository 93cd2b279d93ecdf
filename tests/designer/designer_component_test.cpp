// The designer component: its selection list and change event, the options it streams, how it
// follows its report, and SelectElements.
#include "designer/model/designer_component.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/band.h"
#include "engine/text_objects.h"
#include "platform/core/filer.h"

namespace lxr {
namespace {

// A designer on a form with a report of two bands, each holding two labels.
class DesignerComponent : public ::testing::Test {
 protected:
  // Builds a form that owns both the report and the designer, assigns the report before any band
  // exists, then adds two detail bands with two labels each. Objects keeps the four labels in
  // creation order: indexes 0 and 1 are in Bands[0], 2 and 3 in Bands[1].
  void SetUp() override {
    Form.SetName(QStringLiteral("Form1"));
    Report = new TLXReport(&Form);
    Report->SetName(QStringLiteral("LXReport1"));
    Designer = new TLXRDesigner(&Form);
    Designer->SetName(QStringLiteral("LXRDesigner1"));
    Designer->SetReport(Report);
    for (int b = 0; b < 2; ++b) {
      // AddBand answers the new band's index, which GetBand turns into the band; each label is
      // parented to its band and listed in its Objects, so freeing a band takes its labels with
      // it.
      TLXRBand* band = Report->GetBand(Report->AddBand(btDetail, true));
      for (int o = 0; o < 2; ++o) {
        auto* label = new TLXRLabel(band);
        band->Objects.Add(label);
        Objects.push_back(label);
      }
      Bands.push_back(band);
    }
    // Installed last so that building the fixture counts no events; every firing must come from
    // the designer itself.
    Designer->OnSelectedChange = [this](TObject* sender) {
      EXPECT_EQ(sender, Designer);
      ++Events;
    };
  }

  // Copies the designer's list so that tests compare contents and order with a plain vector
  // equality.
  std::vector<TLXRControl*> List() const { return Designer->SelectedList(); }

  // The form has no owner and lives in the fixture; Report and Designer are owned by it through
  // their constructor argument, so the fixture never deletes them itself.
  TComponent Form{nullptr};
  TLXReport* Report = nullptr;
  TLXRDesigner* Designer = nullptr;
  std::vector<TLXRBand*> Bands;
  std::vector<TLXRControl*> Objects;
  int Events = 0;
};

TEST_F(DesignerComponent, SelectionListOperationsChangeAndFireAsTheyShould) {
  TLXRControl* a = Objects[0];
  TLXRControl* b = Objects[1];
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<TLXRControl*> list;
    int events;  // fired by this step
  };
  // The steps share one list and run in order, each starting from the list the step before left,
  // e.g. the second toggle of b only removes it because the first one added it.
  const std::vector<Step> steps = {
      {"clear on an empty list fires once", [&] { Designer->ClearSelected(); }, {}, 1},
      {"add appends", [&] { Designer->AddSelected(a); }, {a}, 1},
      {"add of a listed object does nothing", [&] { Designer->AddSelected(a); }, {a}, 0},
      {"toggle appends an absent object", [&] { Designer->ToggleSelected(b); }, {a, b}, 1},
      {"toggle removes a listed one", [&] { Designer->ToggleSelected(b); }, {a}, 1},
      {"delete of an absent object does nothing", [&] { Designer->DeleteSelected(b); }, {a}, 0},
      {"delete removes", [&] { Designer->DeleteSelected(a); }, {}, 1},
      {"clear empties",
       [&] {
         // Two adds and a clear each fire once, hence three events for this step.
         Designer->AddSelected(a);
         Designer->AddSelected(b);
         Designer->ClearSelected();
       },
       {},
       3},
  };
  for (const Step& step : steps) {
    // Counting from the total before each step isolates the events that one step fired.
    const int before = Events;
    step.act();
    EXPECT_EQ(List(), step.list) << step.what;
    EXPECT_EQ(Events - before, step.events) << step.what;
  }
}

TEST_F(DesignerComponent, GetSelectedAnswersNullOutsideTheList) {
  Designer->AddSelected(Objects[2]);
  EXPECT_EQ(Designer->GetSelected(0), Objects[2]);
  // With one listed object, index 1 is already past the end; negative and far-off indexes answer
  // null as well rather than failing.
  for (int i : {-1, 1, 1000}) EXPECT_EQ(Designer->GetSelected(i), nullptr) << i;
}

TEST_F(DesignerComponent, AnObjectFreedWhileSelectedLeavesTheList) {
  Designer->AddSelected(Objects[0]);
  Designer->AddSelected(Objects[1]);
  const int before = Events;
  // Freeing a listed label removes it from the list and fires the change event once.
  delete Objects[0];
  EXPECT_EQ(List(), std::vector<TLXRControl*>{Objects[1]});
  EXPECT_EQ(Events - before, 1);
  // A whole band goes with its objects.
  delete Bands[0];
  // Objects[1] lived in Bands[0], so freeing that band empties the list; Objects[0] and Objects[1]
  // now hold freed pointers and must not be used again.
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Designer->GetSelected(0), nullptr);
}

TEST_F(DesignerComponent, ReportIsLetGoWhenFreedWhereverItLives) {
  // Owned by the designer's form.
  delete Report;
  // The report was deleted directly, not through its owner, yet the designer's pointer is cleared.
  EXPECT_EQ(Designer->Report(), nullptr);
  // Owned by another form, and without owner.
  for (bool owned : {true, false}) {
    TComponent other(nullptr);
    auto* report = new TLXReport(owned ? &other : nullptr);
    Designer->SetReport(report);
    delete report;
    EXPECT_EQ(Designer->Report(), nullptr) << owned;
  }
  // A designer freed first leaves nothing behind in the report.
  auto* report = new TLXReport(nullptr);
  {
    TLXRDesigner designer(nullptr);
    // The designer goes out of scope before the report is deleted, so deleting the report must not
    // reach back into the freed designer.
    designer.SetReport(report);
  }
  delete report;
}

TEST_F(DesignerComponent, AReportInsertedBesideAnAssignedDesignerBecomesItsReport) {
  // With a report, a report put on the form is taken; another component is not.
  auto* second = new TLXReport(nullptr);
  // The new report has no owner until the form adopts it; adoption by the designer's form replaces
  // the assigned report.
  Form.InsertComponent(second);
  EXPECT_EQ(Designer->Report(), second);
  auto* other = new TComponent(nullptr);
  Form.InsertComponent(other);
  EXPECT_EQ(Designer->Report(), second);
  // Without one, nothing changes.
  Designer->SetReport(nullptr);
  auto* third = new TLXReport(nullptr);
  Form.InsertComponent(third);
  EXPECT_EQ(Designer->Report(), nullptr);
  // The report taken on insertion is let go when freed.
  Designer->SetReport(Report);
  auto* fourth = new TLXReport(nullptr);
  Form.InsertComponent(fourth);
  // fourth became the designer's report on insertion, so freeing it clears the designer's report
  // again.
  delete fourth;
  EXPECT_EQ(Designer->Report(), nullptr);
}

TEST_F(DesignerComponent, SelectElementsUnselectsBandsAndAppliesTheModeToObjects) {
  struct Case {
    TLXRSelectMode mode;
    std::vector<bool> flags;  // of the four objects afterwards
    std::vector<int> list;    // indexes of the listed objects afterwards
  };
  // Before each case: objects 1 and 2 selected and listed, object 0 listed only.
  const std::vector<Case> cases = {
      {lxSelect, {true, true, true, true}, {0, 1, 2, 3}},
      {lxUnSelect, {false, false, false, false}, {}},
      {lxRevert, {true, false, false, true}, {3}},
      {lxBandUnSelect, {false, true, true, false}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Designer->ClearSelected();
    // Flags and list are set apart: object 0 is listed but unflagged, 1 and 2 are flagged and
    // listed, 3 is neither. For lxRevert every flag flips and list membership toggles on its own,
    // so 0 ends flagged but unlisted and only 3 is listed.
    for (int i = 0; i < 4; ++i) Objects[size_t(i)]->SetSelected(i == 1 || i == 2);
    for (int i : {0, 1, 2}) Designer->AddSelected(Objects[size_t(i)]);
    // Both bands are selected so that every mode is checked to leave them unselected.
    for (TLXRBand* band : Bands) band->SetSelected(true);
    Designer->SelectElements(c.mode);
    for (TLXRBand* band : Bands) EXPECT_FALSE(band->Selected()) << c.mode;
    std::vector<bool> flags;
    for (TLXRControl* o : Objects) flags.push_back(o->Selected());
    EXPECT_EQ(flags, c.flags) << c.mode;
    std::vector<TLXRControl*> expected;
    for (int i : c.list) expected.push_back(Objects[size_t(i)]);
    EXPECT_EQ(List(), expected) << c.mode;
  }
}

TEST_F(DesignerComponent, SelectElementsWithoutAReportDoesNothing) {
  // Clearing the report fires no event, so Events stays 0 while the call does nothing.
  Designer->SetReport(nullptr);
  Objects[0]->SetSelected(true);
  Designer->SelectElements(lxUnSelect);
  EXPECT_TRUE(Objects[0]->Selected());
  EXPECT_EQ(Events, 0);
}

// Which option lines a designer writes into its form's text.
QStringList OptionLines(TLXRDesigner& designer) {
  QStringList lines;
  // Streams the designer, keeps the lines whose trimmed text starts with "Options.", takes the
  // first space-separated word and drops its 8-character prefix, so a line beginning "Options.Flat
  // " yields "Flat".
  for (const QString& line : QString::fromUtf8(ComponentToText(&designer)).split('\n'))
    if (line.trimmed().startsWith(QLatin1String("Options.")))
      lines << line.trimmed().section(QLatin1Char(' '), 0, 0).mid(8);
  return lines;
}

TEST(DesignerOptions, ANewDesignerWritesTheOptionsWithoutDefaultAndNotThoseAtTheirDefault) {
  TLXRDesigner designer(nullptr);
  EXPECT_TRUE(designer.Options()->CreateBackup());
  EXPECT_TRUE(designer.Options()->ShowInspector());
  EXPECT_EQ(OptionLines(designer),
            (QStringList{"DisplayGrid", "SnapToGrid", "GridSizeX", "GridSizeY", "ShowBandTitle",
                         "Flat", "AutoSaveOptions", "ShowExplorer"}));
  // The four with a default are written once they differ from it, in the declared order.
  designer.Options()->SetCreateBackup(false);
  designer.Options()->SetShowInspector(false);
  designer.Options()->SetToolbars(TLXRDToolbars{rtStandard, rtAlignment});
  designer.Options()->SetColor(0x123456);
  // The four options that have a default now appear, each in its declared place among the rest
  // rather than at the end.
  EXPECT_EQ(OptionLines(designer),
            (QStringList{"DisplayGrid", "SnapToGrid", "GridSizeX", "GridSizeY", "ShowBandTitle",
                         "Flat", "AutoSaveOptions", "CreateBackup", "ShowExplorer", "ShowInspector",
                         "Toolbars", "Color"}));
}

TEST(DesignerOptions, AFormWithADesignerReadsBackItsOptionsAndReport) {
  // Reading the text back needs the designer classes registered; they are unregistered at the end.
  RegisterDesignerClasses();
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* report = new TLXReport(&form);
  report->SetName(QStringLiteral("LXReport1"));
  TLXRDesigner designer(&form);
  designer.SetName(QStringLiteral("LXRDesigner1"));
  designer.SetReport(report);
  TLXRDOptions& o = *designer.Options();
  o.SetDisplayGrid(false);
  o.SetGridSizeX(5);
  o.SetGridSizeY(0);
  o.SetToolbars(TLXRDToolbars{rtFont});
  o.SetColor(TColor(0xFF00000F));  // a system colour
  o.SetCreateBackup(false);
  const QByteArray text = ComponentToText(&designer);
  // Renames the first designer so that the second one on the same form can take the streamed name
  // when it reads the text.
  designer.SetName(QStringLiteral("Before"));

  TLXRDesigner again(&form);
  ReadComponentText(text, &again);
  // The report reference in the text resolves by name on the form to the very same report.
  EXPECT_EQ(again.Report(), report);
  EXPECT_EQ(ComponentToText(&again), text);
  EXPECT_EQ(again.Options()->Toolbars(), TLXRDToolbars{rtFont});
  EXPECT_EQ(again.Options()->Color(), TColor(0xFF00000F));
  EXPECT_EQ(again.Options()->GridSizeY(), 0);
  // A grid size of 0 is stored and streamed as 0, while the step derived from it is 8.
  EXPECT_EQ(again.Options()->GridStepY(), 8);
  UnRegisterDesignerClasses();
}

TEST(DesignerOptions, AssignCopiesTheTwelveOptionsAndRefusesOtherClasses) {
  TLXRDesigner from(nullptr), to(nullptr);
  TLXRDOptions& o = *from.Options();
  // Each of the twelve options is given a non-default value, so any option that Assign failed to
  // copy would change the streamed text.
  o.SetDisplayGrid(false);
  o.SetSnapToGrid(true);
  o.SetGridSizeX(3);
  o.SetGridSizeY(4);
  o.SetShowBandTitle(true);
  o.SetFlat(false);
  o.SetAutoSaveOptions(true);
  o.SetCreateBackup(false);
  o.SetShowExplorer(true);
  o.SetShowInspector(false);
  o.SetToolbars(TLXRDToolbars{rtFrame});
  o.SetColor(0x010203);
  o.curPalette = 5;
  to.SetOptions(&o);
  EXPECT_EQ(ComponentToText(&to), ComponentToText(&from));
  EXPECT_EQ(to.Options()->curPalette, 0);  // the state of a window, not an option
  TComponent other(nullptr);
  // Assigning from a plain component, which is no options object, throws EConvertError instead of
  // copying.
  EXPECT_THROW(to.Options()->Assign(&other), EConvertError);
}

}  // namespace
}  // namespace lxr
