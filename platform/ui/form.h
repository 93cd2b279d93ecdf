#pragma once

// The base of every form of the package: a dialog that knows its interface language and fills
// its captions from the string table.

#include <QDialog>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/ui/dialogs.h"

class QAbstractButton;

namespace lxr {

class LXR_EXPORT TLXForm : public QDialog {
 public:
  explicit TLXForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

  // The language shift of the captions (0 English, see engine/texts.h).
  int LangShift = 0;
  // Stores the shift and refills the captions.
  void SetLangShift(int Shift);

  // Sets the captions from the string table in LangShift's language. Forms override it; the
  // base has no captions of its own.
  virtual void FillStringsFromRes() {}

  // The form's client size in screen pixels, fixed: forms are laid out by coordinates.
  void SetClientSize(int Width, int Height);
  // Moves the form to the centre of its screen's available area.
  void CenterOnScreen();
};

// Makes a click on Button end the form's modal loop with Result.
LXR_EXPORT void SetModalResult(QAbstractButton* Button, TModalResult Result);

// Shows Form modally and answers how it was closed: the modal result of the button pressed, or
// mrCancel when it was closed otherwise (Escape, the close box). Without an application object
// nothing is shown and the answer is mrNone.
LXR_EXPORT TModalResult ShowModal(QDialog* Form);

// A test handler receives the form unshown, may fill its editors and answers the modal result.
using TShowModalHandler = std::function<TModalResult(QDialog* Form)>;

// Replaces the modal loop with Handler (an empty handler restores it); answers the handler that
// was installed before.
LXR_EXPORT TShowModalHandler SetShowModalHandlerForTesting(TShowModalHandler Handler);

// For tests: while it lives, every form shown modally goes to Handler instead.
class LXR_EXPORT TShowModalScope {
 public:
  explicit TShowModalScope(TShowModalHandler Handler);
  ~TShowModalScope();
  TShowModalScope(const TShowModalScope&) = delete;
  TShowModalScope& operator=(const TShowModalScope&) = delete;

 private:
  TShowModalHandler FPrevious;
};

// Creates a child control of the given class, names it for tests and places it at (x, y, w, h).
template <class T>
T* CreateControl(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* control = new T(parent);
  control->setObjectName(QLatin1String(name));
  control->setGeometry(x, y, w, h);
  return control;
}

}  // namespace lxr
