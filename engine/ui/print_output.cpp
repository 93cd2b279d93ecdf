// The print components' windows: the preview, the print and export faces of the setup dialog
// and the about box. This file is the one place where the widget-free engine's classes reach
// into the windows; everything else in the engine goes through engine/ui_seam.h.
#include <QToolButton>

#include "engine/export_base.h"
#include "engine/print_base.h"
#include "engine/ui/about_box.h"
#include "engine/ui/preview_window.h"
#include "engine/ui/print_setup_dialog.h"
#include "engine/ui/ui_startup.h"
#include "platform/core/strings.h"

namespace lxr {

// Prepares the pages, then shows them in a modal preview window.
void TLXPrintBaseComponent::Preview() {
  InternalPreview(true, nullptr);
}

// Shows the pages already prepared, without preparing them again.
void TLXPrintBaseComponent::PreviewPreparedReport() {
  InternalPreview(false, nullptr);
}

// Prepares the pages and shows the preview embedded in ParentControl, returning once it is shown.
void TLXPrintBaseComponent::PreviewParentedControl(QWidget* ParentControl) {
  InternalPreview(true, ParentControl);
}

void TLXPrintBaseComponent::PreviewParentedControlPreparedReport(QWidget* ParentControl) {
  InternalPreview(false, ParentControl);
}

// Nothing is shown when the report is not prepared afterwards. OnPreview replaces the built-in
// window except while designing. OnAfterPreview runs after a modal window closes, or straight
// after an embedded one is shown.
void TLXPrintBaseComponent::InternalPreview(bool DoPrepare, QWidget* AParent) {
  if (DoPrepare) Prepare();
  if (!FPrepared) return;
  CheckPagesHeld();
  if (OnBeforePreview) OnBeforePreview(this);
  if (OnPreview && !IsDesigning()) {
    OnPreview(this);
  } else {
    auto setUp = [this](TfrmLXPreview* form) {
      form->SetReport(this);
      // The outline button is enabled only when the report has outlines.
      form->LXRPreview->EnableOutlines = FOutlines->Count() > 0;
      form->btnOutlines->setEnabled(form->LXRPreview->EnableOutlines);
    };
    if (AParent) {
      // The window lives in AParent until it is closed; it frees itself then.
      InstallPreviewRelease();
      TfrmLXPreview* form = TfrmLXPreview::CreateParented(AParent);
      // Each embedded window is recorded in FEmbeddedPreviews.
      FEmbeddedPreviews.emplace_back(form);
      setUp(form);
      form->FormActivate();
      form->show();
    } else {
      TfrmLXPreview form;
      setUp(&form);
      // The modal window opens maximized and is destroyed when RunModal returns.
      form.setWindowState(form.windowState() | Qt::WindowMaximized);
      RunModal(&form);
    }
  }
  if (OnAfterPreview) OnAfterPreview(this);
}

void TLXPrintBaseComponent::Print() {
  CheckPagesHeld();
  TfrmPrintSetup dialog;
  dialog.SetLangShift(GetLanguageShift());
  dialog.SetFace(psfPrinter);
  dialog.SelectPrinter(FPrinterSetting->PrinterName(), FPrinterSetting->PrinterIndex());
  if (dialog.Execute() != mrOk) return;
  TStringList pages;
  // The dialog turns its page choice into a page list, using the page count and the current page.
  dialog.GetPageChoice(GetNumPages(), GetCurPage(), &pages);
  FPrinterSetting->SetCopies(dialog.Copies());
  FPrinterSetting->SetCollate(dialog.Collate());
  PrintPages(&pages);
}

void TLXPrintBaseComponent::SavePageToFile(QString& AFileName) {
  const int shift = GetLanguageShift();
  QList<TExportFormat> formats;
  if (const std::vector<TLXRRegisterExport>* exports = LXRExports())
    for (const TLXRRegisterExport& entry : *exports)
      formats.push_back({LXRExportDescription(entry, shift), entry.FileExtension,
                         LXRExportFilterName(entry, shift), entry.hIcon()});
  TfrmPrintSetup dialog;
  dialog.SetLangShift(shift);
  dialog.SetFace(psfExport);
  dialog.SetExportFormats(formats);
  if (!AFileName.isEmpty()) dialog.SetFileName(AFileName);
  if (dialog.Execute() != mrOk) return;
  TStringList pages;
  dialog.GetPageChoice(GetNumPages(), GetCurPage(), &pages);
  SavePagesAs(dialog.ExportFormatIndex(), dialog.FileName(), dialog.SeparateFiles(), &pages);
  // On OK, the caller's name becomes the one the dialog ended with; on cancel, the early return
  // leaves it unchanged.
  AFileName = dialog.FileName();
}

void TLXPrintBaseComponent::About() {
  TfrmLXRAbout form;
  form.SetLangShift(GetLanguageShift());
  form.Fill(FProductVersion, GetLanguageShift());
  RunModal(&form);
}

}  // namespace lxr
