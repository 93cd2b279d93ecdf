// Feeds arbitrary bytes, as a page metafile of a prepared-report file, to the PDF filter (every
// record drawn: texts of any script, shapes, paths, clips, pictures), and, as a font program, to
// the TrueType subsetter the filter embeds fonts with: nothing may crash, hang, read outside its
// input or allocate without bound, and the file written must end as a PDF does.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "export/pdf_export.h"
#include "export/pdf_font_subset.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/metafile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_pdf_export");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const auto font = lxr::TFontFile::FromData(bytes);
    std::vector<int> glyphs;
    for (char32_t c : {U'A', U'é', U'Ж', U'中', U'\uFFFD'}) glyphs.push_back(font->GlyphIndex(c));
    glyphs.push_back(font->GlyphCount() - 1);
    const lxr::TTrueTypeSubset subset = lxr::SubsetTrueType(*font, glyphs);
    if (subset.Glyphs.empty() || subset.Glyphs.front() != 0) std::abort();
    for (int g : subset.Glyphs)
      if (g < 0 || g >= std::max(1, font->GlyphCount())) std::abort();
  } catch (const lxr::Exception&) {
  }

  lxr::TMetafile metafile;
  try {
    metafile.LoadFromBytes(bytes);
  } catch (const lxr::Exception&) {
    return 0;
  }
  static QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("page.pdf"));
  try {
    lxr::TLXRExportToPDF pdf(nullptr);
    pdf.intPageWidth = pdf.intTotalWidth = std::max(1, metafile.Width());
    pdf.intPageHeight = pdf.intTotalHeight = std::max(1, metafile.Height());
    pdf.StartExport();
    pdf.NewPage(0, 0);
    lxr::EnumerateForExport(pdf, metafile);
    pdf.SaveToFile(file);
    pdf.EndExport();
  } catch (const lxr::Exception&) {
    return 0;
  }
  QFile written(file);
  if (!written.open(QIODevice::ReadOnly)) std::abort();
  const QByteArray pdf = written.readAll();
  if (!pdf.startsWith("%PDF-") || !pdf.endsWith("%%EOF\r\n")) std::abort();
  return 0;
}
