/*
 * Keeps a process-wide registry of property editors, together with the built-in editors for
 * enumerations, sets, fonts, file names, string lists and expressions. Registering creates an
 * editor from its class, stamps it with the declared type class and property name, and replaces
 * any earlier entry with the same class, type and name. GetLXRPropertyEditor searches newest
 * first, trying editors bound to a type or name before editors bound to a type kind. The dialog
 * editors run a modal TPropertyEditorForm, point frmEditor at it while it is open, and write back
 * only when OK is pressed.
 */
#include "designer/inspector/property_editors.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "designer/dialogs/expression_builder.h"
#include "designer/inspector/property_access.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"
#include "platform/core/strings.h"
#include "platform/graphics/font.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace lxr {

namespace {

// The property's value as the inspector shows it, as text.
QString DisplayText(const TObject* Instance, const TPropInfo& Prop) {
  // Reads with AsText, so sets show their bracketed element names and enumerations show their
  // value names.
  return VarToStr(GetPropertyDisplayValue(Instance, Prop.Name, true));
}

// Sets an object property to Value through its setter, which copies it.
void WriteObject(TObject& Instance, const TPropInfo& Prop, TObject* Value) {
  // A property without an object setter raises EPropertyError, with the class name as the place.
  if (!Prop.SetObj)
    throw EPropertyError(
        QStringLiteral("Property %1 of %2 is read-only").arg(Prop.Name, Instance.ClassName()),
        TErrorPlace{.Object = Instance.ClassName(), .Field = Prop.Name});
  // Every caller passes a local object that is destroyed when its Edit returns.
  Prop.SetObj(Instance, Value);
}

// Keeps an editor's frmEditor pointing at the dialog while it is open.
class TEditorFormSlot {
 public:
  // Setting the slot in the constructor and clearing it in the destructor ties frmEditor to the
  // scope of the local dialog, so it is null again even when RunModal throws.
  TEditorFormSlot(TLXForm*& Slot, TLXForm* Form) : FSlot(Slot) { FSlot = Form; }
  ~TEditorFormSlot() { FSlot = nullptr; }
  // Copying is forbidden so that exactly one object clears the slot.
  TEditorFormSlot(const TEditorFormSlot&) = delete;
  TEditorFormSlot& operator=(const TEditorFormSlot&) = delete;

 private:
  TLXForm*& FSlot;
};

// The dialog the set and string-list editors build for one edit: OK, Cancel and one editing
// control, which together follow the form's size.
class TPropertyEditorForm : public TLXForm {
 public:
  static constexpr int kButtonWidth = 75;
  static constexpr int kButtonHeight = 25;

  // A parentless tool window. OK is the default button, and each button sets the modal result that
  // RunModal returns.
  TPropertyEditorForm(int Shift, const QString& Caption) : TLXForm(nullptr, Qt::Tool) {
    LangShift = Shift;
    setWindowTitle(Caption);
    FOk = CreateControl<QPushButton>(this, "btnOK", 0, 0, kButtonWidth, kButtonHeight);
    FOk->setText(GetString(LangShift, 1103));
    FOk->setDefault(true);
    SetModalResult(FOk, mrOk);
    FCancel = CreateControl<QPushButton>(this, "btnCancel", 0, 0, kButtonWidth, kButtonHeight);
    FCancel->setText(GetString(LangShift, 1104));
    SetModalResult(FCancel, mrCancel);
  }

  // Places the editing control (created third) and sizes the form.
  void SetEditor(QWidget* Editor, int ClientWidth, int ClientHeight) {
    // LayOut is also called directly, since a form that is not yet shown may not get its resize
    // event at once.
    FEditor = Editor;
    resize(ClientWidth, ClientHeight);
    LayOut();
    CenterOnScreen();
  }

 protected:
  void resizeEvent(QResizeEvent* Event) override {
    TLXForm::resizeEvent(Event);
    LayOut();
  }

 private:
  // With a 200 by 250 form the buttons sit at y 220, OK at x 40 and Cancel at x 120, and the
  // editor fills 190 by 205 from 5,5.
  void LayOut() {
    const int cw = width(), ch = height();
    const int top = ch - kButtonHeight - 5;
    FOk->move(cw - 2 * kButtonWidth - 10, top);
    FCancel->move(cw - kButtonWidth - 5, top);
    if (FEditor) FEditor->setGeometry(5, 5, cw - 10, ch - kButtonHeight - 20);
  }

