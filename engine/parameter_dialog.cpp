/*
 * Builds and runs the modal dialog that asks for report parameters. The constructor lays out one
 * label and editor row, top to bottom, for each parameter MustAskParameter selects, and records
 * each editor with its parameter index in FEditors. StoreValues, called only after OK, reads every
 * editor back by its widget type. ShowParameterDialog skips the dialog when nothing needs asking.
 * DialogParameterAsker hands out one shared asker that falls back to the headless one away from
 * the application thread.
 */
#include "engine/parameter_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/strings.h"

namespace lxr {

namespace {

constexpr int kCaptionTextId = 1790;
constexpr int kOkTextId = 1103;
constexpr int kCancelTextId = 1104;

// Pixel layout: labels span x 5 to 105, editors 110 to 210, inside a 225-wide client area; buttons
// sit side by side below the last row.
constexpr int kClientWidth = 225;
constexpr int kFirstTop = 8;
constexpr int kLabelLeft = 5;
constexpr int kLabelWidth = 100;
constexpr int kLabelHeight = 13;
constexpr int kEditorLeft = 110;
constexpr int kEditorWidth = 100;
constexpr int kRowGap = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kOkLeft = 65;
constexpr int kCancelLeft = 145;
// Below the last button row.
constexpr int kBottomMargin = 45;

// The default height of each kind of editor on the forms' 11-pixel face.
int EditorHeight(TLXRParameterEditor Kind) {
  // An unknown kind falls through to the single-line height of 21.
  switch (Kind) {
    case peEdit:
    case peCombobox:
      return 21;
    case peMemo:
      return 89;
    case peCheckBox:
      return 17;
    case peListBox:
      return 97;
  }
  return 21;
}

// The prompt item a value stands for: a small or 32-bit integer is the item's index, any other
// value the item's text; no value means the first item. -1 when there is no such item.
int PromptIndexOf(const TLXRParameter& P) {
  const Variant& value = P.Value();
  const TStrings& items = *P.ParamPromptValues();
  int index;
  if (value.IsNull() || value.IsEmpty())
    index = 0;
  else if (value.VarType() == varSmallint || value.VarType() == varInteger)
    index = value.AsInteger();
  else
    index = items.IndexOf(value.AsString());
  // Examples with items A, B, C: the integer 2 gives 2, the integer 5 gives -1, the text "B" gives
  // 1, and an empty value gives 0.
  return index >= 0 && index < items.Count() ? index : -1;
}

QWidget* CreateEditor(QWidget* parent, const TLXRParameter& P, const char* name, int top) {
  const int height = EditorHeight(P.ParameterEditor());
  const Variant& value = P.Value();
  switch (P.ParameterEditor()) {
    case peEdit: {
      auto* edit = CreateControl<QLineEdit>(parent, name, kEditorLeft, top, kEditorWidth, height);
      edit->setText(VarToStr(value));
      return edit;
    }
    case peMemo: {
      auto* memo =
          CreateControl<QPlainTextEdit>(parent, name, kEditorLeft, top, kEditorWidth, height);
      memo->setPlainText(VarToStr(value));
      return memo;
    }
    case peCheckBox: {
      auto* check = CreateControl<QCheckBox>(parent, name, kEditorLeft, top, kEditorWidth, height);
      // A null value shows unchecked.
      check->setChecked(!value.IsNull() && value.AsBoolean());
      return check;
    }
    case peCombobox: {
      auto* combo = CreateControl<QComboBox>(parent, name, kEditorLeft, top, kEditorWidth, height);
      const TStrings& items = *P.ParamPromptValues();
      for (int i = 0; i < items.Count(); ++i) combo->addItem(items[i]);
      // A combo box picks its first item by itself; the value decides instead.
      combo->setCurrentIndex(PromptIndexOf(P));
      return combo;
    }
    case peListBox: {
      auto* list = CreateControl<QListWidget>(parent, name, kEditorLeft, top, kEditorWidth, height);
      const TStrings& items = *P.ParamPromptValues();
      for (int i = 0; i < items.Count(); ++i) list->addItem(items[i]);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      if (const int index = PromptIndexOf(P); index >= 0) list->setCurrentRow(index);
      return list;
    }
  }
  return nullptr;
}

}  // namespace

TfrmLXRParameters::TfrmLXRParameters(TLXRParameters& Params, int Shift, QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FParams(Params) {
  setObjectName(QStringLiteral("frmLXRParameters"));
  LangShift = Shift;

  int y = kFirstTop;
  for (int i = 0; i < Params.Count(); ++i) {
    const TLXRParameter& p = *Params.GetParameter(i);
    // Skipped parameters get no row, but i still names and tags the widgets, so each editor maps
    // back to its parameter's position in the collection.
    if (!MustAskParameter(p)) continue;
    const QByteArray labelName = "lblParameter" + QByteArray::number(i);
    const QByteArray editorName = "edtParameter" + QByteArray::number(i);
    // The label sits 4 pixels lower than its editor so its text lines up with the editor's text.
    auto* label = CreateControl<QLabel>(this, labelName.constData(), kLabelLeft, y + 4, kLabelWidth,
                                        kLabelHeight);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setText(p.DisplayLabel());
    label->setProperty("Tag", i);
    QWidget* editor = CreateEditor(this, p, editorName.constData(), y);
    editor->setProperty("Tag", i);
    // The label's mnemonic moves focus to its editor.
    label->setBuddy(editor);
    FEditors.push_back({i, editor});
    // Each row is as tall as its editor plus the gap: 31 for an edit, 99 for a memo.
    y += editor->height() + kRowGap;
  }

  // Worked example: with one edit row, y ends at 8+31=39, the buttons span y 49 to 74, and the
  // client is 84 high.
  btnOk =
      CreateControl<QPushButton>(this, "btnOk", kOkLeft, y + kRowGap, kButtonWidth, kButtonHeight);
  btnOk->setDefault(true);
  SetModalResult(btnOk, mrOk);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", kCancelLeft, y + kRowGap, kButtonWidth,
                                         kButtonHeight);
  SetModalResult(btnCancel, mrCancel);
  SetClientSize(kClientWidth, y + kBottomMargin);

  // Texts are set only after both buttons exist, since FillStringsFromRes writes to them.
  FillStringsFromRes();
  CenterOnScreen();
}

void TfrmLXRParameters::FillStringsFromRes() {
  setWindowTitle(GetString(LangShift, kCaptionTextId));
  btnOk->setText(GetString(LangShift, kOkTextId));
  btnCancel->setText(GetString(LangShift, kCancelTextId));
}

void TfrmLXRParameters::StoreValues() {
  for (const TEditor& e : FEditors) {
    // The program may have changed the collection while the dialog was open.
    if (e.Index >= FParams.Count()) continue;
    TLXRParameter& p = *FParams.GetParameter(e.Index);
    if (auto* edit = qobject_cast<QLineEdit*>(e.Widget)) {
      // Edit and memo texts are stored as strings whatever type the value had before.
      p.SetValue(edit->text());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e.Widget)) {
      p.SetValue(memo->toPlainText());
    } else if (auto* check = qobject_cast<QCheckBox*>(e.Widget)) {
      p.SetValue(check->isChecked());
    } else if (auto* combo = qobject_cast<QComboBox*>(e.Widget)) {
      // No current item means no choice, so the old value stays.
      if (combo->currentIndex() >= 0) p.SetValue(combo->currentText());
    } else if (auto* list = qobject_cast<QListWidget*>(e.Widget)) {
      // The current row alone is not a choice: focus moves it to the first row unselected.
      const QList<QListWidgetItem*> chosen = list->selectedItems();
      if (!chosen.isEmpty()) p.SetValue(chosen.first()->text());
    }
  }
}

bool ShowParameterDialog(TLXRParameters& Params, int LangShift) {
  bool any = false;
  // The loop stops at the first parameter that needs asking.
  for (int i = 0; i < Params.Count() && !any; ++i) any = MustAskParameter(*Params.GetParameter(i));
  if (!any) return true;
  auto form = std::make_unique<TfrmLXRParameters>(Params, LangShift);
  // Any result other than OK, such as closing the window, cancels and keeps every value as it was.
  if (ShowModal(form.get()) != mrOk) return false;
  // Values are read while the form still exists; the unique_ptr destroys it on return.
  form->StoreValues();
  return true;
}

namespace {

class TDialogParameterAsker : public TParameterAsker {
 public:
  bool Ask(TLXRParameters& params, int langShift) override {
    if (!OnApplicationThread()) {
      // No window can be shown here: the headless asker says which parameter lacks a value.
      THeadlessParameterAsker none;
      return none.Ask(params, langShift);
    }
    return ShowParameterDialog(params, langShift);
  }
};

}  // namespace

TParameterAsker& DialogParameterAsker() {
  // A function-local static, built on the first call and shared by every later call.
  static TDialogParameterAsker asker;
  return asker;
}

}  // namespace lxr
