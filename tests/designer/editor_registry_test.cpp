// The editor registry: which dialog an object gets, how an editor runs and is freed, and what
// registering and unregistering leave behind.
#include "designer/editors/editor_registry.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <optional>

#include "designer/model/designer_component.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"
#include "platform/ui/form.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// --- Object classes of the tests' own, so the package's entries are never touched

class TEdTestLabel : public TLXRLabel {
  // The registry matches an object by its own class name, so an entry for this class does not
  // cover TEdTestDerived below; the first fixture test expects that class refused with its own
  // name in the reason.
  LXR_OBJECT(TEdTestLabel, TLXRLabel)
 public:
  using TLXRLabel::TLXRLabel;
};
// Derives from TEdTestLabel but never gets an entry of its own, so it shows that a lookup does not
// fall back to the parent class's entry.
class TEdTestDerived : public TEdTestLabel {
  LXR_OBJECT(TEdTestDerived, TEdTestLabel)
 public:
  using TEdTestLabel::TEdTestLabel;
};
// Given an editor class name that nothing registers in the first test, to produce the not
// available reason; later it is the second class naming the same editor as TEdTestLabel.
class TEdTestShape : public TLXRLabel {
  LXR_OBJECT(TEdTestShape, TLXRLabel)
 public:
  using TLXRLabel::TLXRLabel;
};
// A band class: the tests expect a plain form editor to refuse it, while TTestBandEditor and the
// external editor, which skips the band test, accept it.
class TEdTestBand : public TLXRBand {
  LXR_OBJECT(TEdTestBand, TLXRBand)
 public:
  using TLXRBand::TLXRBand;
};

LXR_IMPLEMENT_CLASS(TEdTestLabel, TLXRLabel)
LXR_IMPLEMENT_CLASS(TEdTestDerived, TEdTestLabel)
LXR_IMPLEMENT_CLASS(TEdTestShape, TLXRLabel)
LXR_IMPLEMENT_CLASS(TEdTestBand, TLXRBand)

// --- Editors that write down what happens to them

struct TEditorLog {
  // One line per hook in the order the hooks ran; tests compare the whole list, so an extra or
  // reordered call fails them.
  QStringList Calls;
  // Counts editor destructors; an edit that creates an editor frees it whether it was refused,
  // cancelled or raised, which the tests check as exactly 1 per run.
  int Destroyed = 0;
  // What the external editor's InternalExecute answers, or raises when unset.
  std::optional<bool> InternalAnswer = true;
  // The form editor frees its object when it stores (as a dialog that deletes it would).
  bool FreeOnStore = false;
};
// Global because the registry, not the test, creates and frees the editors, so their hooks can
// only report here; SetUp and most loop cases reset it to a fresh TEditorLog.
TEditorLog gLog;

// A form editor whose hooks only log; the tests register it through
// TTestEditor::StaticEditorClass().
class TTestEditor : public TLXRBaseEditor {
  LXR_EDITOR_FORM(TTestEditor)
 public:
  // The modal callback logs Shown followed by the dialog's object name, so this name is how the
  // tests tell which form was shown.
  explicit TTestEditor(QWidget* parent) : TLXRBaseEditor(parent) {
    setObjectName(QStringLiteral("TTestEditor"));
  }
  // Also runs for the editor WithoutShowPrevFormNeitherBaseRunsAnything builds itself, not only
  // for those the registry frees.
  ~TTestEditor() override { ++gLog.Destroyed; }
  // Takes its language here, the way the object dialogs take their report's.
  void BeforeEditProperties() override {
    // Logs the class name of the edited object, which must already be in FLXRControl when this
    // hook runs.
    gLog.Calls << QStringLiteral("Before %1").arg(FLXRControl->ClassName());
    // Fill logs this value, so Fill 3 in the log shows that FillStringsFromRes ran after
    // BeforeEditProperties set it.
    LangShift = 3;
  }
  void FillStringsFromRes() override { gLog.Calls << QStringLiteral("Fill %1").arg(LangShift); }
  // Logged only for a confirmed edit: mrOk from a form, or true from InternalExecute for the
  // external editor.
  void AfterEditProperties() override {
    gLog.Calls << QStringLiteral("After");
    // Deletes the edited object as a storing dialog may; AnObjectFreedByItsDialogIsNotRepainted
    // then expects the object gone from the surface and no repaint.
    if (gLog.FreeOnStore) delete FLXRControl;
  }
};

