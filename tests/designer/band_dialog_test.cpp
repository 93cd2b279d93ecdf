// The band dialog, offscreen: the band's settings through the dialog and back, Cancel, the type
// change (rows shown, re-sort, new name unless typed, the designer's page view rebuilt), the
// dataset of a sub-detail band, the builder buttons, Enter on OK, captions in two languages.
#include "designer/editors/band_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <optional>

#include "designer/dialogs/print_when_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/data/mem_dataset.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Google Test calls this overload to print a TBandSettings in failure messages and in the traces
// made with PrintToString. The dataset is printed by its name, or as "none" when the pointer is
// null.
void PrintTo(const TBandSettings& s, std::ostream* os) {
  *os << "{type " << int(s.BandType) << ", expr '" << s.Expression.toStdString() << "', stretch "
      << s.Stretch << ", outline '" << s.OutlineExpression.toStdString() << "', dataset "
      << (s.Dataset ? s.Dataset->Name().toStdString() : "none") << "}";
}

namespace {

// A surface that records the designer messages its objects send.
class TRecordingSurface : public TLXRControlParent {
 public:
  // Keeps each message in the order it arrives and answers 0. The index test compares the whole
  // list.
  int SendToForm(int Msg, int WParam, int LParam) override {
    Messages.push_back({Msg, WParam, LParam});
    return 0;
  }
  // Each entry is {Msg, WParam, LParam} exactly as passed to SendToForm.
  std::vector<std::array<int, 3>> Messages;
};

class BandDialog : public ::testing::Test {
 protected:
  // Builds a report whose data manager lists Orders, an entry without a dataset, and Items. The
  // band under test is the detail band that NewReport creates.
  void SetUp() override {
    // With this registration, EditLXRControl on a band opens TfrmLXRBand. TearDown removes it
    // again, so each test starts from the same registry.
    RegisterLXREditor(TLXRBand::StaticClass(), TfrmLXRBand::StaticEditorClass());
    Orders = MakeDataset("Orders", {"Id", "Customer"});
    Items = MakeDataset("Items", {"Article"});
    Manager = new TLXRDataManager(&Owner);
    // The null entry in the middle is there so the dataset list is seen to skip it: the next test
    // expects only Orders and Items, with Items at index 1 although it is the manager's third
    // entry.
    for (TDataSet* ds : {static_cast<TDataSet*>(Orders), static_cast<TDataSet*>(nullptr),
                         static_cast<TDataSet*>(Items)})
      Manager->Datasets()->Add()->SetDataset(ds);
    Report.SetDataManager(Manager);
    // Orders is the report's dataset. A sub-detail band that holds none of its own falls back to
    // it, as several tests below expect.
    Report.SetDataSet(Orders);
    // NewReport creates the page header, detail and page footer bands, in the order the resort
    // test checks first.
    Report.NewReport();
    // GetIndexBand finds the detail band's index. The ASSERT ends the test at once if no band came
    // back, so no later line dereferences null.
    Band = Report.GetBand(Report.GetIndexBand(btDetail));
    ASSERT_NE(Band, nullptr);
  }
  void TearDown() override {
    UnRegisterLXREditor(TLXRBand::StaticClass(), &TfrmLXRBand::StaticEditorClass());
  }

  TMemDataSet* MakeDataset(const QString& Name, const QStringList& Fields) {
    // The dataset is owned by Owner but not added to the manager. Datasets made later in a test
    // (Other, Lines) therefore lie outside the manager's list.
    auto* ds = new TMemDataSet(&Owner);
    ds->SetName(Name);
    for (const QString& f : Fields) ds->AddField(f, ftString, 20);
    return ds;
  }

  // Edits Band through the registry; Act gets the dialog as the user sees it and closes it.
  // Other dialogs opened meanwhile go to Nested.
  bool Edit(const std::function<TModalResult(TfrmLXRBand&)>& Act,
            const std::function<TModalResult(QDialog*)>& Nested = {}) {
    // During the scope, each dialog shown modally is passed to this lambda, and its return value
    // becomes that dialog's result. The band dialog goes to Act, any other dialog to Nested. With
    // no Nested handler, any other dialog fails the test and is cancelled.
    TModalRunnerScope runner([&](QDialog* form) {
      if (auto* f = dynamic_cast<TfrmLXRBand*>(form)) return Act(*f);
      if (Nested) return Nested(form);
      ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
      return mrCancel;
    });
    // The result is whether the edit was confirmed: the round-trip test expects true after OK and
    // false after Cancel.
    return EditLXRControl(Band);
  }
  // Reports the result that clicking OK actually set on the dialog, rather than assuming mrOk, so
  // a dialog that refused to close would show up.
  static TModalResult PressOk(TfrmLXRBand& f) {
    f.btnOk->click();
    return TModalResult(f.result());
  }

