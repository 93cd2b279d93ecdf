#pragma once

// The road of the export targets: pages from the input, through a filter class, by the export
// driver, into files of a scratch folder.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/export_base.h"
#include "engine/print_base.h"
#include "export/startup.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

namespace lxr::fuzz {

// The engine and the registered filters, made once from LLVMFuzzerInitialize.
inline void StartExport(const char* name) {
  StartEngine(name);
  InitializeExport();
}

// Runs of many pages or bars say nothing more about a filter than a few, and take long.
constexpr qint64 kMaxExportedPages = 16;

// Whether the bytes start as an enhanced metafile: its header record and the signature.
inline bool IsPageMetafile(const QByteArray& bytes) {
  if (bytes.size() < 44) return false;
  quint32 type = 0, signature = 0;
  std::memcpy(&type, bytes.constData(), 4);
  std::memcpy(&signature, bytes.constData() + 40, 4);
  return type == 1 && signature == kEmfSignature;
}

// The pages of a prepared-report file, or a store of one page when the input is a page's
// metafile itself (so the fuzzer reaches the records without the file around them). False when
// the input reads as neither, or holds more pages than are worth exporting.
inline bool LoadPages(TLXPrintBaseComponent& store, const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    if (IsPageMetafile(bytes)) {
      auto page = std::make_unique<TPageInfo>();
      TMetafile* drawing = page->EditData();
      drawing->LoadFromBytes(bytes);
      page->SetPageWidth(drawing->Width());
      page->SetPageHeight(drawing->Height());
      store.AddPage(std::move(page));
      store.SetPrepared(true);
    } else {
      TBytesStream in(bytes);
      store.LoadPreparedReportFromStream(in);
    }
  } catch (const Exception&) {
    return false;
  }
  return store.NumPages() > 0 && qint64(store.NumPages()) * store.NumBars() <= kMaxExportedPages;
}

// Every page through the filter class: once into one file, once into a file per page and bar.
// A filter's error is an answer, as long as it is one of ours.
inline void ExportPages(TLXPrintBaseComponent& store, const TClass& filter, const TScratch& scratch,
                        const QString& extension) {
  TStringList chosen;
  for (int page = 1; page <= store.NumPages(); ++page) chosen.Add(QString::number(page));
  for (bool separate : {false, true}) {
    try {
      store.ExportTo(scratch.File(QStringLiteral("pages.") + extension), separate, &chosen,
                     &filter);
    } catch (const Exception&) {
    }
  }
}

// The pages of the input, when it has some worth exporting, handed with a scratch folder to
// `run`.
inline void WithPages(const uint8_t* data, size_t size,
                      const std::function<void(TLXPrintBaseComponent&, const TScratch&)>& run) {
  TLXPrintBaseComponent store(nullptr);
  if (!LoadPages(store, data, size)) return;
  const TScratch scratch;
  if (!scratch.IsValid()) std::abort();
  run(store, scratch);
}

}  // namespace lxr::fuzz