// Differs from TTestEditor only by its object name and by answering IsBandEditor with true, so the
// band tests turn on that one answer.
class TTestBandEditor : public TTestEditor {
  LXR_EDITOR_FORM(TTestBandEditor)
 public:
  explicit TTestBandEditor(QWidget* parent) : TTestEditor(parent) {
    setObjectName(QStringLiteral("TTestBandEditor"));
  }
  bool IsBandEditor() const override { return true; }
};

// An external editor: no form is shown, so the modal callback never logs for it, and
// InternalExecute alone decides the result.
class TTestExternal : public TLXRBaseExternalEditor {
  LXR_EDITOR_EXTERNAL(TTestExternal)
 public:
  TTestExternal() = default;
  ~TTestExternal() override { ++gLog.Destroyed; }
  // Answers gLog.InternalAnswer, or raises when it is unset, which is how the error test makes the
  // external editor fail.
  bool InternalExecute() override {
    gLog.Calls << QStringLiteral("Internal");
    if (!gLog.InternalAnswer) throw Exception(QStringLiteral("the other library failed"));
    return *gLog.InternalAnswer;
  }
  void BeforeEditProperties() override {
    gLog.Calls << QStringLiteral("Before %1").arg(FLXRControl->ClassName());
  }
  void AfterEditProperties() override { gLog.Calls << QStringLiteral("After"); }
};

// An editor class of kind ekOther, neither form nor external; an entry naming it is refused with
// the neither a form nor an external editor reason.
const TLXREditorClass kNeitherBase(QStringLiteral("TTestNeither"), TLXREditorClass::ekOther, {},
                                   {});

// A designer surface that counts the repaints asked of it.
class TCountingSurface : public TLXRControlParent {
 public:
  // Each repaint the registry asks for an object placed on this surface counts one; tests expect 1
  // after a stored edit and 0 otherwise.
  void InvalidateControl(TLXRControl*) override { ++Repaints; }
  int Repaints = 0;
};

// Every test object class; TearDown removes each one's entries so no test leaves them to the next.
const TClass* const kTestClasses[] = {&TEdTestLabel::StaticClass(), &TEdTestDerived::StaticClass(),
                                      &TEdTestShape::StaticClass(), &TEdTestBand::StaticClass()};
// Every test editor class, unregistered in TearDown after the entries that name them are gone.
const TLXREditorClass* const kTestEditors[] = {
    &TTestEditor::StaticEditorClass(), &TTestBandEditor::StaticEditorClass(),
    &TTestExternal::StaticEditorClass(), &kNeitherBase};

using TPairs = std::vector<std::pair<QString, QString>>;

// The entries of the given object classes, in list order.
TPairs EntriesOf(const QStringList& ClassNames) {
  TPairs pairs;
  // Walks all registered entries in list order and keeps only those of the named classes, so
  // entries of other classes never enter a comparison.
  for (const auto& e : LXREditors())
    if (ClassNames.contains(e->ControlClassName))
      pairs.emplace_back(e->ControlClassName, e->EditorClassName);
  return pairs;
}

