// The inspector's property editors: which editor the registry finds for a property, how
// registrations replace and uncover each other, and what each built-in editor's dialog shows and
// writes.
#include "designer/inspector/property_editors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <memory>

#include "designer/dialogs/expression_builder.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/data/field.h"
#include "platform/graphics/font.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"

namespace lxr {
namespace {

// A font class of another name: editors go by the declared type's name, not its ancestry.
class TSpecialFont : public TFont {
  // Adds nothing to TFont; exists so a property declared with this type has a different type name
  // from TFont.
  LXR_OBJECT(TSpecialFont, TFont)
};
LXR_IMPLEMENT_CLASS(TSpecialFont, TFont)

// A string list kept in a QStringList; with Refuse set it will not give its strings.
class TProbeStrings : public TStrings {
  LXR_OBJECT(TProbeStrings, TStrings)
 public:
  // When set, Strings throws while Count still works, so an editor reading the lines fails
  // part-way.
  bool Refuse = false;
  QStringList Lines;
  int Count() const override { return int(Lines.size()); }
  QString Strings(int index) const override {
    if (Refuse) throw EInvalidOperation(QStringLiteral("Lines are not available"));
    return Lines.at(index);
  }
  void Insert(int index, const QString& s) override { Lines.insert(index, s); }
  void Delete(int index) override { Lines.removeAt(index); }
  void Clear() override { Lines.clear(); }
};
LXR_IMPLEMENT_CLASS(TProbeStrings, TStrings)

// One property of each shape the registry tells apart; every write is counted.
class TEditorProbe : public TPersistent {
  LXR_OBJECT(TEditorProbe, TPersistent)
 public:
  // Each property is built to hit one registry rule: "Expression" is an enumeration, "fileName"
  // differs only in case, "Formula" shares its getter, "Special" and "Items" are subclasses,
  // "Fixed" has no setter, and "Styles" is a set of the font styles.
  static void DeclareProperties(TPropertyTable& table) {
    using C = TEditorProbe;
    table.For<C>()
        .Enum("Expression", &C::Expression, &C::SetExpression)
        .String("fileName", &C::FileName, &C::SetFileName)
        .String("Formula", &C::FileName, &C::SetFileName)
        .Object<TFont>("Font", &C::Font, &C::SetFont)
        .Object<TSpecialFont>("Special", &C::Special, &C::SetSpecial)
        .Object<TStrings>("Lines", &C::Lines, &C::SetLines)
        .Object<TStrings>("Fixed", &C::Lines, nullptr)
        .Object<TStringList>("Items", &C::Items, &C::SetItems)
        .Boolean("Flag", &C::Flag, &C::SetFlag)
        .Set("Styles", &C::Styles, &C::SetStyles, "TFontStyles")
        .Integer("Count", &C::Count, &C::SetCount);
  }

  TAlignment Expression() const { return FExpression; }
  // The comma operator stores the value, then counts the write.
  void SetExpression(TAlignment v) { FExpression = v, ++Writes; }
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v, ++Writes; }
  TFont* Font() const { return FFont.get(); }
  // Copies into the owned font, so the pointer the getter returns stays the same.
  void SetFont(const TFont* v) { FFont->Assign(v), ++Writes; }
  TSpecialFont* Special() const { return FSpecial.get(); }
  void SetSpecial(const TSpecialFont* v) { FSpecial->Assign(v), ++Writes; }
  TProbeStrings* Lines() const { return FLines.get(); }
  void SetLines(const TStrings* v) {
    // A written list gives its strings again, so the tests can read what the editor stored.
    FLines->Refuse = false;
    FLines->Assign(v);
    ++Writes;
  }
  TStringList* Items() const { return FItems.get(); }
  void SetItems(const TStringList* v) { FItems->Assign(v), ++Writes; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { FFlag = v, ++Writes; }
  TFontStyles Styles() const { return FStyles; }
  void SetStyles(TFontStyles v) { FStyles = v, ++Writes; }
  int Count() const { return FCount; }
  void SetCount(int v) { FCount = v, ++Writes; }

  // Counts setter calls; tests zero it after arranging, so only the editor's own writes are
  // counted.
  int Writes = 0;

 private:
  TAlignment FExpression = taLeftJustify;
  QString FFileName;
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TSpecialFont> FSpecial = std::make_unique<TSpecialFont>();
  std::unique_ptr<TProbeStrings> FLines = std::make_unique<TProbeStrings>();
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  bool FFlag = false;
  TFontStyles FStyles;
  int FCount = 0;
};
LXR_IMPLEMENT_CLASS(TEditorProbe, TPersistent)

// Editors a program registers in addition.
class TFirstExprEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TFirstExprEditor)
};
class TSecondExprEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TSecondExprEditor)
 public:
  // Overrides only the attributes, which is all that sets it apart from the first editor.
  TLXRPropertyAttributes GetAttributes() const override { return {rpaValueList}; }
};
// Derives from the kind editor, the only base the kind registration accepts; registering
// TFirstExprEditor by kind throws EInvalidOperation.
class TIntegerEditor : public TLXRKindPropertyEditor {
  LXR_PROPERTY_EDITOR(TIntegerEditor)
};

