// The record cache of datasets: typed columns that give every value back exactly.
#include "platform/data/row_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/core/exceptions.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// One value of every kind a field gives, and some no field gives.
std::vector<Variant> SampleValues() {
  return {
      Variant(42),
      Variant(-2147483647 - 1),
      Variant::FromInt64(5000000000LL),
      Variant(1.5),
      Variant(-0.0),
      Variant(std::numeric_limits<double>::infinity()),
      Variant(Currency::FromScaled(123456)),
      Variant::FromDate(EncodeDateTime(2024, 1, 31, 12, 30, 0, 0)),
      Variant::FromDate(-1.25),
      Variant(true),
      Variant(false),
      Variant(QStringLiteral("plain text")),
      Variant(QStringLiteral("Grüße")),
      Variant(QStringLiteral("20 € — ok")),
      Variant(QString()),
      Variant(QString::fromLatin1("\0\xff\x10", 3)),
      Variant::FromSmallint(7),
      Variant::FromSingle(0.25f),
      Variant::FromUInt64(18000000000000000000ULL),
      Variant(),
  };
}

TEST(RowCache, EveryKindReadsBackExactlyBetweenNulls) {
  const std::vector<Variant> values = SampleValues();
  TRowCache cache;
  for (size_t c = 0; c < values.size(); ++c) cache.InsertColumn(int(c));
  for (int r = 0; r < 130; ++r) cache.AppendRow();
  // Each column: its value in every third record, Null (or nothing stored) in the others.
  for (size_t c = 0; c < values.size(); ++c)
    for (int r = 0; r < 130; ++r)
      if (r % 3 == 1)
        cache.SetValue(r, int(c), values[c]);
      else if (r % 3 == 2)
        cache.SetValue(r, int(c), Variant::Null());
  for (size_t c = 0; c < values.size(); ++c) {
    for (int r = 0; r < 130; ++r) {
      const Variant v = cache.Value(r, int(c));
      if (r % 3 == 1) {
        EXPECT_TRUE(v.Identical(values[c])) << VarDebugText(values[c]).toStdString() << " row " << r
                                            << " gave " << VarDebugText(v).toStdString();
        EXPECT_EQ(cache.IsNull(r, int(c)), values[c].IsEmpty()) << c;
      } else {
        EXPECT_TRUE(v.IsNull()) << c << " row " << r;
        EXPECT_TRUE(cache.IsNull(r, int(c))) << c << " row " << r;
      }
    }
  }
}

// A column takes the kind of its first value; others turn it into a column of Variants without
// changing what any record holds.
TEST(RowCache, MixedKindsInOneColumnKeepEveryValue) {
  const std::vector<Variant> values = SampleValues();
  TRowCache cache;
  cache.InsertColumn(0);
  for (size_t i = 0; i < values.size(); ++i) cache.AppendRow();
  for (size_t i = 0; i < values.size(); ++i) {
    cache.SetValue(int(i), 0, values[i]);
    for (size_t j = 0; j <= i; ++j)
      ASSERT_TRUE(cache.Value(int(j), 0).Identical(values[j])) << "after " << i << ": " << j;
  }
  // Typed setters into such a column.
  cache.SetText(0, 0, u"typed text");
  cache.SetDate(1, 0, 45000.5);
  cache.SetInteger(2, 0, -7);
  cache.SetDouble(3, 0, 2.25);
  EXPECT_TRUE(cache.Value(0, 0).Identical(Variant(QStringLiteral("typed text"))));
  EXPECT_TRUE(cache.Value(1, 0).Identical(Variant::FromDate(45000.5)));
  EXPECT_TRUE(cache.Value(2, 0).Identical(Variant(-7)));
  EXPECT_TRUE(cache.Value(3, 0).Identical(Variant(2.25)));
  // And into columns of their own kind, past records never given a value, as SetValue would.
  TRowCache typed, byValue;
  for (TRowCache* c : {&typed, &byValue})
    for (int col = 0; col < 3; ++col) c->InsertColumn(col);
  for (int r = 0; r < 100; ++r) {
    typed.AppendRow();
    byValue.AppendRow();
    if (r % 3 == 0) continue;
    typed.SetInteger(r, 0, r * 1000003);
    typed.SetDouble(r, 1, r / 7.0);
    typed.SetDate(r, 2, 45000 + r);
    byValue.SetValue(r, 0, Variant(r * 1000003));
    byValue.SetValue(r, 1, Variant(r / 7.0));
    byValue.SetValue(r, 2, Variant::FromDate(45000 + r));
  }
  typed.SetDouble(50, 0, 0.5);  // a double in the Integer column turns it into Variants
  byValue.SetValue(50, 0, Variant(0.5));
  for (int r = 0; r < 100; ++r)
    for (int col = 0; col < 3; ++col)
      ASSERT_TRUE(typed.Value(r, col).Identical(byValue.Value(r, col))) << r << " " << col;
  EXPECT_EQ(typed.HeapBytes(), byValue.HeapBytes());
}