  // The display names in the report's band order, used to see renames and re-sorting in one
  // comparison.
  QStringList BandNames() const {
    QStringList names;
    for (const TLXRBand* b : Report.Bands()) names << b->DisplayName();
    return names;
  }

  // Owner is declared first, so it is destroyed last. The report, which refers to the manager and
  // to Orders, goes before Owner deletes them.
  TComponent Owner{nullptr};
  TLXReport Report{nullptr};
  TLXRDataManager* Manager = nullptr;
  TMemDataSet* Orders = nullptr;
  TMemDataSet* Items = nullptr;
  // Points into the report's own bands. The sort test re-points it at a band found by name.
  TLXRBand* Band = nullptr;
};

// Writes the settings straight into the band, bypassing the dialog, to give each edit a known
// starting state.
void Put(TLXRBand& b, const TBandSettings& s) {
  b.SetBandType(s.BandType);
  b.SetExpression(s.Expression);
  b.SetStretch(s.Stretch);
  b.SetOutlineExpression(s.OutlineExpression);
  b.SetDataset(s.Dataset);
}

// Enters the settings as a user would: the type and dataset chosen from their lists, the
// expression through the builder, the outline typed.
void Enter(TfrmLXRBand& f, const TBandSettings& s) {
  // The type is chosen first, so the rows for that type are showing when the other values are
  // entered.
  f.cbBandType->setCurrentIndex(BandTypeItem(s.BandType));
  // Replaces the expression builder with a lambda that returns the wanted text. It captures s by
  // reference, which holds because the click below runs synchronously inside Enter.
  f.EditExpression = [&](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
    e = s.Expression;
    return true;
  };
  f.btnExpressionName->click();
  // The checkbox is clicked only when its state differs, because a click toggles it.
  if (f.cbStretch->isChecked() != s.Stretch) f.cbStretch->click();
  f.edOutline->setText(s.OutlineExpression);
  f.cbDataset->setCurrentIndex(f.cbDataset->findText(s.Dataset ? s.Dataset->Name() : ""));
}

TEST(BandDialogState, TheTypeListAndItsRows) {
  // Language 0 gives the ten type captions. List item i stands for type i + 1; item 3, for
  // example, is type 4, GroupHeader, which shows the expression row.
  EXPECT_EQ(BandTypeTexts(0),
            (QStringList{"ReportTitle", "PageHeader", "ColumnHeader", "GroupHeader", "Detail",
                         "GroupFooter", "ColumnFooter", "PageFooter", "ReportSummary",
                         "SubDetail"}));
  // Group headers and footers show the expression row and a sub-detail band shows the dataset row.
  // Every other type shows neither.
  const TBandRow rows[] = {brNone, brNone,       brNone, brExpression, brNone,
                           brExpression, brNone, brNone, brNone,       brDataset};
  for (int item = 0; item < 10; ++item) {
    SCOPED_TRACE(item);
    const TBandType type = BandTypeOfItem(item);
    EXPECT_EQ(int(type), item + 1);
    EXPECT_EQ(BandTypeItem(type), item);
    EXPECT_EQ(BandRowOf(type), rows[item]);
  }
  // Items outside 0..9 map to btNone, and btNone maps back to item -1 with no extra row.
  for (int item : {-1, 10, 1000}) EXPECT_EQ(BandTypeOfItem(item), btNone) << item;
  EXPECT_EQ(BandTypeItem(btNone), -1);
  EXPECT_EQ(BandRowOf(btNone), brNone);
}

TEST_F(BandDialog, TheDatasetListSkipsEntriesWithoutADataset) {
  // Names and positions count only the entries that hold a dataset. At() answers null for
  // positions outside the list, IndexOf answers -1 for a dataset the list does not hold, and a
  // null manager gives an empty list.
  const TBandDatasets list = BandDatasetsOf(Manager);
  EXPECT_EQ(list.Names, (QStringList{"Orders", "Items"}));
  EXPECT_EQ(list.IndexOf(Items), 1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_EQ(list.At(1), Items);
  for (int i : {-1, 2}) EXPECT_EQ(list.At(i), nullptr) << i;
  TMemDataSet* other = MakeDataset("Other", {});
  EXPECT_EQ(list.IndexOf(other), -1);
  EXPECT_TRUE(BandDatasetsOf(nullptr).Names.isEmpty());
}

TEST_F(BandDialog, TheSettingsMapToTheBand) {
  // Per case: Before is put into the band, which is then named "Typed" and given a hint. Applied
  // goes through ApplyBandSettings with KeepName. After is what BandSettingsOf reads back, where
  // the dataset is the effective one (Orders when the band holds none). OwnDataset is what the
  // band itself holds; for example, applying Orders to a sub-detail band stores null, yet Orders
  // is still read back.
  struct Case {
    const char* Name;
    TBandSettings Before, Applied;
    bool KeepName;
    TBandSettings After;
    QString NameAfter;
    TDataSet* OwnDataset;
  } cases[] = {
      {"same type: the name stays",
       {btDetail, "", false, "", nullptr},
       {btDetail, "[Orders.Id]", true, "[Orders.Customer]", Items},
       false,
       {btDetail, "[Orders.Id]", true, "[Orders.Customer]", Orders},
       "Typed",
       nullptr},
      {"a new type renames",
       {btDetail, "", false, "", nullptr},
       {btGroupHeader, "[Orders.Id]", false, "", nullptr},
       false,
       {btGroupHeader, "[Orders.Id]", false, "", Orders},
       "BandGroupHeader",
       nullptr},
      {"a new type keeps a typed name",
       {btDetail, "", false, "", nullptr},
       {btGroupHeader, "[Orders.Id]", false, "", nullptr},
       true,
       {btGroupHeader, "[Orders.Id]", false, "", Orders},
       "Typed",
       nullptr},
      {"a sub-detail band takes its dataset",
       {btDetail, "", false, "", nullptr},
       {btSubDetail, "", false, "", Items},
       true,
       {btSubDetail, "", false, "", Items},
       "Typed",
       Items},
      {"a sub-detail band without one takes the report's",
       {btSubDetail, "", false, "", Items},
       {btSubDetail, "", false, "", nullptr},
       false,
       {btSubDetail, "", false, "", Orders},
       "Typed",
       nullptr},
      {"the report's dataset is stored as none",
       {btSubDetail, "", false, "", Items},
       {btSubDetail, "", false, "", Orders},
       false,
       {btSubDetail, "", false, "", Orders},
       "Typed",
       nullptr},
      {"another type leaves the dataset",
       {btSubDetail, "[Orders.Id]", false, "", Items},
       {btDetail, "[Orders.Id]", false, "", nullptr},
       true,
       {btDetail, "[Orders.Id]", false, "", Items},
       "Typed",
       Items},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(*Band, c.Before);
    Band->SetDisplayName("Typed");
    Band->SetHint("A hint");
    // With no dataset of its own, the band reports the report's Orders.
    EXPECT_EQ(BandSettingsOf(*Band).Dataset, c.Before.Dataset ? c.Before.Dataset : Orders);
    const bool changed = ApplyBandSettings(c.Applied, *Band, c.KeepName);
    // ApplyBandSettings answers true only when the type changed, whatever else was applied.
    EXPECT_EQ(changed, c.Before.BandType != c.Applied.BandType);
    EXPECT_EQ(BandSettingsOf(*Band), c.After);
    EXPECT_EQ(Band->DisplayName(), c.NameAfter);
    // The hint differs from the name, so it stays through every rename. Compare the resort test,
    // where a hint equal to the name follows it.
    EXPECT_EQ(Band->Hint(), "A hint");
    EXPECT_EQ(Band->OwnDataset(), c.OwnDataset);
  }
}

TEST_F(BandDialog, EveryFieldMakesTheRoundTripAndCancelChangesNothing) {
  // Every stored setting has a dataset, so the Name() call on Stored.Dataset inside the dialog has
  // an object to read. The steps include unchanged pairs and a move out of sub-detail.
  const TBandSettings kDetail = {btDetail, "", false, "", Orders};
  const TBandSettings kGroup = {btGroupHeader, "[Orders.Customer]", true, "[Orders.Id]", Orders};
  const TBandSettings kFree = {btGroupFooter, "Upper([Orders.Customer])", false, "'x'", Orders};
  const TBandSettings kSub = {btSubDetail, "Upper([Orders.Customer])", true, "", Items};
  struct Step {
    TBandSettings Stored, Entered;
  } steps[] = {{kDetail, kGroup}, {kGroup, kFree}, {kFree, kSub}, {kSub, kDetail},
               {kSub, kSub},      {kGroup, kGroup}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Stored) + " -> " + testing::PrintToString(s.Entered));
    // Each step runs twice from the same stored state, once cancelled and once confirmed.
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      Put(*Band, s.Stored);
      const QStringList names = BandNames();
      const bool confirmed = Edit([&](TfrmLXRBand& f) {
        // The dialog first shows exactly the stored values. After Enter it must hold the entered
        // ones before it closes, so any loss is seen as the values are stored, not as they are
        // shown.
        EXPECT_EQ(f.ShownSettings(), s.Stored);
        EXPECT_EQ(f.cbDataset->currentText(), s.Stored.Dataset->Name());
        Enter(f, s.Entered);
        EXPECT_EQ(f.ShownSettings(), s.Entered);
        if (ok) return PressOk(f);
        f.btnCancel->click();
        return TModalResult(f.result());
      });
      EXPECT_EQ(confirmed, ok);
      // Only a sub-detail band takes the dataset chosen.
      TBandSettings expected = s.Entered;
      if (expected.BandType != btSubDetail) expected.Dataset = s.Stored.Dataset;
      EXPECT_EQ(BandSettingsOf(*Band), ok ? expected : s.Stored);
      if (!ok) {
        // Cancel must also leave the band names and their order alone: no rename and no resort.
        EXPECT_EQ(BandNames(), names);
      }
    }
  }
}

