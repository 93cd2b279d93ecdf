// Datasets, fields and data sources over the in-memory dataset.
#include "platform/data/dataset.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/sysutils.h"
#include "platform/data/mem_dataset.h"

namespace lxr {
namespace {

// Fixture giving each test a fresh TMemDataSet named People with four columns declared before any
// rows, so tests can index Fields(0) to Fields(3) and append rows of values by position.
class DataSetTest : public ::testing::Test {
 protected:
  // Declares Id, Name (size 30), Born and Pay in that order; positional AppendRow calls and the
  // Fields(n) lookups in later tests depend on this order.
  void SetUp() override {
    ds.SetName(QStringLiteral("People"));
    ds.AddField(QStringLiteral("Id"), ftInteger);
    ds.AddField(QStringLiteral("Name"), ftString, 30);
    ds.AddField(QStringLiteral("Born"), ftDate);
    ds.AddField(QStringLiteral("Pay"), ftCurrency);
  }
  // Appends n rows where row i holds Id i, Name "P" plus i, Born 2000-01-i and Pay
  // Currency::FromScaled(i * 15000); row 2, for example, gets 2, "P2", 2 January 2000 and scaled
  // pay 30000. The day is i itself, so n above 31 would ask EncodeDate for a day past the end of
  // January.
  void Fill(int n) {
    for (int i = 1; i <= n; ++i)
      ds.AppendRow({i, QStringLiteral("P%1").arg(i), Variant::FromDate(EncodeDate(2000, 1, i)),
                    Variant(Currency::FromScaled(i * 15000))});
  }
  // Built with a null owner and held by value, so it is destroyed together with the fixture.
  TMemDataSet ds{nullptr};
};

// Walks a three-row dataset through a table of moves and checks RecNo, Bof, Eof and the current Id
// after each move.
TEST_F(DataSetTest, CursorSemantics) {
  Fill(3);
  ds.Open();
  struct Step {
    const char* op;
    int recNo;
    bool bof, eof;
  };
  // Each entry is the state expected after its move, so the order matters. The fourth step's next
  // is already at row 3: RecNo stays 3 and Eof turns on. Prior from row 1 stays on 1 and sets Bof.
  // Last sets Eof and First sets Bof. MoveBy(5) from row 1 can only reach row 3 and reports 2 rows
  // moved; MoveBy(-9) from row 3 reports -2.
  const Step steps[] = {
      {"open", 1, true, false},   {"next", 2, false, false},   {"next", 3, false, false},
      {"next", 3, false, true},   {"next", 3, false, true},    {"prior", 2, false, false},
      {"prior", 1, false, false}, {"prior", 1, true, false},   {"last", 3, false, true},
      {"first", 1, true, false},  {"moveby5", 3, false, true}, {"moveby-9", 1, true, false},
  };
  for (const Step& s : steps) {
    const QString op = QString::fromLatin1(s.op);
    // Stays 0 for the plain moves; only the two MoveBy steps assign and check it.
    int moved = 0;
    if (op == QLatin1String("next")) ds.Next();
    if (op == QLatin1String("prior")) ds.Prior();
    if (op == QLatin1String("last")) ds.Last();
    if (op == QLatin1String("first")) ds.First();
    if (op == QLatin1String("moveby5")) moved = ds.MoveBy(5);
    if (op == QLatin1String("moveby-9")) moved = ds.MoveBy(-9);
    if (op == QLatin1String("moveby5")) {
      EXPECT_EQ(moved, 2);
    }
    if (op == QLatin1String("moveby-9")) {
      EXPECT_EQ(moved, -2);
    }
    EXPECT_EQ(ds.RecNo(), s.recNo) << s.op;
    EXPECT_EQ(ds.Bof(), s.bof) << s.op;
    EXPECT_EQ(ds.Eof(), s.eof) << s.op;
    // Looking up "id" in lower case also checks that FieldByName ignores case. Fill numbers rows
    // from 1, so the current Id must equal RecNo.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id"))->AsInteger(), s.recNo) << s.op;
  }
}

// The First / !Eof / Next loop must read each row exactly once: Eof turns true only on the Next
// after the last row, not on arriving at it.
TEST_F(DataSetTest, LoopVisitsEveryRecordOnce) {
  Fill(4);
  ds.Open();
  QStringList seen;
  for (ds.First(); !ds.Eof(); ds.Next()) seen << ds.FieldByName(QStringLiteral("Name"))->AsString();
  EXPECT_EQ(seen, QStringList({"P1", "P2", "P3", "P4"}));
}

// An open dataset with no rows reports Bof and Eof together with RecNo 0. Moves on it are no-ops
// rather than errors, fields read Null, the bookmark is empty and writing a field throws
// EDatabaseError.
TEST_F(DataSetTest, EmptyOpenDataSet) {
  ds.Open();
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.RecNo(), 0);
  ds.Next();
  ds.Prior();
  EXPECT_TRUE(ds.Eof() && ds.Bof());
  EXPECT_TRUE(ds.FieldByName(QStringLiteral("Name"))->IsNull());
  EXPECT_TRUE(ds.GetBookmark().isEmpty());
  EXPECT_THROW(ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x")),
               EDatabaseError);
}

// Every cursor call, and also RecordCount and IsEmpty, must throw the closed-dataset error even
// though a row exists. ADD_FAILURE is used instead of FAIL so that one call which does not throw
// still lets the remaining calls be checked.
TEST_F(DataSetTest, ClosedDataSetRefusesCursorCalls) {
  Fill(1);
  for (auto call : std::initializer_list<std::function<void()>>{
           [&] { ds.First(); }, [&] { ds.Next(); }, [&] { ds.Prior(); }, [&] { ds.Last(); },
           [&] { ds.MoveBy(1); }, [&] { ds.RecordCount(); }, [&] { ds.IsEmpty(); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
  }
  // The refused calls must leave the dataset inactive.
  EXPECT_EQ(ds.State(), dsInactive);
  // Fields of a closed dataset read as Null rather than failing.
  EXPECT_TRUE(ds.Fields(0)->IsNull());
}

// FindField matches names without regard to case and returns null for an unknown name, while
// FieldByName throws an error that carries the field and dataset names. Adding a name that differs
// only in case is refused.
TEST_F(DataSetTest, FieldsInOrderAndLookup) {
  EXPECT_EQ(ds.FieldCount(), 4);
  EXPECT_EQ(ds.FieldNames(), QStringList({"Id", "Name", "Born", "Pay"}));
  EXPECT_EQ(ds.FindField(QStringLiteral("nAmE")), ds.Fields(1));
  EXPECT_EQ(ds.FindField(QStringLiteral("Nope")), nullptr);
  try {
    ds.FieldByName(QStringLiteral("Nope"));
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Field(), QStringLiteral("Nope"));
    EXPECT_EQ(e.Object(), ds.Name());
    EXPECT_EQ(e.Message(), QStringLiteral("Field 'Nope' not found"));
  }
  EXPECT_THROW(ds.AddField(QStringLiteral("NAME"), ftString), EDatabaseError);
  // SetIndex moves Pay to the front and shifts the other fields right, as the FieldNames check
  // then shows.
  ds.Fields(3)->SetIndex(0);
  EXPECT_EQ(ds.FieldNames(), QStringList({"Pay", "Id", "Name", "Born"}));
  EXPECT_EQ(ds.Fields(0)->Index(), 0);
  // Values are appended in the current field order; moving a field does not move its data.
  ds.AppendRow({Variant(Currency::FromScaled(10000)), 1, QStringLiteral("P1")});
  ds.Open();
  EXPECT_EQ(ds.Fields(0)->AsCurrency(), Currency::FromScaled(10000));
  // Pay is moved again to the last position and must still read its own value, so the stored value
  // follows the field and not the position.
  ds.Fields(0)->SetIndex(3);
  EXPECT_EQ(ds.Fields(3)->AsCurrency(), Currency::FromScaled(10000));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("P1"));
  // Adding a field is refused once the dataset is open; FieldsComeAndGoWithTheirColumns adds one
  // while it is closed.
  EXPECT_THROW(ds.AddField(QStringLiteral("Extra"), ftInteger), EDatabaseError);
}

// Defaults follow the type: integers right-justify, strings left-justify, and a string's display
// width equals its size of 30. DisplayName falls back to the field name until a label is set.
TEST_F(DataSetTest, FieldProperties) {
  TField* id = ds.FieldByName(QStringLiteral("Id"));
  TField* name = ds.FieldByName(QStringLiteral("Name"));
  EXPECT_EQ(id->Alignment(), taRightJustify);
  EXPECT_EQ(name->Alignment(), taLeftJustify);
  EXPECT_EQ(name->Size(), 30);
  EXPECT_EQ(name->DisplayWidth(), 30);
  EXPECT_EQ(name->DisplayName(), QStringLiteral("Name"));
  name->SetDisplayLabel(QStringLiteral("Full name"));
  EXPECT_EQ(name->DisplayName(), QStringLiteral("Full name"));
  EXPECT_EQ(id->DataSet(), &ds);
  EXPECT_EQ(id->Owner(), &ds);
  EXPECT_EQ(id->FieldKind(), fkData);
  EXPECT_TRUE(id->Visible());
  EXPECT_FALSE(id->IsBlob());
  EXPECT_EQ(FieldTypeName(ftTimeStampOffset), QStringLiteral("ftTimeStampOffset"));
  // The count pins the enum at 52 field types, so adding a type changes this expectation.
  EXPECT_EQ(EnumTypeOf(static_cast<TFieldType*>(nullptr)).Count(), 52);
  EXPECT_EQ(EnumTypeOf(static_cast<TFieldType*>(nullptr)).ValueName(ftSingle),
            QStringLiteral("ftSingle"));
}

// Values are converted to the field's type on append: the string "7" becomes an integer, and a
// date-time in a date field loses its time. The value 2.5 in a currency field is stored as scaled
// 25000. A row holding a single Null gives a record whose Id reads Null, empty text and 0.
TEST_F(DataSetTest, ValuesAndConversions) {
  ds.AppendRow({Variant(QStringLiteral("7")), QStringLiteral("Ann"),
                Variant::FromDate(EncodeDateTime(1990, 5, 17, 13, 0, 0, 0)), Variant(2.5)});
  ds.AppendRow({Variant::Null()});
  ds.Open();
  TField* id = ds.Fields(0);
  TField* born = ds.Fields(2);
  TField* pay = ds.Fields(3);
  EXPECT_EQ(id->Value().VarType(), varInteger);
  EXPECT_EQ(id->AsInteger(), 7);
  EXPECT_EQ(id->AsString(), QStringLiteral("7"));
  EXPECT_DOUBLE_EQ(id->AsFloat(), 7.0);
  // A date field keeps the date only.
  EXPECT_EQ(born->AsDateTime(), EncodeDate(1990, 5, 17));
  EXPECT_EQ(born->AsString(), DateToStr(EncodeDate(1990, 5, 17)));
  EXPECT_EQ(pay->Value().VarType(), varCurrency);
  EXPECT_EQ(pay->AsCurrency(), Currency::FromScaled(25000));
  ds.Next();
  EXPECT_TRUE(id->IsNull());
  EXPECT_TRUE(id->Value().IsNull());
  EXPECT_EQ(id->AsString(), QString());
  EXPECT_EQ(id->AsInteger(), 0);
  // An unconvertible value throws and adds no row, so the count stays 2. Five values for four
  // fields also throws.
  EXPECT_THROW(ds.AppendRow({QStringLiteral("not a number")}), EDatabaseError);
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_THROW(ds.AppendRow({1, 2, 3, 4, 5}), EDatabaseError);
}

// Float and date-time text goes through FloatToStr and DateTimeToStr. Setting an empty string
// makes a float field Null rather than zero or an error.
TEST_F(DataSetTest, FloatAndBooleanText) {
  TMemDataSet m(nullptr);
  TField* f = m.AddField(QStringLiteral("F"), ftFloat);
  TField* b = m.AddField(QStringLiteral("B"), ftBoolean);
  TField* dt = m.AddField(QStringLiteral("D"), ftDateTime);
  m.AppendRow({1.5, true, Variant::FromDate(EncodeDateTime(2024, 1, 31, 12, 30, 0, 0))});
  m.Open();
  EXPECT_EQ(f->AsString(), FloatToStr(1.5));
  EXPECT_EQ(f->DisplayText(), FloatToStr(1.5));
  EXPECT_TRUE(b->AsBoolean());
  EXPECT_EQ(dt->AsString(), DateTimeToStr(EncodeDateTime(2024, 1, 31, 12, 30, 0, 0)));
  f->SetAsFloat(2.25);
  EXPECT_DOUBLE_EQ(f->AsFloat(), 2.25);
  f->SetAsString(QString());
  EXPECT_TRUE(f->IsNull());
}

// All 256 byte values, zero bytes included, must come back unchanged from a blob field. A memo
// also counts as a blob but reads as Unicode text. The QByteArray built with an explicit length of
// 2 keeps its leading zero byte.
TEST_F(DataSetTest, BlobBytesRoundTrip) {
  TMemDataSet m(nullptr);
  TField* blob = m.AddField(QStringLiteral("Data"), ftBlob);
  TField* memo = m.AddField(QStringLiteral("Notes"), ftMemo);
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  m.AppendRow({TField::BytesValue(bytes), QStringLiteral("Grüße")});
  m.Open();
  EXPECT_TRUE(blob->IsBlob());
  EXPECT_TRUE(memo->IsBlob());
  EXPECT_EQ(blob->AsBytes(), bytes);
  EXPECT_EQ(memo->AsString(), QStringLiteral("Grüße"));
  blob->SetAsBytes(QByteArray("\x00\xff", 2));
  EXPECT_EQ(blob->AsBytes(), QByteArray("\x00\xff", 2));
}

// MoveBy(2) from row 1 lands on row 3. CompareBookmarks orders bookmarks by position, and an empty
// bookmark sorts before any valid one.
TEST_F(DataSetTest, BookmarksSurviveScrolling) {
  Fill(5);
  ds.Open();
  ds.MoveBy(2);
  TBookmark third = ds.GetBookmark();
  ds.Last();
  TBookmark fifth = ds.GetBookmark();
  EXPECT_TRUE(ds.BookmarkValid(third));
  ds.GotoBookmark(third);
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.CompareBookmarks(third, fifth), -1);
  EXPECT_EQ(ds.CompareBookmarks(fifth, third), 1);
  EXPECT_EQ(ds.CompareBookmarks(third, third), 0);
  EXPECT_EQ(ds.CompareBookmarks(TBookmark(), third), -1);
  EXPECT_FALSE(ds.BookmarkValid(QByteArray("junk")));
  EXPECT_THROW(ds.GotoBookmark(QByteArray("junk")), EDatabaseError);
  // Appending keeps old bookmarks; clearing or reopening makes them stale.
  ds.AppendRow({6});
  EXPECT_TRUE(ds.BookmarkValid(third));
  // Close followed by Open makes earlier bookmarks stale. FreeBookmark then empties the handle.
  ds.Close();
  ds.Open();
  EXPECT_FALSE(ds.BookmarkValid(third));
  EXPECT_THROW(ds.GotoBookmark(third), EDatabaseError);
  ds.FreeBookmark(third);
  EXPECT_TRUE(third.isEmpty());
}