  QPushButton* FOk = nullptr;
  QPushButton* FCancel = nullptr;
  QWidget* FEditor = nullptr;
};

// A function-local static, built on first use. It owns every registered editor, and the pointers
// that lookup hands out point into it.
std::vector<std::unique_ptr<TLXRPropertyEditor>>& Registry() {
  static std::vector<std::unique_ptr<TLXRPropertyEditor>> editors;
  return editors;
}

// Comparison ignores case, so a property named FileName matches an editor registered for
// "FILENAME".
bool SameName(const QString& A, const QString& B) {
  return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

// The new editor of a registration; null for an editor class without a name.
std::unique_ptr<TLXRPropertyEditor> NewEditor(const TClass* TypeClass, const QString& PropertyName,
                                              const TLXRPropertyEditorClass& EditorClass) {
  // An editor class without a name is not registered at all; UnRegisterLXRPropertyEditor likewise
  // ignores such classes.
  if (EditorClass.ClassName().isEmpty()) return nullptr;
  std::unique_ptr<TLXRPropertyEditor> editor = EditorClass.Create();
  // A class that creates no editor raises EInvalidOperation, and nothing is registered.
  if (!editor)
    throw EInvalidOperation(
        QStringLiteral("Property editor %1 cannot be created").arg(EditorClass.ClassName()));
  editor->PropertyName = PropertyName;
  editor->ObjectClass = TypeClass;
  return editor;
}

void Append(const TClass* TypeClass, const QString& PropertyName,
            const TLXRPropertyEditorClass& EditorClass,
            std::unique_ptr<TLXRPropertyEditor> Editor) {
  // Removing first means re-registering the same class for the same type and name replaces the
  // entry and moves it to the end, where the newest-first lookup finds it first.
  UnRegisterLXRPropertyEditor(TypeClass, PropertyName, EditorClass);
  Registry().push_back(std::move(Editor));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The base

TLXRPropertyEditorType TLXRPropertyEditor::GetEditorType() const {
  const TLXRPropertyAttributes a = GetAttributes();
  // Checks go in order: an editor with both rpaDialog and rpaValueList gets the "..." button
  // rather than a list.
  if (a.Contains(rpaDialog)) return petEditButton;
  if (a.Contains(rpaValueList)) return petCombobox;
  return petEditbox;
}

void TLXRPropertyEditor::GetValues(TStrings& Values, const TPropInfo&) const {
  Values.Clear();
  // Sorting is switched on only when Values is a TStringList; other TStrings stay in insertion
  // order.
  if (!GetAttributes().Contains(rpaSortList)) return;
  if (auto* sortable = ObjectAs<TStringList>(&Values)) sortable->SetSorted(true);
}

// The base opens no dialog, reads no value and writes nothing; subclasses override what they need.
void TLXRPropertyEditor::Edit(const TLXRPropertyEditContext&, TObject*, const TPropInfo&) {}

QString TLXRPropertyEditor::GetStrValue(const TObject* Instance, const TPropInfo& Prop) const {
  // An editor registered without a property name shows an empty text through this base method.
  return PropertyName.isEmpty() ? QString() : DisplayText(Instance, Prop);
}

Variant TLXRPropertyEditor::GetValue(const TObject*, const TPropInfo&) const {
  return {};
}

void TLXRPropertyEditor::SetValue(TObject*, const TPropInfo&, const Variant&) {}

// ---------------------------------------------------------------------------------------------
// The built-in editors

void TLXREnumEditor::GetValues(TStrings& Values, const TPropInfo& Prop) const {
  // The base call empties the list and switches on sorting when asked.
  TLXRPropertyEditor::GetValues(Values, Prop);
  if (!Prop.EnumType) return;
  // Names are added in ordinal order, so in an unsorted list each index equals the ordinal.
  for (int i = 0; i < Prop.EnumType->Count(); ++i) Values.Add(Prop.EnumType->ValueName(i));
}

void TLXRSetEditor::Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                         const TPropInfo& Prop) {
  if (!Instance || Prop.Kind != tkSet || !Prop.EnumType) return;
  const TEnumType& type = *Prop.EnumType;
  const uint32_t bits = uint32_t(Prop.GetOrd(*Instance));

  const int shift = Context.LangShift;
  TPropertyEditorForm form(shift, Prop.Name);
  TEditorFormSlot open(frmEditor, &form);
  auto* list = new QTreeWidget(&form);
  list->setObjectName(QStringLiteral("lvEditor"));
  list->setColumnCount(1);
  list->setHeaderLabels({GetString(shift, 1230)});
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setMouseTracking(true);
  list->header()->setSectionsClickable(false);
  list->header()->setStretchLastSection(false);
  list->header()->resizeSection(0, list->header()->sectionSizeHint(0));
  // At most 32 elements are listed because the value is held in 32 bits. Element i is ticked when
  // bit i is set, so bits 5 tick elements 0 and 2.
  for (int i = 0; i < type.Count() && i < 32; ++i) {
    auto* item = new QTreeWidgetItem(list, {type.ValueName(i)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, bits & (uint32_t(1) << i) ? Qt::Checked : Qt::Unchecked);
  }
  form.SetEditor(list, 200, 250);
  // Cancel leaves the property untouched.
  if (RunModal(&form) != mrOk) return;

  QStringList ticked;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked << list->topLevelItem(i)->text(0);
  // The ticked names are turned back into bits and written as a decimal number: elements 0 and 2
  // give "5", which SetPropertyFromText checks against the set's mask.
  const uint32_t chosen = StringToSet(type, ticked.join(QLatin1Char(',')));
  SetPropertyFromText(Instance, Prop.Name, QString::number(chosen));
}

void TLXRFontEditor::Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                          const TPropInfo& Prop) {
  if (!Instance || Prop.Kind != tkClass) return;
  // A copy is edited: the current font is assigned into a local TFont, which is written through
  // the setter only when the choice is confirmed.
  TFont font;
  if (const auto* current = ObjectAs<TFont>(Prop.GetObj(*Instance))) font.Assign(current);
  if (Dialogs().ChooseFont(Context.Parent, &font)) WriteObject(*Instance, Prop, &font);
}

void TLXRFileNameEditor::Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                              const TPropInfo& Prop) {
  if (!Instance) return;
  TFileDialogCall call;
  call.Parent = Context.Parent;
  call.Filter = GetString(Context.LangShift, 2056);
  call.FileName = DisplayText(Instance, Prop);
  // The dialog starts at the current value, and the chosen name is written as text only when the
  // dialog is confirmed.
  QString chosen = call.FileName;
  if (Dialogs().OpenFileName(call, &chosen)) SetPropertyFromText(Instance, Prop.Name, chosen);
}

void TLXRStringsEditor::Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                             const TPropInfo& Prop) {
  if (!Instance || Prop.Kind != tkClass) return;
  const auto* strings = ObjectAs<TStrings>(Prop.GetObj(*Instance));
  QString text;
  bool unreadable = false;
  // A list that cannot be read still opens the dialog, showing its error message in parentheses
  // and marked as unreadable.
  try {
    if (strings) text = strings->ToStringList().join(QLatin1Char('\n'));
  } catch (const EInvalidOperation& e) {
    text = QStringLiteral("(%1)").arg(e.Message());
    unreadable = true;
  }

  TPropertyEditorForm form(Context.LangShift, Prop.Name);
  TEditorFormSlot open(frmEditor, &form);
  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName(QStringLiteral("memoEditor"));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setPlainText(text);
  form.SetEditor(memo, 300, 250);
  if (RunModal(&form) != mrOk) return;

  const QString edited = memo->toPlainText();
  // The error text stands in for a list we could not read; it is no value of the property.
  if (unreadable && edited == text) return;
  TStringList lines;
  // An empty memo writes an empty list; otherwise each line becomes one entry, so "a\nb" gives
  // two.
  if (!edited.isEmpty()) lines.AddStrings(edited.split(QLatin1Char('\n')));
  WriteObject(*Instance, Prop, &lines);
}