TEST_F(BandDialog, FromDetailToGroupHeaderTheExpressionShowsAndTheBandsResort) {
  EXPECT_EQ(BandNames(), (QStringList{"BandPageHeader", "BandDetail", "BandPageFooter"}));
  // The second pass starts from the group header left by the first. Put and SetDisplayName reset
  // the band to a detail named "BandDetail", so the default-name rule applies again.
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "a name typed" : "the name left");
    Put(*Band, {btDetail, "Orders.Customer", false, "", nullptr});
    Band->SetDisplayName("BandDetail");
    // The hint is set equal to the name so that the check after OK can see it follow the rename.
    Band->SetHint("BandDetail");
    EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
      // isVisibleTo(&f) judges visibility relative to the dialog itself, so it works although the
      // dialog is never shown on screen.
      const auto shown = [&](QWidget* w) { return w->isVisibleTo(&f); };
      EXPECT_FALSE(shown(f.rgPosition));
      EXPECT_FALSE(shown(f.cbExpression));
      EXPECT_FALSE(shown(f.cbDataset));
      // The expression is loaded although its row is hidden.
      EXPECT_EQ(f.cbExpression->currentText(), "Orders.Customer");
      EXPECT_EQ(f.cbExpression->itemText(0), "");
      // Choosing a type shows its rows at once, before OK is pressed.
      f.cbBandType->setCurrentIndex(BandTypeItem(btGroupHeader));
      for (QWidget* w : std::initializer_list<QWidget*>{f.lblExpression, f.cbExpression,
                                                        f.btnExpressionName})
        EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
      EXPECT_FALSE(shown(f.lblDataset));
      if (typed) f.edDisplayName->setText("Customers");
      return PressOk(f);
    }));
    // Without a typed name, the band takes the default name for its new type. A typed name is
    // kept.
    const QString name = typed ? "Customers" : "BandGroupHeader";
    EXPECT_EQ(BandNames(), (QStringList{"BandPageHeader", name, "BandPageFooter"}));
    // The hint followed the name it equalled.
    EXPECT_EQ(Band->Hint(), name);
    EXPECT_EQ(Band->Expression(), "Orders.Customer");
  }
  // Back to Detail: the row hides, the expression stays.
  EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
    f.cbBandType->setCurrentIndex(BandTypeItem(btDetail));
    EXPECT_FALSE(f.cbExpression->isVisibleTo(&f));
    return PressOk(f);
  }));
  EXPECT_EQ(Band->BandType(), btDetail);
  EXPECT_EQ(Band->Expression(), "Orders.Customer");
}