// Counts OnDataChange and OnStateChange through a TDataSource. stateChanges is reset after
// SetDataSet so that only the Open is counted.
TEST_F(DataSetTest, DisableControlsNestsAndRefreshesOnce) {
  Fill(3);
  TDataSource src(nullptr);
  int dataChanges = 0, stateChanges = 0;
  src.OnDataChange = [&](TObject*, TField*) { ++dataChanges; };
  src.OnStateChange = [&](TObject*) { ++stateChanges; };
  src.SetDataSet(&ds);
  stateChanges = 0;
  ds.Open();
  EXPECT_EQ(stateChanges, 1);
  EXPECT_EQ(src.State(), dsBrowse);
  dataChanges = 0;
  ds.Next();
  EXPECT_EQ(dataChanges, 1);
  ds.Last();
  ds.Next();  // at the end already: nothing moved, but Last always announces itself
  // The Next counts one change and the Last counts another, while the Next at the end adds none,
  // which gives 2.
  EXPECT_EQ(dataChanges, 2);

  dataChanges = 0;
  // DisableControls nests, so two disables need two enables. Moves made while disabled are not
  // announced; the last balancing EnableControls reports them as a single data change.
  ds.DisableControls();
  ds.DisableControls();
  ds.First();
  ds.Next();
  ds.EnableControls();
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.Next();
  EXPECT_EQ(dataChanges, 0);
  ds.EnableControls();
  EXPECT_FALSE(ds.ControlsDisabled());
  EXPECT_EQ(dataChanges, 1);
  ds.EnableControls();  // unbalanced: ignored
  EXPECT_EQ(dataChanges, 1);

  // A state change while disabled is told once on enabling.
  stateChanges = 0;
  // Close and Open while disabled send no state events; enabling afterwards sends exactly one.
  ds.DisableControls();
  ds.Close();
  ds.Open();
  EXPECT_EQ(stateChanges, 0);
  ds.EnableControls();
  EXPECT_EQ(stateChanges, 1);

  // Writing a value names the field.
  TField* changed = nullptr;
  // SetAsString on the current record passes the field that was written to OnDataChange.
  src.OnDataChange = [&](TObject*, TField* f) { changed = f; };
  ds.Fields(1)->SetAsString(QStringLiteral("New"));
  EXPECT_EQ(changed, ds.Fields(1));
  EXPECT_EQ(ds.Fields(1)->AsString(), QStringLiteral("New"));
}