// Editors whose class has no name, or makes no instance.
const TLXRPropertyEditorClass& NamelessEditorClass() {
  // The empty class name is why registering this editor has no effect.
  static const TLXRPropertyEditorClass cls(
      QString(), [] { return std::make_unique<TFirstExprEditor>(); }, false);
  return cls;
}

class PropertyEditors : public ::testing::Test {
 protected:
  // The built-in editors are registered for each test, and TearDown removes them again.
  void SetUp() override { RegisterBuiltInPropertyEditors(); }
  // Unregisters the built-ins and every combination of the three extra editors with the names "",
  // "Expression" and "Count" and with type nullptr or TFont, then checks the registry is empty, so
  // no test's registrations reach the next.
  void TearDown() override {
    UnRegisterBuiltInPropertyEditors();
    for (const TLXRPropertyEditorClass* cls :
         {&TFirstExprEditor::StaticClass(), &TSecondExprEditor::StaticClass(),
          &TIntegerEditor::StaticClass()}) {
      for (const char* name : {"", "Expression", "Count"})
        for (const TClass* type : {static_cast<const TClass*>(nullptr), &TFont::StaticClass()})
          UnRegisterLXRPropertyEditor(type, name, *cls);
    }
    EXPECT_TRUE(LXRPropertyEditors().empty());
  }

  // The class name of the editor found for Probe's property, empty for none.
  QString EditorFor(const char* Prop) const {
    // The look-up goes through the probe's class, and a missing name is reported before the null
    // info is passed on.
    const TPropInfo* info = Probe.ClassType().FindProperty(Prop);
    EXPECT_NE(info, nullptr) << Prop;
    const TLXRPropertyEditor* editor = GetLXRPropertyEditor(&Probe, info);
    return editor ? editor->EditorClass().ClassName() : QString();
  }

  // Dereferences without a check, so it is only used with names the probe declares.
  const TPropInfo& Prop(const char* Name) const { return *Probe.ClassType().FindProperty(Name); }

  TEditorProbe Probe;
  TfrmLXROI Inspector;
};

TEST_F(PropertyEditors, BuiltInEditorsAreFoundByTypeNameOrKind) {
  struct Case {
    const char* Prop;
    const char* Editor;
    TLXRPropertyEditorType Type;
  };
  const Case cases[] = {
      {"Expression", "TLXRExpressionEditor", petEditButton},  // name before kind
      {"fileName", "TLXRFileNameEditor", petEditButton},      // names without case
      {"Formula", "", petEditbox},
      {"Font", "TLXRFontEditor", petEditButton},
      {"Special", "", petEditbox},  // derived from TFont under another name
      {"Lines", "TLXRStringsEditor", petEditButton},
      {"Items", "", petEditbox},  // declared as the string-list subclass
      {"Flag", "TLXREnumEditor", petCombobox},
      {"Styles", "TLXRSetEditor", petEditButton},
      {"Count", "", petEditbox},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorFor(c.Prop), c.Editor) << c.Prop;
    const TLXRPropertyEditor* editor = GetLXRPropertyEditor(&Probe, &Prop(c.Prop));
    // No editor counts as petEditbox, the type a plain edit field has.
    EXPECT_EQ(editor ? editor->EditorType() : petEditbox, c.Type) << c.Prop;
  }
  // A null instance, a null property and a property without a name all find no editor.
  EXPECT_EQ(GetLXRPropertyEditor(nullptr, &Prop("Font")), nullptr);
  EXPECT_EQ(GetLXRPropertyEditor(&Probe, nullptr), nullptr);
  TPropInfo nameless = Prop("Font");
  nameless.Name.clear();
  EXPECT_EQ(GetLXRPropertyEditor(&Probe, &nameless), nullptr);
}