// A text given as Latin-1 bytes is the same text as given in UTF-16: both read back alike, and
// a repeat in either form is kept once.
TEST(RowCache, LatinOneAndUtf16TextsAreTheSameTexts) {
  const QString texts[] = {QStringLiteral("Customer 7"), QString(), QStringLiteral("caf\u00e9"),
                           QStringLiteral("20 \u20ac"), QString::fromLatin1("a\0b", 3)};
  TRowCache cache;
  cache.InsertColumn(0);
  for (int round = 0; round < 2000; ++round)
    for (const QString& t : texts) {
      const int row = cache.AppendRow();
      const QByteArray latin1 = t.toLatin1();
      // A text with a character past Latin-1 only comes in UTF-16.
      if (round % 2 == 0 && QString::fromLatin1(latin1) == t)
        cache.SetText(row, 0, QLatin1StringView(latin1));
      else
        cache.SetText(row, 0, QStringView(t));
    }
  for (int row = 0; row < cache.RowCount(); ++row)
    ASSERT_TRUE(cache.Value(row, 0).Identical(Variant(texts[row % std::size(texts)]))) << row;
  cache.Squeeze();
  EXPECT_LT(cache.HeapBytes(), size_t(cache.RowCount()) * 4 + 2000);
  // Into a column of Variants (its first value a number) a Latin-1 text goes as a text.
  TRowCache mixed;
  mixed.InsertColumn(0);
  mixed.SetValue(mixed.AppendRow(), 0, Variant(5));
  mixed.SetText(mixed.AppendRow(), 0, QLatin1StringView("five"));
  EXPECT_TRUE(mixed.Value(0, 0).Identical(Variant(5)));
  EXPECT_TRUE(mixed.Value(1, 0).Identical(Variant(QStringLiteral("five"))));
}

TEST(RowCache, RecordsAndColumnsComeAndGo) {
  TRowCache cache;
  cache.InsertColumn(0);
  cache.InsertColumn(1);
  for (int r = 0; r < 200; ++r) cache.AppendRow();
  EXPECT_EQ(cache.RowCount(), 200);
  cache.SetValue(150, 0, Variant(7));
  cache.SetText(10, 1, u"ten");
  cache.SetText(190, 1, u"hundred ninety");
  // Records before, between and after the stored ones are Null.
  for (int r : {0, 149, 151, 199}) EXPECT_TRUE(cache.Value(r, 0).IsNull()) << r;
  for (int r : {0, 11, 189, 199}) EXPECT_TRUE(cache.IsNull(r, 1)) << r;
  EXPECT_EQ(cache.Value(150, 0), Variant(7));
  EXPECT_EQ(cache.MaxTextLength(1), 14);
  EXPECT_EQ(cache.MaxTextLength(0), 0);
  // A value goes back to Null and comes again.
  cache.SetNull(150, 0);
  EXPECT_TRUE(cache.IsNull(150, 0));
  cache.SetValue(150, 0, Variant(8));
  EXPECT_EQ(cache.Value(150, 0), Variant(8));
  // A new column is Null in the records already there; removing one moves the later ones.
  cache.InsertColumn(0);
  EXPECT_TRUE(cache.IsNull(150, 0));
  EXPECT_EQ(cache.Value(150, 1), Variant(8));
  cache.RemoveColumn(1);
  EXPECT_EQ(cache.Value(10, 1).AsString(), QStringLiteral("ten"));
  EXPECT_EQ(cache.ColumnCount(), 2);
  // Records appended after values were stored start as Null.
  cache.AppendRow();
  EXPECT_TRUE(cache.IsNull(200, 1));
  // Emptied: the columns stay, without records.
  cache.ClearRows();
  EXPECT_EQ(cache.RowCount(), 0);
  EXPECT_EQ(cache.ColumnCount(), 2);
  cache.AppendRow();
  EXPECT_TRUE(cache.IsNull(0, 1));
  // Moved: the source is left empty.
  TRowCache moved(std::move(cache));
  EXPECT_EQ(moved.RowCount(), 1);
  EXPECT_EQ(cache.RowCount(), 0);
  EXPECT_EQ(cache.ColumnCount(), 0);
}

