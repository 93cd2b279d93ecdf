// Printing the page store: every chosen page played stretched over a printer page, with
// copies and collation. The print dialog and the preview are the windows' part
// (engine/ui/print_output.cpp).
#include <QPainter>
#include <QSet>

#include "engine/print_base.h"
#include "engine/ui_seam.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_player.h"
#include "platform/printing/printer.h"

namespace lxr {

void TLXPrintBaseComponent::CloseEmbeddedPreviews() {
  for (const QPointer<QObject>& window : FEmbeddedPreviews)
    if (window) ReleasePreviewWindow(window.data());
  FEmbeddedPreviews.clear();
}

void TLXPrintBaseComponent::PrintReport() {
  TStringList pages;
  for (int page = 1; page <= GetNumPages(); ++page) pages.Add(QString::number(page));
  PrintPages(&pages);
}

void TLXPrintBaseComponent::PrintPages(const TStrings* lstValidPages) {
  if (!FPrepared) PrepareReport();
  if (!FPrepared || !lstValidPages) return;
  if (OnBeforePrint) OnBeforePrint(this);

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
      FRun->Progress().Step(Format(GetString(shift, 2052), {page, bar + 1, copy}),
                            numBars * page + bar);
    if (!chosen.contains(QString::number(page))) return;
    TPageInfo* info = GetPage(page - 1, bar);
    const std::shared_ptr<const TMetafile> drawing = info ? info->Data() : nullptr;
    if (!drawing) return;
    // A sheet is started only for a page that follows, so none is left blank at the end.
    if (pagePrinted) printer->NewPage();
    pagePrinted = true;
    QPainter* painter = printer->Painter();
    PlayMetafile(*drawing, *painter, QRectF(0, 0, printer->PageWidth(), printer->PageHeight()));
  };
  // The printer's own state comes back after the job, whether it was delivered or not.
  auto finish = [&] {
    if (printer->Printing()) printer->Abort();
    PrintEnd();
    printer->SetCopies(oldCopies);
  };
  try {
    PrintStart();
    printer->SetTitle(FLXProperty->Title());
    printer->BeginDoc();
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
  if (OnAfterPrint) OnAfterPrint(this);
}

}  // namespace lxr