// Each step acts on the registry the previous steps left, so the order of the steps matters.
TEST_F(PropertyEditors, NewerRegistrationsComeFirstAndUnregisteringUncoversOlderOnes) {
  struct Step {
    const char* What;
    std::function<void()> Act;
    const char* Expression;  // the editor then found for each property
    const char* Count;
  };
  const Step steps[] = {
      {"first program editor",
       [] { RegisterLXRPropertyEditor(nullptr, "Expression", TFirstExprEditor::StaticClass()); },
       "TFirstExprEditor", ""},
      {"a later one for the same name",
       [] { RegisterLXRPropertyEditor(nullptr, "Expression", TSecondExprEditor::StaticClass()); },
       "TSecondExprEditor", ""},
      {"the first again: it replaces its own registration and is newest",
       [] { RegisterLXRPropertyEditor(nullptr, "Expression", TFirstExprEditor::StaticClass()); },
       "TFirstExprEditor", ""},
      {"unregistering needs the exact name",
       [] { UnRegisterLXRPropertyEditor(nullptr, "EXPRESSION", TFirstExprEditor::StaticClass()); },
       "TFirstExprEditor", ""},
      {"and the same type class",
       [] {
         // The registration was made with a null type class, so removing it under TFont leaves it
         // in place.
         UnRegisterLXRPropertyEditor(&TFont::StaticClass(), "Expression",
                                     TFirstExprEditor::StaticClass());
       },
       "TFirstExprEditor", ""},
      {"unregistered exactly, the second is back",
       [] { UnRegisterLXRPropertyEditor(nullptr, "Expression", TFirstExprEditor::StaticClass()); },
       "TSecondExprEditor", ""},
      {"then the built-in one",
       [] { UnRegisterLXRPropertyEditor(nullptr, "Expression", TSecondExprEditor::StaticClass()); },
       "TLXRExpressionEditor", ""},
      {"a kind editor for integers",
       [] { RegisterLXRKindPropertyEditor(nullptr, "", TIntegerEditor::StaticClass(), tkInteger); },
       "TLXRExpressionEditor", "TIntegerEditor"},
      {"a kind editor never precedes a name editor, however new",
       [] {
         RegisterLXRKindPropertyEditor(nullptr, "", TIntegerEditor::StaticClass(), tkEnumeration);
       },
       "TLXRExpressionEditor", ""},
      {"the expression editor gone, the newest kind editor for enumerations",
       [] {
         UnRegisterLXRPropertyEditor(nullptr, "EXPRESSION", TLXRExpressionEditor::StaticClass());
       },
       "TIntegerEditor", ""},
      {"a nameless editor class is not registered",
       [] { RegisterLXRPropertyEditor(nullptr, "Count", NamelessEditorClass()); }, "TIntegerEditor",
       ""},
  };
  for (const Step& s : steps) {
    s.Act();
    EXPECT_EQ(EditorFor("Expression"), s.Expression) << s.What;
    EXPECT_EQ(EditorFor("Count"), s.Count) << s.What;
  }
  // A class that is not a kind editor cannot be registered by kind.
  EXPECT_THROW(
      RegisterLXRKindPropertyEditor(nullptr, "", TFirstExprEditor::StaticClass(), tkInteger),
      EInvalidOperation);
}

TEST_F(PropertyEditors, FileNameEditorIsFoundWithoutCaseButUnregisteredOnlyByItsName) {
  // Lookup ignores case, but unregistering needs the registered spelling: "FileName" leaves the
  // editor in place and "FILENAME" removes it.
  UnRegisterLXRPropertyEditor(nullptr, "FileName", TLXRFileNameEditor::StaticClass());
  EXPECT_EQ(EditorFor("fileName"), "TLXRFileNameEditor");
  UnRegisterLXRPropertyEditor(nullptr, "FILENAME", TLXRFileNameEditor::StaticClass());
  EXPECT_EQ(EditorFor("fileName"), "");
}