TEST(RowCache, ConvertedColumnKeepsItsValuesWhenAConversionFails) {
  TRowCache cache;
  cache.InsertColumn(0);
  for (const char* s : {"1", "", "3"}) cache.SetText(cache.AppendRow(), 0, QString::fromLatin1(s));
  cache.SetNull(1, 0);
  cache.ConvertColumn(0, [](const Variant& v) { return v.IsNull() ? v : Variant(v.AsInteger()); });
  EXPECT_TRUE(cache.Value(0, 0).Identical(Variant(1)));
  EXPECT_TRUE(cache.IsNull(1, 0));
  EXPECT_TRUE(cache.Value(2, 0).Identical(Variant(3)));
  EXPECT_THROW(cache.ConvertColumn(0,
                                   [](const Variant& v) -> Variant {
                                     if (v == Variant(3)) throw EDatabaseError(QStringLiteral("x"));
                                     return Variant(QStringLiteral("changed"));
                                   }),
               EDatabaseError);
  EXPECT_TRUE(cache.Value(0, 0).Identical(Variant(1)));
}

// Writing a text field over and over must not keep every text it ever held.
TEST(RowCache, ReplacedTextsDoNotPileUp) {
  TRowCache cache;
  cache.InsertColumn(0);
  for (int r = 0; r < 10; ++r) cache.SetText(cache.AppendRow(), 0, QStringLiteral("row %1").arg(r));
  for (int i = 0; i < 200000; ++i)
    cache.SetText(i % 10, 0, QStringLiteral("a rather long replacement text number %1").arg(i));
  EXPECT_LT(cache.HeapBytes(), 400000u);
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(cache.Value(r, 0).AsString(),
              QStringLiteral("a rather long replacement text number %1").arg(199990 + r));
  // Repeated texts are kept once.
  TRowCache repeats;
  repeats.InsertColumn(0);
  for (int r = 0; r < 100000; ++r)
    repeats.SetText(repeats.AppendRow(), 0, QStringLiteral("Customer %1").arg(r % 50));
  repeats.Squeeze();
  EXPECT_LT(repeats.HeapBytes(), 100000u * 4 + 20000);
  EXPECT_EQ(repeats.Value(99999, 0).AsString(), QStringLiteral("Customer 49"));
}

// The six columns of the orders benchmark (an integer key, a customer's name out of fifty, a
// date, an item text of 10 to 30 characters, a quantity and an amount) cost well under 100
// bytes a record.
TEST(RowCache, OrdersRecordsAreCompact) {
  std::mt19937 random(7);
  TRowCache cache;
  for (int c = 0; c < 6; ++c) cache.InsertColumn(c);
  const int rows = 10000;
  for (int i = 0; i < rows; ++i) {
    const int r = cache.AppendRow();
    QString item;
    while (item.size() < 10 + int(random() % 21)) item += QStringLiteral("gasket ");
    item += QString::number(i);
    cache.SetValue(r, 0, Variant(i + 1));
    cache.SetText(r, 1, QStringLiteral("Customer %1").arg(random() % 50));
    cache.SetDate(r, 2, EncodeDate(2020, 1, 1) + random() % 1800);
    cache.SetText(r, 3, item);
    cache.SetValue(r, 4, Variant(1 + int(random() % 50)));
    cache.SetValue(r, 5, Variant((100 + int(random() % 199901)) / 100.0));
  }
  cache.Squeeze();
  const double perRecord = double(cache.HeapBytes()) / rows;
  EXPECT_LT(perRecord, 80.0);
  RecordProperty("bytes_per_record", QString::number(perRecord, 'f', 1).toStdString());
}

}  // namespace
}  // namespace lxr
