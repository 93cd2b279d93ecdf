#pragma once
// The about box of the print components: product, version, copyright and where to reach the
// project.
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace lxr {

class TfrmLXRAbout : public TLXForm {
 public:
  explicit TfrmLXRAbout(QWidget* parent = nullptr);
  // The product labels show ProductVersion, the others texts 1082 and 2064 in Shift's language.
  void Fill(const QString& ProductVersion, int Shift);
  void FillStringsFromRes() override;

  QLabel* lblProduct1;
  QLabel* lblProduct2;
  QLabel* lblVersion;
  QLabel* lblEMail2;
  QLabel* lblEMail3;
  QLabel* lblTitle;
  QLabel* imgLogo;
  QPushButton* btnOk;
};

}  // namespace lxr