class EditorRegistry : public ::testing::Test {
 protected:
  // Resets the log, keeps the test classes' entries for TearDown to compare, and replaces the
  // modal run of every dialog with a callback.
  void SetUp() override {
    gLog = TEditorLog();
    Before = EntriesOf(AllNames());
    // While this scope lives, showing a dialog calls this callback instead: it logs the dialog's
    // object name, then returns Answer, or raises when Answer is unset, as a failing dialog would.
    Modal = std::make_unique<TModalRunnerScope>([this](QDialog* form) {
      gLog.Calls << QStringLiteral("Shown %1").arg(form->objectName());
      if (!Answer) throw Exception(QStringLiteral("the dialog failed"));
      return *Answer;
    });
  }
  void TearDown() override {
    Modal.reset();
    // A null editor class removes only the entries, as the end of
    // TheEditorClassStaysWhileAnEntryStillNamesIt shows; the editor classes are removed in the
    // next line.
    for (const TClass* c : kTestClasses) UnRegisterLXREditor(*c, nullptr);
    for (const TLXREditorClass* e : kTestEditors) UnRegisterLXREditorClass(*e);
    // The test classes' entries must equal those found in SetUp, so a test that leaves an entry
    // behind fails here.
    EXPECT_EQ(EntriesOf(AllNames()), Before);
  }
  static QStringList AllNames() {
    QStringList names;
    for (const TClass* c : kTestClasses) names << c->ClassName();
    return names;
  }

  // An object of Class on a counting surface, the repaint of its placing forgotten.
  TLXRControl* Make(const TClass& Class) {
    // The static_cast relies on every class passed in deriving from TLXRControl, which holds for
    // the four test classes and for TLXRLabel; Owner becomes the object's owner.
    auto* object = static_cast<TLXRControl*>(Class.CreateComponent(&Owner));
    // Placing it on Surface is what routes its repaints to the counting InvalidateControl.
    object->SetParent(&Surface);
    Surface.Repaints = 0;
    return object;
  }

  TCountingSurface Surface;
  TComponent Owner{nullptr};
  // Held by pointer so SetUp can create it with its callback and TearDown can end it before the
  // unregistering.
  std::unique_ptr<TModalRunnerScope> Modal;
  // The modal result the dialog closes with; unset: the dialog raises.
  std::optional<TModalResult> Answer = mrOk;
  TPairs Before;
};

TEST_F(EditorRegistry, FindsTheEditorOfTheObjectsOwnClassOrSaysWhyThereIsNone) {
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestEditor::StaticEditorClass());
  // Names an editor class by a string that no registration provides, so the entry exists but its
  // editor cannot be found.
  RegisterLXREditor(TEdTestShape::StaticClass(), QStringLiteral("TfrmNotThere"));
  // Gives the band an editor of kind ekOther.
  RegisterLXREditor(TEdTestBand::StaticClass(), kNeitherBase);
  struct Case {
    const char* Name;
    const TClass* Class;  // null: no object
    bool Edited;
    QString Reason;
  } cases[] = {
      {"registered class", &TEdTestLabel::StaticClass(), true, QString()},
      {"derived class without an entry", &TEdTestDerived::StaticClass(), false,
       "No editor is registered for class TEdTestDerived"},
      {"editor class not registered", &TEdTestShape::StaticClass(), false,
       "The editor class TfrmNotThere of class TEdTestShape is not available"},
      {"editor class of neither base", &TEdTestBand::StaticClass(), false,
       "The editor class TTestNeither is neither a form nor an external editor"},
      {"no object", nullptr, false, "No object to edit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh log per case, since SetUp reset it only once for the whole loop.
    gLog = TEditorLog();
    TLXRControl* object = c.Class ? Make(*c.Class) : nullptr;
    // The reason is empty exactly when an editor can run, and EditLXRControl agrees: true only for
    // the registered TEdTestLabel.
    EXPECT_EQ(LXREditorUnavailableReason(object), c.Reason);
    EXPECT_EQ(EditLXRControl(object), c.Edited);
    // Nothing at all happens without an editor: no dialog, no repaint.
    const QStringList shown = c.Edited ? QStringList{"Before TEdTestLabel", "Fill 3",
                                                     "Shown TTestEditor", "After"}
                                       : QStringList{};
    // A full run logs Before, then Fill with the language set in Before, then the dialog shown,
    // then After for the stored mrOk.
    EXPECT_EQ(gLog.Calls, shown);
    EXPECT_EQ(Surface.Repaints, c.Edited ? 1 : 0);
    // No editor is created when none is found, so a refused object frees nothing.
    EXPECT_EQ(gLog.Destroyed, c.Edited ? 1 : 0);
  }
}