TEST_F(BandDialog, ATypeChangeKeepsTheOrderOfTheOtherBands) {
  // Twelve nested groups around a detail and a second detail after the footers: enough bands of
  // one kind that an unstable sort would mix them.
  QStringList headers, footers;
  for (int i = 1; i <= 12; ++i) {
    headers << QString("G%1").arg(i);
    footers.prepend(QString("F%1").arg(i));
  }
  Report.DeleteAllBands();
  const auto add = [&](TBandType Type, const QString& Name) {
    auto* band = new TLXRBand(&Report);
    band->SetBandType(Type);
    band->SetDisplayName(Name);
    Report.AppendBand(band, true);
  };
  add(btPageHeader, "PH");
  for (const QString& h : headers) add(btGroupHeader, h);
  add(btDetail, "D1");
  for (const QString& f : footers) add(btGroupFooter, f);
  add(btDetail, "D2");
  add(btPageFooter, "PF");
  // D2 was appended after the footers yet is listed beside D1, so appending places bands by type.
  // The later cases check that this ordering does not shuffle bands of the same type.
  const QStringList start =
      QStringList{"PH"} + headers + QStringList{"D1", "D2"} + footers + QStringList{"PF"};
  ASSERT_EQ(BandNames(), start);
  // G2 to G12: the second case moves G1 out of the headers.
  const QStringList inner = headers.mid(1);
  struct Case {
    const char* Band;
    TBandType Type;
    QStringList After;
  } cases[] = {
      {"D2", btGroupHeader,
       QStringList{"PH"} + headers + QStringList{"BandGroupHeader", "D1"} + footers + QStringList{"PF"}},
      {"G1", btGroupFooter,
       QStringList{"PH"} + inner + QStringList{"BandGroupHeader", "D1", "BandGroupFooter"} +
           footers + QStringList{"PF"}},
  };
  // The cases run in sequence on one report, so the second starts from the order the first left.
  // G1, now a footer named BandGroupFooter, lands right after D1 and before F12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Band);
    // The band is looked up by its current name, because each change shifts the indexes.
    Band = Report.GetBand(int(BandNames().indexOf(c.Band)));
    ASSERT_NE(Band, nullptr);
    EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
      f.cbBandType->setCurrentIndex(BandTypeItem(c.Type));
      return PressOk(f);
    }));
    EXPECT_EQ(BandNames(), c.After);
  }
}

