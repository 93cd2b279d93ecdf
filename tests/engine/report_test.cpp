// The report component: its band list, unique names, name resolution, the shared data
// manager, references to freed components, settings that would divide by zero, and the
// object registry.
#include <gtest/gtest.h>

#include "engine/text_objects.h"
#include "platform/graphics/cursors.h"
#include "tests/engine/report_fixture.h"

namespace lxr::test {
namespace {

using ReportBands = ReportFixture;

std::vector<TBandType> Types(const TLXReport& report) {
  std::vector<TBandType> out;
  for (const TLXRBand* band : report.Bands()) out.push_back(band->BandType());
  return out;
}

// Checks the default layout. Index 3 and index -1 both give nullptr, so an index outside the three
// bands returns null instead of throwing. The page header and page footer carry the new-page flag
// and the detail does not.
TEST_F(ReportBands, ANewReportHasPageHeaderDetailAndPageFooter) {
  EXPECT_EQ(Types(*Report), (std::vector<TBandType>{btPageHeader, btDetail, btPageFooter}));
  EXPECT_TRUE(Report->GetBand(0)->NewPage());
  EXPECT_FALSE(Report->GetBand(1)->NewPage());
  EXPECT_TRUE(Report->GetBand(2)->NewPage());
  EXPECT_EQ(Report->GetBand(1)->DisplayName(), QStringLiteral("BandDetail"));
  EXPECT_EQ(Report->GetBand(1)->Height(), 100);
  EXPECT_EQ(Report->ReportState(), rsNone);
  EXPECT_EQ(Report->GetBand(3), nullptr);
  EXPECT_EQ(Report->GetBand(-1), nullptr);
}

// Each AddGroup call returns the indices of its new header and footer through h and f. The second
// group nests inside the first: G2's bands land at 2 and 4, and G1's bands move outward to 1 and
// 5.
TEST_F(ReportBands, TwoGroupsNestAndDeleteGroupIgnoresCase) {
  int h1 = 0, f1 = 0, h2 = 0, f2 = 0;
  Report->AddGroup(h1, f1, true, true, false, 12.5, QStringLiteral("G1"));
  Report->AddGroup(h2, f2, false, false, true, 0, QStringLiteral("G2"));
  EXPECT_EQ(Types(*Report),
            (std::vector<TBandType>{btPageHeader, btGroupHeader, btGroupHeader, btDetail,
                                    btGroupFooter, btGroupFooter, btPageFooter}));
  EXPECT_EQ(Report->GetBand(1)->Expression(), QStringLiteral("G1"));
  EXPECT_EQ(Report->GetBand(2)->Expression(), QStringLiteral("G2"));
  EXPECT_EQ(Report->GetBand(4)->Expression(), QStringLiteral("G2"));
  EXPECT_EQ(Report->GetBand(5)->Expression(), QStringLiteral("G1"));
  EXPECT_EQ(h2, 2);
  EXPECT_EQ(f2, 4);
  // The first call's options show up on band 5, G1's footer, and the second call's on band 2, G2's
  // header.
  EXPECT_TRUE(Report->GetBand(5)->ReprintHeader());
  EXPECT_DOUBLE_EQ(Report->GetBand(5)->LessThan(), 12.5);
  EXPECT_TRUE(Report->GetBand(2)->NewPageIfNotFit());

  // A sub-detail goes after the detail bands and before the group footers.
  EXPECT_EQ(Report->AddBand(btSubDetail, true), 4);
  // Summaries are appended, also next to another summary.
  EXPECT_EQ(Report->AddBand(btReportSummary, false), 8);
  // After the sub-detail the list holds eight bands (0 to 7), so the first summary goes to 8 and
  // the second to 9, both at the end.
  EXPECT_EQ(Report->AddBand(btReportSummary, false), 9);

  // With true, AssignGroups lists one entry per group, so two entries for G1 and G2.
  TStringList list;
  Report->AssignGroups(true, &list);
  EXPECT_EQ(list.Count(), 2);

  // The lower-case "g1" still removes G1's header and footer, so G2's header moves up to index 1.
  Report->DeleteGroup(QStringLiteral("g1"));
  EXPECT_EQ(Types(*Report), (std::vector<TBandType>{btPageHeader, btGroupHeader, btDetail,
                                                    btSubDetail, btGroupFooter, btPageFooter,
                                                    btReportSummary, btReportSummary}));
  EXPECT_EQ(Report->GetBand(1)->Expression(), QStringLiteral("G2"));
}

TEST_F(ReportBands, ReorderKeepsTheNestingOfBandsOfOneType) {
  int h = 0, f = 0;
  Report->AddGroup(h, f, false, false, false, 0, QStringLiteral("Outer"));
  Report->AddGroup(h, f, false, false, false, 0, QStringLiteral("Inner"));
  // A band whose type changes moves to its new place; the groups keep their order.
  Report->GetBand(0)->SetBandType(btReportSummary);
  // The former page header, now a summary, is moved to the very end. The detail and page footer
  // give the empty expressions, and Outer and Inner keep their nesting around the detail.
  Report->BandReOrder();
  std::vector<QString> expressions;
  for (const TLXRBand* band : Report->Bands()) expressions.push_back(band->Expression());
  EXPECT_EQ(expressions, (std::vector<QString>{"Outer", "Inner", "", "Inner", "Outer", "", ""}));
  EXPECT_EQ(Report->Bands().back()->BandType(), btReportSummary);
}

// Each case lists the names already in use and the name GetUniqueName should return. The base name
// is used when it is free; otherwise the smallest free number is added. {"T", "T2"} gives "T1",
// not "T3", and names that only contain "T2", such as "T2x" or "XT2", do not block "T2".
TEST_F(ReportBands, UniqueNamesAreTakenByNoBandOrObject) {
  TLXRBand* detail = Report->GetBand(1);
  struct Case {
    std::vector<QString> names;
    QString expected;
  } cases[] = {
      {{"T", "T1"}, "T2"},
      {{"T1", "T"}, "T2"},  // whatever the order the objects come in
      {{"X"}, "T"},
      {{"T", "T2"}, "T1"},
      // Names compare exactly: another case or a leading zero is another name.
      {{"t", "T1"}, "T"},
      {{"T", "t1", "T01"}, "T1"},
      {{"T", "T1", "T3", "T2x", "XT2"}, "T2"},
  };
  for (const Case& c : cases) {
    // The band is emptied before each case so that names from the previous case do not count.
    detail->DeleteAllElements();
    for (const QString& name : c.names) Add<TLXRLabel>(detail)->SetDisplayName(name);
    EXPECT_EQ(Report->GetUniqueName(QStringLiteral("T")), c.expected);
  }
  // Band names count as taken as well: the detail band already holds "BandDetail".
  EXPECT_EQ(Report->GetUniqueName(QStringLiteral("BandDetail")), QStringLiteral("BandDetail1"));
  // AddElement names the new object uniquely and lists it.
  const int index = detail->AddElement(&TLXRLabel::StaticClass());
  ASSERT_GE(index, 0);
  TLXRControl* added = detail->Object(index);
  EXPECT_EQ(added->Owner(), detail);
  const int again = detail->AddElement(&TLXRLabel::StaticClass());
  EXPECT_NE(detail->Object(again)->DisplayName(), added->DisplayName());
  // A band class cannot be added as an element of a band, so AddElement reports -1.
  EXPECT_EQ(detail->AddElement(&TLXRBand::StaticClass()), -1);
  EXPECT_EQ(TLXRBand::GetClassByName(QStringLiteral("TLXRExpression")),
            &TLXRExpression::StaticClass());
  EXPECT_EQ(TLXRBand::GetClassByName(QStringLiteral("TLXRDataManager")), nullptr);
}

TEST_F(ReportBands, ChangeOrderMovesTheSelectedObjects) {
  TLXRBand* detail = Report->GetBand(1);
  auto* a = Add<TLXRLabel>(detail);
  auto* b = Add<TLXRLabel>(detail);
  auto* c = Add<TLXRLabel>(detail);
  a->SetSelected(true);
  // Moving forward sends the selected a from position 0 to the end (2), and b and c slide down to
  // 0 and 1. Moving backward then sends c from 1 to the front.
  detail->ChangeOrder(true);
  EXPECT_EQ(detail->GetElement(a), 2);
  EXPECT_EQ(detail->GetElement(b), 0);
  a->SetSelected(false);
  c->SetSelected(true);
  detail->ChangeOrder(false);
  EXPECT_EQ(detail->GetElement(c), 0);
}

TEST_F(ReportBands, AnObjectMovedToAnotherBandIsFreedByItsNewBandOnly) {
  TLXRBand* header = Report->GetBand(0);
  TLXRBand* detail = Report->GetBand(1);
  auto* label = Add<TLXRLabel>(header);
  // After the move only the detail band owns the label. Deleting the header next must leave the
  // label alive and listed under the detail band.
  label->MoveToBand(detail);
  Report->DeleteBand(0);
  ASSERT_EQ(detail->Objects.Count(), 1);
  EXPECT_EQ(detail->Object(0), label);
  EXPECT_EQ(label->Owner(), detail);
  // Streamed once, under its new band.
  const QByteArray text = ComponentToText(Report.get());
  EXPECT_EQ(text.count("TLXRLabel"), 1);
}

TEST_F(ReportBands, NameResolutionOrder) {
  // A parameter "Region" is matched against both its name and its display label, and it is
  // shadowed by a variable of the same name. "PageNo" collides with a system data name. "Own"
  // exists only as a variable, and "Late" is known only to the program's handler.
  TLXRParameter* region = Report->Parameters()->Add();
  region->SetName(QStringLiteral("Region"));
  region->SetDisplayLabel(QStringLiteral("Sales region"));
  region->SetValue(Variant(QStringLiteral("West")));
  TLXRParameter* count = Report->Parameters()->Add();
  count->SetName(QStringLiteral("Count"));
  count->SetValue(Variant(42));
  TLXRParameter* page = Report->Parameters()->Add();
  page->SetName(QStringLiteral("PageNo"));
  page->SetValue(Variant(99));
  TLXRVariable* shadow = Report->Variables()->Add();
  shadow->SetName(QStringLiteral("Region"));
  shadow->SetCurValue(Variant(QStringLiteral("from a variable")));
  TLXRVariable* own = Report->Variables()->Add();
  own->SetName(QStringLiteral("Own"));
  own->SetCurValue(Variant(QStringLiteral("variable")));
  std::vector<QString> asked;
  // Records every name that reaches the handler. It answers only "Late".
  Report->OnGetVariable = [&](TObject*, const QString& name, bool& accept, TFieldType&,
                              Variant& value) {
    asked.push_back(name);
    if (name == QStringLiteral("Late")) {
      accept = true;
      value = Variant(QStringLiteral("program"));
    }
  };
  const auto resolve = [&](const QString& name, TFieldType* type = nullptr) {
    bool accept = false;
    TFieldType t = ftString;
    Variant value;
    Report->LXRGetVariable(nullptr, name, accept, t, value);
    if (type) *type = t;
    return accept ? value.AsString() : QStringLiteral("<none>");
  };
  TFieldType type = ftUnknown;
  // Blanks around the name are ignored and case does not matter. The parameter wins over the
  // variable "Region", which would have given "from a variable".
  EXPECT_EQ(resolve(QStringLiteral(" region "), &type), QStringLiteral("West"));
  EXPECT_EQ(type, ftString);
  EXPECT_EQ(resolve(QStringLiteral("SALES REGION")), QStringLiteral("West"));
  EXPECT_EQ(resolve(QStringLiteral("Count"), &type), QStringLiteral("42"));
  EXPECT_EQ(type, ftInteger);
  // System data wins over a parameter of its name.
  EXPECT_EQ(resolve(QStringLiteral("PageNo")), Report->GetSysDataValue(sdPageNo).AsString());
  EXPECT_EQ(resolve(QStringLiteral("Own")), QStringLiteral("variable"));
  EXPECT_EQ(resolve(QStringLiteral("Late")), QStringLiteral("program"));
  EXPECT_EQ(resolve(QStringLiteral("Nothing")), QStringLiteral("<none>"));
  // The program sees every name last, as it was written.
  EXPECT_EQ(asked.front(), QStringLiteral(" region "));
  // There are seven calls to resolve and seven names recorded. So the handler is asked on every
  // lookup, including the ones that parameters, variables or system data already answered.
  EXPECT_EQ(asked.size(), 7u);
}

TEST_F(ReportBands, DataManagerRefillRules) {
  // The report's own manager with datasets is used as it is.
  EXPECT_EQ(Report->GetDataManager(), Manager.get());
  EXPECT_EQ(Manager->Datasets()->Count(), 1);
  // An own manager without datasets is filled with the report's dataset.
  Manager->Datasets()->Clear();
  EXPECT_EQ(Report->GetDataManager(), Manager.get());
  ASSERT_EQ(Manager->Datasets()->Count(), 1);
  EXPECT_EQ((*Manager->Datasets())[0]->Dataset(), Orders.get());

  // Without one the shared manager serves, refilled when it lists another dataset first.
  Report->SetDataManager(nullptr);
  TLXRDataManager* shared = Report->GetDataManager();
  ASSERT_EQ(shared, SharedDataManager());
  ASSERT_GE(shared->Datasets()->Count(), 1);
  EXPECT_EQ((*shared->Datasets())[0]->Dataset(), Orders.get());
  // A second report with a different dataset takes the same shared manager. Because the manager
  // then listed Orders first, it is refilled with the new dataset at the front.
  TMemDataSet other(nullptr);
  other.AddField(QStringLiteral("X"), ftInteger);
  TLXReport second(nullptr);
  second.SetDataSet(&other);
  EXPECT_EQ(second.GetDataManager(), shared);
  EXPECT_EQ((*shared->Datasets())[0]->Dataset(), &other);
  // A program's own entries stay while its dataset comes first.
  shared->Datasets()->Add()->SetCaption(QStringLiteral("extra"));
  // The shared list still starts with the second report's dataset, so the next call keeps the
  // program's extra entry and the count stays the same.
  const int entries = shared->Datasets()->Count();
  second.GetDataManager();
  EXPECT_EQ(shared->Datasets()->Count(), entries);
}

// Both datasets and the report belong to form, so the designer case can list the owner's other
// datasets.
TEST(ReportDataManager, InTheDesignerTheOwnersDatasetsFollowTheReports) {
  TComponent form(nullptr);
  auto* customers = new TMemDataSet(&form);
  customers->SetName(QStringLiteral("Customers"));
  auto* orders = new TMemDataSet(&form);
  orders->SetName(QStringLiteral("Orders"));
  auto* report = new TLXReport(&form);
  report->SetDataSet(orders);
  const auto listed = [](TLXRDataManager* m) {
    std::vector<TDataSet*> out;
    for (int i = 0; i < m->Datasets()->Count(); ++i) out.push_back((*m->Datasets())[i]->Dataset());
    return out;
  };
  // At run time only the report's dataset; in the designer the owner's others after it.
  EXPECT_EQ(listed(report->GetDataManager()), (std::vector<TDataSet*>{orders}));
  report->SetDataSet(customers);
  report->SetDataSet(orders);
  // Emptying the shared list makes the next GetDataManager build it again, now with the form in
  // design mode.
  SharedDataManager()->Datasets()->Clear();
  form.SetDesigning(true);
  EXPECT_EQ(listed(report->GetDataManager()), (std::vector<TDataSet*>{orders, customers}));
  form.SetDesigning(false);
  // Design mode is switched off and the shared list emptied again, so later tests do not start
  // from this test's entries.
  SharedDataManager()->Datasets()->Clear();
}

// The datasets a template carries are the report's own: every one is listed, after the report's
// dataset. While the report walks none, one added to it (as the designer's explorer adds one) is
// listed at the next look; a list that starts with the report's dataset is kept as it is (the
// explorer adds its entry itself).
TEST(ReportDataManager, TheReportsOwnDatasetsFollowItsDataset) {
  const auto listed = [](TLXRDataManager* m) {
    QStringList out;
    for (int i = 0; i < m->Datasets()->Count(); ++i) out << (*m->Datasets())[i]->Caption();
    return out;
  };
  const auto own = [](TLXReport& report, const char* name) {
    auto* set = new TMemDataSet(&report);
    set->SetName(QLatin1String(name));
    return set;
  };
  TComponent program(nullptr);
  auto* outside = new TMemDataSet(&program);
  outside->SetName(QStringLiteral("Outside"));
  // With no dataset walked, the own datasets appear in creation order and "Later" is added at the
  // next look. When the list already starts with the walked dataset, "Later" does not appear.
  struct Case {
    const char* Walked;  // the report's dataset: one of its own, "Outside" or none
    QStringList Listed, AfterAdding;
  } const cases[] = {
      {"", {"Products", "Customers"}, {"Products", "Customers", "Later"}},
      {"Customers", {"Customers", "Products"}, {"Customers", "Products"}},
      {"Outside", {"Outside", "Products", "Customers"}, {"Outside", "Products", "Customers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Walked);
    // Each case starts from an empty shared list, since the report uses the shared manager.
    SharedDataManager()->Datasets()->Clear();
    TLXReport report(&program);
    own(report, "Products");
    TMemDataSet* customers = own(report, "Customers");
    const QString walked = QLatin1String(c.Walked);
    report.SetDataSet(walked == "Customers" ? customers : walked == "Outside" ? outside : nullptr);
    EXPECT_EQ(listed(report.GetDataManager()), c.Listed);
    own(report, "Later");
    EXPECT_EQ(listed(report.GetDataManager()), c.AfterAdding);
    // The report is detached from its dataset before it and its own datasets are destroyed at the
    // end of the iteration.
    report.SetDataSet(nullptr);
  }
  SharedDataManager()->Datasets()->Clear();
}

TEST_F(ReportBands, FreedComponentsAreForgotten) {
  Report->GetBand(1)->SetDataset(nullptr);
  // Freeing the manager clears the report's reference to it, and GetDataManager falls back to the
  // shared one. Freeing Orders likewise clears the report's dataset.
  Manager.reset();
  EXPECT_EQ(Report->DataManager(), nullptr);
  EXPECT_EQ(Report->GetDataManager(), SharedDataManager());
  Orders.reset();
  EXPECT_EQ(Report->DataSet(), nullptr);
  EXPECT_EQ(Report->GetBand(1)->GetDataset(), nullptr);
}

TEST_F(ReportBands, SettingsThatWouldDivideByZeroAreRefused) {
  // Zero or negative counts and a negative column space raise EInvalidOperation. The earlier
  // values stay at 1.
  EXPECT_THROW(Report->SetBarNumber(0), EInvalidOperation);
  EXPECT_THROW(Report->SetColumnNumber(0), EInvalidOperation);
  EXPECT_THROW(Report->SetColumnNumber(-3), EInvalidOperation);
  EXPECT_THROW(Report->SetColumnSpace(-1), EInvalidOperation);
  EXPECT_EQ(Report->BarNumber(), 1);
  EXPECT_EQ(Report->ColumnNumber(), 1);
  Report->SetBarNumber(2);
  Report->SetColumnNumber(3);
  Report->SetColumnSpace(10);
  TLXRPrinter* printer = Report->PrinterSetting();
  // The printable width is the paper width minus the left and right offsets. For example, with a
  // width of 1000 the formula below gives (2000 - 20) / 6 = 330 in integer division.
  const int page =
      printer->GetPaperSizeWidth() - printer->GetPageOffsetLeft() - printer->GetPageOffsetRight();
  EXPECT_EQ(Report->GetBand(1)->GetColumnWidth(), (page * 2 - 2 * 10) / 6);
  // A report that has never been saved answers with the default file name.
  EXPECT_EQ(Report->GetFileName(), QStringLiteral("Report.lxr"));
}

TEST_F(ReportBands, ResetAndUpdateOfPrintedValues) {
  TLXRBand* detail = Report->GetBand(1);
  auto* amount = Add<TLXRExpression>(detail);
  amount->SetExpression(QStringLiteral("Amount"));
  amount->Calculation()->SetCalcType(ctSum);
  amount->Calculation()->SetResetType(rtEndGroup);
  amount->Calculation()->SetResetGroup(QStringLiteral("Region"));
  Report->SetReportState(rsPrepare);
  Orders->First();
  // Resetting for the end of the report sets the detail band's line count back to 1.
  Report->ResetPrintedValues(rtEndReport, QString());
  EXPECT_EQ(detail->LineNo(), 1);
  Report->UpdateCurValues(-1, -1, uvAllBand, QString(), QString());
  Orders->Next();
  // The sum is updated once for each of the first two records of the fixture's data, whose Amount
  // values add up to 7.
  Report->UpdateCurValues(-1, -1, uvAllBand, QString(), QString());
  EXPECT_DOUBLE_EQ(amount->CurValue().AsDouble(), 7.0);
  Report->ResetPrintedValues(rtEndGroup, QStringLiteral("region"));  // the group's name, exactly
  EXPECT_FALSE(VarIsNull(amount->CurValue()));
  Report->ResetPrintedValues(rtEndGroup, QStringLiteral("Region"));
  EXPECT_TRUE(VarIsNull(amount->CurValue()));
}

// Variable A is recalculated whenever variable A changes. The update must raise EInvalidOperation,
// with a message that contains "without end" and the variable's name.
TEST_F(ReportBands, VariablesTriggeringEachOtherRaise) {
  TLXRVariable* a = Report->Variables()->Add();
  a->SetName(QStringLiteral("A"));
  a->SetExpression(QStringLiteral("Amount"));
  a->Calculation()->SetCalcType(ctSum);
  a->Calculation()->SetCalculate(rcVariableChange);
  a->Calculation()->SetVariableChange(QStringLiteral("A"));
  Orders->First();
  try {
    Report->UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QStringLiteral("A"));
    FAIL() << "a variable triggered by its own change must raise";
  } catch (const EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("without end"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("A"))) << e.what();
  }
}

// The first three entries are the text objects in a fixed order. The label has hint index 1911 and
// a cursor slot of its own, different from the expression's, whose cursor is not the default one.
TEST(LXRControlRegistry, TheTextObjectsAreRegisteredOnceWithCursorsOfTheirOwn) {
  std::vector<TLXRRegisterControl>* list = LXRControls();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->size(), 3u);
  EXPECT_EQ((*list)[0].ControlClassName, QStringLiteral("TLXRLabel"));
  EXPECT_EQ((*list)[0].HintIndex, 1911);
  EXPECT_EQ((*list)[1].ControlClassName, QStringLiteral("TLXRExpression"));
  EXPECT_EQ((*list)[2].ControlClassName, QStringLiteral("TLXRSysData"));
  EXPECT_NE((*list)[0].intCursorIndex, (*list)[1].intCursorIndex);
  EXPECT_NE(ScreenCursors((*list)[0].intCursorIndex), ScreenCursors(crDefault));

