// The printer set-up dialog of the platform: which printer, which sheet, which way round. What
// it chooses goes to the global printer only when the user confirms.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/printing/printer.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// One entry of the paper list: the device-mode paper code, kept as the combo item's data, and the
// name shown.
struct TPaperChoice {
  int Code;
  const char* Name;
};

constexpr TPaperChoice kPapers[] = {
    {DMPAPER_A4, "A4"},         {8, "A3"},    {11, "A5"},       {13, "B5"},
    {DMPAPER_LETTER, "Letter"}, {5, "Legal"}, {7, "Executive"},
};

// Runs the dialog over the global printer.
bool RunPrinterSetup(QWidget* Parent) {
  TPrinter* printer = Printer();
  // With no printer listed, or a job under way, no dialog is shown and the answer is false, as on
  // Cancel.
  if (printer->Printers().isEmpty() || printer->Printing()) return false;

  QDialog dialog(Parent);
  dialog.setObjectName(QStringLiteral("PrinterSetupDlg"));
  dialog.setWindowTitle(QObject::tr("Printer setup"));
  auto* form = new QFormLayout;
  auto* printers = new QComboBox(&dialog);
  printers->setObjectName(QStringLiteral("cbPrinter"));
  printers->addItems(printer->Printers());
  printers->setCurrentIndex(printer->PrinterIndex());
  form->addRow(QObject::tr("Printer:"), printers);

  const TDeviceMode mode = printer->DeviceMode();
  auto* papers = new QComboBox(&dialog);
  papers->setObjectName(QStringLiteral("cbPaper"));
  for (const TPaperChoice& paper : kPapers) {
    papers->addItem(QString::fromLatin1(paper.Name), paper.Code);
    // Selects the entry whose code matches the current paper; if none matches, the combo stays on
    // its first entry, which OK then writes.
    if (paper.Code == mode.dmPaperSize) papers->setCurrentIndex(papers->count() - 1);
  }
  form->addRow(QObject::tr("Paper:"), papers);

  auto* portrait = new QRadioButton(QObject::tr("Portrait"), &dialog);
  auto* landscape = new QRadioButton(QObject::tr("Landscape"), &dialog);
  (mode.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
  auto* orientation = new QVBoxLayout;
  orientation->addWidget(portrait);
  orientation->addWidget(landscape);
  form->addRow(QObject::tr("Orientation:"), orientation);

  // Every widget and layout belongs to the dialog, which is destroyed when this function returns.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);

  if (dialog.exec() != QDialog::Accepted) return false;
  // The printer is switched first, so the device mode read next and changed is that of the printer
  // chosen.
  printer->SetPrinterIndex(printers->currentIndex());
  TDeviceMode chosen = printer->DeviceMode();
  if (papers->currentIndex() >= 0) {
    chosen.dmPaperSize = papers->currentData().toInt();
    chosen.dmFields |= DM_PAPERSIZE;
    // A custom sheet would win over the code.
    chosen.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    // Clearing the custom lengths along with their flags leaves the paper code as the only size
    // given.
    chosen.dmPaperLength = chosen.dmPaperWidth = 0;
  }
  chosen.dmOrientation = landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // The orientation is always written, with its flag set, whichever button is checked.
  chosen.dmFields |= DM_ORIENTATION;
  printer->SetDeviceMode(chosen);
  return true;
}

}  // namespace

bool TQtDialogService::PrinterSetup(QWidget* Parent) {
  // Without a QApplication no widgets can be made, so the answer is false, as on Cancel.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  return RunPrinterSetup(Parent);
}

}  // namespace lxr
