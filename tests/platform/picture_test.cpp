/*
 * Tests TPicture, which holds one TGraphic chosen either by file extension or by the stream's
 * first bytes. Each fixture encodes the same 6×4 sample in a different format; Qt writes most of
 * them, TBitmap writes the BMP, and the GIF is encoded by hand. The tests check the loaded class
 * and size, exact byte round trips through SaveToStream, Data/SetData and the streamed "Data"
 * property, and drawing. They also check that failed loads raise EInvalidGraphic without changing
 * the picture or firing OnChange. Further tests cover Assign, replacement through Bitmap(),
 * plugging a format into the registry by extension, and SaveToFile.
 */
#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// A white 6×4 image with a red 3×2 block at x 0–2, y 0–1. Two well-separated colours stay
// recognisable even after lossy JPEG.
QImage Sample() {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) image.setPixel(x, y, qRgb(200, 0, 0));
  return image;
}

QByteArray Encode(const QImage& image, const char* format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // A failed encode is recorded as a test failure, but whatever the buffer holds is still
  // returned.
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return buffer.data();
}

// Qt reads GIF but does not write it: a plain GIF89a with a four-colour table, its LZW stream
// cleared every two pixels so that codes stay three bits wide.
QByteArray GifBytes(const QImage& image) {
  // Palette indexes follow first-seen order: (0,0) is red, so red is 0 and white is 1.
  QList<QRgb> colours;
  QByteArray indexes;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      qsizetype i = colours.indexOf(c);
      if (i < 0) {
        i = colours.size();
        colours << c;
      }
      indexes.append(char(i));
    }
  // The two-bit table holds at most four colours; the unused slots are padded with black.
  EXPECT_LE(colours.size(), 4);
  while (colours.size() < 4) colours << qRgb(0, 0, 0);
  QByteArray out("GIF89a");
  // GIF stores 16-bit values little-endian: 6 becomes the bytes 06 00.
  auto put16 = [&](int v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
  };
  put16(image.width());
  put16(image.height());
  out.append(char(0x81));  // global table of 4 colours
  out.append('\0');
  out.append('\0');
  // The colour table follows the screen descriptor's width, height, flags, background index and
  // aspect bytes.
  for (QRgb c : colours) {
    out.append(char(qRed(c)));
    out.append(char(qGreen(c)));
    out.append(char(qBlue(c)));
  }
  // Image descriptor: left and top at 0, the full size, and flags 0, meaning no local colour
  // table.
  out.append(',');
  put16(0);
  put16(0);
  put16(image.width());
  put16(image.height());
  out.append('\0');
  out.append(char(2));  // minimum code size
  QByteArray lzw;
  quint32 acc = 0;
  int bits = 0;
  // Packs each 3-bit code above the bits already held, least significant first, and moves every
  // full byte out to `lzw`.
  auto putCode = [&](int code) {
    acc |= quint32(code) << bits;
    bits += 3;
    while (bits >= 8) {
      lzw.append(char(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  // For the 6×4 sample: 24 pixels give 12 clears, 24 indexes and 1 end code, 37 codes or 111 bits.
  // That is 13 flushed bytes, with the last 7 bits written as a 14th byte, in one sub-block.
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    if (i % 2 == 0) putCode(4);  // clear
    putCode(indexes[i]);
  }
  putCode(5);  // end
  if (bits > 0) lzw.append(char(acc & 0xFF));
  // Data sub-blocks carry a length byte and at most 255 bytes each. A zero-length block ends the
  // image and ';' ends the file.
  for (qsizetype at = 0; at < lzw.size(); at += 255) {
    const QByteArray block = lzw.mid(at, 255);
    out.append(char(block.size()));
    out.append(block);
  }
  out.append('\0');
  out.append(';');
  return out;
}

QByteArray BmpBytes() {
  TBitmap bitmap;
  // The BMP fixture comes from TBitmap itself, so its bytes are what TBitmap saves back.
  bitmap.SetImage(Sample());
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return stream.Bytes();
}

struct TFixture {
  const char* Extension;
  const char* ClassName;
  QByteArray Bytes;
};

// Both "jpg" and "jpeg" must map to TJpegImage. Each call encodes the sample afresh.
std::vector<TFixture> Fixtures() {
  return {{"bmp", "TBitmap", BmpBytes()},
          {"png", "TPngImage", Encode(Sample(), "png")},
          {"jpg", "TJpegImage", Encode(Sample(), "jpeg")},
          {"jpeg", "TJpegImage", Encode(Sample(), "jpeg")},
          {"gif", "TGifImage", GifBytes(Sample())},
          {"ico", "TIcon", Encode(Sample(), "ico")}};
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

QByteArray SaveBytes(const TPicture& picture) {
  TMemoryStream stream;
  picture.SaveToStream(stream);
  return stream.Bytes();
}

// A load fires OnChange exactly once. Saving returns the bytes that were read rather than a
// re-encoding.
TEST(Picture, LoadsEveryFormatByExtension) {
  QTemporaryDir dir;
  for (const TFixture& f : Fixtures()) {
    const QString path =
        WriteFile(dir, QStringLiteral("picture.%1").arg(QLatin1String(f.Extension)), f.Bytes);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(path);
    ASSERT_NE(picture.Graphic(), nullptr) << f.Extension;
    EXPECT_EQ(picture.Graphic()->ClassName(), QLatin1String(f.ClassName));
    EXPECT_EQ(picture.Width(), 6) << f.Extension;
    EXPECT_EQ(picture.Height(), 4) << f.Extension;
    EXPECT_EQ(changes, 1);
    // Saving writes back exactly what was read.
    EXPECT_EQ(SaveBytes(picture), f.Bytes) << f.Extension;
  }
}

// With no file name, the format can come only from the stream's content.
TEST(Picture, LoadsEveryFormatByItsFirstBytes) {
  for (const TFixture& f : Fixtures()) {
    TPicture picture;
    TBytesStream stream(f.Bytes);
    picture.LoadFromStream(stream);
    ASSERT_NE(picture.Graphic(), nullptr) << f.Extension;
    EXPECT_EQ(picture.Graphic()->ClassName(), QLatin1String(f.ClassName));
    EXPECT_EQ(picture.Width(), 6);
  }
}

// Drawn at double size onto 12×8: (2,1) maps back to source (1,0) in the red block, and (10,6)
// maps to (5,3), which is white.
TEST(Picture, DrawsWhatItLoaded) {
  for (const TFixture& f : Fixtures()) {
    TPicture picture;
    TBytesStream stream(f.Bytes);
    picture.LoadFromStream(stream);
    TBitmap target(12, 8);
    target.Canvas()->StretchDraw(Rect(0, 0, 12, 8), picture.Graphic());
    const QRgb red = target.Image().pixel(2, 1), white = target.Image().pixel(10, 6);
    EXPECT_GT(qRed(red) - qGreen(red), 60) << f.Extension;  // JPEG blurs the colour
    EXPECT_GT(qGreen(white), 200) << f.Extension;
  }
}

TEST(Picture, AFileNamedForAnotherFormatOpensByItsContents) {
  QTemporaryDir dir;
  // PNG bytes under a .bmp name: the content decides, giving TPngImage.
  const QString path = WriteFile(dir, QStringLiteral("really_png.bmp"), Encode(Sample(), "png"));
  TPicture picture;
  picture.LoadFromFile(path);
  EXPECT_EQ(picture.Graphic()->ClassName(), QStringLiteral("TPngImage"));
}

// Each picture first gets a 3×3 bitmap so that any change of state shows. Even "unknown.xyz",
// which holds a valid PNG, must raise, because its extension is not registered.
TEST(Picture, BadFilesRaiseAndLeaveThePictureAsItWas) {
  QTemporaryDir dir;
  const QByteArray png = Encode(Sample(), "png");
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"unknown.xyz", png},
      {"truncated.png", png.left(png.size() / 2)},
      {"garbage.png", QByteArray("this is not a picture")},
      {"empty.gif", QByteArray()},
      {"header_only.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4)},
      {"broken.ico", QByteArray("\0\0\1\0\5\0", 6)},
      {"broken.bmp", QByteArray("BM\0\0")},
  };
  for (const auto& c : cases) {
    const QString path = WriteFile(dir, QString::fromLatin1(c.Name), c.Bytes);
    TPicture picture;
    picture.Bitmap()->SetSize(3, 3);
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic) << c.Name;
    EXPECT_EQ(picture.Graphic()->ClassName(), QStringLiteral("TBitmap")) << c.Name;
    EXPECT_EQ(picture.Width(), 3) << c.Name;
    // A failed load fires no OnChange.
    EXPECT_EQ(changes, 0) << c.Name;
  }
  // An empty picture given an unrecognised stream raises and stays empty.
  TPicture picture;
  TBytesStream unknown(QByteArray("plain text"));
  EXPECT_THROW(picture.LoadFromStream(unknown), EInvalidGraphic);
  EXPECT_TRUE(picture.Empty());
}

// Data is one length byte, then the class name, then the graphic's own bytes. For BMP that is 7,
// "TBitmap" and the BMP file.
TEST(Picture, DataRoundTripIsByteExact) {
  for (const TFixture& f : Fixtures()) {
    TPicture picture;
    TBytesStream stream(f.Bytes);
    picture.LoadFromStream(stream);
    const QByteArray data = picture.Data();
    const QByteArray name(f.ClassName);
    ASSERT_EQ(uchar(data[0]), name.size());
    EXPECT_EQ(data.mid(1, name.size()), name);
    EXPECT_EQ(data.mid(1 + name.size()), f.Bytes);

    TPicture copy;
    // SetData picks the graphic class from the name, then loads the bytes that follow it.
    copy.SetData(data);
    EXPECT_EQ(copy.Data(), data) << f.Extension;
    EXPECT_EQ(copy.Width(), 6);
  }
}

TEST(Picture, DamagedDataRaisesAndChangesNothing) {
  const QByteArray png = Encode(Sample(), "png");
  // Each case starts with the name-length byte. In the first, 9 is claimed but only 6 characters
  // follow.
  const QByteArray cases[] = {
      QByteArray("\x09TPngIm", 7),                     // name cut short
      QByteArray("\x08TUnknown") + png,                // no such class
      QByteArray("\x09TPngImage") + png.left(20),      // damaged image
      QByteArray("\x07TBitmap") + QByteArray("BMxx"),  // damaged bitmap
  };
  for (const QByteArray& data : cases) {
    TPicture picture;
    // A 2×2 bitmap marks the prior state, which must survive every failure.
    picture.Bitmap()->SetSize(2, 2);
    EXPECT_THROW(picture.SetData(data), EInvalidGraphic) << data.left(12).toStdString();
    EXPECT_EQ(picture.Width(), 2);
  }
}

// Captures what DefineProperties offers a writer and feeds it back as a reader would.
class TCaptureFiler : public TFiler {
 public:
  // Acts as a reader when Feed is set, passing it to `read`. Otherwise it acts as a writer and
  // calls `write` only when the picture reports data.
  void DefineProperty(const QString& name, const std::function<void(const TFilerValue&)>& read,
                      const std::function<TFilerValue()>& write, bool hasData) override {
    Name = name;
    HasData = hasData;
    if (Feed) {
      read(*Feed);
    } else if (hasData) {
      Value = write();
    }
  }
  QString Name;
  bool HasData = false;
  TFilerValue Value;
  const TFilerValue* Feed = nullptr;
};

TEST(Picture, StreamsItsDataAsABinaryProperty) {
  TPicture picture;
  TCaptureFiler empty;
  // Even an empty picture defines the "Data" property, but with no data to write.
  picture.DefineProperties(empty);
  EXPECT_EQ(empty.Name, QStringLiteral("Data"));
  EXPECT_FALSE(empty.HasData);

  TBytesStream stream(GifBytes(Sample()));
  picture.LoadFromStream(stream);
  TCaptureFiler writer;
  picture.DefineProperties(writer);
  ASSERT_TRUE(writer.HasData);
  EXPECT_EQ(writer.Value.kind, TFilerValue::vaBinary);
  EXPECT_EQ(writer.Value.binary, picture.Data());

  TPicture copy;
  TCaptureFiler reader;
  // Feeding the captured value back plays the part of a reader loading it.
  reader.Feed = &writer.Value;
  copy.DefineProperties(reader);
  EXPECT_EQ(copy.Data(), picture.Data());
}

TEST(Picture, AssignCopiesTheGraphic) {
  TPicture source;
  TBytesStream stream(Encode(Sample(), "png"));
  source.LoadFromStream(stream);
  TPicture copy;
  copy.Assign(&source);
  // Assign makes a separate graphic object with identical data; Assign(nullptr) empties the copy.
  ASSERT_NE(copy.Graphic(), source.Graphic());
  EXPECT_EQ(copy.Data(), source.Data());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());

  // A bitmap assigned from a PNG draws it.
  TBitmap bitmap;
  // TBitmap::Assign from a PNG graphic renders it. (1,1) lies in the red block.
  bitmap.Assign(source.Graphic());
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Image().pixel(1, 1), qRgb(200, 0, 0));
}

