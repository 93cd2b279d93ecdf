// The text form of component streams: round trips, defaults, references and the reader's errors.
#include "platform/core/filer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/currency.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/graphics/font.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// The stream writes and reads this enum by identifier (Shade = shBlue), and TShades as a bracketed
// list such as [shGreen, shGrey]; an unknown identifier fails with Invalid property value.
LXR_ENUM(TShade, shRed, shGreen, shBlue, shGrey)
using TShades = TSet<TShade>;

// Collection item that the gadget's Parts property writes inside < item ... end> blocks; its
// Weight default of 1 equals the field's start value.
class TPart : public TCollectionItem {
  LXR_OBJECT(TPart, TCollectionItem)
 public:
  // Each part owns its font, which is streamed as nested Font.* lines of the item.
  explicit TPart(TCollection* c) : TCollectionItem(c), FFont(std::make_unique<TFont>()) {}
  static void DeclareProperties(TPropertyTable& t) {
    t.For<TPart>()
        .String("Caption", &TPart::Caption, &TPart::SetCaption)
        .Integer("Weight", &TPart::Weight, &TPart::SetWeight, 1)
        .Object<TFont>("Font", &TPart::Font, &TPart::SetFont);
  }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& v) { FCaption = v; }
  int Weight() const { return FWeight; }
  void SetWeight(int v) { FWeight = v; }
  TFont* Font() const { return FFont.get(); }
  // Copies the given font's values into the owned one; the pointer passed in is not kept.
  void SetFont(const TFont* f) { FFont->Assign(f); }

 private:
  QString FCaption;
  int FWeight = 1;
  std::unique_ptr<TFont> FFont;
};
LXR_IMPLEMENT_CLASS(TPart, TCollectionItem)

// A nested sub-object whose constructor value differs from its declared default.
class TMargins : public TPersistent {
  LXR_OBJECT(TMargins, TPersistent)
 public:
  // ByDefault is declared with default false while the field starts true, so a fresh TMargins
  // already differs from its declared default and writes Margins.ByDefault = True.
  static void DeclareProperties(TPropertyTable& t) {
    t.For<TMargins>()
        .Integer("Left", &TMargins::Left, &TMargins::SetLeft, 0)
        .Boolean("ByDefault", &TMargins::ByDefault, &TMargins::SetByDefault, false);
  }
  // Copies both fields when the source is a TMargins; any other source goes to the base Assign.
  void Assign(const TPersistent* s) override {
    if (auto* m = dynamic_cast<const TMargins*>(s)) {
      FLeft = m->FLeft;
      FByDefault = m->FByDefault;
      return;
    }
    TPersistent::Assign(s);
  }
  int Left() const { return FLeft; }
  void SetLeft(int v) { FLeft = v; }
  bool ByDefault() const { return FByDefault; }
  void SetByDefault(bool v) { FByDefault = v; }

 private:
  int FLeft = 0;
  bool FByDefault = true;  // constructor value differs from the declared default
};
LXR_IMPLEMENT_CLASS(TMargins, TPersistent)

class TGadget : public TComponent {
  LXR_OBJECT(TGadget, TComponent)
 public:
  // The gadget owns its margins, font, parts and lines; the collection gets this gadget as owner
  // and TPart's class, so Add makes TPart items.
  explicit TGadget(TComponent* owner)
      : TComponent(owner),
        FMargins(std::make_unique<TMargins>()),
        FFont(std::make_unique<TFont>()),
        FParts(std::make_unique<TTypedCollection<TPart>>(this, TPart::StaticClass())),
        FLines(std::make_unique<TStringList>()) {}
  // Clearing the link removes this gadget from the linked one's free notifications before it is
  // destroyed.
  ~TGadget() override { SetLink(nullptr); }

  static void DeclareProperties(TPropertyTable& t) {
    using C = TGadget;
    // The written order follows this declaration order: the expected fresh text lists Plain,
    // Enabled, Shades, Other, Margins, then Font. Color gets the TColor identifiers, so
    // clWindowText is written by name and a hand-written 255 reads as clRed. Hidden shares Title's
    // accessors but is Stored(false), so the title is written once. OnClick is declared yet never
    // written, and a stream naming it fails with Property OnClick does not exist.
    t.For<C>()
        .Integer("Count", &C::Count, &C::SetCount, 0)
        .Integer("Plain", &C::Plain, &C::SetPlain)  // no default: always written
        .Int64("Big", &C::Big, &C::SetBig)
        .Float("Ratio", &C::Ratio, &C::SetRatio)
        .String("Title", &C::Title, &C::SetTitle)
        .Boolean("Visible", &C::Visible, &C::SetVisible, true)
        .Boolean("Enabled", &C::Enabled, &C::SetEnabled, true)  // constructor sets False
        .Enum("Shade", &C::Shade, &C::SetShade, shRed)
        .Set("Shades", &C::Shades, &C::SetShades, "TShades")
        .Integer("Color", &C::Color, &C::SetColor, clBlack)
        .Type("TColor", &ColorIdents())
        .VariantProp("Value", &C::Value, &C::SetValue)
        .VariantProp("Other", &C::Other, &C::SetOther)
        .Object<TMargins>("Margins", &C::Margins, &C::SetMargins)
        .Object<TFont>("Font", &C::Font, &C::SetFont)
        .Object<TCollection>("Parts", &C::Parts, nullptr)
        .Object<TStrings>("Lines", &C::Lines, &C::SetLines)
        .Component<TGadget>("Link", &C::Link, &C::SetLink)
        .String("Hidden", &C::Title, &C::SetTitle)
        .Stored(false)
        .Event("OnClick", &C::OnClick);
  }

  void DefineProperties(TFiler& filer) override {
    TComponent::DefineProperties(filer);
    // Blob is written as hex bytes in braces only when FBlob is non-empty (the last argument); the
    // reader hands the decoded bytes to the first lambda, and an odd digit count such as {ABC}
    // fails with Invalid binary data.
    filer.DefineBinaryProperty(
        QStringLiteral("Blob"), [this](const QByteArray& b) { FBlob = b; },
        [this] { return FBlob; }, !FBlob.isEmpty());
  }

