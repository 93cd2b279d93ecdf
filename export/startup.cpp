/*
 * Starts and stops the export layer by reference count. Each InitializeExport starts the engine,
 * and only the first also registers the filter classes and refills the engine's export registry.
 * Each FinalizeExport stops the engine, and only the call that brings the count to zero
 * unregisters the filters.
 */
#include "export/startup.h"

#include "engine/export_base.h"
#include "engine/startup.h"
#include "export/markup_filters.h"
#include "export/pdf_export.h"
#include "export/picture_filters.h"
#include "export/rtf_filter.h"
#include "export/text_filters.h"
#include "export/worksheet_filters.h"
#include "platform/core/object.h"

namespace lxr {

namespace {

// Calls of InitializeExport not yet matched by a FinalizeExport.
int gExportStarts = 0;

const TClass* const* FilterClasses(int& count) {
  static const TClass* const classes[] = {
      &TLXRExportToText::StaticClass(),       &TLXRExportToCSV::StaticClass(),
      &TLXRExportToHTML::StaticClass(),       &TLXRExportToXML::StaticClass(),
      &TLXRExportToExcel::StaticClass(),      &TLXRExportToLotus::StaticClass(),
      &TLXRExportToQuattroPro::StaticClass(), &TLXRExportToRTF::StaticClass(),
      &TLXRExportToPDF::StaticClass(),        &TLXRExportToEMF::StaticClass(),
      &TLXRExportToWMF::StaticClass(),        &TLXRExportToBMP::StaticClass(),
      &TLXRExportToTIFF::StaticClass()};
  count = int(std::size(classes));
  return classes;
}

}  // namespace

void InitializeExport() {
  InitializeEngine();
  // Post-increment: the first call sees 0 and registers; later calls only raise the count.
  if (gExportStarts++ > 0) return;
  int count = 0;
  const TClass* const* classes = FilterClasses(count);
  for (int i = 0; i < count; ++i)
    if (!IsClassRegistered(*classes[i])) RegisterClass(*classes[i]);
  // Again, now that the classes exist: the engine skipped the names it could not find.
  RegisterBuiltInLXRExports();
}

void FinalizeExport() {
  // A call with the count already at zero changes nothing here, but still stops the engine once.
  if (gExportStarts > 0 && --gExportStarts == 0) {
    int count = 0;
    const TClass* const* classes = FilterClasses(count);
    for (int i = 0; i < count; ++i) {
      UnRegisterLXRExport(classes[i]);
      if (IsClassRegistered(*classes[i])) UnRegisterClass(*classes[i]);
    }
  }
  FinalizeEngine();
}

}  // namespace lxr
