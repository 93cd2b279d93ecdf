// A PDF of many pages goes to a temporary file as its pages are finished: the file put in place
// is whole, its cross-reference offsets point at its objects and its identifier is the digest of
// the bytes before it, as for a file held in memory.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/export_base.h"
#include "export/pdf_export.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

TEST(PdfSpool, AFileOfManyPagesIsWrittenAsItGoesAndComesOutWhole) {
  ASSERT_TRUE(HaveTools({"qpdf", "pdftotext"})) << "qpdf or poppler-utils are not installed";
  QTemporaryDir dir;
  constexpr int kWidth = 794, kHeight = 1123, kPages = 700;
  TLXRExportToPDF filter(nullptr);
  // Hexadecimal contents: a few pages are a batch.
  filter.SetCompression(seASCIIHex);
  filter.intPageWidth = filter.intTotalWidth = kWidth;
  filter.intPageHeight = kHeight;
  filter.intTotalHeight = kHeight * kPages;
  filter.StartExport();
  for (int k = 0; k < kPages; ++k) {
    TMetafile page;
    page.SetWidth(kWidth);
    page.SetHeight(kHeight);
    {
      TMetafileCanvas canvas(&page, {}, {});
      for (int line = 0; line < 80; ++line)
        canvas.TextOut(40, 40 + line * 13, QStringLiteral("Page %1 line %2").arg(k + 1).arg(line));
      canvas.Finish();
    }
    filter.NewPage(k, 0);
    filter.SetOffsetY(kHeight * k);
    EnumerateForExport(filter, page);
  }
  const QString file = dir.filePath(QStringLiteral("many.pdf"));
  filter.SaveToFile(file);
  filter.EndExport();

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_GT(bytes.size(), 2 << 20);
  QProcess qpdf;
  qpdf.setProcessChannelMode(QProcess::MergedChannels);
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
  ASSERT_TRUE(qpdf.waitForFinished(60000));
  const QByteArray checked = qpdf.readAll();
  EXPECT_EQ(qpdf.exitCode(), 0) << checked.toStdString();
  EXPECT_FALSE(checked.contains("WARNING")) << checked.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Page 700 line 79"))) << text.right(200).toStdString();

  const qsizetype idAt = bytes.indexOf("/ID [<");
  ASSERT_GT(idAt, 0);
  const QByteArray id =
      QCryptographicHash::hash(bytes.left(idAt), QCryptographicHash::Md5).toHex().toUpper();
  EXPECT_EQ(bytes.mid(idAt + 6, 32), id);
  // Only the file itself is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("many.pdf")});
}

}  // namespace
}  // namespace lxr::test