  // Passes every owned component to the writer, so owned children become nested object blocks.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) override {
    for (TComponent* c : ComponentList()) proc(c);
  }
  // Children read from a stream are owned by this gadget, so the tests find them with
  // FindComponent on it.
  TComponent* GetChildOwner() override { return this; }

  int Count() const { return FCount; }
  void SetCount(int v) { FCount = v; }
  int Plain() const { return FPlain; }
  void SetPlain(int v) { FPlain = v; }
  qint64 Big() const { return FBig; }
  void SetBig(qint64 v) { FBig = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& v) { FTitle = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade v) { FShade = v; }
  TShades Shades() const { return FShades; }
  void SetShades(TShades v) { FShades = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& v) { FValue = v; }
  const Variant& Other() const { return FOther; }
  void SetOther(const Variant& v) { FOther = v; }
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(const TMargins* m) { FMargins->Assign(m); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* f) { FFont->Assign(f); }
  TTypedCollection<TPart>* Parts() const { return FParts.get(); }
  TStringList* Lines() const { return FLines.get(); }
  void SetLines(const TStrings* s) { FLines->Assign(s); }
  TGadget* Link() const { return FLink; }
  // Moves the free notification from the old target to the new one, so destroying the linked
  // gadget reaches Notification, which clears FLink; the reference test deletes the target and
  // expects Link() to be null.
  void SetLink(TGadget* g) {
    if (FLink) FLink->RemoveFreeNotification(this);
    FLink = g;
    if (g) g->FreeNotification(this);
  }
  const QByteArray& Blob() const { return FBlob; }
  void SetBlob(const QByteArray& b) { FBlob = b; }
  TNotifyEvent OnClick;
  // Counted by Loaded; the tests expect 1 after a read, even when the stream names the same child
  // twice.
  int loadedCalls = 0;
  // What the reader said of the last read of this gadget: 1 made for the stream, 0 read into.
  int readCreated = -1;
  // Recorded before the base class reads anything: 1 when the reader created this component for
  // the stream, 0 when it reads into one that existed.
  void ReadState(TReader& reader) override {
    readCreated = reader.CurrentCreated() ? 1 : 0;
    TComponent::ReadState(reader);
  }

 protected:
  // Called for components this gadget asked to be told about; clearing FLink on removal keeps
  // Link() from returning a freed gadget.
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == FLink) FLink = nullptr;
  }
  void Loaded() override {
    TComponent::Loaded();
    ++loadedCalls;
  }

 private:
  int FCount = 0;
  int FPlain = 0;
  qint64 FBig = 0;
  double FRatio = 0;
  QString FTitle;
  bool FVisible = true;
  bool FEnabled = false;
  TShade FShade = shRed;
  TShades FShades;
  TColor FColor = clBlack;
  Variant FValue;
  Variant FOther = Variant(7);
  std::unique_ptr<TMargins> FMargins;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TTypedCollection<TPart>> FParts;
  std::unique_ptr<TStringList> FLines;
  TGadget* FLink = nullptr;
  QByteArray FBlob;
};
LXR_IMPLEMENT_CLASS(TGadget, TComponent)

// Accepts only gadgets as children.
class TBox : public TGadget {
  LXR_OBJECT(TBox, TGadget)
 public:
  explicit TBox(TComponent* owner) : TGadget(owner) {}
  // TBox inherits from TGadget, so the second test is what turns boxes away; a refused child fails
  // the read with A TBox cannot be placed in a TBox, naming the child as the error's object.
  bool CanReadChild(const TClass& cls) const override {
    return cls.InheritsFrom(TGadget::StaticClass()) && !cls.InheritsFrom(TBox::StaticClass());
  }
};
LXR_IMPLEMENT_CLASS(TBox, TGadget)

// A gadget whose class the reader cannot create: it needs more than an owner.
class TFixedGadget : public TGadget {
  LXR_OBJECT(TFixedGadget, TGadget)
 public:
  // The int is unnamed and unused; only the constructor's signature differs from TGadget's.
  TFixedGadget(TComponent* owner, int) : TGadget(owner) {}
};
LXR_IMPLEMENT_CLASS(TFixedGadget, TGadget)

// A gadget without a metaclass of its own: it reports TGadget's but refuses boxes.
class TPickyGadget : public TGadget {
 public:
  using TGadget::TGadget;
  // The class has no LXR_OBJECT of its own, so the error for a refused child names the reported
  // class: A TBox cannot be placed in a TGadget.
  bool CanReadChild(const TClass& cls) const override {
    return !cls.InheritsFrom(TBox::StaticClass());
  }
};

// Opens something once loaded with Active = True, as a dataset does; it needs its link to open.
class TOpener : public TGadget {
  LXR_OBJECT(TOpener, TGadget)
 public:
  explicit TOpener(TComponent* owner) : TGadget(owner) {}
  static void DeclareProperties(TPropertyTable& t) {
    t.For<TOpener>().Boolean("Active", &TOpener::Active, &TOpener::SetActive, false);
  }
  bool Active() const { return FActive; }
  // While loading, only remembers the wanted state; Loaded applies it after every property, Link
  // included, has been read, so Active may come before Link in the stream. Outside loading,
  // switching on without a link throws EInvalidOperation, and each off-to-on change counts one
  // open.
  void SetActive(bool v) {
    if (IsLoading()) {
      FStreamedActive = v;
      return;
    }
    if (v && !FActive) {
      if (!Link()) throw EInvalidOperation(Name() + QStringLiteral(": Missing link"));
      ++opens;
    }
    FActive = v;
  }
  // Shared by every opener; the tests reset it to 0 before counting.
  static inline int opens = 0;

 protected:
  void Loaded() override {
    TGadget::Loaded();
    if (FStreamedActive) {
      FStreamedActive = false;
      SetActive(true);
    }
  }

 private:
  bool FActive = false;
  bool FStreamedActive = false;
};
LXR_IMPLEMENT_CLASS(TOpener, TGadget)

class Streaming : public ::testing::Test {
 protected:
  // Only these classes can be created from a stream; TComponent stays unregistered, so a child of
  // that class fails with Class TComponent not found.
  void SetUp() override {
    RegisterClasses({&TGadget::StaticClass(), &TBox::StaticClass(), &TOpener::StaticClass()});
  }
  // Each class registered in SetUp is removed again here.
  void TearDown() override {
    UnRegisterClass(TGadget::StaticClass());
    UnRegisterClass(TBox::StaticClass());
    UnRegisterClass(TOpener::StaticClass());
  }

  // A tree that uses every kind of property.
  static std::unique_ptr<TGadget> MakeTree() {
    // Returned owned by a unique_ptr with no owner component, so the whole tree goes when the
    // pointer does.
    auto root = std::make_unique<TGadget>(nullptr);
    Fill(root.get());
    return root;
  }
  // Moves most properties away from a fresh gadget's values, so a round trip only restores them if
  // the text carries them.
  static void Fill(TGadget* root) {
    root->SetName(QStringLiteral("Root"));
    root->SetCount(-3);
    // Negated 2^53 + 1, which a double cannot hold exactly, so Big must travel as an integer and
    // not through a float.
    root->SetBig(INT64_C(-9007199254740993));
    // 0.1 has no exact binary form; the round trip still expects equality, so the written digits
    // must read back to the same double.
    root->SetRatio(0.1);
    // A tab, quotes, accented letters, a character beyond the BMP and CR LF: the characters the
    // text form has to quote or encode.
    root->SetTitle(QStringLiteral("Tab\there 'quoted' Ünïcödé 😀\r\nnext"));
    root->SetVisible(false);
    root->SetEnabled(true);
    root->SetShade(shBlue);
    root->SetShades({shGreen, shGrey});
    root->SetColor(clWindowText);
    root->SetValue(Variant::Null());
    // With four decimal places (FromScaled(-1) is written -0.0001c), this currency is -12345.6789.
    root->SetOther(Variant(Currency::FromScaled(-123456789)));
    root->Margins()->SetLeft(25);
    root->Margins()->SetByDefault(false);
    root->Font()->SetName(QStringLiteral("Arial"));
    root->Font()->SetStyle({fsBold, fsItalic});
    root->Font()->SetColor(RGBColor(1, 2, 3));
    TPart* a = root->Parts()->Add();
    a->SetCaption(QStringLiteral("first"));
    a->Font()->SetSize(12);
    TPart* b = root->Parts()->Add();
    // Weight 1 equals the default, so this second part carries no values yet still has to come
    // back as an item: the round trip expects two parts.
    b->SetWeight(1);
    root->Lines()->Add(QStringLiteral("line one"));
    // An empty entry between two lines, so the string list must keep it and not drop it.
    root->Lines()->Add(QString());
    root->Lines()->Add(QStringLiteral("it's"));
    // Eleven bytes including a zero; without the length argument QByteArray would stop at the zero
    // byte.
    root->SetBlob(QByteArray("\x00\x01\xfe\xff binary", 11));
    // Set only to show that events are not written: the copy's OnClick is empty.
    root->OnClick = [](TObject*) {};

    // Child and its own child Leaf make a two-level tree of owned components.
    auto* child = new TGadget(root);
    child->SetName(QStringLiteral("Child"));
    child->SetValue(Variant(2.5));
    child->SetOther(Variant(QStringLiteral("text")));
    auto* grandChild = new TGadget(child);
    grandChild->SetName(QStringLiteral("Leaf"));
    grandChild->SetOther(Variant::FromDate(45000.25));
    // Leaf links up to the root and the root links down to Child, which the text holds only after
    // the root's own properties, so references must resolve in both directions.
    grandChild->SetLink(root);
    root->SetLink(child);
    // A nameless child; the round trip finds it again only by its position among the root's
    // components.
    auto* unnamed = new TGadget(root);
    unnamed->SetOther(Variant(true));
    // 2^40 does not fit 32 bits, so the value comes back as varInt64.
    unnamed->SetValue(Variant(qint64(1) << 40));
  }
};

