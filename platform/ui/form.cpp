/*
 * Sets up the base form (a fixed 11-pixel face, a fixed size, centring) and the modal seam.
 * RunModal hands each form to the runner kept in one function-local static, or runs the form's own
 * loop when that runner is empty. SetModalRunner swaps the runner, and TModalRunnerScope puts the
 * previous one back on destruction, so nested scopes must end in the reverse order of their
 * creation.
 */
#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>

#include "platform/graphics/font_metrics.h"

namespace lxr {

TLXForm::TLXForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  // The forms are laid out for an 11-pixel sans-serif face.
  QFont face(SubstituteFontFamily(QStringLiteral("MS Sans Serif")));
  face.setPixelSize(11);
  setFont(face);
}

void TLXForm::SetLangShift(int Shift) {
  LangShift = Shift;
  FillStringsFromRes();
}

void TLXForm::SetClientSize(int Width, int Height) {
  setFixedSize(Width, Height);
}

void TLXForm::CenterOnScreen() {
  QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!target) return;
  QRect area = target->availableGeometry();
  QRect frame = frameGeometry();
  // Shifting pos() by the gap between the two centres moves the whole frame, title bar included;
  // e.g. area centre (960,540), frame centre (300,200) and pos (100,80) give (760,420).
  move(area.center() - frame.center() + pos());
}

void SetModalResult(QAbstractButton* Button, TModalResult Result) {
  // The button is the connection's context, so the connection ends with it; window() is looked up
  // at click time, so the button may be put in its form after this call.
  QObject::connect(Button, &QAbstractButton::clicked, Button, [Button, Result] {
    if (auto* form = qobject_cast<QDialog*>(Button->window())) form->done(int(Result));
  });
}

namespace {

TModalRunner& InstalledRunner() {
  static TModalRunner runner;
  return runner;
}

}  // namespace

TModalResult RunModal(QDialog* Form) {
  if (InstalledRunner()) return InstalledRunner()(Form);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return mrNone;
  // QDialog::Rejected (0) is what Escape and the close box give.
  const int result = Form->exec();
  // Any other exec() value is taken as the TModalResult passed to done(), as SetModalResult does.
  return result == QDialog::Rejected ? mrCancel : TModalResult(result);
}

TModalRunner SetModalRunner(TModalRunner Runner) {
  // An empty Runner left in the static makes RunModal fall back to exec().
  TModalRunner previous = std::move(InstalledRunner());
  InstalledRunner() = std::move(Runner);
  return previous;
}

TModalRunnerScope::TModalRunnerScope(TModalRunner Runner)
    : FPrevious(SetModalRunner(std::move(Runner))) {}

TModalRunnerScope::~TModalRunnerScope() {
  SetModalRunner(std::move(FPrevious));
}

}  // namespace lxr