TEST_F(BandDialog, EveryOkTellsTheDesignerTheBandsNewIndex) {
  TRecordingSurface surface;
  // Messages the band sends while being edited go to the recording surface.
  Band->SetParent(&surface);
  Edit([](TfrmLXRBand& f) {
    f.btnCancel->click();
    return TModalResult(f.result());
  });
  // Cancel sends nothing.
  EXPECT_TRUE(surface.Messages.empty());
  // No change at all, then a type that moves the band to the end.
  Edit(PressOk);
  Edit([](TfrmLXRBand& f) {
    f.cbBandType->setCurrentIndex(BandTypeItem(btReportSummary));
    return PressOk(f);
  });
  using M = std::array<int, 3>;
  // Each OK sends one message carrying the band's index after the edit. Detail is at 1, between
  // the page header and page footer. As report summary it moves to the end, index 2 of three.
  EXPECT_EQ(surface.Messages, (std::vector<M>{{0x2B16, 1, 0}, {0x2B16, 2, 0}}));
  // The band outlives the surface on the stack, so it is detached before the surface is destroyed.
  Band->SetParent(nullptr);
}

TEST_F(BandDialog, DeleteInTheDatasetListLeavesTheReportsDataset) {
  Put(*Band, {btSubDetail, "", false, "", Items});
  EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
    EXPECT_TRUE(f.cbDataset->isVisibleTo(&f));
    // Two entries, because the manager's entry without a dataset is skipped.
    EXPECT_EQ(f.cbDataset->count(), 2);
    EXPECT_EQ(f.cbDataset->currentText(), "Items");
    // Delete in a text field is the field's.
    f.edOutline->setText("ab");
    f.edOutline->setCursorPosition(0);
    QTest::keyClick(f.edOutline, Qt::Key_Delete);
    EXPECT_EQ(f.edOutline->text(), "b");
    EXPECT_EQ(f.cbDataset->currentIndex(), 1);
    // Delete on the dataset list clears its selection. OK then stores no dataset of the band's
    // own, so the band falls back to the report's Orders.
    QTest::keyClick(f.cbDataset, Qt::Key_Delete);
    EXPECT_EQ(f.cbDataset->currentIndex(), -1);
    return PressOk(f);
  }));
  EXPECT_EQ(Band->OwnDataset(), nullptr);
  EXPECT_EQ(Band->GetDataset(), Orders);
  EXPECT_EQ(Band->OutlineExpression(), "b");
}