TEST_F(Streaming, RoundTripRestoresEveryPropertyAndIsByteIdentical) {
  auto root = MakeTree();
  // Writing the copy must give the same bytes again, which also checks that every written value
  // was restored.
  const QByteArray first = ComponentToText(root.get());
  std::unique_ptr<TComponent> copy(CreateComponentFromText(first, nullptr));
  auto* g = dynamic_cast<TGadget*>(copy.get());
  ASSERT_NE(g, nullptr);
  // The full text is printed on failure to show where the two differ.
  EXPECT_EQ(ComponentToText(g), first) << first.constData();

  EXPECT_EQ(g->Name(), QStringLiteral("Root"));
  EXPECT_EQ(g->Count(), -3);
  EXPECT_EQ(g->Big(), INT64_C(-9007199254740993));
  EXPECT_EQ(g->Ratio(), 0.1);
  EXPECT_EQ(g->Title(), root->Title());
  EXPECT_FALSE(g->Visible());
  EXPECT_TRUE(g->Enabled());
  EXPECT_EQ(g->Shade(), shBlue);
  EXPECT_EQ(g->Shades(), TShades({shGreen, shGrey}));
  EXPECT_EQ(g->Color(), clWindowText);
  EXPECT_TRUE(VarIsNull(g->Value()));
  EXPECT_EQ(VarType(g->Other()), varCurrency);
  EXPECT_EQ(g->Other().AsCurrency().Scaled(), -123456789);
  EXPECT_EQ(g->Margins()->Left(), 25);
  EXPECT_FALSE(g->Margins()->ByDefault());
  EXPECT_EQ(*g->Font(), *root->Font());
  ASSERT_EQ(g->Parts()->Count(), 2);
  EXPECT_EQ((*g->Parts())[0]->Caption(), QStringLiteral("first"));
  EXPECT_EQ((*g->Parts())[0]->Font()->Size(), 12);
  EXPECT_EQ(g->Lines()->Text(), root->Lines()->Text());
  EXPECT_EQ(g->Blob(), root->Blob());
  EXPECT_FALSE(g->OnClick);  // events are not streamed

  ASSERT_EQ(g->ComponentCount(), 2);
  auto* child = dynamic_cast<TGadget*>(g->Components(0));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(g->Link(), child);
  EXPECT_EQ(VarType(child->Value()), varDouble);
  EXPECT_EQ(child->Other().AsString(), QStringLiteral("text"));
  auto* leaf = dynamic_cast<TGadget*>(child->FindComponent(QStringLiteral("Leaf")));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->Link(), g);
  EXPECT_EQ(VarType(leaf->Other()), varDate);
  EXPECT_EQ(leaf->Other().AsDateTime(), 45000.25);
  auto* unnamed = dynamic_cast<TGadget*>(g->Components(1));
  EXPECT_EQ(VarType(unnamed->Other()), varBoolean);
  EXPECT_EQ(VarType(unnamed->Value()), varInt64);
  // Loaded runs once for the read's root, and loading is over when the read returns.
  EXPECT_EQ(g->loadedCalls, 1);
  EXPECT_FALSE(g->IsLoading());
}

TEST_F(Streaming, WritesOnlyWhatAFreshObjectWouldNotRestore) {
  TGadget g(nullptr);
  const QString text = QString::fromUtf8(ComponentToText(&g));
  // Enabled (False, default True) and Margins.ByDefault (True, default False) differ from their
  // declared defaults; the variant's constructor value is not Null.
  // Properties without a declared default (Plain, the set, the font's) are always written.
  EXPECT_EQ(text, QStringLiteral("object TGadget\n  Plain = 0\n  Enabled = False\n  Shades = []\n"
                                 "  Other = 7\n  Margins.ByDefault = True\n"
                                 "  Font.Charset = DEFAULT_CHARSET\n  Font.Color = clWindowText\n"
                                 "  Font.Height = -11\n  Font.Name = 'MS Sans Serif'\n"
                                 "  Font.Style = []\nend\n"));

  // Values equal to the declared default but not to the constructor value are written too.
  g.Margins()->SetByDefault(false);
  // Enabled True now equals its declared default but not the false start value, so it must still
  // be written.
  g.SetEnabled(true);
  // An empty variant differs from the start value 7 and is written as Other = Unassigned.
  g.SetOther(Variant());
  const QByteArray changed = ComponentToText(&g);
  EXPECT_TRUE(changed.contains("Enabled = True")) << changed.constData();
  EXPECT_TRUE(changed.contains("Margins.ByDefault = False")) << changed.constData();
  EXPECT_TRUE(changed.contains("Other = Unassigned")) << changed.constData();
  // back starts with constructor values, so only the written lines can bring the declared defaults
  // back.
  TGadget back(nullptr);
  ReadComponentText(changed, &back);
  EXPECT_TRUE(back.Enabled());
  EXPECT_FALSE(back.Margins()->ByDefault());
  EXPECT_TRUE(VarIsEmpty(back.Other()));
  EXPECT_EQ(ComponentToText(&back), changed);
}

TEST_F(Streaming, NumbersUseAPointWhateverTheLocale) {
  TGadget g(nullptr);
  // Written with a point and an upper-case E in shortest form: -1234.5e-20 becomes -1.2345E-17.
  g.SetRatio(-1234.5e-20);
  // The s suffix marks a single, so the value reads back as varSingle and not as a double.
  g.SetValue(Variant::FromSingle(0.1f));
  const QByteArray text = ComponentToText(&g);
  EXPECT_TRUE(text.contains("Ratio = -1.2345E-17")) << text.constData();
  EXPECT_TRUE(text.contains("Value = 0.1s")) << text.constData();
  TGadget back(nullptr);
  ReadComponentText(text, &back);
  EXPECT_EQ(back.Ratio(), -1234.5e-20);
  EXPECT_EQ(VarType(back.Value()), varSingle);
  // Compared as float, because 0.1f widened to double is not 0.1.
  EXPECT_EQ(float(back.Value().AsDouble()), 0.1f);
}