// The editor for Flag also lists another property's values: a plain list keeps the ordinal order,
// while a TStringList is cleared ("left over" is gone), filled and sorted.
TEST_F(PropertyEditors, EnumerationValuesAreListedInOrderAndSortedOnlyInASortableList) {
  TProbeStrings plain;
  TStringList sortable;
  sortable.Add("left over");
  const TLXRPropertyEditor& editor = *GetLXRPropertyEditor(&Probe, &Prop("Flag"));
  editor.GetValues(plain, Prop("Flag"));
  EXPECT_EQ(plain.Lines, QStringList({"False", "True"}));
  editor.GetValues(plain, Prop("Expression"));
  EXPECT_EQ(plain.Lines, QStringList({"taLeftJustify", "taRightJustify", "taCenter"}));
  editor.GetValues(sortable, Prop("Expression"));
  EXPECT_EQ(sortable.ToStringList(), QStringList({"taCenter", "taLeftJustify", "taRightJustify"}));
  EXPECT_TRUE(sortable.Sorted());
}

// The file-name editor returns the property's current text, while the font editor returns an empty
// string.
TEST_F(PropertyEditors, StringValueOnlyForEditorsRegisteredWithAName) {
  Probe.SetFileName("report.lxr");
  Probe.Writes = 0;
  EXPECT_EQ(GetLXRPropertyEditor(&Probe, &Prop("fileName"))->GetStrValue(&Probe, Prop("fileName")),
            "report.lxr");
  EXPECT_EQ(GetLXRPropertyEditor(&Probe, &Prop("Font"))->GetStrValue(&Probe, Prop("Font")), "");
}

// --- The dialogs ------------------------------------------------------------------------------

// The editing dialog as a test sees it inside the modal runner.
struct TEditorDialog {
  // Assumes the dialog's widget children come in the order OK, Cancel, editor; with fewer than
  // three a failure is recorded and the pointers stay null.
  explicit TEditorDialog(QDialog* Form) : Form(Form) {
    const QObjectList& children = Form->children();
    QList<QWidget*> widgets;
    for (QObject* child : children)
      if (auto* w = qobject_cast<QWidget*>(child)) widgets << w;
    EXPECT_GE(widgets.size(), 3);
    if (widgets.size() < 3) return;
    Ok = qobject_cast<QPushButton*>(widgets[0]);
    Cancel = qobject_cast<QPushButton*>(widgets[1]);
    Editor = widgets[2];
  }
  QDialog* Form;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  QWidget* Editor = nullptr;
};