// The link is dropped from both sides. Destroying a dataset clears DataSet on its source, and
// destroying a source removes it from the dataset's DataSources. owned lives on the heap so that
// it can be checked after temp is gone.
TEST_F(DataSetTest, DataSourceForgetsFreedDataSet) {
  TDataSource src(nullptr);
  {
    TMemDataSet other(nullptr);
    src.SetDataSet(&other);
    EXPECT_EQ(other.DataSources().size(), 1u);
  }
  EXPECT_EQ(src.DataSet(), nullptr);
  auto* owned = new TMemDataSet(nullptr);
  {
    TDataSource temp(nullptr);
    temp.SetDataSet(owned);
  }
  EXPECT_TRUE(owned->DataSources().empty());
  delete owned;
}

// Fields are added and deleted while the dataset is closed. A field added after rows exist reads
// Null for them. Deleting Name takes its column with it: the count returns to 4, and Born still
// reads row 1's date.
TEST_F(DataSetTest, FieldsComeAndGoWithTheirColumns) {
  Fill(2);
  TField* extra = ds.AddField(QStringLiteral("Extra"), ftInteger);
  ds.Open();
  EXPECT_TRUE(extra->IsNull());
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Pay"))->AsCurrency(), Currency::FromScaled(15000));
  ds.Close();
  delete ds.FieldByName(QStringLiteral("Name"));
  ds.Open();
  EXPECT_EQ(ds.FieldCount(), 4);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Born"))->AsDateTime(), EncodeDate(2000, 1, 1));
  // ClearRows works on an open dataset and leaves it empty, with Bof and Eof both true.
  ds.ClearRows();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof() && ds.Bof());
}