TEST_F(BandDialog, ADatasetTheDataManagerDoesNotListIsShownAndKept) {
  TMemDataSet* lines = MakeDataset("Lines", {"Text"});
  Put(*Band, {btSubDetail, "", false, "", lines});
  // A dataset the manager does not list is appended to the choices when it is the band's current
  // one. Items is already listed and is not added twice.
  EXPECT_EQ(BandDatasetsOf(Manager, lines).Names, (QStringList{"Orders", "Items", "Lines"}));
  EXPECT_EQ(BandDatasetsOf(Manager, Items).Names, (QStringList{"Orders", "Items"}));
  // OK stores Lines back although only the outline was edited.
  EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
    EXPECT_EQ(f.cbDataset->currentText(), "Lines");
    f.edOutline->setText("[Lines.Text]");
    return PressOk(f);
  }));
  EXPECT_EQ(Band->OwnDataset(), lines);
  EXPECT_EQ(Band->OutlineExpression(), "[Lines.Text]");
}

TEST_F(BandDialog, TheBuilderButtonsChangeOnlyWhenConfirmed) {
  Put(*Band, {btGroupHeader, "[Orders.Id]", false, "[Orders.Customer]", nullptr});
  struct Case {
    const char* Name;
    // optional<bool> converts to true whenever it is set, even to false. At the message-box count
    // below, only the raising case therefore expects two boxes, one per button.
    std::optional<bool> Builder;  // unset: the builder raises
    QString Result;
    QStringList Items;
    QString Expression, Outline;
  } cases[] = {
      {"a listed field", true, "Orders.Customer",
       {"", "Orders.Id", "Orders.Customer", "Items.Article"}, "Orders.Customer",
       "Orders.Customer"},
      {"a free text", true, "Upper([Orders.Id])",
       {"Upper([Orders.Id])", "Orders.Id", "Orders.Customer", "Items.Article"},
       "Upper([Orders.Id])", "Upper([Orders.Id])"},
      {"cancelled", false, "ignored", {}, "[Orders.Id]", "[Orders.Customer]"},
      {"raised", std::nullopt, "ignored", {}, "[Orders.Id]", "[Orders.Customer]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new recorder per case, so only that case's message boxes are counted.
    TDialogRecorder recorder;
    // Restores the band each time, because confirmed cases change it.
    Put(*Band, {btGroupHeader, "[Orders.Id]", false, "[Orders.Customer]", nullptr});
    QStringList got;
    EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
      f.EditExpression = [&](QString& e, int Lang, TLXRDataManager* dm, TCollection*,
                             TCollection*) {
        // Each button passes its own field's current text: the outline button receives
        // "[Orders.Customer]" even after the expression changed.
        got << e;
        EXPECT_EQ(dm, Manager);
        // Language 0 is the report's default here.
        EXPECT_EQ(Lang, 0);
        if (!c.Builder) throw Exception("Cannot open the builder");
        if (*c.Builder) e = c.Result;
        return *c.Builder;
      };
      f.btnExpressionName->click();
      f.btnOutline->click();
      if (!c.Items.isEmpty()) {
        QStringList items;
        for (int i = 0; i < f.cbExpression->count(); ++i) items << f.cbExpression->itemText(i);
        EXPECT_EQ(items, c.Items);
      }
      return PressOk(f);
    }));
    // The builder is called for both buttons in every case, including when it raises.
    EXPECT_EQ(got, (QStringList{"[Orders.Id]", "[Orders.Customer]"}));
    EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), c.Builder ? 0u : 2u);
    EXPECT_EQ(Band->Expression(), c.Expression);
    EXPECT_EQ(Band->OutlineExpression(), c.Outline);
  }
}

TEST_F(BandDialog, EnterOnOkTakesWhatIsBeingTyped) {
  EXPECT_TRUE(Edit([&](TfrmLXRBand& f) {
    // Shown so that focus and key events reach the widgets. Return in the outline presses the
    // default OK button, which takes the typed name and outline.
    f.show();
    f.cbBandType->setCurrentIndex(BandTypeItem(btGroupHeader));
    f.edDisplayName->setFocus();
    f.edDisplayName->selectAll();
    QTest::keyClicks(f.edDisplayName, "Customers");
    f.edOutline->setFocus();
    QTest::keyClicks(f.edOutline, "[Orders.Id]");
    QTest::keyClick(f.edOutline, Qt::Key_Return);
    f.hide();
    // The result was set by the Return key, not by the test.
    return TModalResult(f.result());
  }));
  EXPECT_EQ(Band->OutlineExpression(), "[Orders.Id]");
  EXPECT_EQ(Band->BandType(), btGroupHeader);
  EXPECT_EQ(Band->DisplayName(), "Customers");
}

