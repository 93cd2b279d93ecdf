/*
 * Sets the captions a form lists: for each entry, FillCaptions finds the control by object name,
 * reads its text through the lookup it was handed, and passes it to the setter for the chosen
 * part. Each setter tries the Qt control types it knows, in a fixed order, and answers false when
 * none matches. FillCaptions turns any such false, or a missing control, into an EInvalidOperation
 * through Refuse, so the first bad entry stops the loop and later entries stay unset.
 */
#include "platform/ui/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

// The message names the form, the control and the text id. For example, a form "fmMain" and a
// caption {"btnOk", 12} give "Form fmMain: caption of control btnOk (text 12): no such item".
[[noreturn]] void Refuse(const QWidget* Form, const TCaption& Caption, const char* Problem) {
  throw EInvalidOperation(QStringLiteral("Form %1: caption of control %2 (text %3): %4")
                              .arg(Form->objectName(), QLatin1String(Caption.ObjectName))
                              .arg(Caption.TextId)
                              .arg(QLatin1String(Problem)));
}

// The form test comes before the type tests, so the form's own entry always sets the window title,
// whatever widget class the form is.
bool SetText(QObject* Control, QWidget* Form, const QString& Text) {
  if (Control == Form) {
    Form->setWindowTitle(Text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(Control)) {
    button->setText(Text);
  } else if (auto* label = qobject_cast<QLabel*>(Control)) {
    label->setText(Text);
  } else if (auto* group = qobject_cast<QGroupBox*>(Control)) {
    group->setTitle(Text);
  } else if (auto* action = qobject_cast<QAction*>(Control)) {
    action->setText(Text);
  } else {
    return false;
  }
  return true;
}

bool SetToolTip(QObject* Control, const QString& Text) {
  // Every widget has a tool tip. QAction is not a QWidget, so it needs its own branch, and only
  // other QObjects are refused.
  if (auto* widget = qobject_cast<QWidget*>(Control)) {
    widget->setToolTip(Text);
  } else if (auto* action = qobject_cast<QAction*>(Control)) {
    action->setToolTip(Text);
  } else {
    return false;
  }
  return true;
}

// Answers false when Control has no items or no item Item.
bool SetItem(QObject* Control, int Item, const QString& Text) {
  // A negative index is refused before the count checks, which test only the upper bound.
  if (Item < 0) return false;
  if (auto* combo = qobject_cast<QComboBox*>(Control)) {
    if (Item >= combo->count()) return false;
    combo->setItemText(Item, Text);
  } else if (auto* list = qobject_cast<QListWidget*>(Control)) {
    if (Item >= list->count()) return false;
    list->item(Item)->setText(Text);
  } else if (auto* tabs = qobject_cast<QTabBar*>(Control)) {
    if (Item >= tabs->count()) return false;
    tabs->setTabText(Item, Text);
  } else if (auto* pages = qobject_cast<QTabWidget*>(Control)) {
    if (Item >= pages->count()) return false;
    pages->setTabText(Item, Text);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void FillCaptions(QWidget* Form, int LangShift, std::initializer_list<TCaption> Captions,
                  TTextLookup Text) {
  for (const TCaption& caption : Captions) {
    const QString name = QLatin1String(caption.ObjectName);
    // findChild searches all descendants, actions among them, and returns the first object with
    // the name. With a duplicate name, only that first one gets the caption.
    QObject* control = name == Form->objectName() ? Form : Form->findChild<QObject*>(name);
    if (!control) Refuse(Form, caption, "no control has this name");
    // The text is looked up before the part is checked, so a refused entry has still called the
    // lookup.
    const QString text = Text(LangShift, caption.TextId);
    switch (caption.Part) {
      case cpText:
        if (!SetText(control, Form, text)) Refuse(Form, caption, "the control has no caption");
        break;
      case cpToolTip:
        if (!SetToolTip(control, text)) Refuse(Form, caption, "the control has no tool tip");
        break;
      case cpItem:
        if (!SetItem(control, caption.Item, text)) Refuse(Form, caption, "no such item");
        break;
    }
  }
}

}  // namespace lxr
