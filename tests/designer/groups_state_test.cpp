// The groups of a report as the groups dialog edits them, without widgets: reading header and
// footer pairs from the band list, writing a list back, moving a group in the list.
#include "designer/dialogs/groups_state.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// "H expr" / "F expr" for a group band, a short name for the others.
QString Describe(const TLXRBand* b) {
  switch (b->BandType()) {
    case btGroupHeader: return "H " + b->Expression();
    case btGroupFooter: return "F " + b->Expression();
    case btPageHeader: return "PH";
    case btDetail: return "D";
    case btPageFooter: return "PF";
    default: return "#" + QString::number(int(b->BandType()));
  }
}

QStringList Layout(const TLXReport& r) {
  QStringList bands;
  for (const TLXRBand* b : r.Bands()) bands << Describe(b);
  return bands;
}

// Each group as its bands joined by "+", "new" for one without bands.
QStringList Describe(const TGroups& groups) {
  QStringList list;
  for (const TGroup& g : groups) {
    QStringList bands;
    for (const TLXRBand* b : g.lstBands) bands << Describe(b);
    list << (bands.isEmpty() ? QStringLiteral("new") : bands.join('+'));
  }
  return list;
}

// Records which components were freed.
class TFreeWatch : public TComponent {
 public:
  TFreeWatch() : TComponent(nullptr) {}
  void Watch(TComponent* c) { c->FreeNotification(this); }
  std::set<const TComponent*> Freed;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Freed.insert(component);
  }
};

class GroupsState : public ::testing::Test {
 protected:
  // Builds the band list from its description, each band appended in turn ("H A": a group
  // header with the expression A).
  void Build(const QStringList& layout) {
    Report.DeleteAllBands();
    for (const QString& d : layout) {
      const TBandType type = d == "PH"              ? btPageHeader
                             : d == "D"             ? btDetail
                             : d == "PF"            ? btPageFooter
                             : d.startsWith("H ")   ? btGroupHeader
                                                    : btGroupFooter;
      TLXRBand* b = Report.GetBand(Report.AddBand(type, true));
      if (b->IsGroup()) b->SetExpression(d.mid(2));
    }
    ASSERT_EQ(Layout(Report), layout);
  }
  std::vector<TLXRBand*> Bands() const { return Report.Bands(); }

  TLXReport Report{nullptr};
};