  // The entries are copied before the registry is changed, so they can be registered again later
  // in their original order.
  const std::vector<TLXRRegisterControl> saved = *list;
  const int slot = (*list)[0].intCursorIndex;
  // A second registration replaces the first and goes to the end.
  RegisterLXRControl(&TLXRLabel::StaticClass(), 1911, QString(), 0);
  EXPECT_EQ(list->size(), saved.size());
  EXPECT_EQ(list->back().ControlClassName, QStringLiteral("TLXRLabel"));
  // Unregistering the label removes one entry. The check at the end also expects its cursor slot
  // to go back to the default cursor.
  UnRegisterLXRControl(&TLXRLabel::StaticClass());
  EXPECT_EQ(list->size(), saved.size() - 1);
  EXPECT_FALSE(IsClassRegistered(TLXRLabel::StaticClass()));
  EXPECT_EQ(ScreenCursors(slot), ScreenCursors(crDefault));
  // Put the registry back as it was, cursors included.
  const auto classOf = [](const QString& name) -> const TClass* {
    if (name == QStringLiteral("TLXRLabel")) return &TLXRLabel::StaticClass();
    return GetClass(name);
  };
  std::vector<const TClass*> classes;
  for (const TLXRRegisterControl& entry : saved) classes.push_back(classOf(entry.ControlClassName));
  // Every entry is removed and then registered again in the saved order. This rebuilds the list
  // order and the cursor slots, which the checks on the last cursor index and the first class name
  // confirm.
  for (const TClass* cls : classes) UnRegisterLXRControl(cls);
  for (size_t i = 0; i < saved.size(); ++i)
    RegisterLXRControl(classes[i], saved[i].HintIndex, saved[i].Hint, saved[i].hInstance);
  EXPECT_EQ(list->size(), saved.size());
  EXPECT_EQ(list->back().intCursorIndex, saved.back().intCursorIndex);
  EXPECT_EQ((*list)[0].ControlClassName, QStringLiteral("TLXRLabel"));
  EXPECT_TRUE(IsClassRegistered(TLXRLabel::StaticClass()));
}

}  // namespace
}  // namespace lxr::test