TEST(Picture, BitmapReplacesAnotherKindOfGraphic) {
  TPicture picture;
  TBytesStream stream(Encode(Sample(), "png"));
  picture.LoadFromStream(stream);
  // On a picture holding a PNG, Bitmap() swaps in an empty bitmap, and later calls return that
  // same bitmap.
  TBitmap* bitmap = picture.Bitmap();
  EXPECT_TRUE(bitmap->Empty());
  EXPECT_EQ(picture.Graphic(), bitmap);
  EXPECT_EQ(picture.Bitmap(), bitmap);
}

// A stand-in for the metafile classes: registers itself by extension like they do.
class TFakeMetafile : public TGraphic {
  LXR_OBJECT(TFakeMetafile, TGraphic)
 public:
  // A fixed 10×20 size lets the test see that this class, not another, was loaded.
  bool Empty() const override { return FData.isEmpty(); }
  int Width() const override { return 10; }
  int Height() const override { return 20; }
  void Draw(TCanvas&, const TRect&) const override {}
  void LoadFromStream(TStream& stream) override {
    // Keeps everything left in the stream, so saving writes the same bytes back.
    FData = stream.ReadBytes(stream.Size() - stream.Position());
  }
  void SaveToStream(TStream& stream) const override { stream.WriteBytes(FData); }
  void Assign(const TPersistent* source) override {
    if (auto* m = dynamic_cast<const TFakeMetafile*>(source)) {
      FData = m->FData;
      return;
    }
    // Any other source is handed to TGraphic::Assign.
    TGraphic::Assign(source);
  }