TEST_F(Streaming, ReferencesToComponentsOfTheRootsOwnerAndGlobalOnes) {
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* target = new TGadget(&form);
  target->SetName(QStringLiteral("Target"));
  auto* source = new TGadget(&form);
  source->SetLink(target);
  const QByteArray text = ComponentToText(source);
  // target and source share the owner Form1, so the reference is written qualified by the owner's
  // name.
  EXPECT_TRUE(text.contains("Link = Form1.Target")) << text.constData();

  // Read inside the same owner: the reference resolves through the owner.
  auto* again = dynamic_cast<TGadget*>(CreateComponentFromText(text, &form));
  // Read with form as owner, the qualified name resolves to the existing Target.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Link(), target);

  // Read elsewhere: found through the registered global component, or left empty.
  TComponent elsewhere(nullptr);
  // elsewhere has no Form1 and none is registered globally, so the link stays null instead of
  // failing the read.
  std::unique_ptr<TComponent> orphan(CreateComponentFromText(text, &elsewhere));
  EXPECT_EQ(dynamic_cast<TGadget*>(orphan.get())->Link(), nullptr);
  // Registered as a global component, Form1 makes the qualified name resolve from any owner.
  RegisterGlobalComponent(&form);
  std::unique_ptr<TComponent> found(CreateComponentFromText(text, &elsewhere));
  UnRegisterGlobalComponent(&form);
  EXPECT_EQ(dynamic_cast<TGadget*>(found.get())->Link(), target);

  // The reference is cleared when the target goes.
  delete target;
  // again asked to be notified of target's removal when its link was set, so deleting target
  // cleared the link.
  EXPECT_EQ(again->Link(), nullptr);
}

TEST_F(Streaming, ReadingIntoAnExistingInstanceUpdatesNamedChildren) {
  auto root = MakeTree();
  const QByteArray text = ComponentToText(root.get());
  TGadget target(nullptr);
  auto* existing = new TGadget(&target);
  existing->SetName(QStringLiteral("Child"));
  existing->SetCount(99);
  // The stream's Child block names the existing component, so the reader updates it in place; Leaf
  // exists nowhere under it and is created.
  ReadComponentText(text, &target);
  EXPECT_EQ(target.FindComponent(QStringLiteral("Child")), existing);
  EXPECT_EQ(existing->Count(), 99);  // not in the stream: kept
  EXPECT_EQ(existing->Other().AsString(), QStringLiteral("text"));
  EXPECT_EQ(target.Name(), QStringLiteral("Root"));
  // The reader tells a component it made for the stream from one it read into.
  EXPECT_EQ(target.readCreated, 0);
  EXPECT_EQ(existing->readCreated, 0);
  auto* leaf = dynamic_cast<TGadget*>(existing->FindComponent(QStringLiteral("Leaf")));
  ASSERT_NE(leaf, nullptr);
  // Leaf was made for the stream, unlike the target and Child, which were read into.
  EXPECT_EQ(leaf->readCreated, 1);
}

// One malformed stream, the line the error must name, and the text the message must contain.
struct BadInput {
  const char* what;
  const char* text;
  int line;
  const char* message;  // expected part of the error text after "Line N: "
};

TEST_F(Streaming, ReaderRejectsBadInputNamingTheLineAndLeavesTheTargetUnchanged) {
  const BadInput cases[] = {
      {"unknown property", "object TGadget\n  Count = 1\n  Nope = 2\nend\n", 3,
       "Property Nope does not exist in TGadget"},
      {"unknown sub-property", "object TGadget\n  Font.Nope = 2\nend\n", 2,
       "Property Nope does not exist in TFont"},
      {"unknown class", "object TGadget\n  Count = 1\n  object X: TNoSuchClass\n  end\nend\n", 3,
       "Class TNoSuchClass not found"},
      {"unregistered class", "object TGadget\n  object X: TComponent\n  end\nend\n", 2,
       "Class TComponent not found"},
      {"wrong root class", "object TBox\nend\n", 1, "Stream holds a TBox where a TGadget"},
      {"string for integer", "object TGadget\n  Count = 'x'\nend\n", 2, "Invalid property value"},
      {"integer for string", "object TGadget\n  Title = 5\nend\n", 2, "Invalid property value"},
      {"unknown enum value", "object TGadget\n  Shade = shPink\nend\n", 2,
       "Invalid property value"},
      {"unknown set element", "object TGadget\n  Shades = [shRed, shPink]\nend\n", 2,
       "Invalid property value"},
      {"integer too large", "object TGadget\n  Count = 2147483648\nend\n", 2,
       "Value 2147483648 out of range"},
      {"integer overflows", "object TGadget\n  Big = 99999999999999999999\nend\n", 2,
       "Integer value out of range"},
      {"charset out of range", "object TGadget\n  Font.Charset = 256\nend\n", 2, "out of range"},
      {"collection for owned object", "object TGadget\n  Margins = <>\nend\n", 2,
       "Invalid property value"},
      {"event in stream", "object TGadget\n  OnClick = Foo\nend\n", 2,
       "Property OnClick does not exist"},
      {"read-only by stream", "object TGadget\n  Parts.Count = 1\nend\n", 2, "does not exist"},
      {"truncated in object", "object TGadget\n  Count = 1\n", 3, "Unexpected end of stream"},
      {"truncated in string", "object TGadget\n  Title = 'abc", 2, "Unexpected end of stream"},
      {"string across lines", "object TGadget\n  Title = 'abc\n'\nend\n", 2, "Unterminated string"},
      {"truncated in collection", "object TGadget\n  Parts = <\n    item\n      Weight = 2\n", 5,
       "Unexpected end of stream"},
      {"truncated in binary", "object TGadget\n  Blob = {\n  0A0B", 3, "Unexpected end of stream"},
      {"odd binary", "object TGadget\n  Blob = {ABC}\nend\n", 2, "Invalid binary data"},
      {"binary for string list", "object TGadget\n  Lines.Strings = {00}\nend\n", 2,
       "Invalid property value"},
      {"text after end", "object TGadget\nend\nobject TGadget\nend\n", 3, "Text after the end"},
      {"missing equals", "object TGadget\n  Count 1\nend\n", 2, "'=' expected"},
      {"bad character code", "object TGadget\n  Title = #99999999\nend\n", 2,
       "Invalid character code"},
      {"reference to a component of another class", "object TGadget\n  Link = Plain1\nend\n", 2,
       "Plain1 is not a TGadget"},
      {"duplicate child names",
       "object TGadget\n  object A: TGadget\n  end\n  object A: TBox\n  end\nend\n", 4,
       "A component named A already exists"},
      {"error inside a new child's child",
       "object TGadget\n  object A: TGadget\n    object B: TGadget\n      Nope = 1\n    end\n"
       "  end\nend\n",
       4, "Property Nope does not exist"},
      {"typed integer out of range", "object TGadget\n  Value = Byte(256)\nend\n", 2,
       "Integer value out of range"},
      {"negative unsigned integer", "object TGadget\n  Value = UInt64(-1)\nend\n", 2,
       "Integer value out of range"},
      {"integer beyond UInt64", "object TGadget\n  Value = UInt64(18446744073709551616)\nend\n", 2,
       "Integer value out of range"},
      {"typed integer holding a float", "object TGadget\n  Value = Word(1.5)\nend\n", 2,
       "Invalid integer value"},
      {"unclosed typed integer", "object TGadget\n  Value = LongWord(5\nend\n", 3, "')' expected"},
      {"typed integer for an integer property", "object TGadget\n  Count = Word(5)\nend\n", 2,
       "Invalid property value"},
      {"digits running into a name", "object TGadget\n  Count = 5abc\nend\n", 2, "Invalid number"},
      {"currency above its range", "object TGadget\n  Other = 922337203685477.5808c\nend\n", 2,
       "Invalid currency value"},
      {"currency below its range", "object TGadget\n  Other = -922337203685477.5809c\nend\n", 2,
       "Invalid currency value"},
      {"single beyond its range", "object TGadget\n  Other = 1E39s\nend\n", 2,
       "Invalid floating point value"},
      {"garbage", "\x01\x02\x03", 1, "'object' expected"},
      {"empty", "", 1, "Unexpected end of stream"},
  };
  // Plain1 exists and is found, but as a TComponent it is the wrong class for the Link property.
  TComponent plain(nullptr);
  plain.SetName(QStringLiteral("Plain1"));
  RegisterGlobalComponent(&plain);
  for (const BadInput& c : cases) {
    // A fresh tree for each case, written out before the read, so any change a failed read leaves
    // shows as different text.
    auto target = MakeTree();
    const QByteArray before = ComponentToText(target.get());
    try {
      ReadComponentText(QByteArray(c.text), target.get());
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.what << ": " << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Line %1: ").arg(e.Line())))
          << c.what << ": " << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.message)))
          << c.what << ": " << e.Message().toStdString();
    }
    // A failed read must leave the target exactly as before, whichever stage the error came from.
    EXPECT_EQ(ComponentToText(target.get()), before) << c.what << ": target changed";
  }
  UnRegisterGlobalComponent(&plain);
}