TEST_F(PropertyEditors, EditingDialogsAreLaidOutAndFollowTheirSize) {
  // The buttons' texts are the German strings looked up by their ids.
  Inspector.LangShift = lnGerman;
  TLXRSetEditor& setEditor =
      static_cast<TLXRSetEditor&>(*GetLXRPropertyEditor(&Probe, &Prop("Styles")));
  TLXRStringsEditor& stringsEditor =
      static_cast<TLXRStringsEditor&>(*GetLXRPropertyEditor(&Probe, &Prop("Lines")));
  struct Case {
    const char* Prop;
    TLXRPropertyEditor* Editor;
    // Points at the editor's frmEditor member, which holds the dialog only while it is open: it
    // equals the form inside the runner and is nullptr after Edit returns.
    TLXForm* const* Slot;
    const char* EditorName;
  };
  const Case cases[] = {
      {"Styles", &setEditor, &setEditor.frmEditor, "lvEditor"},
      {"Lines", &stringsEditor, &stringsEditor.frmEditor, "memoEditor"},
  };
  for (const Case& c : cases) {
    bool ran = false;
    TModalRunnerScope runner([&](QDialog* form) {
      ran = true;
      TEditorDialog d(form);
      EXPECT_EQ(*c.Slot, form) << c.Prop;
      EXPECT_EQ(form->windowTitle(), c.Prop);
      EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
      EXPECT_EQ(d.Ok->objectName(), "btnOK");
      EXPECT_EQ(d.Ok->text(), GetString(lnGerman, 1103));
      EXPECT_TRUE(d.Ok->isDefault());
      EXPECT_EQ(d.Cancel->objectName(), "btnCancel");
      EXPECT_EQ(d.Cancel->text(), GetString(lnGerman, 1104));
      EXPECT_EQ(d.Editor->objectName(), c.EditorName);
      for (QSize size : {QSize(400, 300), QSize(220, 150)}) {
        const QSize old = form->size();
        form->resize(size);
        // resize() on a widget that is not shown does not send a resize event at once, so one is
        // sent by hand to run the dialog's layout.
        QResizeEvent event(size, old);
        QCoreApplication::sendEvent(form, &event);
        const int w = size.width(), h = size.height();
        // At 400x300 OK lands at (240, 270) and Cancel at (320, 270), both 75x25, and the editor
        // fills (5, 5) to 390x255; at 220x150 the same margins give OK at (60, 120).
        EXPECT_EQ(d.Ok->geometry(), QRect(w - 2 * 75 - 10, h - 25 - 5, 75, 25)) << c.Prop;
        EXPECT_EQ(d.Cancel->geometry(), QRect(w - 75 - 5, h - 25 - 5, 75, 25)) << c.Prop;
        EXPECT_EQ(d.Editor->geometry(), QRect(5, 5, w - 10, h - 25 - 20)) << c.Prop;
      }
      return mrCancel;
    });
    c.Editor->Edit(Inspector.EditContext(), &Probe, Prop(c.Prop));
    EXPECT_TRUE(ran) << c.Prop;
    EXPECT_EQ(*c.Slot, nullptr) << c.Prop;
  }
  // Every dialog was cancelled, so nothing was written.
  EXPECT_EQ(Probe.Writes, 0);
}

