// Printing the page store: the print face of the setup dialog, and every chosen page played
// stretched over a printer page, with copies and collation.
#include <QPainter>
#include <QSet>
#include <QToolButton>

#include "engine/preview_window.h"
#include "engine/print_base.h"
#include "engine/print_setup_dialog.h"
#include "engine/progress_dialog.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_player.h"
#include "platform/printing/printer.h"

namespace lxr {

void TLXPrintBaseComponent::Preview() {
  InternalPreview(true, nullptr);
}

void TLXPrintBaseComponent::PreviewPreparedReport() {
  InternalPreview(false, nullptr);
}

void TLXPrintBaseComponent::PreviewParentedControl(QWidget* ParentControl) {
  InternalPreview(true, ParentControl);
}

void TLXPrintBaseComponent::PreviewParentedControlPreparedReport(QWidget* ParentControl) {
  InternalPreview(false, ParentControl);
}

void TLXPrintBaseComponent::InternalPreview(bool DoPrepare, QWidget* AParent) {
  // Only Prepare() without services is used here, so a cancel in the progress dialog returns
  // normally with the pages made so far; when nothing is prepared afterwards, no preview event
  // fires.
  if (DoPrepare) Prepare();
  if (!FPrepared) return;
  if (OnBeforePreview) OnBeforePreview(this);
  // Outside design time OnPreview takes the place of the window; OnBeforePreview and
  // OnAfterPreview fire around either.
  if (OnPreview && !IsDesigning()) {
    OnPreview(this);
  } else {
    auto setUp = [this](TfrmLXPreview* form) {
      form->SetReport(this);
      form->LXRPreview->EnableOutlines = FOutlines->Count() > 0;
      form->btnOutlines->setEnabled(form->LXRPreview->EnableOutlines);
    };
    if (AParent) {
      // The window lives in AParent until it is closed; it frees itself then.
      TfrmLXPreview* form = TfrmLXPreview::CreateParented(AParent);
      // Kept as a QPointer, so a window that has already freed itself reads as null in
      // CloseEmbeddedPreviews.
      FEmbeddedPreviews.emplace_back(form);
      setUp(form);
      form->FormActivate();
      form->show();
    } else {
      TfrmLXPreview form;
      setUp(&form);
      form.setWindowState(form.windowState() | Qt::WindowMaximized);
      // The modal window returns only once closed, so OnAfterPreview fires after the user is done;
      // an embedded window is still open when it fires.
      ShowModal(&form);
    }
  }
  if (OnAfterPreview) OnAfterPreview(this);
}

void TLXPrintBaseComponent::CloseEmbeddedPreviews() {
  for (const QPointer<QWidget>& window : FEmbeddedPreviews)
    if (auto* form = static_cast<TfrmLXPreview*>(window.data())) {
      // The window is detached from this component before it closes.
      form->SetReport(nullptr);
      form->close();
    }
  FEmbeddedPreviews.clear();
}

void TLXPrintBaseComponent::Print() {
  TfrmPrintSetup dialog;
  dialog.SetLangShift(GetLanguageShift());
  dialog.SetFace(psfPrinter);
  dialog.SelectPrinter(FPrinterSetting->PrinterName(), FPrinterSetting->PrinterIndex());
  // A cancelled dialog prints nothing and leaves the copies and collation in PrinterSetting
  // unchanged.
  if (dialog.Execute() != mrOk) return;
  TStringList pages;
  dialog.GetPageChoice(GetNumPages(), GetCurPage(), &pages);
  FPrinterSetting->SetCopies(dialog.Copies());
  FPrinterSetting->SetCollate(dialog.Collate());
  PrintPages(&pages);
}

void TLXPrintBaseComponent::PrintReport() {
  TStringList pages;
  // Pages are counted from 1 as decimal texts, the form PrintPages matches.
  for (int page = 1; page <= GetNumPages(); ++page) pages.Add(QString::number(page));
  PrintPages(&pages);
}

void TLXPrintBaseComponent::PrintPages(const TStrings* lstValidPages) {
  if (!FPrepared) PrepareReport();
  if (!FPrepared || !lstValidPages) return;
  if (OnBeforePrint) OnBeforePrint(this);

  // Choices are matched as the exact text QString::number gives, so "3" chooses page 3 in every
  // bar while "03" chooses nothing.
  QSet<QString> chosen;
  for (int i = 0; i < lstValidPages->Count(); ++i) chosen.insert((*lstValidPages)[i]);
  const int copies = qMax(1, FPrinterSetting->Copies());
  const int numPages = GetNumPages();
  const int numBars = GetNumBars();
  const int shift = GetLanguageShift();

  TPrinter* printer = Printer();
  // Copies are made by printing pages again, so the device prints each sheet once.
  const int oldCopies = printer->Copies();
  printer->SetCopies(1);
  bool pagePrinted = false;
  auto printOne = [&](int page, int bar, int copy) {
    if (FAnimatedStatus)
      UpdateProgressDlg(Format(GetString(shift, 2052), {page, bar + 1, copy}),
                        numBars * page + bar);
    if (!chosen.contains(QString::number(page))) return;
    TPageInfo* info = GetPage(page - 1, bar);
    // A page the store lacks, or whose drawing is null, takes no sheet; a dropped page raises
    // ELXRPageDropped, which aborts the job through the catch below.
    if (!info || !info->Data()) return;
    // A sheet is started only for a page that follows, so none is left blank at the end.
    if (pagePrinted) printer->NewPage();
    pagePrinted = true;
    QPainter* painter = printer->Painter();
    PlayMetafile(*info->Data(), *painter,
                 QRectF(0, 0, printer->PageWidth(), printer->PageHeight()));
  };
  // The printer's own state comes back after the job, whether it was delivered or not.
  auto finish = [&] {
    // Aborts only a job still open, that is one a failure interrupted before EndDoc.
    if (printer->Printing()) printer->Abort();
    PrintEnd();
    printer->SetCopies(oldCopies);
  };
  try {
    PrintStart();
    printer->SetTitle(FLXProperty->Title());
    printer->BeginDoc();
    // Collated, each copy is a whole set (2 copies of 2 pages: 1, 2, 1, 2); otherwise each page
    // repeats in place (1, 1, 2, 2). Bars are innermost either way.
    if (FPrinterSetting->Collate()) {
      for (int copy = 1; copy <= copies; ++copy)
        for (int page = 1; page <= numPages; ++page)
          for (int bar = 0; bar < numBars; ++bar) printOne(page, bar, copy);
    } else {
      for (int page = 1; page <= numPages; ++page)
        for (int copy = 1; copy <= copies; ++copy)
          for (int bar = 0; bar < numBars; ++bar) printOne(page, bar, copy);
    }
    printer->EndDoc();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Reached only when the job completed; a failure leaves through the rethrow above.
  if (OnAfterPrint) OnAfterPrint(this);
}

}  // namespace lxr
