/*
 * Exercises TList, the list of untyped pointers. Bounds errors must name the bad index and leave
 * the list as it was. Edits must keep order, and SetCount must pad with nulls that Pack later
 * drops. A subclass that overrides Notify records which changes are announced. The typed TListOf
 * wrapper is checked for a stable Sort and for keeping its order when the comparison throws part
 * way through.
 */
#include "platform/core/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

namespace lxr {
namespace {

// Records what the list reports about its items.
class RecordingList : public TList {
 public:
  // Each Notify call in arrival order, as item and action; ExtractIsNotADeletion compares the
  // whole sequence at once.
  std::vector<std::pair<void*, TListNotification>> events;

 protected:
  void Notify(void* item, TListNotification action) override { events.push_back({item, action}); }
};

// Distinct globals whose addresses serve as list items; only the addresses matter, the values are
// never read.
int a = 1, b = 2, c = 3, d = 4;

std::vector<void*> Contents(const TList& list) {
  // Copies through the list's iterators so the whole contents can be compared with one EXPECT_EQ.
  return {list.begin(), list.end()};
}

TEST(TList, BoundsErrorsNameTheIndexAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(TList&)> op;
    const char* message;
  };
  // Each case runs on a fresh three-item list, so Count is 3. Insert accepts 3 (it appends) but
  // not 4, while Items, Put and Delete already reject 3. SetCapacity(2) is below Count.
  const std::vector<Case> cases = {
      {"Items(-1)", [](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
      {"Items(Count)", [](TList& l) { l.Items(3); }, "List index out of bounds (3)"},
      {"Put(Count)", [](TList& l) { l.Put(3, &d); }, "List index out of bounds (3)"},
      {"Insert(Count+1)", [](TList& l) { l.Insert(4, &d); }, "List index out of bounds (4)"},
      {"Insert(-1)", [](TList& l) { l.Insert(-1, &d); }, "List index out of bounds (-1)"},
      {"Delete(Count)", [](TList& l) { l.Delete(3); }, "List index out of bounds (3)"},
      {"Exchange", [](TList& l) { l.Exchange(0, 7); }, "List index out of bounds (7)"},
      {"Move to", [](TList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
      {"Move from", [](TList& l) { l.Move(-2, 0); }, "List index out of bounds (-2)"},
      {"Capacity", [](TList& l) { l.SetCapacity(2); }, "List capacity out of bounds (2)"},
      {"Count", [](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    try {
      k.op(list);
      // Reached only if op returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message().toStdString(), k.message);
    }
    // Checked after every case, so a failing call must not have moved or dropped any item before
    // throwing.
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c}));
  }
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  EXPECT_THROW(empty.Last(), EListError);
}

TEST(TList, EditingKeepsOrder) {
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  list.Insert(3, &d);  // at Count appends
  EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c, &d}));
  EXPECT_EQ(list.First(), &a);
  EXPECT_EQ(list.Last(), &d);
  EXPECT_EQ(list[2], &c);

  // Move(0, 3) takes a out and puts it at index 3, after d; Move(3, 1) then brings it back to
  // index 1.
  list.Move(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&b, &c, &d, &a}));
  list.Move(3, 1);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&b, &a, &c, &d}));
  list.Exchange(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&d, &a, &c, &b}));

  // Remove returns the index the item had, and -1 once it is no longer there.
  EXPECT_EQ(list.Remove(&c), 2);
  EXPECT_EQ(list.Remove(&c), -1);
  EXPECT_EQ(list.IndexOf(&b), 2);
  EXPECT_EQ(list.IndexOf(&c), -1);
}

TEST(TList, PackDropsOnlyNullItemsAndCountGrowsWithNulls) {
  TList list;
  list.Add(&a);
  // SetCount past Count fills the new slots with nullptr: a at 0, nulls at 1 and 2, and the next
  // Add appends b at 3.
  list.SetCount(3);
  list.Add(&b);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&a, nullptr, nullptr, &b}));
  list.Pack();
  EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b}));
  list.SetCapacity(10);
  // Growing may reserve more than asked; shrinking to exactly Count gives that capacity exactly.
  EXPECT_GE(list.Capacity(), 10);
  list.SetCapacity(2);
  EXPECT_EQ(list.Capacity(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear releases the storage as well as the items, so Capacity drops to 0 too.
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(TList, ExtractIsNotADeletion) {
  RecordingList list;
  list.Add(&a);
  list.Add(nullptr);  // null items are not announced
  list.Add(&b);
  EXPECT_EQ(list.Extract(&a), &a);
  EXPECT_EQ(list.Extract(&c), nullptr);
  list.Delete(list.IndexOf(&b));
  list.Put(0, &c);
  list.Clear();
  // After the extraction and the deletion only the null is left, so Put(0, &c) announces c as
  // added but nothing as deleted; the failed Extract(&c) announces nothing.
  const std::vector<std::pair<void*, TListNotification>> expected = {
      {&a, lnAdded},   {&b, lnAdded}, {&a, lnExtracted},
      {&b, lnDeleted}, {&c, lnAdded}, {&c, lnDeleted}};
  EXPECT_EQ(list.events, expected);
}

TEST(TList, SortIsStableAndAThrowingCompareLeavesTheListAlone) {
  struct Item {
    int key;
    char tag;
  };
  Item items[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}};
  TListOf<Item> list;
  for (Item& item : items) list.Add(&item);
  // Ascending keys give d (0), b and e (1), a and c (2); stability keeps b before e and a before
  // c, so the order is dbeac.
  list.Sort([](Item* x, Item* y) { return x->key - y->key; });
  std::string order;
  for (Item* item : list) order += item->tag;
  EXPECT_EQ(order, "dbeac");

  int calls = 0;
  // The sixth comparison throws, part way through a reversing sort.
  EXPECT_THROW(list.Sort([&](Item* x, Item* y) {
    if (++calls == 6) throw std::runtime_error("compare failed");
    return y->key - x->key;  // the reverse order, so the sort has moved items when it fails
  }),
               std::runtime_error);
  order.clear();
  for (Item* item : list) order += item->tag;
  EXPECT_EQ(order, "dbeac");
  EXPECT_EQ(list.First()->tag, 'd');
  // a is back at index 3, so the items themselves were restored, not only the printed order.
  EXPECT_EQ(list.IndexOf(&items[0]), 3);
}

}  // namespace
}  // namespace lxr