TEST_F(GroupsState, HeadersAndFootersPairByNesting) {
  struct Case {
    const char* Label;
    QStringList Bands;
    QStringList Groups;
  } cases[] = {
      {"none", {"PH", "D", "PF"}, {}},
      {"one", {"PH", "H A", "D", "F A", "PF"}, {"H A+F A"}},
      {"outer and inner", {"H A", "H B", "D", "F B", "F A"}, {"H A+F A", "H B+F B"}},
      // Equal settings are still two groups.
      {"twins", {"H A", "H A", "D", "F A", "F A"}, {"H A+F A", "H A+F A"}},
      // A footer whose expression differs from its header's is still that header's.
      {"differing pair", {"H A", "H B", "D", "F X", "F Y"}, {"H A+F Y", "H B+F X"}},
      {"inner header alone", {"H A", "H B", "D", "F A"}, {"H A+F A", "H B"}},
      {"outer header alone", {"H A", "H B", "D", "F B"}, {"H A", "H B+F B"}},
      {"outer footer alone", {"H B", "D", "F B", "F A"}, {"F A", "H B+F B"}},
      {"inner footer alone", {"H A", "D", "F B", "F A"}, {"H A+F A", "F B"}},
      {"no expression matches", {"H A", "H B", "D", "F C"}, {"H A+F C", "H B"}},
      {"footers only", {"D", "F B", "F A"}, {"F A", "F B"}},
      {"three with a lone middle header",
       {"H A", "H B", "H C", "D", "F C", "F A"},
       {"H A+F A", "H B", "H C+F C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Build(c.Bands);
    const std::vector<TLXRBand*> before = Bands();
    const TGroups groups = ReadReportGroups(Report);
    EXPECT_EQ(Describe(groups), c.Groups);
    // Written back unchanged, every group band keeps its place (the settings of a differing
    // pair become the header's).
    WriteReportGroups(Report, groups);
    EXPECT_EQ(Bands(), before);
    EXPECT_EQ(Describe(ReadReportGroups(Report)), Describe(groups));
  }
}

TEST_F(GroupsState, AGroupTakesItsHeadersSettingsAndWritesThemToBoth) {
  Build({"H A", "D", "F X"});
  TLXRBand* header = Report.GetBand(0);
  TLXRBand* footer = Report.GetBand(2);
  header->SetNewPage(true);
  header->SetLessThan(120.5);
  footer->SetReprintHeader(true);
  footer->SetNewPageIfNotFit(true);
  TGroups groups = ReadReportGroups(Report);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (TGroup{{header, footer}, true, false, 120.5, "A", false}));

  groups[0] = {{header, footer}, false, true, 7, "[Orders.Id] + 1", true};
  WriteReportGroups(Report, groups);
  for (const TLXRBand* b : {header, footer}) {
    SCOPED_TRACE(Describe(b).toStdString());
    EXPECT_FALSE(b->NewPage());
    EXPECT_TRUE(b->ReprintHeader());
    EXPECT_EQ(b->LessThan(), 7);
    EXPECT_EQ(b->Expression(), "[Orders.Id] + 1");
    EXPECT_TRUE(b->NewPageIfNotFit());
  }
  // A lone footer is a group by its own settings.
  Build({"D", "F Z"});
  Report.GetBand(1)->SetLessThan(3);
  EXPECT_EQ(ReadReportGroups(Report)[0].flLessThan, 3);
}

TEST_F(GroupsState, WritingFollowsTheListsOrderAddsAndDeletes) {
  Build({"PH", "H A", "H B", "H C", "D", "F C", "F B", "F A", "PF"});
  const std::vector<TLXRBand*> b = Bands();
  TLXRBand* const pageHeader = b[0];
  TLXRBand* const detail = b[4];
  TLXRBand* const pageFooter = b[8];

  // The last group dragged to the top becomes the outermost.
  TGroups groups = ReadReportGroups(Report);
  EXPECT_EQ(MoveGroup(groups, 2, 0), 0);
  WriteReportGroups(Report, groups);
  EXPECT_EQ(Layout(Report),
            (QStringList{"PH", "H C", "H A", "H B", "D", "F B", "F A", "F C", "PF"}));
  EXPECT_EQ(Bands(), (std::vector<TLXRBand*>{pageHeader, b[3], b[1], b[2], detail, b[6], b[7],
                                             b[5], pageFooter}));

  // A group added between C and A gets a new header and footer with every rule off; the group
  // B deleted leaves the report with its objects.
  TFreeWatch watch;
  auto* label = new TLXRLabel(b[2]);
  b[2]->Objects.Add(label);
  for (TComponent* c : {static_cast<TComponent*>(b[2]), static_cast<TComponent*>(b[6]),
                        static_cast<TComponent*>(label)})
    watch.Watch(c);
  groups = ReadReportGroups(Report);
  ASSERT_EQ(Describe(groups), (QStringList{"H C+F C", "H A+F A", "H B+F B"}));
  groups.erase(groups.begin() + 2);
  TGroup added;
  added.strExpression = "New";
  groups.insert(groups.begin() + 1, added);
  WriteReportGroups(Report, groups);
  EXPECT_EQ(Layout(Report), (QStringList{"PH", "H C", "H New", "H A", "D", "F A", "F New",
                                         "F C", "PF"}));
  EXPECT_EQ(watch.Freed, (std::set<const TComponent*>{b[2], b[6], label}));
  for (const TLXRBand* n : {Report.GetBand(2), Report.GetBand(6)}) {
    EXPECT_FALSE(n->NewPage());
    EXPECT_FALSE(n->ReprintHeader());
    EXPECT_EQ(n->LessThan(), 0);
    EXPECT_FALSE(n->NewPageIfNotFit());
  }

  // Every group deleted: only the other bands stay.
  WriteReportGroups(Report, {});
  EXPECT_EQ(Bands(), (std::vector<TLXRBand*>{pageHeader, detail, pageFooter}));
}

TEST(GroupsStateMove, ADroppedGroupLandsOnTheTargetsPlace) {
  struct Case {
    int From, Target, At;
    const char* Order;
  } cases[] = {
      {0, 2, 2, "BCA"},  // dragged down: after the target
      {2, 0, 0, "CAB"},  // dragged up: before it
      {1, 1, 1, "ABC"},  {0, -1, 2, "BCA"},  // below the last item: to the end
      {1, 7, 2, "ACB"},  {-1, 0, -1, "ABC"}, {3, 0, -1, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << "->" << c.Target);
    TGroups groups(3);
    for (int i = 0; i < 3; ++i) groups[size_t(i)].strExpression = QString(QChar('A' + i));
    EXPECT_EQ(MoveGroup(groups, c.From, c.Target), c.At);
    QString order;
    for (const TGroup& g : groups) order += g.strExpression;
    EXPECT_EQ(order, c.Order);
  }
}

TEST(GroupsStateText, TheItemTextIsTheWordGroupASlashAndTheExpression) {
  TGroup g;
  EXPECT_EQ(GroupItemText(g, 0), "Group/");
  g.strExpression = "Orders.Id";
  EXPECT_EQ(GroupItemText(g, 0), "Group/Orders.Id");
  EXPECT_EQ(GroupItemText(g, 3), "Gruppe/Orders.Id");
}

}  // namespace
}  // namespace lxr
