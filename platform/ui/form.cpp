#include "platform/ui/form.h"

#include <QGuiApplication>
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
  move(area.center() - frame.center() + pos());
}

}  // namespace lxr