// The fields name where the fault lies: the object (its name, or its class for one without),
// the property, and the column where the parser stopped (a fault found applying the values has
// none).
TEST_F(Streaming, AReadErrorNamesTheObjectPropertyAndColumn) {
  struct Case {
    const char* what;
    const char* text;
    int line;
    int column;
    const char* object;
    const char* field;
  };
  // Column is -1 for faults found while values are applied, otherwise where the parser stopped: in
  // '  Count 1' the 1 sits at column 9, where '=' was expected, and in '  Count = 5abc' the a sits
  // at column 12. The object is the name, or the class when the object has none; the UTF-8 fault
  // names neither object nor field.
  const Case cases[] = {
      {"a value of the wrong kind", "object Root: TGadget\n  Count = 'x'\nend\n", 2, -1, "Root",
       "Count"},
      {"a missing equals sign", "object TGadget\n  Count 1\nend\n", 2, 9, "TGadget", "Count"},
      {"digits running into a name", "object TGadget\n  Count = 5abc\nend\n", 2, 12, "TGadget",
       "Count"},
      {"a child's property",
       "object Root: TGadget\n  object A: TGadget\n    Nope = 1\n  end\nend\n", 3, -1, "A", "Nope"},
      {"a collection item's property",
       "object G: TGadget\n  Parts = <\n    item\n      Nope = 2\n    end>\nend\n", 4, -1, "G",
       "Nope"},
      {"a child of no known class", "object G: TGadget\n  object X: TNoSuchClass\n  end\nend\n", 2,
       -1, "X", ""},
      {"data the object defines itself", "object G: TGadget\n  Lines.Strings = {00}\nend\n", 2, -1,
       "G", "Lines.Strings"},
      {"a reference", "object G: TGadget\n  Link = Plain1\nend\n", 2, -1, "G", "Link"},
      {"loading", "object G: TGadget\n  object O: TOpener\n    Active = True\n  end\nend\n", 2, -1,
       "O", ""},
      {"bytes that are not UTF-8", "object G: TGadget\n  Title = 'caf\xE9'\nend\n", 2, -1, "", ""},
  };
  TComponent plain(nullptr);
  plain.SetName(QStringLiteral("Plain1"));
  RegisterGlobalComponent(&plain);
  for (const Case& c : cases) {
    // A fresh gadget per case: these cases check the error's fields, not whether the target
    // changed.
    TGadget target(nullptr);
    try {
      ReadComponentText(QByteArray(c.text), &target);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.Column(), c.column) << c.what << ": " << e.what();
      EXPECT_EQ(e.Object(), QLatin1String(c.object)) << c.what << ": " << e.what();
      EXPECT_EQ(e.Field(), QLatin1String(c.field)) << c.what << ": " << e.what();
    }
  }
  UnRegisterGlobalComponent(&plain);
}

TEST_F(Streaming, AFailedReadLeavesAnExistingTargetAsItWas) {
  auto named = [](TGadget* g) {
    g->SetName(QStringLiteral("G"));
    g->SetCount(7);
    g->SetTitle(QStringLiteral("old"));
    return g;
  };
  // Everything the writer produces, followed by a child the reader cannot place.
  QByteArray everyKind = ComponentToText(MakeTree().get());
  // The root becomes a TFixedGadget, which the reader cannot create and must read into.
  everyKind.replace("object Root: TGadget", "object G: TFixedGadget");
  // Drops the final 'end\n', four bytes, so a child can go before a new closing end.
  everyKind.chop(4);
  everyKind += "  object Bad: TNoSuchClass\n  end\nend\n";
  // The text now ends with the Bad line, '  end' and 'end', so the Bad line's number is the
  // newline count minus two.
  const int badLine = int(everyKind.count('\n')) - 2;
  struct Case {
    const char* what;
    std::function<TGadget*(TComponent& form)> make;
    QByteArray text;
    QString message;
  };
  // Each case builds its target inside a fresh form, and the read must fail with exactly the given
  // message.
  const Case cases[] = {
      {"a child named like one of another class",
       [&](TComponent& form) {
         TGadget* g = named(new TGadget(&form));
         (new TBox(g))->SetName(QStringLiteral("A"));
         return g;
       },
       "object G: TGadget\n  Count = 5\n  Title = 'new'\n  object A: TGadget\n  end\nend\n",
       QStringLiteral("Line 4: A component named A already exists")},
      {"a reference to a component of another class in the owner",
       [&](TComponent& form) {
         (new TComponent(&form))->SetName(QStringLiteral("Plain"));
         return named(new TGadget(&form));
       },
       "object G: TGadget\n  Count = 5\n  Link = Plain\nend\n",
       QStringLiteral("Line 3: Plain is not a TGadget")},
      {"loading fails", [&](TComponent& form) { return named(new TGadget(&form)); },
       "object G: TGadget\n  Count = 5\n  object O: TOpener\n    Active = True\n  end\nend\n",
       QStringLiteral("Line 3: O: Missing link")},
      {"a class without a factory, every kind of value",
       [&](TComponent& form) {
         TGadget* g = named(new TFixedGadget(&form, 0));
         g->Parts()->Add()->SetCaption(QStringLiteral("kept"));
         g->Lines()->Add(QStringLiteral("kept"));
         g->SetBlob("kept");
         g->SetValue(Variant(1));
         auto* child = new TGadget(g);
         child->SetName(QStringLiteral("Child"));
         child->SetOther(Variant(5));
         g->SetLink(child);
         return g;
       },
       everyKind, QStringLiteral("Line %1: Class TNoSuchClass not found").arg(badLine)},
      {"a class without a factory, loading fails",
       [&](TComponent& form) { return named(new TFixedGadget(&form, 0)); },
       "object G: TFixedGadget\n  Count = 5\n  object O: TOpener\n    Active = True\n  end\nend\n",
       QStringLiteral("Line 3: O: Missing link")},
      {"a class without a metaclass of its own",
       [&](TComponent& form) { return named(new TPickyGadget(&form)); },
       "object G: TGadget\n  Count = 5\n  object B: TBox\n  end\nend\n",
       QStringLiteral("Line 3: A TBox cannot be placed in a TGadget")},
  };
  for (const Case& c : cases) {
    TComponent form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    TGadget* target = c.make(form);
    const QByteArray before = ComponentToText(target);
    const int formCount = form.ComponentCount();
    const int partCount = target->Parts()->Count();
    // The first part's pointer and ID are kept to check that a failed read puts back the very same
    // item rather than a copy with a new ID.
    TCollectionItem* firstPart = partCount ? target->Parts()->Items(0) : nullptr;
    const int firstPartID = firstPart ? firstPart->ID() : -1;
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadComponentText(c.text, target); }), c.message) << c.what;
    EXPECT_EQ(ComponentToText(target), before) << c.what << ": target changed";
    // No component made by the failed read stays in the form.
    EXPECT_EQ(form.ComponentCount(), formCount) << c.what;
    if (firstPart) {
      EXPECT_EQ(target->Parts()->Items(0), firstPart) << c.what << ": the same item comes back";
      EXPECT_EQ(firstPart->ID(), firstPartID) << c.what;
    }
    // Loading state is ended on the target and on each child even though the read failed.
    EXPECT_FALSE(target->IsLoading()) << c.what;
    for (TComponent* child : target->ComponentList()) EXPECT_FALSE(child->IsLoading()) << c.what;
  }
  // Without the child it cannot place, the stream reads into the class without a factory.
  TFixedGadget fixed(nullptr, 0);
  // Without the unknown child, the full writer output reads into the class without a factory.
  everyKind.replace("  object Bad: TNoSuchClass\n  end\n", "");
  ReadComponentText(everyKind, &fixed);
  EXPECT_EQ(fixed.Count(), -3);
  EXPECT_EQ(fixed.Lines()->Count(), 3);
  EXPECT_EQ(fixed.ComponentCount(), 2);
  // Link = Child resolves to the component made by this very read.
  EXPECT_EQ(fixed.Link(), fixed.FindComponent(QStringLiteral("Child")));
}