 private:
  QByteArray FData;
};
LXR_IMPLEMENT_CLASS(TFakeMetafile, TGraphic)

QByteArray EmfHead() {
  // 88 zero bytes with " EMF" at offset 40 and the first byte set: the header
  // DetectsFormatsByTheirFirstBytes expects to be reported as "emf".
  QByteArray head(88, '\0');
  head[0] = 1;
  head.replace(40, 4, " EMF");
  return head;
}

TEST(PictureFormats, DetectsFormatsByTheirFirstBytes) {
  EXPECT_EQ(DetectGraphicFormat(Encode(Sample(), "png")), QStringLiteral("png"));
  // JPEG is reported as "jpg". Unknown or empty bytes give an empty string.
  EXPECT_EQ(DetectGraphicFormat(Encode(Sample(), "jpeg")), QStringLiteral("jpg"));
  EXPECT_EQ(DetectGraphicFormat(EmfHead()), QStringLiteral("emf"));
  EXPECT_EQ(DetectGraphicFormat(QByteArray("\xD7\xCD\xC6\x9A\0\0", 6)), QStringLiteral("wmf"));
  EXPECT_EQ(DetectGraphicFormat(QByteArray("\1\0\x09\0\0\3", 6)), QStringLiteral("wmf"));
  EXPECT_EQ(DetectGraphicFormat(QByteArray("hello")), QString());
  EXPECT_EQ(DetectGraphicFormat(QByteArray()), QString());
}