void TLXRExpressionEditor::Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                                const TPropInfo& Prop) {
  if (!Instance) return;
  QString expression = DisplayText(Instance, Prop);
  // The expression is written back as text only when the builder returns true.
  if (ExpressionBuilder(expression, Context.LangShift, Context.DataManager, Context.Variables,
                        Context.Parameters))
    SetPropertyFromText(Instance, Prop.Name, expression);
}

// ---------------------------------------------------------------------------------------------
// The registry

const std::vector<std::unique_ptr<TLXRPropertyEditor>>& LXRPropertyEditors() {
  return Registry();
}

void RegisterLXRPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                               const TLXRPropertyEditorClass& EditorClass) {
  std::unique_ptr<TLXRPropertyEditor> editor = NewEditor(TypeClass, PropertyName, EditorClass);
  // A class without a name gives no editor and is silently skipped.
  if (editor) Append(TypeClass, PropertyName, EditorClass, std::move(editor));
}

void RegisterLXRKindPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                                   const TLXRPropertyEditorClass& EditorClass, TTypeKind Kind) {
  std::unique_ptr<TLXRPropertyEditor> editor = NewEditor(TypeClass, PropertyName, EditorClass);
  if (!editor) return;
  // A kind registration needs a TLXRKindPropertyEditor subclass; otherwise the created editor is
  // dropped and EInvalidOperation is raised.
  auto* kindEditor = dynamic_cast<TLXRKindPropertyEditor*>(editor.get());
  if (!kindEditor)
    throw EInvalidOperation(
        QStringLiteral("Property editor %1 is no kind editor").arg(EditorClass.ClassName()));
  kindEditor->TypeKind = Kind;
  Append(TypeClass, PropertyName, EditorClass, std::move(editor));
}

void UnRegisterLXRPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                                 const TLXRPropertyEditorClass& EditorClass) {
  if (EditorClass.ClassName().isEmpty()) return;
  auto& editors = Registry();
  // Walks backwards so that erasing keeps the indices not yet visited valid; every matching entry
  // is removed.
  for (auto i = editors.size(); i-- > 0;) {
    const TLXRPropertyEditor& e = *editors[i];
    // Matching uses the editor class name, the exact type class pointer and a case-sensitive
    // property name, while lookup ignores case in names.
    if (e.EditorClass().ClassName() == EditorClass.ClassName() && e.ObjectClass == TypeClass &&
        e.PropertyName == PropertyName)
      editors.erase(editors.begin() + std::ptrdiff_t(i));
  }
}

TLXRPropertyEditor* GetLXRPropertyEditor(const TObject* Instance, const TPropInfo* Prop) {
  // A property without a name never gets an editor.
  if (!Instance || !Prop || Prop->Name.isEmpty()) return nullptr;
  const auto& editors = Registry();
  auto nameFits = [Prop](const TLXRPropertyEditor& e) {
    return e.PropertyName.isEmpty() || SameName(e.PropertyName, Prop->Name);
  };
  // First pass, newest first: editors bound to a type class or a property name. An editor with
  // neither matches every property.
  for (auto i = editors.rbegin(); i != editors.rend(); ++i) {
    TLXRPropertyEditor& e = **i;
    if (dynamic_cast<TLXRKindPropertyEditor*>(&e)) continue;
    // The declared type's name, not its ancestry: a subclass of TStrings is no TStrings here.
    const bool typeFits = !e.ObjectClass || SameName(e.ObjectClass->ClassName(), Prop->TypeName);
    if (typeFits && nameFits(e)) return &e;
  }
  // Second pass: kind editors, matched by type kind. So a type or name editor always wins, and an
  // enumeration property named Expression gets the expression editor.
  for (auto i = editors.rbegin(); i != editors.rend(); ++i) {
    auto* e = dynamic_cast<TLXRKindPropertyEditor*>(i->get());
    if (e && e->TypeKind == Prop->Kind && nameFits(*e)) return e;
  }
  return nullptr;
}

// When two editors match, the one registered later wins: a TStrings property named FileName gets
// the strings editor, which is registered after the file-name editor.
void RegisterBuiltInPropertyEditors() {
  RegisterLXRKindPropertyEditor(nullptr, QString(), TLXREnumEditor::StaticClass(), tkEnumeration);
  RegisterLXRKindPropertyEditor(nullptr, QString(), TLXRSetEditor::StaticClass(), tkSet);
  RegisterLXRPropertyEditor(&TFont::StaticClass(), QString(), TLXRFontEditor::StaticClass());
  RegisterLXRPropertyEditor(nullptr, QStringLiteral("FILENAME"), TLXRFileNameEditor::StaticClass());
  RegisterLXRPropertyEditor(&TStrings::StaticClass(), QString(), TLXRStringsEditor::StaticClass());
  RegisterLXRPropertyEditor(nullptr, QStringLiteral("EXPRESSION"),
                            TLXRExpressionEditor::StaticClass());
}

void UnRegisterBuiltInPropertyEditors() {
  // Each call uses the same type, name and class as its registration, since unregistering matches
  // all three exactly.
  UnRegisterLXRPropertyEditor(nullptr, QString(), TLXREnumEditor::StaticClass());
  UnRegisterLXRPropertyEditor(nullptr, QString(), TLXRSetEditor::StaticClass());
  UnRegisterLXRPropertyEditor(&TFont::StaticClass(), QString(), TLXRFontEditor::StaticClass());
  UnRegisterLXRPropertyEditor(nullptr, QStringLiteral("FILENAME"),
                              TLXRFileNameEditor::StaticClass());
  UnRegisterLXRPropertyEditor(&TStrings::StaticClass(), QString(),
                              TLXRStringsEditor::StaticClass());
  UnRegisterLXRPropertyEditor(nullptr, QStringLiteral("EXPRESSION"),
                              TLXRExpressionEditor::StaticClass());
}

}  // namespace lxr
