#pragma once

// The print and export setup dialog: one form with two faces. The printing face chooses the
// printer, the number of copies and collation; the export face chooses the output format, the
// file name and one file per page. Both share the page-range options. The caller picks the
// face, fills the format list, shows the form with Execute and reads the results on OK.

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>

#include "platform/printing/printer.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

namespace lxr {

class TStrings;

enum TPrintSetupFace { psfPrinter, psfExport };

// One registered export format as the format list shows it; the caller takes the texts from
// the string table where the registration names a text number.
struct TExportFormat {
  QString Description;  // the entry's text
  QString Extension;    // without the dot, "PDF"
  QString FilterName;   // the save dialog's text for the format, without patterns
  QIcon Icon;           // the file type's small icon
};

// The "..." panel beside the file name: a caption that acts as a button.
class TLXClickPanel : public QLabel {
 public:
  explicit TLXClickPanel(QWidget* parent) : QLabel(parent) {}
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmPrintSetup : public TLXForm {
 public:
  explicit TfrmPrintSetup(QWidget* parent = nullptr);
  ~TfrmPrintSetup() override;

  // --- What the caller sets and reads ----------------------------------------------------

  // Shows one panel, hides the other and refills the captions.
  void SetFace(TPrintSetupFace Face);
  TPrintSetupFace Face() const;

  // The format list: entry 0 is the prepared-report file (text 2164), then Formats in order.
  // Entry 0 is selected and the file name's extension adjusted.
  void SetExportFormats(const QList<TExportFormat>& Formats);
  // The chosen entry: 0 the prepared-report file, i > 0 format i - 1.
  int ExportFormatIndex() const;
  // Puts Name into the file-name field with the chosen format's extension.
  void SetFileName(const QString& Name);
  QString FileName() const;
  bool SeparateFiles() const;

  // Selects the printer named Name when it is not empty and listed, else entry Index; when that
  // selects nothing, the global printer's current one. The choice selects the global printer.
  void SelectPrinter(const QString& Name, int Index);
  // The copies field, 1 when it holds no number above 0.
  int Copies() const;
  bool Collate() const;

  // The page choice of the page-range options: the range's numbers ascending, the current page
  // (CurPage counted from 0; nothing when there is none), or every, every even or every odd
  // number from 1 to NumPages; each as decimal text. List is emptied first.
  void GetPageChoice(int NumPages, int CurPage, TStrings* List) const;

  // Shows the form modally. Left otherwise than by OK, the global printer comes back as it was
  // when the form was made.
  TModalResult Execute();

  // --- The form's own steps ------------------------------------------------------------

  void FillStringsFromRes() override;
  void FormCreate();
  // On the first activation of the export face, the icons of the formats after entry 0.
  void FormActivate();
  // Left otherwise than by OK: the global printer goes back.
  void FormDeactivate();
  void btnPrinterClick();
  void rbRangeClick();
  void edPagesClick();
  void cbExportTypeChange();
  void pnlFileNameClick();
  void cbPrinterNameDrawItem(QPainter* Painter, int Index, const QRect& Rect, bool Selected);
  void cbExportTypeDrawItem(QPainter* Painter, int Index, const QRect& Rect, bool Selected);

  // The global printer's index when the form was made.
  int intPrinter = -1;

  QFrame* bvlButtons;
  QLabel* imgLRP;
  QFrame* pnlExport;
  QLabel* lblExportType;
  QComboBox* cbExportType;
  QLabel* lblFileName;
  QLineEdit* edFileName;
  TLXClickPanel* pnlFileName;
  QCheckBox* cbSeparateFile;
  QFrame* pnlPrinter;
  QComboBox* cbPrinterName;
  QPushButton* btnPrinter;
  QLabel* lblCopy;
  QLineEdit* edCopy;
  QCheckBox* cbCollate;
  QLabel* imgPrinter;
  QGroupBox* gbPageRange;
  QRadioButton* rbAll;
  QRadioButton* rbCurrent;
  QRadioButton* rbEven;
  QRadioButton* rbOdd;
  QRadioButton* rbRange;
  QLineEdit* edPages;
  QLabel* lblPrompt;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  // The icons of the formats after entry 0, filled on the first activation.
  QList<QIcon> imgExportTypes;

  // The format list as set, entry 0 not included.
  const QList<TExportFormat>& ExportFormats() const { return FFormats; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectPrinterEntry(int Index);
  void cbPrinterNameChange();

  QList<TExportFormat> FFormats;
  TPrinterState FPrinterState;
  TModalResult FModalResult = mrNone;
  bool FFillingPrinters = false;
};

// The pictures of the list entries: a printer (18 x 16, light grey transparent) and a
// prepared-report sheet (16 x 16, white transparent).
QPixmap PrinterEntryPicture();
QPixmap PreparedReportPicture();

// Name with its last extension replaced by Ext (with its dot), or Ext appended when it has
// none; a dot in a folder name is no extension.
QString ChangeFileExt(const QString& Name, const QString& Ext);

}  // namespace lxr
