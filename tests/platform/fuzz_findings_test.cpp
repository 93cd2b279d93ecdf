// Inputs that once broke a reader, kept in the fuzz corpus: each goes through the calls of its
// fuzz target and must now load or be refused cleanly. Under the sanitizer build undefined
// behaviour on any of them halts the run.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/wmf_converter.h"

namespace lxr {
namespace {

QByteArray CorpusFile(const char* target, const char* name) {
  QFile f(
      QStringLiteral(LXR_FUZZ_CORPUS_DIR "/%1/%2").arg(QLatin1String(target), QLatin1String(name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << target << "/" << name;
  return f.readAll();
}

TEST(FuzzFindings, MetafileHeadersGiveASize) {
  for (const char* name : {"ub-mmwidth-overflow.emf", "ub-mmheight-overflow.emf"}) {
    TMetafile m;
    m.LoadFromBytes(CorpusFile("emf_reader", name));
    EXPECT_GE(m.MMWidth(), 0) << name;
    EXPECT_GE(m.MMHeight(), 0) << name;
  }
}

TEST(FuzzFindings, MetafilesPlayRecordAgainAndConvert) {
  for (const char* name :
       {"ub-restoredc-negate-intmin.emf", "ub-pagetransform-negate-windoworg.emf",
        "ub-painttext-negate-escapement.emf", "wmf-convert-quadratic-100k-creates.emf"}) {
    TMetafile m;
    m.LoadFromBytes(CorpusFile("metafile_player", name));
    QImage image(64, 64, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      PlayMetafile(m, painter, QRectF(0, 0, 64, 64));
    }
    TMetafile again;
    {
      TMetafileCanvas canvas(&again, {}, {});
      canvas.StretchDraw({0, 0, 32, 32}, &m);
    }
    EXPECT_NO_THROW(ReadWmf(ConvertEmfToWmf(m))) << name;
  }
}

// Bitmaps whose run-length data leaves pixels out decode to the same pixels every time.
TEST(FuzzFindings, RunLengthBitmapsLoadTheSameEveryTime) {
  for (const char* name : {"uninit-rle8-pixels.bmp", "uninit-rle4-pixels.bmp"}) {
    const QByteArray bytes = CorpusFile("picture", name);
    const QImage first = DecodeBmp(bytes);
    EXPECT_FALSE(first.isNull()) << name;
    for (int i = 0; i < 3; ++i) {
      // Memory freed with other contents in it, where an image left uncleared would land.
      QImage dirty(first.size(), QImage::Format_Indexed8);
      dirty.fill(0xEE);
      dirty = QImage();
      EXPECT_EQ(DecodeBmp(bytes), first) << name;
    }
  }
}

// A picture's streamed data (after the corpus file's leading zero byte) loads and draws.
TEST(FuzzFindings, PictureDataLoadsAndDraws) {
  const QByteArray bytes = CorpusFile("picture", "ub-painttext-negate-escapement.picture-data");
  ASSERT_EQ(bytes[0], '\0');
  TPicture picture;
  picture.SetData(bytes.mid(1));
  ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
  TBitmap target(64, 64);
  target.Canvas()->StretchDraw({0, 0, 64, 64}, picture.Graphic());
  TMetafile recorded;
  TMetafileCanvas canvas(&recorded, {}, {});
  canvas.StretchDraw({0, 0, 32, 32}, picture.Graphic());
}

}  // namespace
}  // namespace lxr
