#pragma once
// A right-aligned edit for numbers: it takes only the characters a number may hold, reads and
// writes its text as a number, moves on with Enter, and keeps the focus while its value lies
// outside its range.
#include <QLineEdit>
#include <functional>

#include "designer/widgets/control_support.h"
#include "platform/core/export_macro.h"

namespace lxr {

// A typed character on its way into the edit; setting it to QChar() drops it.
using TKeyPressEvent = std::function<void(QWidget* Sender, QChar& Key)>;

class LXR_EXPORT TLXNumberEdit : public QLineEdit {
 public:
  explicit TLXNumberEdit(QWidget* parent = nullptr);

  bool IntegerOnly() const { return FIntegerOnly; }
  void SetIntegerOnly(bool Value) { FIntegerOnly = Value; }
  // The text as a number: 0 when empty or not a number (an integer with IntegerOnly, else a
  // number in the locale's format).
  double Value() const;
  // Writes Value in the shortest form, unless the text already reads as Value.
  void SetValue(double Value);
  // The text as an integer; 0 when it is not one.
  int GetIntValue() const;
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }

  // Raises ERangeError "Value %n out of range %n..%n" when the value lies outside the range.
  void CheckRange() const;

  TControlNotifyEvent OnChange;
  TKeyPressEvent OnKeyPress;

 protected:
  // Filters one typed character; answers what is left of it (QChar() when refused).
  virtual QChar KeyPress(QChar Key);
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool FIntegerOnly = false;
  double FMinValue = -999999999;
  double FMaxValue = 999999999;
  bool FAutoSelect = true;
  // Set while the range error is shown, so that the message box taking the focus is no
  // second exit.
  bool FReportingRange = false;
};

}  // namespace lxr