TEST_F(PropertyEditors, SetEditorTicksTheElementsHeldAndWritesTheTickedOnes) {
  Inspector.LangShift = lnGerman;
  TLXRPropertyEditor& editor = *GetLXRPropertyEditor(&Probe, &Prop("Styles"));
  struct Case {
    const char* What;
    TFontStyles Before;
    QStringList Tick;  // toggled by the user
    TModalResult Answer;
    TFontStyles After;
    int Writes;
  };
  // OK writes once even when nothing was toggled; in the second case toggling fsStrikeOut and
  // fsItalic on {fsBold} gives {fsBold, fsItalic, fsStrikeOut}.
  const Case cases[] = {
      {"empty set, OK unchanged", {}, {}, mrOk, {}, 1},
      {"ticks added",
       {fsBold},
       {"fsStrikeOut", "fsItalic"},
       mrOk,
       {fsBold, fsItalic, fsStrikeOut},
       1},
      {"ticks removed", {fsBold, fsUnderline}, {"fsBold"}, mrOk, {fsUnderline}, 1},
      {"cancelled", {fsBold}, {"fsItalic"}, mrCancel, {fsBold}, 0},
  };
  for (const Case& c : cases) {
    Probe.SetStyles(c.Before);
    Probe.Writes = 0;
    TModalRunnerScope runner([&](QDialog* form) {
      auto* list = form->findChild<QTreeWidget*>("lvEditor");
      EXPECT_EQ(list->headerItem()->text(0), GetString(lnGerman, 1230));
      EXPECT_FALSE(list->header()->sectionsClickable());
      QStringList names, ticked;
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        names << item->text(0);
        if (item->checkState(0) == Qt::Checked) ticked << item->text(0);
        // The state is recorded before the toggle, so ticked describes how the dialog opened.
        if (c.Tick.contains(item->text(0)))
          item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      }
      EXPECT_EQ(names, QStringList({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
      QStringList held;
      for (const QString& name : names)
        if (c.Before.Contains(TFontStyle(names.indexOf(name)))) held << name;
      EXPECT_EQ(ticked, held) << c.What;
      return c.Answer;
    });
    editor.Edit(Inspector.EditContext(), &Probe, Prop("Styles"));
    EXPECT_EQ(Probe.Styles(), c.After) << c.What;
    EXPECT_EQ(Probe.Writes, c.Writes) << c.What;
  }
}

TEST_F(PropertyEditors, StringsEditorWritesTheMemosLinesAndNeverItsErrorText) {
  TLXRPropertyEditor& editor = *GetLXRPropertyEditor(&Probe, &Prop("Lines"));
  struct Case {
    const char* What;
    bool Refuse;
    QString Shown;      // the memo's text when the dialog opens
    const char* Typed;  // null: left as it was
    TModalResult Answer;
    QStringList After;  // the list afterwards (when it gives its strings)
    int Writes;
  };
  // A list that refuses opens the memo on the exception's message in parentheses.
  const QString refusal = QStringLiteral("(Lines are not available)");
  // "alpha\n\nbeta\n" becomes four lines, the last one empty; a refusing list is written only when
  // the memo was edited, so OK on the untouched message writes nothing.
  const Case cases[] = {
      {"edited and confirmed",
       false,
       "one\ntwo",
       "alpha\n\nbeta\n",
       mrOk,
       {"alpha", "", "beta", ""},
       1},
      {"emptied", false, "one\ntwo", "", mrOk, {}, 1},
      {"cancelled", false, "one\ntwo", "changed", mrCancel, {"one", "two"}, 0},
      {"refusing list, OK unchanged", true, refusal, nullptr, mrOk, {}, 0},
      {"refusing list, cancelled", true, refusal, nullptr, mrCancel, {}, 0},
      {"refusing list, edited", true, refusal, "fresh", mrOk, {"fresh"}, 1},
  };
  for (const Case& c : cases) {
    Probe.Lines()->Refuse = c.Refuse;
    Probe.Lines()->Lines = {"one", "two"};
    Probe.Writes = 0;
    TModalRunnerScope runner([&](QDialog* form) {
      auto* memo = form->findChild<QPlainTextEdit*>("memoEditor");
      EXPECT_EQ(memo->toPlainText(), c.Shown) << c.What;
      EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
      EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      if (c.Typed) memo->setPlainText(c.Typed);
      return c.Answer;
    });
    editor.Edit(Inspector.EditContext(), &Probe, Prop("Lines"));
    EXPECT_EQ(Probe.Writes, c.Writes) << c.What;
    // Assigning a list puts the strings in place; a refusing list that was not written refuses
    // still.
    Probe.Lines()->Refuse = false;
    if (c.Writes > 0 || !c.Refuse) {
      EXPECT_EQ(Probe.Lines()->Lines, c.After) << c.What;
    }
  }
}

// "Fixed" has no setter: the runner answers OK, the write throws EPropertyError out of Edit, and
// frmEditor is still cleared.
TEST_F(PropertyEditors, AWriteThatFailsPassesToTheCaller) {
  TLXRStringsEditor editor;
  TModalRunnerScope runner([](QDialog*) { return mrOk; });
  EXPECT_THROW(editor.Edit(Inspector.EditContext(), &Probe, Prop("Fixed")), EPropertyError);
  EXPECT_EQ(editor.frmEditor, nullptr);
}

TEST_F(PropertyEditors, FontEditorStartsWithThePropertysFontAndSetsTheChoice) {
  Probe.Font()->SetName("Arial");
  Probe.Font()->SetSize(9);
  Probe.Font()->SetColor(clRed);
  TLXRPropertyEditor& editor = *GetLXRPropertyEditor(&Probe, &Prop("Font"));
  {
    TDialogRecorder dialogs;
    // Answers the font dialog with a cancel, so nothing is written, while the dialog must still
    // have opened on the property's font and with the inspector as parent.
    dialogs.Fonts = {std::nullopt};
    editor.Edit(Inspector.EditContext(), &Probe, Prop("Font"));
    ASSERT_EQ(dialogs.CallsOf(dkFont).size(), 1);
    EXPECT_EQ(dialogs.CallsOf(dkFont)[0].Parent, &Inspector);
    EXPECT_EQ(dialogs.CallsOf(dkFont)[0].Font.Name, "Arial");
    EXPECT_EQ(dialogs.CallsOf(dkFont)[0].Font.Size, 9);
    EXPECT_EQ(Probe.Writes, 0);
  }
  TDialogRecorder dialogs;
  // The choice sets name, size and style; the color it does not carry stays red.
  dialogs.Fonts = {TFontChoice{"Courier New", 14, {fsBold}}};
  editor.Edit(Inspector.EditContext(), &Probe, Prop("Font"));
  EXPECT_EQ(Probe.Writes, 1);
  EXPECT_EQ(Probe.Font()->Name(), "Courier New");
  EXPECT_EQ(Probe.Font()->Size(), 14);
  EXPECT_EQ(Probe.Font()->Style(), TFontStyles({fsBold}));
  EXPECT_EQ(Probe.Font()->Color(), clRed);
}

TEST_F(PropertyEditors, FileNameEditorOffersTheInspectorsFilterAndWritesTheChoice) {
  Inspector.LangShift = lnGerman;
  Probe.SetFileName("/data/old.lxr");
  Probe.Writes = 0;
  TLXRPropertyEditor& editor = *GetLXRPropertyEditor(&Probe, &Prop("fileName"));
  TDialogRecorder dialogs;
  // The first answer cancels and leaves the file name, the second picks a file; the first dialog
  // opened on the current name with the German filter.
  dialogs.FileNames = {std::nullopt, QStringLiteral("/data/new.lxr")};
  editor.Edit(Inspector.EditContext(), &Probe, Prop("fileName"));
  EXPECT_EQ(Probe.FileName(), "/data/old.lxr");
  EXPECT_EQ(Probe.Writes, 0);
  editor.Edit(Inspector.EditContext(), &Probe, Prop("fileName"));
  EXPECT_EQ(Probe.FileName(), "/data/new.lxr");
  const auto calls = dialogs.CallsOf(dkOpenFile);
  ASSERT_EQ(calls.size(), 2);
  const TDialogCall& call = calls[0];
  EXPECT_EQ(call.Parent, &Inspector);
  EXPECT_EQ(call.Filter, GetString(lnGerman, 2056));
  EXPECT_EQ(call.FileName, "/data/old.lxr");
}

TEST_F(PropertyEditors, ExpressionEditorOpensTheBuilderInTheInspectorsContext) {
  // The inspector offers what the designed report holds.
  TLXReport report(nullptr);
  // Owned by the report and installed as its data manager, which the builder must receive.
  auto* dataManager = new TLXRDataManager(&report);
  report.SetDataManager(dataManager);
  TLXRVariable* variable = report.Variables()->Add();
  variable->SetName("Total");
  variable->SetExpression("1 + 2");
  report.Parameters()->Add()->SetName("Year");
  TLXRDesigner designer;
  designer.SetReport(&report);
  TDesignerDocument document(&designer);
  Inspector.FollowDocument(document);
  Inspector.LangShift = lnFrench;
  const TPropInfo& prop = *variable->ClassType().FindProperty("Expression");
  TLXRPropertyEditor& editor = *GetLXRPropertyEditor(variable, &prop);
  // Cancel runs first, so the expression is still "1 + 2" when the OK pass opens the builder.
  for (TModalResult answer : {mrCancel, mrOk}) {
    TModalRunnerScope runner([&](QDialog* form) {
      auto* builder = dynamic_cast<TfrmExpBuilder*>(form);
      EXPECT_NE(builder, nullptr);
      if (!builder) return mrCancel;
      EXPECT_EQ(builder->LangShift, lnFrench);
      EXPECT_EQ(builder->FDataManager, dataManager);
      EXPECT_EQ(builder->memoExpression->toPlainText(), "1 + 2");
      for (const char* name : {"Total", "Year"}) {
        bool accept = false;
        TFieldType type = ftUnknown;
        Variant value;
        // Both the report's variable "Total" and its parameter "Year" have to resolve in the
        // builder.
        builder->LXRGetVariable(nullptr, name, accept, type, value);
        EXPECT_TRUE(accept) << name;
      }
      builder->memoExpression->setPlainText("Total * 2");
      return answer;
    });
    editor.Edit(Inspector.EditContext(), variable, prop);
    // Only OK writes the builder's text back into the variable's expression.
    EXPECT_EQ(variable->Expression(), answer == mrOk ? "Total * 2" : "1 + 2");
  }
}

}  // namespace
}  // namespace lxr