TEST_F(BandDialog, ThePrintConditionsOfferTheReportsGroups) {
  struct Case {
    const char* Name;
    bool Group;
    QStringList Groups;
  } cases[] = {{"no group", false, {}}, {"one group", true, {"[Orders.Customer]"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only as a group header does the band's expression become a group on offer in the print-when
    // dialog.
    Put(*Band, {c.Group ? btGroupHeader : btDetail, "[Orders.Customer]", false, "", nullptr});
    int shown = 0;
    // The band dialog's result is ignored; only the nested print-when dialog is inspected.
    Edit(
        [&](TfrmLXRBand& f) {
          f.btnPrintWhen->click();
          return mrCancel;
        },
        [&](QDialog* form) {
          auto* pw = dynamic_cast<TfrmPrintWhen*>(form);
          EXPECT_NE(pw, nullptr);
          if (!pw) return mrCancel;
          ++shown;
          QStringList items;
          for (int i = 0; i < pw->cbGroups->count(); ++i) items << pw->cbGroups->itemText(i);
          EXPECT_EQ(items, c.Groups);
          // The group-change option is enabled only when the report has a group to offer.
          EXPECT_EQ(pw->cbGroupChange->isEnabled(), c.Group);
          return mrCancel;
        });
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(BandDialog, OnlyTheBandDialogEditsABand) {
  // Swaps the band editor for the built-in set, to see which dialog a band then gets.
  UnRegisterLXREditor(TLXRBand::StaticClass(), &TfrmLXRBand::StaticEditorClass());
  RegisterBuiltInLXREditors();
  TfrmControl common;
  int shown = 0;
  {
    TModalRunnerScope runner([&](QDialog*) {
      ++shown;
      return mrOk;
    });
    // The common control dialog refuses a band without showing any dialog.
    EXPECT_FALSE(common.Execute(true, Band));
    EXPECT_EQ(shown, 0);
  }
  // With the built-in set, a band still opens TfrmLXRBand, and the rename is stored.
  EXPECT_TRUE(Edit([](TfrmLXRBand& f) {
    EXPECT_TRUE(f.IsBandEditor());
    f.edDisplayName->setText("Renamed");
    return PressOk(f);
  }));
  UnRegisterBuiltInLXREditors();
  EXPECT_EQ(Band->DisplayName(), "Renamed");
  // Re-registered so that TearDown's unregister finds the band editor.
  RegisterLXREditor(TLXRBand::StaticClass(), TfrmLXRBand::StaticEditorClass());
}

TEST_F(BandDialog, CaptionsFollowTheReportsLanguage) {
  struct Lang {
    TLXRLangID Id;
    std::vector<std::pair<const char*, QString>> Texts;
    QString FirstType, LastType;
  } langs[] = {
      {lnEnglish,
       {{"frmControl", "Band properties"},
        {"lblDisplayName", "Display Name:"},
        {"cbStretch", "Stretch"},
        {"lblBandType", "Band type:"},
        {"lblDataset", "Data sources"},
        {"lblExpression", "Expression:"},
        {"lblOutline", "Outline:"},
        {"btnOutline", "..."},
        {"btnExpressionName", "..."},
        {"btnPrintWhen", "Print When..."}},
       "ReportTitle",
       "SubDetail"},
      {lnGerman,
       {{"frmControl", "Band-Eigenschaften"},
        {"lblDisplayName", "Anzeigename:"},
        {"cbStretch", "Strecken"},
        {"lblBandType", "Bandtyp:"},
        {"lblDataset", "Datenquellen"},
        {"lblExpression", "Ausdruck:"},
        {"lblOutline", "Gliederung:"},
        {"btnOutline", "..."},
        {"btnExpressionName", "..."},
        {"btnPrintWhen", "Drucken wenn..."}},
       "Berichtstitel",
       "Unterdetail"},
  };
  // A sub-detail band, so the selected type is the last item in both languages.
  Put(*Band, {btSubDetail, "", true, "[Orders.Id]", Items});
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    Report.Language()->SetLanguageID(lang.Id);
    Edit([&](TfrmLXRBand& f) {
      // Caption() looks each control up by its object name.
      for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
      EXPECT_EQ(f.cbBandType->count(), 10);
      EXPECT_EQ(f.cbBandType->itemText(0), lang.FirstType);
      EXPECT_EQ(f.cbBandType->currentText(), lang.LastType);
      EXPECT_FALSE(f.imgControl->pixmap().isNull());
      const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
      QDir().mkpath(folder);
      const QString suffix = lang.Id == lnEnglish ? "" : "-de";
      EXPECT_TRUE(f.grab().save(folder + "/band-dialog" + suffix + ".png"));
      // The second screenshot shows the expression row a group header adds.
      f.cbBandType->setCurrentIndex(BandTypeItem(btGroupHeader));
      EXPECT_TRUE(f.grab().save(folder + "/band-dialog-group" + suffix + ".png"));
      return mrCancel;
    });
  }
}

TEST_F(BandDialog, NoTextIsCutAndNothingOverlapsInAnyLanguage) {
  // A group header shows the expression row, a sub-detail the dataset row in the same place.
  for (TBandType type : {btGroupHeader, btSubDetail}) {
    SCOPED_TRACE(int(type));
    Put(*Band, {type, "", false, "", nullptr});
    Edit([&](TfrmLXRBand& f) {
      // Shown so the layout has real geometry to measure. An empty list from each helper means
      // nothing was found.
      f.show();
      EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
      EXPECT_EQ(MisplacedControlsOfPages(f.pcElement), QStringList());
      return mrCancel;
    });
  }
}

TEST_F(BandDialog, EveryLanguagesTextsFitTheirControls) {
  Put(*Band, {btGroupHeader, "", false, "", nullptr});
  // Runs for every language, not only the two whose captions are checked above.
  for (int lang = 0; lang < LXRLanguageCount; ++lang) {
    SCOPED_TRACE(lang);
    Report.Language()->SetLanguageID(TLXRLangID(lang));
    Edit([&](TfrmLXRBand& f) {
      for (QLabel* l : {f.lblBandType, f.lblDataset, f.lblExpression, f.lblOutline}) {
        EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
        // The width of each label's text, in its own font, must fit the label's width.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
            << l->objectName().toStdString() << " " << l->text().toStdString();
      }
      EXPECT_LE(f.cbStretch->sizeHint().width(), f.cbStretch->width())
          << f.cbStretch->text().toStdString();
      // The closed list shows the longest type name whole.
      const QString type = f.cbBandType->currentText();
      // Every type is selected in turn, so the widest caption is tested in the closed list.
      for (int i = 0; i < f.cbBandType->count(); ++i) {
        f.cbBandType->setCurrentIndex(i);
        EXPECT_LE(f.cbBandType->sizeHint().width(), f.cbBandType->width())
            << f.cbBandType->currentText().toStdString();
      }
      // The opened text is compared with that language's string 1054.
      EXPECT_EQ(type, GetString(lang, 1054));
      return mrCancel;
    });
  }
}

// The designer's own window: OK on a band's dialog rebuilds the page view in the new order.
TEST_F(BandDialog, TheDesignerRebuildsItsPageView) {
  // The designer runs on the virtual printer backend. The inner block destroys the designer and
  // its window before the backends are reset.
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  {
    TLXRDesigner designer;
    designer.SetReport(&Report);
    // Declared after the designer, so the window is destroyed before it.
    TfrmReportDesigner form(&designer);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1000, 700);
    form.show();
    const auto strips = [&] {
      QStringList names;
      for (const auto& s : form.ScrollBox()->Strips()) names << s.Surface->Band()->DisplayName();
      return names;
    };
    // The page view shows one strip per band, in the report's order.
    ASSERT_EQ(strips(), BandNames());
    const TDesignerPageView::TStrip* before = form.ScrollBox()->StripOf(Band);
    ASSERT_NE(before, nullptr);
    // The old panel is kept only to compare addresses. Nothing is read through it after the edit.
    QWidget* oldPanel = before->Panel;
    EXPECT_TRUE(Edit([](TfrmLXRBand& f) {
      f.cbBandType->setCurrentIndex(BandTypeItem(btReportTitle));
      return PressOk(f);
    }));
    // As a report title, the band moves to the top.
    EXPECT_EQ(BandNames(), (QStringList{"BandReportTitle", "BandPageHeader", "BandPageFooter"}));
    EXPECT_EQ(strips(), BandNames());
    ASSERT_NE(form.ScrollBox()->StripOf(Band), nullptr);
    // A different panel means the page view was rebuilt rather than its old strip moved.
    EXPECT_NE(form.ScrollBox()->StripOf(Band)->Panel, oldPanel);
    // The changed report is let go without saving it.
    TDialogRecorder dialogs;
    // The single message box shown on closing is answered No.
    dialogs.Buttons = {mrNo};
    form.close();
    EXPECT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
    // The designer lets go of the fixture's report before it is destroyed, because the report
    // lives on in the fixture.
    designer.SetReport(nullptr);
  }
  ResetPrinterBackends();
}

}  // namespace
}  // namespace lxr
