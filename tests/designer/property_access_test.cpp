// Reading, writing and judging published properties by name, per type kind, on the report's
// own objects: what the inspector shows, what a committed text writes, which values it draws
// in bold.
#include "designer/inspector/property_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/band.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/mem_dataset.h"

namespace lxr {
namespace {

// Kinds the report's classes do not publish: an Int64 and a text that cannot be read.
class TAccessProbe : public TPersistent {
  // Publishes the two kinds the report's own classes do not: an Int64 and a string whose getter
  // always throws.
  LXR_OBJECT(TAccessProbe, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable& table) {
    using C = TAccessProbe;
    table.For<C>()
        .Int64("Big", &C::Big, &C::SetBig)
        .String("Unreadable", &C::Unreadable, &C::SetUnreadable);
  }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t v) { FBig = v; }
  // Always throws, so reading and default checks have to cope with a failing getter; the default
  // rules count it as at its default.
  QString Unreadable() const { throw EInvalidOperation(QStringLiteral("no text today")); }
  void SetUnreadable(const QString&) {}

 private:
  int64_t FBig = 0;
};
LXR_IMPLEMENT_CLASS(TAccessProbe, TPersistent)

// A label on a detail band of a report, a dataset, a parameter and the probe.
struct TAccessObjects {
  // The label is created on the band and also added to the band's Objects, and the parameter is
  // created through the Parameters collection's Add.
  TAccessObjects() {
    Report = std::make_unique<TLXReport>(nullptr);
    Band = Report->GetBand(Report->AddBand(btDetail, true));
    Label = new TLXRLabel(Band);
    Band->Objects.Add(Label);
    Parameter = Parameters.Add();
  }