TEST_F(EditorRegistry, RegisteringAgainLeavesOneEntryTheNewOneAtTheEnd) {
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestEditor::StaticEditorClass());
  RegisterLXREditor(TEdTestShape::StaticClass(), TTestEditor::StaticEditorClass());
  // Registering TEdTestLabel again drops its first entry and appends the new one, so
  // TEdTestShape's entry, added in between, now comes first.
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestBandEditor::StaticEditorClass());
  EXPECT_EQ(EntriesOf(AllNames()), (TPairs{{"TEdTestShape", "TTestEditor"},
                                           {"TEdTestLabel", "TTestBandEditor"}}));
  // The new entry is last in the registry's whole list, not only among the test classes.
  EXPECT_EQ(LXREditors().back()->ControlClassName, "TEdTestLabel");
  EXPECT_TRUE(EditLXRControl(Make(TEdTestLabel::StaticClass())));
  // The edit uses the editor of the newer entry.
  EXPECT_TRUE(gLog.Calls.contains("Shown TTestBandEditor"));
}

TEST_F(EditorRegistry, ABandIsShownOnlyInABandEditor) {
  struct Case {
    const TClass* Object;
    const TLXREditorClass* Editor;
    bool Shown;
  } cases[] = {
      {&TEdTestBand::StaticClass(), &TTestEditor::StaticEditorClass(), false},
      {&TEdTestBand::StaticClass(), &TTestBandEditor::StaticEditorClass(), true},
      {&TEdTestLabel::StaticClass(), &TTestEditor::StaticEditorClass(), true},
      {&TEdTestLabel::StaticClass(), &TTestBandEditor::StaticEditorClass(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.Object->ClassName() + " in " + c.Editor->ClassName()).toStdString());
    gLog = TEditorLog();
    // Each case registers the object's class again, which replaces the entry an earlier case left,
    // so one entry per class remains.
    RegisterLXREditor(*c.Object, *c.Editor);
    // A band whose editor does not answer IsBandEditor with true is refused; a label is accepted
    // by either editor.
    EXPECT_EQ(EditLXRControl(Make(*c.Object)), c.Shown);
    EXPECT_EQ(gLog.Calls.contains("Shown " + c.Editor->ClassName()), c.Shown);
    // Refused before anything of the dialog ran.
    if (!c.Shown) {
      // The band was refused before BeforeEditProperties, Fill or the dialog ran.
      EXPECT_EQ(gLog.Calls, QStringList());
    }
    // Even a refused band created and freed its editor once, since the band test needs the
    // editor's answer.
    EXPECT_EQ(gLog.Destroyed, 1);
  }
}

TEST_F(EditorRegistry, OnlyAConfirmedEditStoresAndRepaints) {
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestEditor::StaticEditorClass());
  const QStringList shown = {"Before TEdTestLabel", "Fill 3", "Shown TTestEditor"};
  struct Case {
    TModalResult Answer;
    bool Edited;
  } cases[] = {{mrOk, true}, {mrCancel, false}, {mrNone, false}, {mrAbort, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Answer));
    gLog = TEditorLog();
    // What the modal callback returns for this case.
    Answer = c.Answer;
    TLXRControl* object = Make(TEdTestLabel::StaticClass());
    EXPECT_EQ(EditLXRControl(object), c.Edited);
    // Without confirmation the hooks up to the dialog ran but After did not.
    EXPECT_EQ(gLog.Calls, c.Edited ? shown + QStringList{"After"} : shown);
    EXPECT_EQ(Surface.Repaints, c.Edited ? 1 : 0);
    // The editor is freed once whatever the dialog answered.
    EXPECT_EQ(gLog.Destroyed, 1);
  }
}