TEST_F(Streaming, AFailedReadLeavesNothingHalfLoaded) {
  TFixedGadget target(nullptr, 0);
  auto* link = new TGadget(&target);
  link->SetName(QStringLiteral("L"));
  auto* opener = new TOpener(&target);
  opener->SetName(QStringLiteral("O"));
  opener->SetLink(link);
  // The opener is already open, with a link, before the failing read.
  opener->SetActive(true);
  TOpener::opens = 0;
  EXPECT_THROW(ReadComponentText("object TFixedGadget\n  object O: TOpener\n    Active = True\n"
                                 "  end\n  object Bad: TNoSuchClass\n  end\nend\n",
                                 &target),
               EReadError);
  // The failed stream asked for Active = True; the opener keeps its earlier state and is not left
  // loading.
  EXPECT_TRUE(opener->Active());
  EXPECT_FALSE(opener->IsLoading());
  EXPECT_EQ(link->loadedCalls, 0);  // not in the stream
  // What the failed stream asked for is gone: a later one that does not ask keeps it closed.
  opener->SetActive(false);
  ReadComponentText("object TFixedGadget\n  object O: TOpener\n  end\nend\n", &target);
  EXPECT_FALSE(opener->Active());
  EXPECT_EQ(TOpener::opens, 0);
}

TEST_F(Streaming, ReferencesResolveAsOnTheTargetAndLoadingRunsOnceThere) {
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* other = new TGadget(&form);
  other->SetName(QStringLiteral("Other"));
  auto* opener = new TOpener(&form);
  opener->SetName(QStringLiteral("O"));
  TOpener::opens = 0;
  // The link names a component of the target's owner: it is found there before and while
  // the stream is applied.
  ReadComponentText("object O: TOpener\n  Active = True\n  Link = Form1.Other\nend\n", opener);
  // Active was read before Link, yet the open succeeded: Loaded applies it once Link is set.
  EXPECT_TRUE(opener->Active());
  EXPECT_EQ(opener->Link(), other);
  EXPECT_EQ(TOpener::opens, 1);
  // Reading a component's own text back into it.
  opener->SetActive(false);
  // Active is false again, equal to both its default and start value, so the text has no Active
  // line and the read leaves the opener closed while the link resolves again.
  ReadComponentText(ComponentToText(opener), opener);
  EXPECT_EQ(opener->Link(), other);
  EXPECT_FALSE(opener->Active());

  // Components of the stream open on the target only, and each is loaded once even when the
  // stream names it twice.
  TOpener::opens = 0;
  TGadget target(nullptr);
  // C is named twice: the second block updates the component the first made, so there is one C
  // with Count 2 and one Loaded call.
  ReadComponentText(
      "object G: TGadget\n  object O: TOpener\n    Active = True\n    Link = G\n  end\n"
      "  object C: TGadget\n  end\n  object C: TGadget\n    Count = 2\n  end\nend\n",
      &target);
  EXPECT_EQ(TOpener::opens, 1);
  auto* c = dynamic_cast<TGadget*>(target.FindComponent(QStringLiteral("C")));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Count(), 2);
  EXPECT_EQ(c->loadedCalls, 1);
  EXPECT_EQ(target.loadedCalls, 1);
  // O and C: two components, not three.
  EXPECT_EQ(target.ComponentCount(), 2);
}

TEST_F(Streaming, EveryVariantThatCanBeWrittenReadsBackAsItWas) {
  struct Case {
    Variant value;
    const char* text;  // the written form
  };
  // A wrapper such as Int64(5) appears only where a plain number would read back as another type:
  // Int64 values beyond 32 bits are written bare, since an untyped -5000000000 already reads as
  // varInt64. Currency, single and date take c, s and d suffixes, and floats always keep a point
  // or exponent, as in -0.0 and 16777216.0s.
  const Case cases[] = {
      {Variant(), "Unassigned"},
      {Variant::Null(), "Null"},
      {Variant(0), "0"},
      {Variant(INT32_MIN), "-2147483648"},
      {Variant::FromShortInt(-128), "ShortInt(-128)"},
      {Variant::FromSmallint(-32768), "Smallint(-32768)"},
      {Variant::FromByte(255), "Byte(255)"},
      {Variant::FromWord(65535), "Word(65535)"},
      {Variant::FromLongWord(4294967295u), "LongWord(4294967295)"},
      {Variant::FromLongWord(7), "LongWord(7)"},
      {Variant::FromInt64(5), "Int64(5)"},
      {Variant::FromInt64(INT64_MIN), "-9223372036854775808"},
      {Variant::FromInt64(INT64_MAX), "9223372036854775807"},
      {Variant::FromUInt64(UINT64_MAX), "UInt64(18446744073709551615)"},
      {Variant::FromUInt64(0), "UInt64(0)"},
      {Variant(Currency::FromScaled(INT64_MAX)), "922337203685477.5807c"},
      {Variant(Currency::FromScaled(INT64_MIN)), "-922337203685477.5808c"},
      {Variant(Currency::FromScaled(INT64_C(9223372036854770000))), "922337203685477.0000c"},
      {Variant(Currency::FromScaled(-1)), "-0.0001c"},
      {Variant::FromSingle(std::numeric_limits<float>::max()), "3.4028235E38s"},
      {Variant::FromSingle(std::numeric_limits<float>::denorm_min()), "1E-45s"},
      {Variant::FromSingle(-0.0f), "-0.0s"},
      {Variant::FromSingle(16777216.0f), "16777216.0s"},
      {Variant(std::numeric_limits<double>::denorm_min()), "5E-324"},
      {Variant(std::numeric_limits<double>::max()), "1.7976931348623157E308"},
      {Variant(-0.0), "-0.0"},
      {Variant::FromDate(-693593.5), "-693593.5d"},
      {Variant(true), "True"},
      {Variant(QString()), "''"},
      {Variant(QStringLiteral("it's\n")), "'it''s'#10"},
  };
  for (const Case& c : cases) {
    const std::string what = VarDebugText(c.value).toStdString();
    TGadget g(nullptr);
    g.SetOther(c.value);
    QByteArray text;
    try {
      text = ComponentToText(&g);
    } catch (const Exception& e) {
      ADD_FAILURE() << what << ": " << e.Message().toStdString();
      continue;
    }
    EXPECT_TRUE(text.contains("\n  Other = " + QByteArray(c.text) + "\n")) << what << "\n"
                                                                           << text.constData();
    TGadget back(nullptr);
    try {
      ReadComponentText(text, &back);
    } catch (const Exception& e) {
      ADD_FAILURE() << what << ": " << e.Message().toStdString();
      continue;
    }
    // The check uses Identical rather than a plain comparison, since the cases need the type to
    // survive too: LongWord(7) must not come back as the integer 7.
    EXPECT_TRUE(back.Other().Identical(c.value))
        << what << " came back as " << VarDebugText(back.Other()).toStdString();
  }
}

