// Feeds arbitrary bytes, as a prepared-report file (or one page's metafile), through the PDF
// filter by the export driver, into one file and into a file per page and bar, with the stream
// encodings and compression levels the filter offers: nothing may crash, hang, read outside the
// input or exhaust memory.
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "export/pdf_export.h"
#include "fuzz/fuzz_export_support.h"

namespace {

lxr::TLXRECompression gCompression = lxr::seFlate;
lxr::TLXRECompressionMethod gMethod = lxr::cmNormal;

// The PDF filter with the encoding of this run: the export driver makes its filter from a class.
class TFuzzPDF : public lxr::TLXRExportToPDF {
  LXR_OBJECT(TFuzzPDF, lxr::TLXRExportToPDF)
 public:
  explicit TFuzzPDF(lxr::TComponent* owner) : lxr::TLXRExportToPDF(owner) {
    SetCompression(gCompression);
    SetCompressionMethod(gMethod);
  }
};
LXR_IMPLEMENT_CLASS(TFuzzPDF, lxr::TLXRExportToPDF)

constexpr lxr::TLXRECompression kCompressions[] = {lxr::seASCIIHex, lxr::seASCII85, lxr::seLZW,
                                                   lxr::seDCT, lxr::seFlate};
constexpr lxr::TLXRECompressionMethod kMethods[] = {lxr::cmFastest, lxr::cmNormal,
                                                    lxr::cmMaxCompress};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartExport("fuzz_pdf_export");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two encodings per input, chosen by its bytes: every one is met as the inputs change.
  const unsigned sum = std::accumulate(data, data + size, 0u);
  lxr::fuzz::WithPages(
      data, size, [sum](lxr::TLXPrintBaseComponent& store, const lxr::fuzz::TScratch& scratch) {
        for (unsigned k : {sum, sum + 2}) {
          gCompression = kCompressions[k % std::size(kCompressions)];
          gMethod = kMethods[(k / std::size(kCompressions)) % std::size(kMethods)];
          lxr::fuzz::ExportPages(store, TFuzzPDF::StaticClass(), scratch, QStringLiteral("pdf"));
        }
      });
  return 0;
}
