#include "designer/widgets/number_edit.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace lxr {

TLXNumberEdit::TLXNumberEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setText(QStringLiteral("0"));
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

double TLXNumberEdit::Value() const {
  QString t = text();
  if (t.isEmpty()) return 0;
  if (FIntegerOnly) {
    int value = 0;
    return TryStrToInt(t, value) ? value : 0;
  }
  double value = 0;
  return TryStrToFloat(t, value) ? value : 0;
}

void TLXNumberEdit::SetValue(double Value) {
  // Rewriting the same value would move the caret and drop the selection.
  if (!text().isEmpty() && this->Value() == Value) return;
  setText(FloatToStr(Value));
}

int TLXNumberEdit::GetIntValue() const {
  int value = 0;
  return TryStrToInt(text(), value) ? value : 0;
}

void TLXNumberEdit::CheckRange() const {
  double value = Value();
  // Written so that a value that does not compare (not a number) is out of range too.
  if (!(value >= FMinValue) || value > FMaxValue)
    throw ERangeError(
        Format(QStringLiteral("Value %n out of range %n..%n"), {value, FMinValue, FMaxValue}));
}

QChar TLXNumberEdit::KeyPress(QChar Key) {
  const QChar decimal = FormatSettings().DecimalSeparator;
  bool accepted;
  if (FIntegerOnly) {
    accepted = Key.isDigit() && Key.unicode() < 128;
    accepted |= Key == u'+' || Key == u'-';
  } else {
    if (Key == u',' || Key == u'.') Key = decimal;
    // The separator the typed key replaces does not count.
    QString remaining = text();
    if (hasSelectedText()) remaining.remove(selectionStart(), selectedText().size());
    accepted = (Key.isDigit() && Key.unicode() < 128) || Key == u'+' || Key == u'-' ||
               Key == u'E' || Key == u'e' || (Key == decimal && !remaining.contains(decimal));
  }
  if (!accepted) {
    QApplication::beep();
    return QChar();
  }
  return Key;
}

void TLXNumberEdit::keyPressEvent(QKeyEvent* event) {
  // Enter moves on to the next control instead of ending a line.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (event->modifiers() & ~Qt::KeypadModifier) return QLineEdit::keyPressEvent(event);
    focusNextChild();
    event->accept();
    return;
  }
  QString typed = event->text();
  // Editing keys, shortcuts and control characters (Escape for the dialog) are not typing.
  bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (shortcut || typed.size() != 1 || typed[0].unicode() < 32 || typed[0] == QChar(127))
    return QLineEdit::keyPressEvent(event);
  QChar key = KeyPress(typed[0]);
  if (!key.isNull() && OnKeyPress) OnKeyPress(this, key);
  event->accept();
  if (key.isNull()) return;
  if (key == typed[0]) return QLineEdit::keyPressEvent(event);
  QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(key),
                     event->isAutoRepeat(), ushort(event->count()));
  QLineEdit::keyPressEvent(&replaced);
}

void TLXNumberEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (FAutoSelect) selectAll();
}

void TLXNumberEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only a move to another control of the form is an exit; switching windows or opening a
  // menu is not.
  Qt::FocusReason reason = event->reason();
  if (FReportingRange || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
    return;
  try {
    CheckRange();
  } catch (const ERangeError& error) {
    FReportingRange = true;
    setFocus(Qt::OtherFocusReason);
    ShowMessageBox(this, error.Message(), QString(), mbiError);
    FReportingRange = false;
  }
}

}  // namespace lxr