TEST(PictureFormats, AnotherGraphicClassPlugsInByExtension) {
  // The program's own metafile class comes back afterwards, for the tests that run later.
  bool hadMetafiles = false;
  // Remembers whether "emf" was registered, so the end of the test can restore it.
  for (const TGraphicFormat& f : GraphicFormats())
    hadMetafiles |= f.Extension == QLatin1String("emf");
  TPicture picture;
  TBytesStream unregistered(EmfHead());
  EXPECT_THROW(picture.LoadFromStream(unregistered), EInvalidGraphic);

  RegisterGraphicFormat(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"),
                        [] { return std::make_unique<TFakeMetafile>(); });
  bool listed = false;
  for (const TGraphicFormat& f : GraphicFormats()) listed |= f.Extension == QLatin1String("emf");
  EXPECT_TRUE(listed);

  TBytesStream registered(EmfHead());
  picture.LoadFromStream(registered);
  EXPECT_EQ(picture.Graphic()->ClassName(), QStringLiteral("TFakeMetafile"));
  EXPECT_EQ(picture.Width(), 10);

  QTemporaryDir dir;
  // The upper-case ".EMF" still selects the class registered as "emf".
  const QString path = WriteFile(dir, QStringLiteral("page.EMF"), EmfHead());
  TPicture fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(fromFile.Graphic()->ClassName(), QStringLiteral("TFakeMetafile"));

  TPicture copy;
  copy.SetData(picture.Data());
  EXPECT_EQ(copy.Data(), picture.Data());
  TPicture assigned;
  assigned.Assign(&picture);
  EXPECT_EQ(assigned.Graphic()->ClassName(), QStringLiteral("TFakeMetafile"));

  // After unregistering, the extension creates nothing; the program's metafile formats are
  // re-registered only if they were there before.
  UnregisterGraphicFormat(QStringLiteral("emf"));
  EXPECT_EQ(CreateGraphicForExtension(QStringLiteral("emf")), nullptr);
  if (hadMetafiles) RegisterMetafileFormats();
}

TEST(Picture, SavesToFileInItsOwnFormat) {
  QTemporaryDir dir;
  TPicture picture;
  // An empty picture raises and creates no file.
  EXPECT_THROW(picture.SaveToFile(dir.filePath(QStringLiteral("none.bmp"))),
               EInvalidGraphicOperation);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.bmp"))));
  const QByteArray gif = GifBytes(Sample());
  TBytesStream stream(gif);
  picture.LoadFromStream(stream);
  const QString path = dir.filePath(QStringLiteral("copy.gif"));
  // The saved file is the loaded GIF, byte for byte.
  picture.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), gif);
}

}  // namespace
}  // namespace lxr