// A field with no dataset reads Null, empty text and index -1, and it rejects writes. SetDataSet
// adds it to the dataset's fields. Deleting the dataset first leaves f usable with a null DataSet.
TEST(FieldTest, FieldWithoutDataSet) {
  TField f(nullptr);
  f.SetFieldName(QStringLiteral("Loose"));
  EXPECT_EQ(f.DataSet(), nullptr);
  EXPECT_TRUE(f.IsNull());
  EXPECT_EQ(f.AsString(), QString());
  EXPECT_EQ(f.Index(), -1);
  EXPECT_THROW(f.SetAsInteger(1), EDatabaseError);
  // Freeing the dataset first leaves a field it does not own without a dataset.
  auto* ds = new TMemDataSet(nullptr);
  f.SetDataSet(ds);
  EXPECT_EQ(ds->FieldCount(), 1);
  delete ds;
  EXPECT_EQ(f.DataSet(), nullptr);
}

// Round-trips a dataset through ComponentToText and CreateComponentFromText. The field types,
// labels, visibility, alignment and size come back, and a field whose alignment was never set
// reads its type's default. Writing the copy out again must give identical text.
TEST(FieldTest, StreamsWithItsDataSet) {
  TMemDataSet ds(nullptr);
  ds.SetName(QStringLiteral("Orders"));
  TField* f = ds.AddField(QStringLiteral("Total"), ftCurrency);
  f->SetName(QStringLiteral("OrdersTotal"));
  f->SetDisplayLabel(QStringLiteral("Order total"));
  f->SetVisible(false);
  f->SetAlignment(taCenter);
  TField* s = ds.AddField(QStringLiteral("Code"), ftFixedChar, 4);
  s->SetName(QStringLiteral("OrdersCode"));
  const QByteArray text = ComponentToText(&ds);
  EXPECT_TRUE(text.contains("DataType = ftCurrency")) << text.constData();
  std::unique_ptr<TComponent> back(CreateComponentFromText(text, nullptr));
  auto* copy = dynamic_cast<TMemDataSet*>(back.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->FieldCount(), 2);
  EXPECT_EQ(copy->Fields(0)->FieldName(), QStringLiteral("Total"));
  EXPECT_EQ(copy->Fields(0)->DataType(), ftCurrency);
  EXPECT_EQ(copy->Fields(0)->DisplayLabel(), QStringLiteral("Order total"));
  EXPECT_FALSE(copy->Fields(0)->Visible());
  EXPECT_EQ(copy->Fields(0)->Alignment(), taCenter);
  EXPECT_EQ(copy->Fields(1)->Alignment(), taLeftJustify);
  EXPECT_EQ(copy->Fields(1)->DataType(), ftFixedChar);
  EXPECT_EQ(copy->Fields(1)->Size(), 4);
  EXPECT_EQ(ComponentToText(copy), text);
}

// The stream records Active = True, yet the copy must finish loading its field before it opens,
// and it ends up active with that field but no rows.
TEST(FieldTest, StreamedActiveOpensOnceLoaded) {
  TMemDataSet ds(nullptr);
  ds.SetName(QStringLiteral("M"));
  ds.AddField(QStringLiteral("A"), ftInteger)->SetName(QStringLiteral("MA"));
  ds.AppendRow({1});
  ds.Open();
  const QByteArray text = ComponentToText(&ds);
  EXPECT_TRUE(text.contains("Active = True"));
  // The field is read after Active: opening waits for the whole stream.
  std::unique_ptr<TComponent> back(CreateComponentFromText(text, nullptr));
  auto* copy = static_cast<TMemDataSet*>(back.get());
  EXPECT_TRUE(copy->Active());
  EXPECT_EQ(copy->FieldCount(), 1);
  EXPECT_TRUE(copy->IsEmpty());  // rows are not streamed
}

}  // namespace
}  // namespace lxr
