/*
 * Tests the string list classes through what they do when used: index checks, sorted insertion and
 * duplicate rules, stable sorting, text round trips, name=value access, copying, change events,
 * object ownership, file and filer I/O and the comparison helpers. Most tests build a fresh
 * TStringList, fill it through Fill, act on it, and compare ToStringList with a literal built by
 * L. Table-driven tests loop over a vector of cases under SCOPED_TRACE, so a failure names its
 * case. Error checks compare what ErrorOf returns for the named exception type with the expected
 * message, then confirm the list still holds what it held before.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Builds the expected QStringList from UTF-8 literals, so cases with non-ASCII text such as
// "Grüße" compare correctly against what the list returns.
QStringList L(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* s : items) list << QString::fromUtf8(s);
  return list;
}

// Replaces the contents rather than appending, and goes through AddStrings, so on a sorted list
// each item still passes the sorted insertion and duplicate rules.
void Fill(TStrings& strings, const QStringList& items) {
  strings.Clear();
  strings.AddStrings(items);
}

// Counts its destructions, to see what an owning list frees.
class Counted : public TObject {
 public:
  // The counter is owned by the test and must outlive every Counted that points at it.
  explicit Counted(int* deaths) : FDeaths(deaths) {}
  ~Counted() override { ++*FDeaths; }

 private:
  int* FDeaths;
};

// Records the change events of a list.
struct EventLog {
  QStringList log;
  void Attach(TStrings& strings) {
    // Both handlers capture this, so the EventLog must stay alive for as long as the list can fire
    // them.
    strings.OnChanging = [this](TObject*) { log << QStringLiteral("changing"); };
    strings.OnChange = [this](TObject*) { log << QStringLiteral("change"); };
  }
};

// Each case runs on a fresh three-item list, so a failed edit in one case cannot hide a partial
// change in another. Insert is probed at Count+1 because inserting at Count itself is a valid
// append. For two-index calls, the message must name the index that is out of range, e.g. 9 for
// Exchange(1, 9).
TEST(TStringList, IndexErrorsNameTheIndexAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(TStringList&)> op;
    int index;
  };
  const std::vector<Case> cases = {
      {"Strings(-1)", [](TStringList& l) { l.Strings(-1); }, -1},
      {"Strings(Count)", [](TStringList& l) { l.Strings(3); }, 3},
      {"Objects(Count)", [](TStringList& l) { l.Objects(3); }, 3},
      {"Put", [](TStringList& l) { l.Put(3, QStringLiteral("x")); }, 3},
      {"PutObject", [](TStringList& l) { l.PutObject(-1, nullptr); }, -1},
      {"Insert(Count+1)", [](TStringList& l) { l.Insert(4, QStringLiteral("x")); }, 4},
      {"Delete", [](TStringList& l) { l.Delete(3); }, 3},
      {"Exchange", [](TStringList& l) { l.Exchange(1, 9); }, 9},
      {"Move to", [](TStringList& l) { l.Move(0, 3); }, 3},
      {"Move from", [](TStringList& l) { l.Move(5, 0); }, 5},
      {"Names", [](TStringList& l) { l.Names(3); }, 3},
      {"ValueFromIndex", [](TStringList& l) { l.ValueFromIndex(-1); }, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TStringList list;
    Fill(list, L({"a", "b", "c"}));
    EXPECT_EQ(ErrorOf<EStringListError>([&] { k.op(list); }),
              QStringLiteral("List index out of bounds (%1)").arg(k.index));
    EXPECT_EQ(list.ToStringList(), L({"a", "b", "c"}));
  }
}

// Objects must travel with their strings through Move and Exchange. After Move(0, 3), "one" is
// last and still carries &one. Entries added without an object report nullptr.
TEST(TStringList, EditsCarryTheirObjects) {
  TStringList list;
  TObject one, two;
  list.AddObject(QStringLiteral("one"), &one);
  list.Add(QStringLiteral("three"));
  list.InsertObject(1, QStringLiteral("two"), &two);
  list.Append(QStringLiteral("four"));
  EXPECT_EQ(list.ToStringList(), L({"one", "two", "three", "four"}));
  EXPECT_EQ(list.IndexOfObject(&two), 1);

  list.Move(0, 3);
  EXPECT_EQ(list.ToStringList(), L({"two", "three", "four", "one"}));
  EXPECT_EQ(list.Objects(3), &one);
  list.Exchange(0, 2);
  EXPECT_EQ(list.ToStringList(), L({"four", "three", "two", "one"}));
  EXPECT_EQ(list.Objects(2), &two);
  EXPECT_EQ(list.Objects(0), nullptr);

  EXPECT_EQ(list.IndexOf(QStringLiteral("TWO")), 2);  // case-insensitive by default
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(QStringLiteral("TWO")), -1);

  // The self-copy takes the four entries present when the call starts rather than chasing its own
  // growth, so the count goes from 4 to 8 and the copy of index 3 lands at 7 with &one.
  list.AddStrings(&list);  // adding a list to itself doubles it once
  EXPECT_EQ(list.Count(), 8);
  EXPECT_EQ(list.Objects(7), &one);
}

// With the default case-insensitive order, "Apple" sorts before "apricot" because "apple" <
// "apricot".
TEST(TStringList, SortedListInsertsInPlaceAndRefusesPositionalEdits) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "banana", "cherry", "apricot"})
    list.Add(QString::fromUtf8(s));
  EXPECT_EQ(list.ToStringList(), L({"Apple", "apricot", "banana", "cherry", "pear"}));
  EXPECT_EQ(list.IndexOf(QStringLiteral("CHERRY")), 3);
  EXPECT_EQ(list.IndexOf(QStringLiteral("fig")), -1);

  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("banana"), index));
  EXPECT_EQ(index, 2);
  // On a miss, Find still sets index to the insertion point: "date" falls after "cherry" at 3, so
  // 4.
  EXPECT_FALSE(list.Find(QStringLiteral("date"), index));
  EXPECT_EQ(index, 4);  // where it would go

  const QString sortedError = QStringLiteral("Operation not allowed on sorted list");
  EXPECT_EQ(ErrorOf<EStringListError>([&] { list.Insert(0, QStringLiteral("zz")); }), sortedError);
  EXPECT_EQ(ErrorOf<EStringListError>([&] { list.Put(0, QStringLiteral("zz")); }), sortedError);
  EXPECT_EQ(ErrorOf<EStringListError>([&] { list.Exchange(0, 1); }), sortedError);
  EXPECT_EQ(ErrorOf<EStringListError>([&] { list.Move(0, 1); }), sortedError);
  EXPECT_EQ(list.ToStringList(), L({"Apple", "apricot", "banana", "cherry", "pear"}));

  // Case-sensitive comparison re-sorts; upper case and lower case are then different entries.
  list.Clear();
  // The default duplicate rule keeps the first arrival of each case variant, so "b" and "a" stay
  // and "B" and "A" are dropped.
  for (const char* s : {"b", "B", "a", "A"}) list.Add(QString::fromUtf8(s));
  EXPECT_EQ(list.ToStringList(), L({"a", "b"}));  // dupIgnore drops the case variants
  list.SetDuplicates(dupAccept);
  list.Clear();
  for (const char* s : {"b", "B", "a", "A"}) list.Add(QString::fromUtf8(s));
  EXPECT_EQ(list.ToStringList(), L({"a", "A", "b", "B"}));  // equal ones in the order added
  list.SetCaseSensitive(true);                              // re-sorts by the case-sensitive order
  // The i + 1 < Count bound keeps the loop empty for lists of zero or one entry. Every adjacent
  // pair must be strictly ascending under the case-sensitive comparison, proving the switch
  // re-sorted the list.
  for (int i = 0; i + 1 < list.Count(); ++i)
    EXPECT_LT(detail::StringsCompareStr(list[i], list[i + 1]), 0) << i;
  for (const char* s : {"a", "A", "b", "B"})
    EXPECT_EQ(list[list.IndexOf(QString::fromUtf8(s))], QString::fromUtf8(s));
}

// The last case has no fixed expected order because the case-sensitive placement of "Beta" among
// lower-case names is left to the comparison. Only the count of 4 is checked there.
TEST(TStringList, DuplicatesRules) {
  struct Case {
    TDuplicates rule;
    bool caseSensitive;
    QStringList expected;
    int addResult;
    bool raises;
  };
  // Adding "Beta" (object marked) to the sorted list alpha, beta, gamma.
  const std::vector<Case> cases = {
      {dupIgnore, false, L({"alpha", "beta", "gamma"}), 1, false},
      {dupAccept, false, L({"alpha", "beta", "Beta", "gamma"}), 2, false},
      {dupError, false, L({"alpha", "beta", "gamma"}), -1, true},
      {dupError, true, {}, -1, false},  // not a duplicate when case counts
  };
  for (const Case& k : cases) {
    // Packs rule and flag into one traced number: the rule's numeric value times ten plus the
    // flag, so each row is distinct.
    SCOPED_TRACE(int(k.rule) * 10 + k.caseSensitive);
    TStringList list;
    list.SetCaseSensitive(k.caseSensitive);
    list.SetSorted(true);
    list.SetDuplicates(k.rule);
    // Fill on this sorted list yields alpha, beta, gamma whatever the input order. "Beta" then
    // lands at index 1 as a duplicate of "beta" under case-insensitive rules.
    Fill(list, L({"gamma", "alpha", "beta"}));
    TObject marker;
    if (k.raises) {
      EXPECT_EQ(ErrorOf<EStringListError>([&] { list.AddObject(QStringLiteral("Beta"), &marker); }),
                QStringLiteral("String list does not allow duplicates"));
      EXPECT_EQ(list.ToStringList(), k.expected);
      continue;
    }
    const int at = list.AddObject(QStringLiteral("Beta"), &marker);
    if (!k.expected.isEmpty()) {
      EXPECT_EQ(list.ToStringList(), k.expected);
      EXPECT_EQ(at, k.addResult);
    } else {
      EXPECT_EQ(list.Count(), 4);
    }
    // Under dupIgnore, AddObject returns the existing "beta" index while the marker object is
    // discarded, so the marker is not found.
    EXPECT_EQ(list.IndexOfObject(&marker), k.rule == dupIgnore ? -1 : at);
  }
}

// The comparator looks only at the lower-cased first letter, so ties must keep input order: a1,
// a2, A3 as they appeared, then b2 before B1. Sort() then uses the list's own case-insensitive
// order, which puts B1 before b2 because '1' < '2'.
TEST(TStringList, SortAndCustomSortAreStable) {
  TStringList list;
  Fill(list, L({"b2", "a1", "B1", "a2", "A3"}));
  list.CustomSort([](TStringList* l, int i, int j) {
    return int(l->Strings(i)[0].toLower().unicode()) - int(l->Strings(j)[0].toLower().unicode());
  });
  EXPECT_EQ(list.ToStringList(), L({"a1", "a2", "A3", "b2", "B1"}));
  list.Sort();
  EXPECT_EQ(list.ToStringList(), L({"a1", "a2", "A3", "B1", "b2"}));

  Fill(list, L({"c", "b", "a"}));
  int calls = 0;
  // The second comparison throws. The list must come out in its original c, b, a order, so the
  // sort cannot leave a half-sorted state behind.
  EXPECT_THROW(list.CustomSort([&](TStringList* l, int i, int j) {
    if (++calls == 2) throw std::runtime_error("compare failed");
    return l->Strings(i).compare(l->Strings(j));
  }),
               std::runtime_error);
  EXPECT_EQ(list.ToStringList(), L({"c", "b", "a"}));
}

// CR LF counts as one break, while a lone CR, a lone LF or LF followed by CR each count as a break
// of their own. A break at the very end adds no empty line, so "\r\n" is one empty line, not two.
// Each case is also fed back through Text() to check the round trip.
TEST(TStrings, TextJoinsWithCrLfAndSplitsAtEveryLineBreak) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one", L({"one"})},
      {"one\r\ntwo", L({"one", "two"})},
      {"one\r\ntwo\r\n", L({"one", "two"})},
      {"one\ntwo\n", L({"one", "two"})},
      {"one\rtwo\r", L({"one", "two"})},
      {"a\r\rb", L({"a", "", "b"})},
      {"a\n\rb", L({"a", "", "b"})},  // LF CR is two breaks
      {"a\r\n\r\nb\r\n", L({"a", "", "b"})},
      {"\r\n", L({""})},
      {"x\r\n\r\n", L({"x", ""})},
      {" padded \t", L({" padded \t"})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TStringList list;
    list.SetText(QString::fromUtf8(k.text));
    EXPECT_EQ(list.ToStringList(), k.lines);
    TStringList again;
    again.SetText(list.Text());
    EXPECT_EQ(again.ToStringList(), k.lines);
  }
  TStringList list;
  Fill(list, L({"a", "", "b"}));
  // Text writes CR LF after every line including the last, so three lines become three terminated
  // lines.
  EXPECT_EQ(list.Text(), QStringLiteral("a\r\n\r\nb\r\n"));
}

// Items are quoted when they contain spaces, control characters, quotes or commas, with inner
// quotes doubled. Plain non-ASCII letters are not quoted. A lone empty item is written as "" so it
// reads back as one empty item rather than an empty list, while empty items between commas need no
// quotes.
TEST(TStrings, CommaTextQuotesWhatItMustAndReadsItBack) {
  struct Case {
    QStringList strings;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {L({""}), "\"\""},
      {L({"a", "b"}), "a,b"},
      {L({"a b", "c"}), "\"a b\",c"},
      {L({"say \"hi\"", "x,y"}), "\"say \"\"hi\"\"\",\"x,y\""},
      {L({"", "a", ""}), ",a,"},
      {L({"tab\there", "line\r\nbreak"}), "\"tab\there\",\"line\r\nbreak\""},
      {L({"ümlaut", "€"}), "ümlaut,€"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TStringList list;
    Fill(list, k.strings);
    EXPECT_EQ(list.CommaText(), QString::fromUtf8(k.text));
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.ToStringList(), k.strings);
  }
}

// Without StrictDelimiter, unquoted white space also separates items and is trimmed. With it, only
// the delimiter splits and spaces are kept. An unclosed quote takes the rest of the text, and text
// right after a closing quote starts a new item, so 'q'rest gives q then rest.
TEST(TStrings, DelimitedTextParsing) {
  struct Case {
    const char* text;
    bool strict;
    QStringList strings;
  };
  const std::vector<Case> cases = {
      {"a b;c", false, L({"a", "b", "c"})},  // white space separates unless strict
      {"a b;c", true, L({"a b", "c"})},
      {"  a ;  b  ", false, L({"a", "b"})},
      {"  a ;  b  ", true, L({"  a ", "  b  "})},
      {"'x''y' ; z", false, L({"x'y", "z"})},
      {"a;", false, L({"a", ""})},
      {";", true, L({"", ""})},
      {"'open", false, L({"open"})},
      {"'q'rest;s", false, L({"q", "rest", "s"})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TStringList list;
    list.SetDelimiter(QLatin1Char(';'));
    list.SetQuoteChar(QLatin1Char('\''));
    list.SetStrictDelimiter(k.strict);
    list.SetDelimitedText(QString::fromUtf8(k.text));
    EXPECT_EQ(list.ToStringList(), k.strings);
  }
  // This list sets no quote character, so the output shows the default double quote being used and
  // doubled inside items.
  TStringList strict;
  strict.SetDelimiter(QLatin1Char(';'));
  strict.SetStrictDelimiter(true);
  Fill(strict, L({"a b", "c;d", "e\"f"}));
  EXPECT_EQ(strict.DelimitedText(), QStringLiteral("a b;\"c;d\";\"e\"\"f\""));
  // CommaText ignores this list's delimiter and strict setting: "a b" gets quoted because a space
  // separates there, and "c;d" goes out bare because ';' is plain text under comma rules.
  EXPECT_EQ(strict.CommaText(), QStringLiteral("\"a b\",c;d,\"e\"\"f\""));  // its own rules
}

// An entry without the separator has an empty name and an empty value. An entry starting with the
// separator has an empty name but a value. Name lookups follow the list's case sensitivity, which
// is off here.
TEST(TStrings, NameValuePairs) {
  TStringList list;
  Fill(list, L({"Host=example.org", "Port=5432", "plain", "Empty=", "=nameless"}));
  EXPECT_EQ(list.Names(0), QStringLiteral("Host"));
  EXPECT_EQ(list.Names(2), QString());
  EXPECT_EQ(list.Values(QStringLiteral("port")), QStringLiteral("5432"));
  EXPECT_EQ(list.Values(QStringLiteral("plain")), QString());
  EXPECT_EQ(list.Values(QStringLiteral("missing")), QString());
  EXPECT_EQ(list.ValueFromIndex(2), QString());
  EXPECT_EQ(list.ValueFromIndex(4), QStringLiteral("nameless"));
  EXPECT_EQ(list.IndexOfName(QStringLiteral("EMPTY")), 3);

  // Only the first separator splits name from value, so a value containing '=' is stored and read
  // back whole.
  list.SetValues(QStringLiteral("Port"), QStringLiteral("a=b"));  // replaces in place
  EXPECT_EQ(list[1], QStringLiteral("Port=a=b"));
  EXPECT_EQ(list.Values(QStringLiteral("Port")), QStringLiteral("a=b"));
  list.SetValues(QStringLiteral("User"), QStringLiteral("me"));  // adds
  EXPECT_EQ(list[5], QStringLiteral("User=me"));
  // An empty value removes the entry: five entries, plus User, minus Host, leaves five.
  list.SetValues(QStringLiteral("host"), QString());  // deletes
  EXPECT_EQ(list.IndexOfName(QStringLiteral("Host")), -1);
  EXPECT_EQ(list.Count(), 5);

  list.SetCaseSensitive(true);
  EXPECT_EQ(list.Values(QStringLiteral("user")), QString());
  // After changing the separator to ':', "Key:Value=1" splits at ':' and '=' becomes part of the
  // value.
  list.SetNameValueSeparator(QLatin1Char(':'));
  list.Add(QStringLiteral("Key:Value=1"));
  EXPECT_EQ(list.Values(QStringLiteral("Key")), QStringLiteral("Value=1"));
}

// Assign replaces strings and objects and also copies Delimiter and NameValueSeparator. The whole
// copy must show up as a single changing/change pair, not one pair per item.
TEST(TStrings, AssignCopiesStringsObjectsAndFormatInOneChange) {
  TStringList source;
  TObject tag;
  source.AddObject(QStringLiteral("x"), &tag);
  source.Add(QStringLiteral("y"));
  source.SetDelimiter(QLatin1Char(';'));
  source.SetNameValueSeparator(QLatin1Char(':'));

  TStringList target;
  Fill(target, L({"old1", "old2", "old3"}));
  EventLog events;
  events.Attach(target);
  target.Assign(&source);
  EXPECT_EQ(target.ToStringList(), L({"x", "y"}));
  EXPECT_EQ(target.Objects(0), &tag);
  EXPECT_EQ(target.Delimiter(), QLatin1Char(';'));
  EXPECT_EQ(target.NameValueSeparator(), QLatin1Char(':'));
  EXPECT_EQ(events.log, L({"changing", "change"}));
  EXPECT_TRUE(target.Equals(&source));

  target.Assign(&target);  // assigning a list to itself keeps it
  EXPECT_EQ(target.ToStringList(), L({"x", "y"}));

  // A source of any other class, or a null pointer, is refused with EConvertError naming both
  // classes, and the target keeps its contents.
  TPersistent other;
  EXPECT_EQ(ErrorOf<EConvertError>([&] { target.Assign(&other); }),
            QStringLiteral("Cannot assign a TPersistent to a TStringList"));
  EXPECT_EQ(ErrorOf<EConvertError>([&] { target.Assign(nullptr); }),
            QStringLiteral("Cannot assign a nil to a TStringList"));
  EXPECT_EQ(target.ToStringList(), L({"x", "y"}));

  // A rejected copy changes nothing.
  TStringList strict;
  strict.SetSorted(true);
  strict.SetDuplicates(dupError);
  strict.Add(QStringLiteral("keep"));
  Fill(source, L({"b", "a", "B"}));
  // "B" duplicates "b" under the default case-insensitive order, so the copy fails. The target
  // must still hold only "keep", which means the copy is applied all or nothing. SetText is held
  // to the same rule.
  EXPECT_THROW(strict.Assign(&source), EStringListError);
  EXPECT_EQ(strict.ToStringList(), L({"keep"}));
  EXPECT_THROW(strict.SetText(QStringLiteral("p\r\nq\r\nP")), EStringListError);
  EXPECT_EQ(strict.ToStringList(), L({"keep"}));
  strict.SetDuplicates(dupIgnore);
  // With dupIgnore, the copy replaces "keep" entirely and the sorted result drops "B".
  strict.Assign(&source);
  EXPECT_EQ(strict.ToStringList(), L({"a", "b"}));
}

// Nested BeginUpdate calls hold back OnChange until the outermost EndUpdate. Only one OnChanging
// fires within an update, however many edits it holds.
TEST(TStrings, ChangeEventsFireOncePerOutermostUpdate) {
  TStringList list;
  EventLog events;
  events.Attach(list);

  list.Add(QStringLiteral("a"));
  EXPECT_EQ(events.log, L({"changing", "change"}));

  events.log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(QStringLiteral("b"));
  list.Put(0, QStringLiteral("A"));
  EXPECT_EQ(events.log, L({"changing"}));
  list.EndUpdate();
  EXPECT_EQ(events.log, L({"changing"}));
  list.Delete(1);
  EXPECT_EQ(list.UpdateCount(), 1);
  list.EndUpdate();
  EXPECT_EQ(events.log, L({"changing", "change"}));
  EXPECT_EQ(list.UpdateCount(), 0);

  events.log.clear();
  // An update with no edit adds nothing to the log, and the extra EndUpdate must not drive
  // UpdateCount below zero. The two log entries therefore come from the first Clear alone.
  list.BeginUpdate();
  list.EndUpdate();
  list.EndUpdate();  // unbalanced: ignored
  list.Clear();
  list.Clear();  // nothing to clear: no events
  EXPECT_EQ(events.log, L({"changing", "change"}));
  EXPECT_EQ(list.UpdateCount(), 0);

  // An update that ends by an exception still ends.
  events.log.clear();
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  Fill(list, L({"k"}));
  events.log.clear();
  // "m" is added before "K" fails as a duplicate of "k". Unlike Assign, AddStrings keeps the items
  // added before the failure, but it still closes its update and fires change once.
  EXPECT_THROW(list.AddStrings(L({"m", "K"})), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(events.log, L({"changing", "change"}));
  EXPECT_EQ(list.ToStringList(), L({"k", "m"}));
}

// The list is built to own its objects. Each freed object bumps deaths, which proves which objects
// are freed and that none is freed twice.
TEST(TStringList, OwnedObjectsAreFreedExactlyOnce) {
  int deaths = 0;
  {
    TStringList list(true);
    auto* shared = new Counted(&deaths);
    list.AddObject(QStringLiteral("a"), new Counted(&deaths));
    list.AddObject(QStringLiteral("b"), shared);
    list.AddObject(QStringLiteral("c"), new Counted(&deaths));
    list.AddObject(QStringLiteral("d"), new Counted(&deaths));
    list.Delete(0);
    EXPECT_EQ(deaths, 1);
    // After Delete(0), index 1 holds "c", so its old object is freed when replaced, bringing
    // deaths to 2.
    list.PutObject(1, new Counted(&deaths));  // replaces c's object
    EXPECT_EQ(deaths, 2);
    list.PutObject(1, list.Objects(1));  // the same object again
    EXPECT_EQ(deaths, 2);

    // Re-ordering through the whole-contents path keeps objects that stay.
    list.SetSorted(true);
    // "b" holds the shared object, and "c" and "d" hold one each. Replacing the contents with "x"
    // frees all three: 2 + 3 = 5.
    list.SetText(QStringLiteral("x"));  // drops b, c, d and their objects
    EXPECT_EQ(deaths, 5);

    TStringList keeper;
    keeper.AddObject(QStringLiteral("kept"), shared = new Counted(&deaths));
    keeper.AddObject(QStringLiteral("twice"), shared);
    // The old "x" had no object, so nothing is freed. The list now holds the same object under two
    // entries and must free it only once when it is destroyed.
    list.Assign(&keeper);
    EXPECT_EQ(deaths, 5);
    keeper.Clear();  // does not own
    EXPECT_EQ(deaths, 5);
  }
  EXPECT_EQ(deaths, 6);  // the shared object, once
}

TEST(TStrings, FilesAreUtf8WithCrLfAndLoadRecognisesByteOrderMarks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("lines.txt"));

  TStringList list;
  Fill(list, L({"Grüße", "", "€ 5"}));
  // The expected bytes begin directly with the text, so no byte order mark is written. Each line,
  // including the last, ends in CR LF.
  list.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                       "e\r\n\r\n\xE2\x82\xAC 5\r\n"));
  file.close();

  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList lines;
  };
  const std::vector<Case> cases = {
      {"utf-8 bom",
       QByteArray("\xEF\xBB\xBF"
                  "a\xC3\xA4\nb"),
       L({"aä", "b"})},
      {"utf-16le bom",
       QByteArray("\xFF\xFE"
                  "a\0\xE4\0\r\0\n\0b\0",
                  12),
       L({"aä", "b"})},
      {"utf-16be bom", QByteArray("\xFE\xFF\0a\0\xE4\0\n\0b", 10), L({"aä", "b"})},
      {"latin-1", QByteArray("caf\xE9\r\nna\xEFve"), L({"café", "naïve"})},
      {"empty", QByteArray(), {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(k.bytes);
    file.close();
    list.LoadFromFile(path);
    EXPECT_EQ(list.ToStringList(), k.lines);
  }

  // Loading from a stream starts at its position.
  TBytesStream stream(QByteArray("skip\nfrom here\n"));
  // "skip\n" is five bytes, so loading starts at "from here". Its trailing break adds no empty
  // line.
  stream.SetPosition(5);
  list.LoadFromStream(stream);
  EXPECT_EQ(list.ToStringList(), L({"from here"}));

  const QString missing = dir.filePath(QStringLiteral("missing.txt"));
  // A missing file raises EFOpenError carrying the path and the system reason, and the list keeps
  // its previous contents.
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { list.LoadFromFile(missing); }),
            QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
  EXPECT_EQ(list.ToStringList(), L({"from here"}));
}

// Holds what the list hands to the filer.
class CaptureFiler : public TFiler {
 public:
  QString name;
  std::function<void(const TFilerValue&)> read;
  std::function<TFilerValue()> write;
  bool hasData = false;
  void DefineProperty(const QString& n, const std::function<void(const TFilerValue&)>& r,
                      const std::function<TFilerValue()>& w, bool h) override {
    name = n;
    read = r;
    write = w;
    hasData = h;
  }
};

TFilerValue StringValue(const QString& s) {
  TFilerValue v;
  v.kind = TFilerValue::vaString;
  v.text = s;
  return v;
}

TEST(TStrings, StreamsAsAStringsListProperty) {
  TStringList list;
  CaptureFiler filer;
  // The list defines a single property named "Strings". An empty list reports no data, so nothing
  // is written for it.
  list.DefineProperties(filer);
  EXPECT_EQ(filer.name, QStringLiteral("Strings"));
  EXPECT_FALSE(filer.hasData);  // an empty list writes nothing

  Fill(list, L({"first", "it's"}));
  list.DefineProperties(filer);
  EXPECT_TRUE(filer.hasData);
  const TFilerValue written = filer.write();
  ASSERT_EQ(written.kind, TFilerValue::vaList);
  ASSERT_EQ(written.list.size(), 2u);
  EXPECT_EQ(written.list[0].kind, TFilerValue::vaString);
  EXPECT_EQ(written.list[1].text, QStringLiteral("it's"));

  TFilerValue incoming;
  incoming.kind = TFilerValue::vaList;
  incoming.list = {StringValue(QStringLiteral("x")), StringValue(QStringLiteral("y"))};
  // Reading a list value replaces the current contents rather than appending to them.
  filer.read(incoming);
  EXPECT_EQ(list.ToStringList(), L({"x", "y"}));  // replaced, not appended

  TFilerValue number;
  number.kind = TFilerValue::vaInt;
  number.integer = 5;
  incoming.list.push_back(number);
  // One non-string item, or a value that is not a list at all, raises EReadError. The list must
  // stay as it was, so the read is checked before anything is replaced.
  EXPECT_EQ(ErrorOf<EReadError>([&] { filer.read(incoming); }),
            QStringLiteral("Invalid property value"));
  EXPECT_EQ(ErrorOf<EReadError>([&] { filer.read(StringValue(QStringLiteral("z"))); }),
            QStringLiteral("Invalid property value"));
  EXPECT_EQ(list.ToStringList(), L({"x", "y"}));
}

TEST(TStrings, ComparisonsAreCaseInsensitiveAndTotal) {
  // Case folding must treat "ß" as "SS" and fold accented capitals, so the first two pairs compare
  // equal. Letter order also outranks case, so "apple" sorts before "Banana".
  EXPECT_EQ(detail::StringsCompareText(QStringLiteral("straße"), QStringLiteral("STRASSE")), 0);
  EXPECT_EQ(detail::StringsCompareText(QStringLiteral("Ärger"), QStringLiteral("ärger")), 0);
  EXPECT_LT(detail::StringsCompareText(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
  EXPECT_NE(detail::StringsCompareStr(QStringLiteral("a"), QStringLiteral("A")), 0);

  // A real language's collation ignores control characters; such strings are still told apart,
  // so a sorted list without duplicates keeps both.
  const QLocale saved;
  // The results are taken while the English default locale is in force. The original default is
  // restored before any expectation is checked, so later tests see the default they started with.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString withControl = QStringLiteral("a") + QChar(1);
  const int forward = detail::StringsCompareStr(QStringLiteral("a"), withControl);
  const int backward = detail::StringsCompareStr(withControl, QStringLiteral("a"));
  const int insensitive = detail::StringsCompareText(QStringLiteral("A"), withControl);
  TStringList list;
  list.SetSorted(true);
  list.Add(withControl);
  list.Add(QStringLiteral("a"));
  QLocale::setDefault(saved);
  EXPECT_NE(forward, 0);
  // The two orders must be exact negatives, so the comparison stays antisymmetric even where the
  // locale alone would call the strings equal.
  EXPECT_EQ(forward, -backward);
  EXPECT_NE(insensitive, 0);
  // The sorted list keeps its default dupIgnore rule, so both entries remain only because the
  // comparison tells them apart.
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace lxr