TEST_F(EditorRegistry, AnObjectFreedByItsDialogIsNotRepainted) {
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestEditor::StaticEditorClass());
  // After will delete the edited object.
  gLog.FreeOnStore = true;
  TLXRControl* object = Make(TEdTestLabel::StaticClass());
  // The edit still counts as stored although the object no longer exists.
  EXPECT_TRUE(EditLXRControl(object));
  // Deleting the object took it off the surface.
  EXPECT_EQ(Surface.Controls(), std::vector<TLXRControl*>());
  EXPECT_EQ(Surface.Repaints, 0);
}

TEST_F(EditorRegistry, AnErrorInTheEditorPassesToTheCallerAfterTheEditorIsFreed) {
  struct Case {
    const TLXREditorClass* Editor;
    const char* Message;
  } cases[] = {{&TTestEditor::StaticEditorClass(), "the dialog failed"},
               {&TTestExternal::StaticEditorClass(), "the other library failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Editor->ClassName().toStdString());
    gLog = TEditorLog();
    // Both answers unset, so the form's modal callback and the external editor each raise.
    gLog.InternalAnswer = std::nullopt;
    Answer = std::nullopt;
    // Registering the label again each case replaces the previous case's editor.
    RegisterLXREditor(TEdTestLabel::StaticClass(), *c.Editor);
    TLXRControl* object = Make(TEdTestLabel::StaticClass());
    try {
      EditLXRControl(object);
      // Reached only when EditLXRControl returned instead of raising.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
      // The editor was already freed when the error reached this handler.
      EXPECT_EQ(gLog.Destroyed, 1);
    }
    // A failing editor neither stores nor repaints.
    EXPECT_FALSE(gLog.Calls.contains("After"));
    EXPECT_EQ(Surface.Repaints, 0);
  }
}

TEST_F(EditorRegistry, AnExternalEditorRunsWithoutAFormAndWithoutTheBandTest) {
  RegisterLXREditor(TEdTestLabel::StaticClass(), TTestExternal::StaticEditorClass());
  // The external editor also takes a band, which a plain form editor would refuse.
  RegisterLXREditor(TEdTestBand::StaticClass(), TTestExternal::StaticEditorClass());
  struct Case {
    const TClass* Object;
    bool Answer;
    QStringList Calls;
  } cases[] = {
      {&TEdTestLabel::StaticClass(), true, {"Before TEdTestLabel", "Internal", "After"}},
      {&TEdTestLabel::StaticClass(), false, {"Before TEdTestLabel", "Internal"}},
      {&TEdTestBand::StaticClass(), true, {"Before TEdTestBand", "Internal", "After"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Calls.join(", ").toStdString());
    gLog = TEditorLog();
    gLog.InternalAnswer = c.Answer;
    // The result is InternalExecute's answer, with no form shown.
    EXPECT_EQ(EditLXRControl(Make(*c.Object)), c.Answer);
    EXPECT_EQ(gLog.Calls, c.Calls);
    // Repainted only when InternalExecute answered true.
    EXPECT_EQ(Surface.Repaints, c.Answer ? 1 : 0);
    EXPECT_EQ(gLog.Destroyed, 1);
  }
}

TEST_F(EditorRegistry, WithoutShowPrevFormNeitherBaseRunsAnything) {
  TLXRControl* object = Make(TEdTestLabel::StaticClass());
  {
    // Built directly, outside the registry, so only Execute could reach the modal callback.
    TTestEditor form(nullptr);
    // With false as first argument Execute returns false and calls no hook, for a form and an
    // external editor alike.
    EXPECT_FALSE(form.Execute(false, object));
    TTestExternal external;
    EXPECT_FALSE(external.Execute(false, object));
  }
  // Not even BeforeEditProperties ran for either editor.
  EXPECT_EQ(gLog.Calls, QStringList());
}

TEST_F(EditorRegistry, TheEditorClassStaysWhileAnEntryStillNamesIt) {
  const TLXREditorClass& editor = TTestEditor::StaticEditorClass();
  const TClass& label = TEdTestLabel::StaticClass();
  const TClass& shape = TEdTestShape::StaticClass();
  RegisterLXREditor(label, editor);
  // Two entries now name the same editor class.
  RegisterLXREditor(shape, editor);
  struct Step {
    const char* Name;
    const TClass* Class;
    const TLXREditorClass* Given;
    TPairs Entries;
    bool EditorKnown;
  } steps[] = {
      {"one of two entries", &label, &editor, {{"TEdTestShape", "TTestEditor"}}, true},
      {"a class without entries", &label, &editor, {{"TEdTestShape", "TTestEditor"}}, true},
      {"the last entry naming it", &shape, &editor, {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    // Step one removes the label's entry and the editor stays for the shape's; step two finds no
    // label entry and changes nothing; step three removes the last entry naming the editor, and
    // the editor class goes with it.
    UnRegisterLXREditor(*s.Class, s.Given);
    EXPECT_EQ(EntriesOf(AllNames()), s.Entries);
    // FindLXREditorClass looks the editor up by its class name in the registry.
    EXPECT_EQ(FindLXREditorClass("TTestEditor") != nullptr, s.EditorKnown);
  }
  // Without an editor class only the entries go.
  RegisterLXREditor(label, editor);
  UnRegisterLXREditor(label, nullptr);
  EXPECT_EQ(EntriesOf(AllNames()), TPairs());
  // ASSERT because the next lines dereference the class found here.
  ASSERT_NE(FindLXREditorClass("TTestEditor"), nullptr);
  // Registering the registry's own copy again is safe although the old entry's removal frees it.
  RegisterLXREditor(label, editor);
  // Passes the registry's own editor class object while the entry being replaced is the one naming
  // it.
  RegisterLXREditor(label, *FindLXREditorClass("TTestEditor"));
  EXPECT_EQ(EntriesOf(AllNames()), (TPairs{{"TEdTestLabel", "TTestEditor"}}));
  // The remaining entry still leads to a working editor.
  EXPECT_TRUE(EditLXRControl(Make(label)));
}

TEST_F(EditorRegistry, ThePackagesEntriesComeAndGoWithTheDesigner) {
  // The package's object classes; none of them has an entry outside a TDesignerScope.
  const QStringList kinds = {"TLXRControl", "TLXRLine",      "TLXRRectangle", "TLXREllipse",
                             "TLXRLabel",   "TLXRExpression", "TLXRSysData",  "TLXRImage",
                             "TLXRichText", "TLXBarCode",    "TLXRBand"};
  // ASSERT so that leftover entries stop the test before the scope adds its own.
  ASSERT_EQ(EntriesOf(kinds), TPairs());
  {
    // Starting the designer registers one entry per class, in this order, each naming its dialog
    // class.
    TDesignerScope designer;
    EXPECT_EQ(EntriesOf(kinds), (TPairs{{"TLXRControl", "TfrmControl"},
                                        {"TLXRLine", "TfrmShape"},
                                        {"TLXRRectangle", "TfrmShape"},
                                        {"TLXREllipse", "TfrmShape"},
                                        {"TLXRLabel", "TfrmLabel"},
                                        {"TLXRExpression", "TfrmExpression"},
                                        {"TLXRSysData", "TfrmExpression"},
                                        {"TLXRImage", "TfrmImage"},
                                        {"TLXRichText", "TfrmImage"},
                                        {"TLXBarCode", "TfrmImage"},
                                        {"TLXRBand", "TfrmLXRBand"}}));
    {
      // A second start registers nothing twice; its end removes nothing.
      TDesignerScope again;
    }
    // Still one entry per class after the nested scope started and ended.
    EXPECT_EQ(EntriesOf(kinds).size(), size_t(kinds.size()));
    // The entries name the dialogs' classes: the label's is there.
    TLXRControl* label = Make(TLXRLabel::StaticClass());
    // Empty: TfrmLabel, the class its entry names, is available while the designer runs.
    EXPECT_EQ(LXREditorUnavailableReason(label), "");
  }
  // Ending the outer scope removes every entry it registered.
  EXPECT_EQ(EntriesOf(kinds), TPairs());
}

}  // namespace
}  // namespace lxr
