// Report collections, print conditions and the interface language.
#include "engine/report_types.h"

#include <gtest/gtest.h>

#include "engine/language.h"
#include "engine/print_when.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"

namespace lxr {
namespace {

QStringList PropertyNames(const TClass& cls) {
  QStringList names;
  for (const TPropInfo* p : cls.Properties()) names << p->Name;
  return names;
}

TEST(ReportTypes, PublishedOrderAndDefaults) {
  EXPECT_EQ(PropertyNames(TLXRCalculation::StaticClass()),
            QStringList({"ResetGroup", "ResetType", "CalcType", "Calculate", "GroupChange",
                         "VariableChange"}));
  EXPECT_EQ(PropertyNames(TLXRParameter::StaticClass()),
            QStringList({"DisplayLabel", "Name", "Value", "ParamPromptValues", "ParameterEditor",
                         "ParameterMode"}));
  EXPECT_EQ(PropertyNames(TLXPrintWhen::StaticClass()),
            QStringList({"RepeatedValues", "RePrintOnNewPage", "OnGroupChange", "GroupName",
                         "OnOverflow", "RemoveBlankLine", "ShowIf", "HideWhen"}));
  EXPECT_EQ(PropertyNames(TLXRLanguage::StaticClass()), QStringList({"AutoDetect", "LanguageID"}));

  TLXRCalculation calc;
  EXPECT_EQ(calc.CalcType(), ctNothing);
  EXPECT_EQ(calc.ResetType(), rtEndReport);
  EXPECT_EQ(calc.Calculate(), rcOnEveryRow);
  // RepeatedValues is checked through its property record rather than an instance: what counts
  // here is that its declared streaming default is 1, while the other defaults are read from
  // freshly made objects.
  const TPropInfo* repeated =
      TLXPrintWhen::StaticClass().FindProperty(QStringLiteral("RepeatedValues"));
  ASSERT_NE(repeated, nullptr);
  EXPECT_TRUE(repeated->HasDefault);
  EXPECT_EQ(repeated->Default, 1);

  // Items are created through collections with a null owner, so every value checked below comes
  // from the item constructors alone.
  TLXRHighLights highlights(nullptr);
  TLXRHighLight* h = highlights.Add();
  EXPECT_EQ(h->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(h->Color(), clWhite);
  TLXRVariables variables(nullptr);
  EXPECT_TRUE(VarIsNull(variables.Add()->CurValue()));
  TLXRParameters parameters(nullptr);
  TLXRParameter* p = parameters.Add();
  EXPECT_TRUE(VarIsNull(p->Value()));
  EXPECT_EQ(p->ParameterEditor(), peEdit);
  EXPECT_EQ(p->ParameterMode(), pmAskAlways);
  EXPECT_EQ(p->ParamPromptValues()->Count(), 0);
}

// Each case puts the same setting into both GroupChange and VariableChange, so the Calculate mode
// alone decides which name is compared. Matching ignores case, as "Orders.Customer" against
// "ORDERS.customer" shows. A group name never satisfies a variable setting. With rcOnEveryRow
// these cases hold only when both group and variable are empty.
TEST(ReportTypes, StateChangedTable) {
  struct Case {
    TLXRCalculate calculate;
    const char* setting;
    const char* group;
    const char* variable;
    bool expected;
  } cases[] = {
      {rcOnEveryRow, "", "", "", true},
      {rcOnEveryRow, "", "G", "", false},
      {rcOnEveryRow, "", "", "V", false},
      {rcGroupChange, "", "", "", true},  // empty setting matches an ordinary step
      {rcGroupChange, "Orders.Customer", "ORDERS.customer", "", true},
      {rcGroupChange, "Orders.Customer", "Orders.City", "", false},
      {rcVariableChange, "Total", "", "TOTAL", true},
      {rcVariableChange, "Total", "", "Other", false},
      {rcVariableChange, "Total", "Total", "", false},
  };
  // A fresh calculation per case keeps one row's settings from leaking into the next.
  for (const Case& c : cases) {
    TLXRCalculation calc;
    calc.SetCalculate(c.calculate);
    calc.SetGroupChange(QString::fromLatin1(c.setting));
    calc.SetVariableChange(QString::fromLatin1(c.setting));
    // The streamed values name the failing case in the test output.
    EXPECT_EQ(calc.StateChanged(QString::fromLatin1(c.group), QString::fromLatin1(c.variable)),
              c.expected)
        << c.calculate << " " << c.setting << " " << c.group << " " << c.variable;
  }
}

// ValueChanged compares current and previous values by variant comparison. Two Nulls count as
// unchanged, and integer 5 against float 5.0 counts as equal. Null against 5 counts as changed,
// whichever side holds the Null.
TEST(ReportTypes, VariableValueChanged) {
  TLXRVariables variables(nullptr);
  TLXRVariable* v = variables.Add();
  EXPECT_FALSE(v->ValueChanged());  // both Null
  v->SetCurValue(Variant(5));
  EXPECT_TRUE(v->ValueChanged());
  v->SetPrevValue(Variant(5.0));
  EXPECT_FALSE(v->ValueChanged());  // equal by variant comparison
  v->SetPrevValue(Variant());       // unassigned
  EXPECT_TRUE(v->ValueChanged());
}

// Assign copies the definition: name, expression and the calculation's settings. It leaves runtime
// values alone. The target keeps its own CurValue "kept" rather than the source's 10, and its
// PrevValue stays Null.
TEST(ReportTypes, CopyingAVariableKeepsTheTargetsValues) {
  TLXRVariables variables(nullptr);
  TLXRVariable* source = variables.Add();
  source->SetName(QStringLiteral("Total"));
  source->SetExpression(QStringLiteral("Orders.Amount"));
  source->Calculation()->SetCalcType(ctSum);
  source->Calculation()->SetResetType(rtEndGroup);
  source->SetCurValue(Variant(10));
  TLXRVariable* target = variables.Add();
  target->SetCurValue(Variant(QStringLiteral("kept")));
  target->Assign(source);
  EXPECT_EQ(target->Name(), QStringLiteral("Total"));
  EXPECT_EQ(target->Expression(), QStringLiteral("Orders.Amount"));
  EXPECT_EQ(target->Calculation()->CalcType(), ctSum);
  EXPECT_EQ(target->Calculation()->ResetType(), rtEndGroup);
  EXPECT_EQ(target->CurValue().AsString(), QStringLiteral("kept"));
  EXPECT_TRUE(VarIsNull(target->PrevValue()));
}

// Assigning one parameter collection to another rebuilds the items in the copy with every setting,
// including the prompt list.
TEST(ReportTypes, CopyOperationsCopyEverySetting) {
  TComponent owner(nullptr);
  TLXRParameters params(&owner);
  TLXRParameter* p = params.Add();
  p->SetName(QStringLiteral("From"));
  p->SetDisplayLabel(QStringLiteral("Start date"));
  p->SetValue(Variant(42));
  p->ParamPromptValues()->Add(QStringLiteral("a"));
  p->SetParameterEditor(peListBox);
  p->SetParameterMode(pmAskUndefined);
  TLXRParameters copy(&owner);
  copy.Assign(&params);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy[0]->Name(), QStringLiteral("From"));
  EXPECT_EQ(copy[0]->DisplayLabel(), QStringLiteral("Start date"));
  EXPECT_EQ(copy[0]->Value().AsInteger(), 42);
  EXPECT_EQ(copy[0]->ParamPromptValues()->Count(), 1);
  EXPECT_EQ(copy[0]->ParameterEditor(), peListBox);
  EXPECT_EQ(copy[0]->ParameterMode(), pmAskUndefined);

  // Print conditions copy between two plain objects; the five settings changed here all reach the
  // target.
  TLXPrintWhen when, other;
  when.SetRepeatedValues(true);
  when.SetGroupName(QStringLiteral("G"));
  when.SetShowIf(QStringLiteral("A > 1"));
  when.SetHideWhen(QStringLiteral("B"));
  when.SetOnOverflow(true);
  other.Assign(&when);
  EXPECT_TRUE(other.RepeatedValues());
  EXPECT_EQ(other.GroupName(), QStringLiteral("G"));
  EXPECT_EQ(other.ShowIf(), QStringLiteral("A > 1"));
  EXPECT_EQ(other.HideWhen(), QStringLiteral("B"));
  EXPECT_TRUE(other.OnOverflow());

  // Copying from another class falls to the base, which raises the conversion error.
  TLXRCalculation calc;
  EXPECT_THROW(calc.Assign(&when), EConvertError);
  // A parameter item behaves the same as the calculation: a source of another class is refused.
  EXPECT_THROW(p->Assign(&when), EConvertError);
}

// ParamByName compares names exactly. "Customer" and "customer" are two distinct parameters, and
// "CUSTOMER" finds neither, so the lookup answers nullptr.
TEST(ReportTypes, ParamByNameIsCaseSensitive) {
  TLXRParameters params(nullptr);
  params.Add()->SetName(QStringLiteral("Customer"));
  params.Add()->SetName(QStringLiteral("customer"));
  EXPECT_EQ(params.ParamByName(QStringLiteral("customer")), params[1]);
  EXPECT_EQ(params.ParamByName(QStringLiteral("Customer")), params[0]);
  EXPECT_EQ(params.ParamByName(QStringLiteral("CUSTOMER")), nullptr);
}

// Each collection reports the component given to its constructor, under LXRControl for highlights
// and PrintComponent for outlines. Outline Assign carries text and page number.
TEST(ReportTypes, CollectionsNameTheirOwner) {
  TComponent report(nullptr);
  report.SetName(QStringLiteral("Report1"));
  TLXRHighLights highlights(&report);
  EXPECT_EQ(highlights.LXRControl(), &report);
  TLXROutlines outlines(&report);
  EXPECT_EQ(outlines.PrintComponent(), &report);
  TLXROutline* o = outlines.Add();
  o->SetText(QStringLiteral("Chapter"));
  o->SetPageNo(2);
  TLXROutlines copy(&report);
  copy.Assign(&outlines);
  EXPECT_EQ(copy[0]->Text(), QStringLiteral("Chapter"));
  EXPECT_EQ(copy[0]->PageNo(), 2);
}

// Saves the three locale variables on construction and restores them on destruction, so a test
// that changes the locale leaves the environment as it found it.
class LocaleGuard {
 public:
  LocaleGuard() {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) saved.emplace_back(v, qgetenv(v));
  }
  ~LocaleGuard() {
    for (auto& [name, value] : saved) {
      // A null saved value means the variable was unset, so it is removed again rather than set to
      // an empty string.
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  // qgetenv gives a null array for an unset variable, which lets the destructor tell unset from
  // empty.
  std::vector<std::pair<const char*, QByteArray>> saved;
};

// LC_MESSAGES and LANG are cleared so that LC_ALL alone decides detection. While AutoDetect is
// off, GetLangID answers the stored LanguageID. Once it is on, it rereads LC_ALL on every call:
// German and Czech are recognised, and Spanish falls back to English.
TEST(Language, AutoDetectReadsTheLocaleOnEveryCall) {
  LocaleGuard guard;
  qunsetenv("LC_MESSAGES");
  qunsetenv("LANG");
  TLXRLanguage lang;
  lang.SetLanguageID(lnFrench);
  qputenv("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(lang.GetLangID(), lnFrench);  // no auto-detection
  lang.SetAutoDetect(true);
  EXPECT_EQ(lang.GetLangID(), lnGerman);
  qputenv("LC_ALL", "es_ES.UTF-8");
  EXPECT_EQ(lang.GetLangID(), lnEnglish);  // Spanish is not detected
  qputenv("LC_ALL", "cs_CZ.UTF-8");
  EXPECT_EQ(lang.GetLangID(), lnCzech);

  // The stored LanguageID is still French after the detecting calls, so detection never overwrote
  // it, and Assign copies both settings as stored.
  TLXRLanguage copy;
  copy.Assign(&lang);
  EXPECT_TRUE(copy.AutoDetect());
  EXPECT_EQ(copy.LanguageID(), lnFrench);
}

}  // namespace
}  // namespace lxr