TEST_F(Streaming, BytesThatAreNotUtf8AreRefusedNamingTheLine) {
  struct Case {
    const char* what;
    QByteArray text;
    int line;
  };
  const Case cases[] = {
      {"Latin-1 text", "object TGadget\n  Count = 1\n  Title = 'caf\xE9'\nend\n", 3},
      {"a stray continuation byte", "object TGadget\n  Title = 'a\x80'\nend\n", 2},
      {"an overlong quote", "object TGadget\n  Title = '\xC0\xA7'\nend\n", 2},
      {"an encoded surrogate", "object TGadget\n  Title = '\xED\xA0\x80'\nend\n", 2},
      {"beyond U+10FFFF", "object TGadget\n  Title = '\xF4\x90\x80\x80'\nend\n", 2},
      {"a sequence cut by a line end", "object TGadget\n  Title = '\xE2\x82\n\xAC'\nend\n", 2},
      {"a sequence cut by the end", "object TGadget\nend\n\xE2\x82", 3},
      {"in a name", "object TGadget\n\n\n  Ti\xFFtle = ''\nend\n", 4},
  };
  for (const Case& c : cases) {
    auto target = MakeTree();
    const QByteArray before = ComponentToText(target.get());
    const auto e = Raised<EReadError>([&] { ReadComponentText(c.text, target.get()); });
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->Line(), c.line) << c.what;
    EXPECT_EQ(e->Message(), QStringLiteral("Line %1: Invalid UTF-8 text").arg(c.line)) << c.what;
    EXPECT_EQ(ComponentToText(target.get()), before) << c.what;
  }
  // A byte-order mark in front is UTF-8 too.
  TGadget g(nullptr);
  // The first three bytes are the byte-order mark; the title bytes C3 A9 read back as U+00E9.
  ReadComponentText("\xEF\xBB\xBFobject TGadget\n  Title = '\xC3\xA9'\nend\n", &g);
  EXPECT_EQ(g.Title(), QStringLiteral("\u00E9"));
}

TEST_F(Streaming, AContainerChoosesWhichChildClassesItTakes) {
  TBox box(nullptr);
  try {
    ReadComponentText("object TBox\n  object Inner: TBox\n  end\nend\n", &box);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Object(), QStringLiteral("Inner"));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("A TBox cannot be placed in a TBox")));
  }
  // The refused child left nothing in the box.
  EXPECT_EQ(box.ComponentCount(), 0);
  ReadComponentText("object TBox\n  object Inner: TGadget\n  end\nend\n", &box);
  EXPECT_EQ(box.ComponentCount(), 1);
}

TEST_F(Streaming, DeepNestingIsRejectedNotOverflowed) {
  QByteArray text;
  // 10000 nested object headers and no end: the reader must fail with EReadError rather than
  // recurse until the stack runs out.
  for (int i = 0; i < 10000; ++i) text += "object TGadget\n";
  TGadget target(nullptr);
  EXPECT_THROW(ReadComponentText(text, &target), EReadError);
  QByteArray lists = "object TGadget\n  Lines.Strings = ";
  // 100000 opening parentheses test the same limit inside a property value.
  lists += QByteArray(100000, '(');
  EXPECT_THROW(ReadComponentText(lists, &target), EReadError);
}

// A collection item with a reference, which the reader resolves after the whole stream.
class TLinkedPart : public TCollectionItem {
  LXR_OBJECT(TLinkedPart, TCollectionItem)
 public:
  // Live holds every item that exists, so SetLink on a freed item shows up in WritesIntoFreed
  // before it writes the field.
  explicit TLinkedPart(TCollection* c) : TCollectionItem(c) { Live().insert(this); }
  ~TLinkedPart() override { Live().erase(this); }
  static void DeclareProperties(TPropertyTable& t) {
    t.For<TLinkedPart>().Component<TGadget>("Link", &TLinkedPart::Link, &TLinkedPart::SetLink);
  }
  // One function-local set shared by every TLinkedPart.
  static std::set<const TLinkedPart*>& Live() {
    static std::set<const TLinkedPart*> live;
    return live;
  }
  // Counts calls to SetLink made after the item was destroyed; the test expects none.
  static int& WritesIntoFreed() {
    static int writes = 0;
    return writes;
  }
  TGadget* Link() const { return FLink; }
  void SetLink(TGadget* g) {
    if (!Live().count(this)) ++WritesIntoFreed();
    FLink = g;
  }

 private:
  TGadget* FLink = nullptr;
};
LXR_IMPLEMENT_CLASS(TLinkedPart, TCollectionItem)

class TChain : public TComponent {
  LXR_OBJECT(TChain, TComponent)
 public:
  explicit TChain(TComponent* owner)
      : TComponent(owner),
        FParts(std::make_unique<TTypedCollection<TLinkedPart>>(this, TLinkedPart::StaticClass())) {}
  static void DeclareProperties(TPropertyTable& t) {
    t.For<TChain>().Object<TCollection>("Parts", &TChain::Parts, nullptr);
  }
  TTypedCollection<TLinkedPart>* Parts() const { return FParts.get(); }

 private:
  std::unique_ptr<TTypedCollection<TLinkedPart>> FParts;
};
LXR_IMPLEMENT_CLASS(TChain, TComponent)

