#pragma once

// The base of every form of the package: a dialog that knows its interface language and fills
// its captions from the string table.

#include <QDialog>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/ui/captions.h"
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

// --- The modal seam -----------------------------------------------------------------------
//
// Every form the program shows modally goes through RunModal. The runner installed decides how:
// the program's own runs the form's loop; a program without a user (the command line) installs
// one that answers without showing; a test installs one that fills the form's editors and
// answers its modal result, so no event loop runs.

// Receives the form unshown and answers how it was closed.
using TModalRunner = std::function<TModalResult(QDialog* Form)>;

// Shows Form modally through the installed runner and answers how it was closed. The program's
// runner answers the modal result of the button pressed, or mrCancel when the form was closed
// otherwise (Escape, the close box); without an application object it shows nothing and answers
// mrNone.
LXR_EXPORT TModalResult RunModal(QDialog* Form);

// Installs Runner (an empty one puts back the program's own) and answers the one it replaces.
LXR_EXPORT TModalRunner SetModalRunner(TModalRunner Runner);

// While it lives, Runner runs every modal form; then the runner before it is back.
class LXR_EXPORT TModalRunnerScope {
 public:
  explicit TModalRunnerScope(TModalRunner Runner);
  ~TModalRunnerScope();
  TModalRunnerScope(const TModalRunnerScope&) = delete;
  TModalRunnerScope& operator=(const TModalRunnerScope&) = delete;

 private:
  TModalRunner FPrevious;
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