  std::unique_ptr<TLXReport> Report;
  TLXRBand* Band = nullptr;
  TLXRLabel* Label = nullptr;
  // Unnamed, as the default rules' unnamed-component case needs; one case names it.
  TMemDataSet Data{nullptr};
  TLXRParameters Parameters{nullptr};
  TLXRParameter* Parameter = nullptr;
  TAccessProbe Probe;
};

// Inheriting the objects gives each test a fresh report, label, dataset and probe.
class PropertyAccess : public ::testing::Test, protected TAccessObjects {};

// Compares with Identical and prints both values through VarDebugText, so a mismatch shows what
// was read.
void ExpectIdentical(const Variant& Actual, const Variant& Expected, const QString& What) {
  EXPECT_TRUE(Actual.Identical(Expected))
      << What.toStdString() << ": got " << VarDebugText(Actual).toStdString() << ", expected "
      << VarDebugText(Expected).toStdString();
}

// Each case reads a property both ways: as text an enumeration gives its name and a set its
// bracketed element list, as a value the ordinal or bit mask; {fsBold, fsItalic} gives 3, bit 0
// plus bit 1.
TEST_F(PropertyAccess, ReadsEachKindAsTextAndAsValue) {
  Label->Font()->SetStyle({fsBold, fsItalic});
  Band->SetLessThan(2.5);
  Parameter->SetValue(Variant(7));
  // 5000000000 exceeds the 32-bit range, so the Int64 must be read without narrowing.
  Probe.SetBig(INT64_C(5000000000));
  struct Case {
    const char* What;
    TObject* Instance;
    const char* Prop;
    Variant AsText, AsValue;
  };
  const Case cases[] = {
      {"integer", Label, "Left", Variant(10), Variant(10)},
      {"Int64", &Probe, "Big", Variant::FromInt64(5000000000), Variant::FromInt64(5000000000)},
      {"enumeration", Label, "Alignment", Variant("taLeftJustify"), Variant(0)},
      {"Boolean", Label, "WordWrap", Variant("True"), Variant(true)},
      {"set", Label->Font(), "Style", Variant("[fsBold,fsItalic]"), Variant(3)},
      {"float", Band, "LessThan", Variant(2.5), Variant(2.5)},
      {"string", Label->Font(), "Name", Variant("Arial"), Variant("Arial")},
      {"variant", Parameter, "Value", Variant(7), Variant(7)},
      {"owned object", Label, "Font", Variant("(TFont)"), Variant("(TFont)")},
      {"empty reference", Band, "Dataset", Variant::Null(), Variant::Null()},
      {"event", Label, "OnClick", Variant("TNotifyEvent"), Variant("TNotifyEvent")},
      {"unknown name", Label, "NoSuchThing", Variant::Null(), Variant::Null()},
      {"null object", nullptr, "Left", Variant::Null(), Variant::Null()},
  };
  // Unknown names and a null object give Null both ways instead of throwing.
  for (const Case& c : cases) {
    ExpectIdentical(GetPropertyDisplayValue(c.Instance, c.Prop, true), c.AsText,
                    QStringLiteral("%1 as text").arg(c.What));
    ExpectIdentical(GetPropertyDisplayValue(c.Instance, c.Prop, false), c.AsValue, c.What);
  }
}

TEST_F(PropertyAccess, ObjectPropertiesHandOutWhatTheyHold) {
  // Preset to a non-null pointer so the later checks can tell that the call wrote nullptr for a
  // reference and for a non-object property.
  TObject* sub = Label;  // must be overwritten
  EXPECT_TRUE(GetPropertyDisplayValue(Label, "Font", true, &sub).Identical(Variant("(TFont)")));
  EXPECT_EQ(sub, Label->Font());

  EXPECT_TRUE(GetPropertyDisplayValue(Band, "Dataset", true, &sub).IsNull());
  EXPECT_EQ(sub, nullptr);
  Band->SetDataset(&Data);
  EXPECT_TRUE(
      GetPropertyDisplayValue(Band, "Dataset", true, &sub).Identical(Variant("(TDataSet)")));
  EXPECT_EQ(sub, &Data);

  sub = Label;
  EXPECT_TRUE(GetPropertyDisplayValue(Label, "Left", true, &sub).Identical(Variant(10)));
  EXPECT_EQ(sub, nullptr);
}

TEST_F(PropertyAccess, SetTextListsTheElementsInOrder) {
  // The property info is looked up once and used with each style the font is given.
  const TPropInfo& style = *Label->Font()->ClassType().FindProperty("Style");
  struct Case {
    TFontStyles Style;
    const char *Plain, *Bracketed;
  };
  const Case cases[] = {
      {{}, "", "[]"},
      {{fsItalic, fsBold}, "fsBold,fsItalic", "[fsBold,fsItalic]"},
      {{fsStrikeOut, fsUnderline, fsBold},
       "fsBold,fsUnderline,fsStrikeOut",
       "[fsBold,fsUnderline,fsStrikeOut]"},
  };
  // Elements come out in ordinal order whatever order the set was built in, e.g. {fsItalic,
  // fsBold} gives "fsBold,fsItalic"; the flag adds the brackets, and an empty set gives "" or
  // "[]".
  for (const Case& c : cases) {
    Label->Font()->SetStyle(c.Style);
    EXPECT_EQ(SetValueToText(*Label->Font(), style, false), c.Plain);
    EXPECT_EQ(SetValueToText(*Label->Font(), style, true), c.Bracketed);
  }
  // A property that is not a set is refused with EPropertyError.
  EXPECT_THROW(SetValueToText(*Label, *Label->ClassType().FindProperty("Left"), true),
               EPropertyError);
}

// How a property reads after a text was written to it, or the error the text raises.
enum TOutcome { Written, ConvertFails, ReadOnlyFails, Ignored };

TEST_F(PropertyAccess, WritesTextByKindAndRefusesWhatDoesNotFit) {
  Band->SetDataset(&Data);
  struct Case {
    TObject* Instance;
    const char* Prop;
    const char* Text;
    TOutcome Outcome;
    // Only Written cases use After; for every other outcome the value read before the write must
    // still be there.
    Variant After;  // read as text; a refused text leaves the value it found
  };
  // Integers are trimmed (" -3 " reads -3) but must fit, so "99999999999" fails; Charset takes 0
  // to 255; enumerations and sets take only ordinals, so four font styles allow 0 to 15 and "16",
  // "[fsBold]" and "taCenter" fail; strings keep their spaces; a variant stores the text.
  const Case cases[] = {
      {Label, "Left", "25", Written, Variant(25)},
      {Label, "Left", " -3 ", Written, Variant(-3)},
      {Label, "Left", "abc", ConvertFails, Variant()},
      {Label, "Left", "99999999999", ConvertFails, Variant()},
      {Label->Font(), "Charset", "255", Written, Variant(255)},
      {Label->Font(), "Charset", "256", ConvertFails, Variant()},
      {Label->Font(), "Charset", "-1", ConvertFails, Variant()},
      {&Probe, "Big", "5000000000", Written, Variant::FromInt64(5000000000)},
      {Label, "Alignment", "2", Written, Variant("taCenter")},
      {Label, "Alignment", "3", ConvertFails, Variant()},
      {Label, "Alignment", "-1", ConvertFails, Variant()},
      {Label, "Alignment", "taCenter", ConvertFails, Variant()},
      {Label, "WordWrap", "0", Written, Variant("False")},
      {Label, "WordWrap", "1", Written, Variant("True")},
      {Label, "WordWrap", "False", Written, Variant("False")},
      {Label, "WordWrap", "maybe", ConvertFails, Variant()},
      {Label->Font(), "Style", "3", Written, Variant("[fsBold,fsItalic]")},
      {Label->Font(), "Style", "0", Written, Variant("[]")},
      {Label->Font(), "Style", "16", ConvertFails, Variant()},
      {Label->Font(), "Style", "-1", ConvertFails, Variant()},
      {Label->Font(), "Style", "[fsBold]", ConvertFails, Variant()},
      {Band, "LessThan", "1.5", Written, Variant(1.5)},
      {Band, "LessThan", "1.5.", ConvertFails, Variant()},
      {Label, "DisplayName", " two  words ", Written, Variant(" two  words ")},
      {Parameter, "Value", "12", Written, Variant("12")},
      {Label, "Font", "1", ConvertFails, Variant()},
      {Band, "Dataset", "0", ConvertFails, Variant()},
      {Band, "IsGroup", "1", ReadOnlyFails, Variant()},
      {Label, "OnClick", "x", Ignored, Variant()},
      {Label, "NoSuchThing", "1", Ignored, Variant::Null()},
  };
  // The value is read before writing so refused and ignored texts can be checked against it.
  for (const Case& c : cases) {
    const QString what = QStringLiteral("%1 <- '%2'").arg(c.Prop, c.Text);
    const Variant before = GetPropertyDisplayValue(c.Instance, c.Prop, true);
    switch (c.Outcome) {
      case Written:
      case Ignored:
        EXPECT_NO_THROW(SetPropertyFromText(c.Instance, c.Prop, c.Text)) << what.toStdString();
        break;
      case ConvertFails:
        try {
          SetPropertyFromText(c.Instance, c.Prop, c.Text);
          ADD_FAILURE() << what.toStdString() << " was accepted";
        } catch (const EConvertError& e) {
          // A conversion error carries the property's name both in Field and in its message.
          EXPECT_EQ(e.Field(), c.Prop) << what.toStdString();
          EXPECT_TRUE(e.Message().contains(c.Prop)) << e.Message().toStdString();
        }
        break;
      case ReadOnlyFails:
        EXPECT_THROW(SetPropertyFromText(c.Instance, c.Prop, c.Text), EPropertyError)
            << what.toStdString();
        break;
    }
    ExpectIdentical(GetPropertyDisplayValue(c.Instance, c.Prop, true),
                    c.Outcome == Written ? c.After : before, what);
  }
  // The refused "0" written to Dataset left the band's reference in place.
  EXPECT_EQ(Band->OwnDataset(), &Data);
  // A null object is ignored without throwing.
  EXPECT_NO_THROW(SetPropertyFromText(nullptr, "Left", "1"));
}

TEST_F(PropertyAccess, NumbersFollowTheLocalesDecimalSeparator) {
  TFormatSettingsGuard guard;
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  // With the separators swapped, "1,25" reads as 1.25; the "." set as thousands separator does not
  // change that reading.
  SetPropertyFromText(Band, "LessThan", "1,25");
  EXPECT_EQ(Band->LessThan(), 1.25);
}

// Each case builds fresh objects, so what one Arrange sets cannot carry into another case.
TEST(PropertyDefaults, FollowTheStreamingRules) {
  using O = TAccessObjects;
  struct Case {
    const char* What;
    // Prepares fresh objects and answers the one to judge.
    std::function<TObject*(O&)> Arrange;
    const char* Prop;
    bool Default;
  };
  const Case cases[] = {
      {"integer at its declared default", [](O& o) { return o.Label; }, "Left", true},
      {"integer off its default",
       [](O& o) {
         o.Label->SetLeft(11);
         return o.Label;
       },
       "Left", false},
      {"integer without a declared default", [](O& o) { return o.Band; }, "LinkedBand", false},
      {"Int64 at 0", [](O& o) { return &o.Probe; }, "Big", true},
      {"Int64 not 0",
       [](O& o) {
         o.Probe.SetBig(1);
         return &o.Probe;
       },
       "Big", false},
      {"enumeration at its default", [](O& o) { return o.Label; }, "Alignment", true},
      {"enumeration off it",
       [](O& o) {
         o.Label->SetAlignment(taCenter);
         return o.Label;
       },
       "Alignment", false},
      {"Boolean at its default", [](O& o) { return o.Label; }, "WordWrap", true},
      {"set without a declared default", [](O& o) { return o.Label->Font(); }, "Style", false},
      {"float 0", [](O& o) { return o.Band; }, "LessThan", true},
      {"float not 0",
       [](O& o) {
         o.Band->SetLessThan(0.5);
         return o.Band;
       },
       "LessThan", false},
      {"empty string", [](O& o) { return o.Band; }, "Expression", true},
      {"string",
       [](O& o) {
         o.Band->SetExpression("1");
         return o.Band;
       },
       "Expression", false},
      {"string that cannot be read", [](O& o) { return &o.Probe; }, "Unreadable", true},
      {"unassigned variant", [](O& o) { return o.Parameter; }, "Value", true},
      {"Null variant",
       [](O& o) {
         o.Parameter->SetValue(Variant::Null());
         return o.Parameter;
       },
       "Value", true},
      {"variant with a value",
       [](O& o) {
         o.Parameter->SetValue(Variant(0));
         return o.Parameter;
       },
       "Value", false},
      {"owned font", [](O& o) { return o.Label; }, "Font", false},
      {"empty reference", [](O& o) { return o.Band; }, "Dataset", true},
      {"unnamed component",
       [](O& o) {
         // A reference to an unnamed component counts as default, as an empty reference does; only
         // a named target counts as set.
         o.Band->SetDataset(&o.Data);
         return o.Band;
       },
       "Dataset", true},
      {"named component",
       [](O& o) {
         o.Data.SetName("Customers");
         o.Band->SetDataset(&o.Data);
         return o.Band;
       },
       "Dataset", false},
      {"read-only", [](O& o) { return o.Band; }, "IsGroup", true},
      {"no handler", [](O& o) { return o.Label; }, "OnClick", true},
      {"a handler",
       [](O& o) {
         o.Label->OnClick = [](TObject*) {};
         return o.Label;
       },
       "OnClick", false},
  };
  for (const Case& c : cases) {
    O objects;
    TObject* instance = c.Arrange(objects);
    // The property is looked up on the judged object's own class; ASSERT stops at a misspelt name
    // before it is dereferenced.
    const TPropInfo* prop = instance->ClassType().FindProperty(c.Prop);
    ASSERT_NE(prop, nullptr) << c.What;
    EXPECT_EQ(PropertyHasDefaultValue(*instance, *prop), c.Default) << c.What;
  }
}

}  // namespace
}  // namespace lxr