TEST_F(Streaming, ACollectionGivenTwiceDropsTheReferencesOfTheItemsItFreed) {
  RegisterClass(TChain::StaticClass());
  TComponent form(nullptr);
  auto* target = new TGadget(&form);
  target->SetName(QStringLiteral("Target"));
  struct Case {
    const char* text;
    std::vector<bool> linked;  // per item of the collection read last
  };
  const Case cases[] = {
      // The first items' references are pending when the second assignment frees them.
      {"object TChain\n  Parts = <item Link = Target end>\n  Parts = <>\nend\n", {}},
      {"object TChain\n  Parts = <item Link = Target end item Link = Target end>\n"
       "  Parts = <item end>\nend\n",
       {false}},
      // A reference of the collection that stays is kept.
      {"object TChain\n  Parts = <item end>\n  Parts = <item Link = Target end item end>\nend\n",
       {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset for each case; any count means a pending reference was resolved into an item the
    // second Parts had already freed.
    TLinkedPart::WritesIntoFreed() = 0;
    // Both a new component and one read into (whose old items are kept aside for an undo).
    std::unique_ptr<TComponent> made(CreateComponentFromText(c.text, &form));
    auto* created = dynamic_cast<TChain*>(made.get());
    TChain existing(&form);
    // existing starts with a linked item of its own, which the stream's Parts replace.
    existing.Parts()->Add()->SetLink(target);
    ReadComponentText(c.text, &existing);
    // Neither the created chain nor the one read into wrote into a freed item.
    EXPECT_EQ(TLinkedPart::WritesIntoFreed(), 0);
    for (TChain* chain : {created, &existing}) {
      ASSERT_NE(chain, nullptr);
      ASSERT_EQ(chain->Parts()->Count(), int(c.linked.size()));
      for (int i = 0; i < chain->Parts()->Count(); ++i)
        EXPECT_EQ((*chain->Parts())[i]->Link(), c.linked[size_t(i)] ? target : nullptr) << i;
    }
  }
  UnRegisterClass(TChain::StaticClass());
}

TEST_F(Streaming, CreateFromTextChecksTheBaseClassAndLeavesNothingBehind) {
  TComponent owner(nullptr);
  const QByteArray box = "object B1: TBox\n  Count = 4\nend\n";
  // TBox does not descend from TFont, so the base class check fails before anything is created.
  EXPECT_THROW(CreateComponentFromText(box, &owner, &TFont::StaticClass()), EReadError);
  const QByteArray bad = "object B1: TBox\n  Count = 4\n  object C: TBox\n  end\nend\n";
  // TBox refuses the nested TBox, so this read fails too, and the half-made B1 must not stay in
  // owner.
  EXPECT_THROW(CreateComponentFromText(bad, &owner), EReadError);
  EXPECT_EQ(owner.ComponentCount(), 0);
  TComponent* made = CreateComponentFromText(box, &owner, &TGadget::StaticClass());
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_EQ(made->ClassName(), QStringLiteral("TBox"));
  EXPECT_EQ(made->Name(), QStringLiteral("B1"));
  // A second one with the same name clashes inside the owner.
  EXPECT_THROW(CreateComponentFromText(box, &owner), EReadError);
  // The clash leaves only the first B1 in the owner.
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST_F(Streaming, ParserAcceptsHandWrittenForms) {
  // Hand-written forms the writer never produces: keywords in upper case, a $ hex number, #13#10
  // character codes joined to strings with +, a doubled quote, an integer for a float, a numeric
  // colour, an untyped large integer and a parenthesised string list.
  const QByteArray text =
      "OBJECT G: TGadget\n"
      "  Count = $10\n"
      "  Title = 'a'#13#10 +\n    'b'''\n"
      "  Ratio = 3\n"
      "  Shades = []\n"
      "  Color = 255\n"
      "  Value = -5000000000\n"
      "  Other = 'x'\n"
      "  Lines.Strings = (\n    'p'\n    'q')\n"
      "  Parts = <\n    item\n      Weight = 5\n    end>\n"
      "  Margins.Left = 3\n"
      "END\n";
  TGadget g(nullptr);
  ReadComponentText(text, &g);
  // $10 is hexadecimal, 16.
  EXPECT_EQ(g.Count(), 16);
  EXPECT_EQ(g.Title(), QStringLiteral("a\r\nb'"));
  EXPECT_EQ(g.Ratio(), 3.0);
  // The numeric colour 255 reads back as clRed.
  EXPECT_EQ(g.Color(), clRed);
  // -5000000000 is beyond 32 bits, so the untyped number reads as varInt64.
  EXPECT_EQ(VarType(g.Value()), varInt64);
  EXPECT_EQ(g.Lines()->Count(), 2);
  EXPECT_EQ((*g.Parts())[0]->Weight(), 5);
  EXPECT_EQ(g.Margins()->Left(), 3);
}

TEST(PropertyAccess, ByNameForEveryKind) {
  TGadget g(nullptr);
  // Property names match whatever their case: count and TITLE find Count and Title.
  SetOrdProp(g, QStringLiteral("count"), 5);
  EXPECT_EQ(g.Count(), 5);
  // 2^40 does not fit the int property, so ERangeError is thrown.
  EXPECT_THROW(SetOrdProp(g, QStringLiteral("Count"), INT64_C(1) << 40), ERangeError);
  SetEnumProp(g, QStringLiteral("Shade"), QStringLiteral("shGreen"));
  EXPECT_EQ(GetEnumProp(g, QStringLiteral("Shade")), QStringLiteral("shGreen"));
  EXPECT_THROW(SetEnumProp(g, QStringLiteral("Shade"), QStringLiteral("x")), EConvertError);
  SetSetProp(g, QStringLiteral("Shades"), QStringLiteral("[shBlue,shRed]"));
  // Set text comes back in the enum's declared order, not in the order given.
  EXPECT_EQ(GetSetProp(g, QStringLiteral("Shades"), true), QStringLiteral("[shRed,shBlue]"));
  g.Font()->SetStyle({fsBold, fsItalic});
  EXPECT_EQ(GetSetProp(*g.Font(), QStringLiteral("Style"), true),
            QStringLiteral("[fsBold,fsItalic]"));
  SetStrProp(g, QStringLiteral("Title"), QStringLiteral("t"));
  EXPECT_EQ(GetStrProp(g, QStringLiteral("TITLE")), QStringLiteral("t"));
  SetFloatProp(g, QStringLiteral("Ratio"), 2.5);
  EXPECT_EQ(GetFloatProp(g, QStringLiteral("Ratio")), 2.5);
  EXPECT_EQ(GetObjectProp(g, QStringLiteral("Font")), g.Font());
  TGadget other(nullptr);
  SetObjectProp(g, QStringLiteral("Link"), &other);
  EXPECT_EQ(g.Link(), &other);
  TFont notAGadget;
  // Link takes only a TGadget; a TFont is refused with EConvertError.
  EXPECT_THROW(SetObjectProp(g, QStringLiteral("Link"), &notAGadget), EConvertError);
  SetObjectProp(g, QStringLiteral("Link"), nullptr);

  // The string 'False' is converted to the boolean property.
  SetPropValue(g, QStringLiteral("Visible"), Variant(QStringLiteral("False")));
  EXPECT_FALSE(g.Visible());
  EXPECT_EQ(GetPropValue(g, QStringLiteral("Visible")).AsString(), QStringLiteral("False"));
  // With false as the third argument, the value comes back as a varBoolean.
  EXPECT_EQ(VarType(GetPropValue(g, QStringLiteral("Visible"), false)), varBoolean);
  SetPropValue(g, QStringLiteral("Value"), Variant(3));
  EXPECT_EQ(g.Value().AsInteger(), 3);
  EXPECT_THROW(GetPropValue(g, QStringLiteral("Missing")), EPropertyError);
}

}  // namespace
}  // namespace lxr
