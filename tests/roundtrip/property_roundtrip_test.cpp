// Every registered class carries its published properties through Assign and through the text
// form. Each writable property (and those of the owned fonts, frames, collections and lists
// below it) is given a value a fresh object does not have; a fresh object assigned from it, and
// one read from its text, must then answer the same for every property.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "autoprint/auto_print_startup.h"
#include "export/startup.h"
#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/strings.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

constexpr int kMaxDepth = 4;

// The component's name is its identity: streaming carries it, Assign by design does not.
// References to other components and events are no values of the object.
bool IsValueProperty(const TObject& obj, const TPropInfo& p) {
  if (p.Kind == tkMethod || p.IsComponentRef()) return false;
  return !(p.Name == QStringLiteral("Name") && ObjectAs<const TComponent>(&obj));
}

// A variable's running values belong to the run: a copy takes its settings and keeps its own.
bool KeptByAssign(const TObject& obj, const TPropInfo& p) {
  return obj.ClassName() == QStringLiteral("TLXRVariable") &&
         (p.Name == QStringLiteral("PrevValue") || p.Name == QStringLiteral("CurValue"));
}

TObject* OwnedObject(const TObject& obj, const TPropInfo& p) {
  return p.Kind == tkClass && p.GetObj ? p.GetObj(obj) : nullptr;
}

// The next value of an ordinal property within its range, other than `v`.
int64_t OtherOrdinal(const TPropInfo& p, int64_t v) {
  if (p.Kind == tkSet) return v ^ 1;
  if (p.Kind == tkEnumeration) return v < p.MaxValue ? v + 1 : p.MinValue;
  return v < p.MaxValue ? v + 1 : v - 1;
}

void ChangeAll(TObject& obj, int depth);

// Gives the property a value the object does not have; a property that refuses the value (a
// setter that raises) keeps its own, which the comparison then expects everywhere.
void Change(TObject& obj, const TPropInfo& p, int depth) {
  try {
    switch (p.Kind) {
      case tkInteger:
      case tkInt64:
      case tkEnumeration:
      case tkSet:
        if (p.SetOrd) p.SetOrd(obj, OtherOrdinal(p, p.GetOrd(obj)));
        break;
      case tkFloat:
        if (p.SetFloat) p.SetFloat(obj, p.GetFloat(obj) + 1.5);
        break;
      case tkUString:
        if (p.SetStr) p.SetStr(obj, p.GetStr(obj) + QStringLiteral("x1"));
        break;
      case tkVariant:
        if (p.SetVar) p.SetVar(obj, Variant(QStringLiteral("v1")));
        break;
      case tkClass:
        if (TObject* sub = OwnedObject(obj, p); sub && depth < kMaxDepth)
          ChangeAll(*sub, depth + 1);
        break;
      default:
        break;
    }
  } catch (const Exception&) {
  }
}

// A collection gets an item, a list a line, then every property changes.
void ChangeAll(TObject& obj, int depth) {
  if (auto* coll = ObjectAs<TCollection>(&obj)) ChangeAll(*coll->Add(), depth + 1);
  if (auto* list = ObjectAs<TStrings>(&obj)) list->Add(QStringLiteral("line 1"));
  for (const TPropInfo* p : obj.ClassType().Properties())
    if (IsValueProperty(obj, *p) && p->CanRead()) Change(obj, *p, depth);
}

// The paths of the properties in which `b` answers other than `a`, with the items of
// collections and the lines of lists. What a class does not store is no loss of the text form,
// nor what Assign keeps by design a loss of Assign.
void Compare(const TObject& a, const TObject& b, bool streamed, const QString& path, int depth,
             QStringList& differences) {
  if (auto* ca = ObjectAs<const TCollection>(&a)) {
    auto* cb = ObjectAs<const TCollection>(&b);
    if (!cb || ca->Count() != cb->Count()) differences << path + QStringLiteral("Count");
    for (int i = 0; cb && i < std::min(ca->Count(), cb->Count()); ++i)
      Compare(*ca->Items(i), *cb->Items(i), streamed, path + QStringLiteral("[%1].").arg(i),
              depth + 1, differences);
  }
  if (auto* la = ObjectAs<const TStrings>(&a)) {
    auto* lb = ObjectAs<const TStrings>(&b);
    if (!lb || la->Text() != lb->Text()) differences << path + QStringLiteral("Text");
  }
  for (const TPropInfo* p : a.ClassType().Properties()) {
    if (!IsValueProperty(a, *p) || !p->CanRead()) continue;
    if (streamed ? !p->IsStored(a) : KeptByAssign(a, *p)) continue;
    const QString name = path + p->Name;
    bool same = true;
    switch (p->Kind) {
      case tkInteger:
      case tkInt64:
      case tkEnumeration:
      case tkSet:
        same = p->GetOrd(a) == p->GetOrd(b);
        break;
      case tkFloat:
        same = p->GetFloat(a) == p->GetFloat(b);
        break;
      case tkUString:
        same = p->GetStr(a) == p->GetStr(b);
        break;
      case tkVariant: {
        const Variant va = p->GetVar(a), vb = p->GetVar(b);
        same = VarType(va) == VarType(vb) && va == vb;
        break;
      }
      case tkClass: {
        const TObject* sa = OwnedObject(a, *p);
        const TObject* sb = OwnedObject(b, *p);
        same = !sa == !sb;
        if (sa && sb && depth < kMaxDepth)
          Compare(*sa, *sb, streamed, name + u'.', depth + 1, differences);
        break;
      }
      default:
        break;
    }
    if (!same) differences << name;
  }
}

