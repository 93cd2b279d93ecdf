/*
 * Builds the about box in code: a drawn logo, the product line in two stacked labels, a version
 * text, two project contact lines, a red title text and an OK button. Fill puts the product and
 * version string into both product labels and sets the language shift. FillStringsFromRes fills
 * the version and title labels with texts 1082 and 2064 through FillCaptions and GetString, in the
 * language of LangShift.
 */
#include "engine/ui/about_box.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "engine/print_base.h"
#include "engine/texts.h"
#include "platform/ui/captions.h"

namespace lxr {

namespace {

// The project's own contact texts; they name no address.
const char kContactMail[] = "The LXReport project";
const char kContactWeb[] = "See README.md in the sources";

// Drawn at run time at 120 by 170 pixels, the same size as imgLogo: a framed sheet with ruled
// lines and "LX" in its top band.
QPixmap Logo() {
  QPixmap logo(120, 170);
  logo.fill(Qt::white);
  QPainter p(&logo);
  p.setPen(QPen(QColor(0, 128, 128), 3));
  p.drawRect(10, 10, 100, 150);
  for (int y = 35; y < 150; y += 18) p.drawLine(22, y, 98, y);
  p.setFont(QFont(QStringLiteral("Times New Roman"), 28, QFont::Bold));
  p.drawText(QRect(10, 10, 100, 30), Qt::AlignCenter, QStringLiteral("LX"));
  return logo;
}

}  // namespace

TfrmLXRAbout::TfrmLXRAbout(QWidget* parent) : TLXForm(parent) {
  setObjectName(QStringLiteral("frmLXRAbout"));
  setWindowTitle(QStringLiteral("About ..."));
  SetClientSize(482, 266);
  imgLogo = CreateControl<QLabel>(this, "imgLogo", 18, 16, 120, 170);
  imgLogo->setPixmap(Logo());
  QFont product(QStringLiteral("Times New Roman"));
  product.setPixelSize(29);
  product.setBold(true);
  // This label is created first and placed one pixel right of and below the teal one. Later
  // siblings stack on top, so the teal text lies over a white copy of itself, which gives it an
  // offset edge.
  lblProduct2 = CreateControl<QLabel>(this, "lblProduct2", 157, 9, 246, 32);
  lblProduct2->setStyleSheet(QStringLiteral("color: white"));
  lblProduct1 = CreateControl<QLabel>(this, "lblProduct1", 156, 8, 246, 32);
  lblProduct1->setStyleSheet(QStringLiteral("color: teal"));
  for (QLabel* l : {lblProduct1, lblProduct2}) l->setFont(product);
  lblVersion = CreateControl<QLabel>(this, "lblVersion", 185, 48, 290, 26);
  lblVersion->setWordWrap(true);
  lblEMail2 = CreateControl<QLabel>(this, "lblEMail2", 185, 82, 290, 13);
  lblEMail3 = CreateControl<QLabel>(this, "lblEMail3", 185, 95, 290, 13);
  lblEMail2->setText(QString::fromLatin1(kContactMail));
  lblEMail3->setText(QString::fromLatin1(kContactWeb));
  for (QLabel* l : {lblEMail2, lblEMail3}) {
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    l->setCursor(Qt::PointingHandCursor);
  }
  lblTitle = CreateControl<QLabel>(this, "lblTitle", 5, 205, 372, 60);
  lblTitle->setWordWrap(true);
  lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblTitle->setStyleSheet(QStringLiteral("color: red"));
  btnOk = CreateControl<QPushButton>(this, "btnOk", 400, 231, 75, 25);
  btnOk->setText(QStringLiteral("OK"));
  btnOk->setDefault(true);
  SetModalResult(btnOk, mrOk);
  CenterOnScreen();
}

// Both product labels get the same text so that the two copies line up.
void TfrmLXRAbout::Fill(const QString& ProductVersion, int Shift) {
  lblProduct1->setText(ProductVersion);
  lblProduct2->setText(ProductVersion);
  SetLangShift(Shift);
}

void TfrmLXRAbout::FillStringsFromRes() {
  // Texts 1082 and 2064 are among the scrambled ids; GetString hands them back already
  // unscrambled.
  FillCaptions(this, LangShift, {{"lblVersion", 1082}, {"lblTitle", 2064}}, GetString);
}

}  // namespace lxr
