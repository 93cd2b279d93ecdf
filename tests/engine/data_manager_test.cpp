// The data manager: its dataset list, captions, filling from an owner and freed datasets.
#include "engine/data_manager.h"

#include <gtest/gtest.h>

#include "platform/core/filer.h"
#include "platform/data/mem_dataset.h"

namespace lxr {
namespace {

// Collects each entry's caption in list order, so one expectation can compare the whole list,
// including its order.
QStringList Captions(const TLXRDataManager& m) {
  QStringList out;
  for (int i = 0; i < m.Datasets()->Count(); ++i) out << m.Datasets()->GetDataset(i)->Caption();
  return out;
}

// The owner frees the dataset it is given, so tests delete these only when they test freeing. The
// name is read as Latin-1.
TMemDataSet* MakeSet(TComponent* owner, const char* name) {
  auto* ds = new TMemDataSet(owner);
  ds->SetName(QString::fromLatin1(name));
  return ds;
}

// The caption takes the dataset's name only while it is empty. Setting the dataset again after a
// caption was typed keeps that caption, and clearing the dataset empties it.
TEST(DataManagerTest, CaptionFollowsTheDataset) {
  TMemDataSet a(nullptr);
  a.SetName(QStringLiteral("Customers"));
  TLXRDataManager m(nullptr);
  TLXRDataset* item = m.Datasets()->Add();
  EXPECT_EQ(item->Dataset(), nullptr);
  EXPECT_EQ(item->Caption(), QString());
  item->SetDataset(&a);
  EXPECT_EQ(item->Caption(), QStringLiteral("Customers"));
  item->SetCaption(QStringLiteral("Clients"));
  item->SetDataset(&a);
  EXPECT_EQ(item->Caption(), QStringLiteral("Clients"));  // an existing caption stays
  item->SetDataset(nullptr);
  EXPECT_EQ(item->Caption(), QString());
  // Once cleared, the entry no longer answers a lookup by the dataset it held.
  EXPECT_EQ(m.Datasets()->ItemByDataset(&a), nullptr);
}

TEST(DataManagerTest, AssignKeepsTheCopiedCaption) {
  TMemDataSet a(nullptr), b(nullptr);
  a.SetName(QStringLiteral("A"));
  b.SetName(QStringLiteral("B"));
  TLXRDataManager m(nullptr);
  TLXRDataset* src = m.Datasets()->Add();
  src->SetDataset(&a);
  src->SetCaption(QStringLiteral("Alpha"));
  TLXRDataset* dst = m.Datasets()->Add();
  dst->SetDataset(&b);
  // The entry at index 1 takes both the dataset and the caption of src. Two entries then hold a,
  // and the lookup returns src, the one at index 0.
  m.Datasets()->SetDataset(1, src);
  EXPECT_EQ(dst->Dataset(), &a);
  EXPECT_EQ(dst->Caption(), QStringLiteral("Alpha"));
  EXPECT_EQ(m.Datasets()->ItemByDataset(&a), src);

  TLXRDataManager copy(nullptr);
  // SetDatasets copies the entries, and the copied collection reports the new manager as its own,
  // not m.
  copy.SetDatasets(m.Datasets());
  EXPECT_EQ(Captions(copy), QStringList({"Alpha", "Alpha"}));
  EXPECT_EQ(copy.Datasets()->Manager(), &copy);
}

TEST(DataManagerTest, FillListsTheGivenDatasetFirst) {
  TComponent form(nullptr);
  auto* a = MakeSet(&form, "A");
  auto* b = MakeSet(&form, "B");
  // This plain component is freed with form and skipped by the fill because it is no dataset.
  new TComponent(&form);  // not a dataset: skipped
  TLXRDataManager m(nullptr);
  // The given dataset goes first, then the owner's other datasets in ownership order without it:
  // "B", "A". With no given dataset, the list follows ownership order alone.
  m.FillDatasetList(&form, b);
  EXPECT_EQ(Captions(m), QStringList({"B", "A"}));
  EXPECT_EQ(m.Datasets()->GetDataset(1)->Dataset(), a);
  m.FillDatasetList(&form, nullptr);
  EXPECT_EQ(Captions(m), QStringList({"A", "B"}));
}

TEST(DataManagerTest, FillDescendsIntoTheGivenDatasetOnly) {
  TComponent form(nullptr);
  auto* a = MakeSet(&form, "A");
  // Only the given dataset's own children are listed, so this child of a is left out.
  MakeSet(a, "NestedInA");  // a dataset owned by a dataset other than DS: not listed
  auto* ds = MakeSet(&form, "Main");
  MakeSet(ds, "Detail");
  TLXRDataManager m(nullptr);
  m.FillDatasetList(&form, ds);
  // The given dataset comes first, then form's other datasets, then the given dataset's children:
  // Main, A, Detail.
  EXPECT_EQ(Captions(m), QStringList({"Main", "A", "Detail"}));
}

TEST(DataManagerTest, DatasetOwnedElsewhereComesFirstWithoutItsChildren) {
  TComponent form(nullptr), other(nullptr);
  MakeSet(&form, "A");
  auto* ds = MakeSet(&other, "Outside");
  MakeSet(ds, "Inner");
  TLXRDataManager m(nullptr);
  // The given dataset is listed first even though form does not own it, and its child Inner is not
  // listed.
  m.FillDatasetList(&form, ds);
  EXPECT_EQ(Captions(m), QStringList({"Outside", "A"}));
}

TEST(DataManagerTest, UnnamedDatasetGetsAnEmptyCaption) {
  TComponent form(nullptr);
  new TMemDataSet(&form);
  TLXRDataManager m(nullptr);
  m.FillDatasetList(&form, nullptr);
  ASSERT_EQ(m.Datasets()->Count(), 1);
  EXPECT_EQ(m.Datasets()->GetDataset(0)->Caption(), QString());
}

TEST(DataManagerTest, RefillForgetsHandTypedCaptions) {
  TComponent form(nullptr);
  MakeSet(&form, "A");
  TLXRDataManager m(nullptr);
  m.FillDatasetList(&form, nullptr);
  m.Datasets()->GetDataset(0)->SetCaption(QStringLiteral("Typed"));
  // Refilling rebuilds every entry from the dataset names, so the typed caption is lost.
  m.FillDatasetList(&form, nullptr);
  EXPECT_EQ(Captions(m), QStringList({"A"}));
}

TEST(DataManagerTest, FreedDatasetIsForgottenAndSkipped) {
  TComponent form(nullptr);
  auto* a = MakeSet(&form, "A");
  auto* b = MakeSet(&form, "B");
  TLXRDataManager m(nullptr);
  m.FillDatasetList(&form, nullptr);
  m.Datasets()->GetDataset(1)->SetCaption(QStringLiteral("Bee"));
  EXPECT_EQ(m.FirstDataset(), a);
  // The entry stays in the list with no dataset, and FirstDataset passes over it to the next
  // entry.
  delete a;
  ASSERT_EQ(m.Datasets()->Count(), 2);
  EXPECT_EQ(m.Datasets()->GetDataset(0)->Dataset(), nullptr);
  EXPECT_EQ(m.FirstDataset(), b);
  // The freed dataset's entry no longer matches. "bee" finds B through its caption and "B" through
  // its name, so the match ignores case.
  EXPECT_EQ(m.FindDataset(QStringLiteral("a")), nullptr);
  EXPECT_EQ(m.FindDataset(QStringLiteral("bee")), b);
  EXPECT_EQ(m.FindDataset(QStringLiteral("B")), b);
  // The manager going first leaves the dataset free of it.
  {
    TLXRDataManager shortLived(nullptr);
    // This second manager refers to b and is destroyed before b, so freeing b afterwards must
    // still reach m.
    shortLived.Datasets()->Add()->SetDataset(b);
  }
  delete b;
  EXPECT_EQ(m.FirstDataset(), nullptr);
}

TEST(DataManagerTest, OneDatasetInTwoEntriesStaysWatched) {
  TMemDataSet a(nullptr);
  TLXRDataManager m(nullptr);
  m.Datasets()->Add()->SetDataset(&a);
  m.Datasets()->Add()->SetDataset(&a);
  // Two entries share a, and deleting one of them must keep the dataset watched through the other.
  m.Datasets()->Delete(0);
  // Still told when the dataset goes, through the remaining entry.
  {
    auto* b = new TMemDataSet(nullptr);
    m.Datasets()->GetDataset(0)->SetDataset(b);
    m.Datasets()->Add()->SetDataset(b);
    // Clearing one of two entries holding b must leave the other entry told when b is freed.
    m.Datasets()->GetDataset(1)->SetDataset(nullptr);
    delete b;
  }
  EXPECT_EQ(m.Datasets()->GetDataset(0)->Dataset(), nullptr);
}

TEST(DataManagerTest, StreamsDatasetsByReference) {
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form"));
  auto* a = MakeSet(&form, "Orders");
  auto* m = new TLXRDataManager(&form);
  m->SetName(QStringLiteral("Dm"));
  m->Datasets()->Add()->SetDataset(a);
  m->Datasets()->GetDataset(0)->SetCaption(QStringLiteral("Ord"));
  // The streamed property order puts Datasets third and OnQueryBuilder fourth.
  EXPECT_EQ(m->ClassType().Properties()[2]->Name, QStringLiteral("Datasets"));
  EXPECT_EQ(m->ClassType().Properties()[3]->Name, QStringLiteral("OnQueryBuilder"));
  const QByteArray text = ComponentToText(m);
  auto* back = new TLXRDataManager(&form);
  back->SetName(QStringLiteral("Dm2"));
  QByteArray renamed = text;
  // The object header is renamed so that the text names back rather than m.
  renamed.replace("object Dm:", "object Dm2:");
  ReadComponentText(renamed, back);
  ASSERT_EQ(back->Datasets()->Count(), 1);
  // The dataset reference is streamed by name and read back as the same object a, together with
  // its caption.
  EXPECT_EQ(back->Datasets()->GetDataset(0)->Dataset(), a);
  EXPECT_EQ(back->Datasets()->GetDataset(0)->Caption(), QStringLiteral("Ord"));
  EXPECT_NE(GetClass(QStringLiteral("TLXRDataManager")), nullptr);
  EXPECT_NE(GetClass(QStringLiteral("TSQLQuery")), nullptr);
  delete a;
  // Freeing a clears the reference in the manager that was read back as well.
  EXPECT_EQ(back->Datasets()->GetDataset(0)->Dataset(), nullptr);
}

}  // namespace
}  // namespace lxr