// Components copy themselves only where they say so; the objects they own (fonts, frames,
// settings, collections) copy through their property setters, or Assign where there is none
// and the object takes one (a read-only list of bookmarks does not).
QStringList AssignOwnedObjects(const TObject& source, TObject& dest) {
  QStringList differences;
  for (const TPropInfo* p : source.ClassType().Properties()) {
    TObject* from = IsValueProperty(source, *p) ? OwnedObject(source, *p) : nullptr;
    if (!from || !OwnedObject(dest, *p)) continue;
    try {
      if (p->SetObj)
        p->SetObj(dest, from);
      else
        ObjectAs<TPersistent>(OwnedObject(dest, *p))->Assign(ObjectAs<TPersistent>(from));
    } catch (const EConvertError&) {
      if (p->SetObj) throw;
      continue;
    }
    Compare(*from, *OwnedObject(dest, *p), false, p->Name + u'.', 1, differences);
  }
  return differences;
}

QStringList Differences(const TObject& a, const TObject& b, bool streamed) {
  QStringList differences;
  Compare(a, b, streamed, QString(), 0, differences);
  return differences;
}

// A fresh object of the class: components under `owner`, collection items in a collection of
// their class (kept by `keep`), other classes on their own.
TPersistent* Create(const TClass& cls, TComponent& owner,
                    std::vector<std::unique_ptr<TObject>>& keep) {
  if (cls.InheritsFrom(TComponent::StaticClass())) return cls.CreateComponent(&owner);
  if (cls.InheritsFrom(TCollectionItem::StaticClass())) {
    auto coll = std::make_unique<TCollection>(cls);
    TCollectionItem* item = coll->Add();
    keep.push_back(std::move(coll));
    return item;
  }
  TObject* obj = cls.CreateInstance();
  keep.emplace_back(obj);
  return ObjectAs<TPersistent>(obj);
}

class PropertyRoundTrip : public ::testing::Test {
 protected:
  TExportScope exports;
  TAutoPrintScope tables;
};

TEST_F(PropertyRoundTrip, AssignAndTheTextFormCarryEveryPublishedProperty) {
  QStringList checked;
  for (const TClass* cls : RegisteredClasses()) {
    if (!cls->CanCreate()) continue;
    SCOPED_TRACE(cls->ClassName().toStdString());
    TComponent owner(nullptr);
    std::vector<std::unique_ptr<TObject>> keep;
    TPersistent* source = Create(*cls, owner, keep);
    ASSERT_NE(source, nullptr);
    ChangeAll(*source, 0);
    // Otherwise nothing below would show anything.
    EXPECT_NE(Differences(*source, *Create(*cls, owner, keep), false), QStringList())
        << "unchanged";
    auto* component = ObjectAs<TComponent>(source);

    TPersistent* assigned = Create(*cls, owner, keep);
    try {
      assigned->Assign(source);
      EXPECT_EQ(Differences(*source, *assigned, false), QStringList()) << "after Assign";
    } catch (const EConvertError&) {
      ASSERT_NE(component, nullptr) << "Assign refused";
      EXPECT_EQ(AssignOwnedObjects(*source, *assigned), QStringList()) << "after Assign";
    }

    if (component) {
      const QByteArray text = ComponentToText(component);
      auto* read = static_cast<TComponent*>(Create(*cls, owner, keep));
      ReadComponentText(text, read);
      EXPECT_EQ(Differences(*source, *read, true), QStringList()) << "after reading\n"
                                                                  << text.constData();
    }
    checked << cls->ClassName();
  }
  // The registry holds the classes of every layer here.
  for (const char* name : {"TLXRStyle", "TLXReport", "TLXRBand", "TLXRExportToPDF", "TLXPrintData"})
    EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
}

}  // namespace
}  // namespace lxr
