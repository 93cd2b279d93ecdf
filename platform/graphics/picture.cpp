/*
 * Loads, draws, copies and saves pictures of any registered format, and keeps the registry of
 * those formats. A process-wide registry, guarded by a mutex and filled with the bmp, png, jpg,
 * jpeg, gif and ico formats on first use, maps file extensions to factories that make empty
 * graphics. TRasterImage keeps both the bytes it was loaded or encoded from, which a save writes
 * back unchanged, and the decoded image that is drawn. TPicture owns one graphic, picks its class
 * from a file extension or from the data's leading bytes, and copies graphics through the
 * registry. It stores itself in forms as a length-prefixed class name followed by the graphic's
 * own bytes.
 */
#include "platform/graphics/picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <cstring>
#include <mutex>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "platform/graphics/canvas.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TRasterImage, TGraphic)
LXR_IMPLEMENT_CLASS(TPngImage, TRasterImage)
LXR_IMPLEMENT_CLASS(TJpegImage, TRasterImage)
LXR_IMPLEMENT_CLASS(TGifImage, TRasterImage)
LXR_IMPLEMENT_CLASS(TIcon, TRasterImage)
LXR_IMPLEMENT_CLASS(TPicture, TPersistent)

namespace {

// Decoding refuses any image wider or taller than this.
constexpr int kMaxSide = 32768;
// Limit on width times height: 8192 x 8192 = 67108864 is exactly at it and passes, while 8192 x
// 8193 is refused.
constexpr qint64 kMaxPixels = 64 * 1024 * 1024;

// Names the format in error messages: "jpeg" gives JPEG, "ico" gives Icon, and "png" gives PNG.
QString FormatTitle(const QByteArray& format) {
  if (format == "jpeg") return QStringLiteral("JPEG");
  if (format == "ico") return QStringLiteral("Icon");
  return QString::fromLatin1(format).toUpper();
}

// The directory of an icon file must describe images inside the file.
void CheckIcon(const QByteArray& data) {
  // Every failed check throws through this lambda, so no code after a failed check runs.
  auto bad = [](const QString& why) {
    throw EInvalidGraphic(QStringLiteral("Icon image is not valid: %1").arg(why));
  };
  if (data.size() < 6) bad(QStringLiteral("the file is too short"));
  const auto* d = reinterpret_cast<const uchar*>(data.constData());
  // The header holds three little-endian words: 0, then 1, then the image count.
  if (qFromLittleEndian<quint16>(d) != 0 || qFromLittleEndian<quint16>(d + 2) != 1)
    bad(QStringLiteral("the file is not an icon"));
  const int count = qFromLittleEndian<quint16>(d + 4);
  if (count == 0) bad(QStringLiteral("the icon holds no image"));
  // Each directory entry takes 16 bytes after the 6-byte header, so 3 images need 54 bytes before
  // any image data.
  if (6 + 16 * qint64(count) > data.size()) bad(QStringLiteral("the directory is truncated"));
  for (int i = 0; i < count; ++i) {
    const uchar* e = d + 6 + 16 * i;
    const qint64 size = qFromLittleEndian<quint32>(e + 8);
    const qint64 offset = qFromLittleEndian<quint32>(e + 12);
    // Values are widened to 64 bits so offset plus size cannot wrap. An image may not be empty,
    // start inside the directory, or run past the end.
    if (size == 0 || offset < 6 + 16 * qint64(count) || offset + size > data.size())
      bad(QStringLiteral("image %1 lies outside the file").arg(i + 1));
  }
}

// Checks the signature, the icon directory and the header size before decoding. Any failure throws
// EInvalidGraphic naming the format, so the result is never a null image.
QImage Decode(const QByteArray& data, const QByteArray& format) {
  const QString title = FormatTitle(format);
  // The data must carry the signature of the requested format. Detection answers "jpg" for JPEG,
  // so "jpeg" is mapped before comparing.
  if (DetectGraphicFormat(data) !=
      (format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format)))
    throw EInvalidGraphic(QStringLiteral("The data is not a %1 image").arg(title));
  if (format == "ico") CheckIcon(data);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Orientation tags are not applied, so the image keeps the stored pixel layout.
  reader.setAutoTransform(false);
  // The size is read from the header before decoding, so an oversized image is refused before its
  // pixels are allocated. When the header gives no valid size, this check is skipped.
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide ||
                         qint64(size.width()) * size.height() > kMaxPixels))
    throw EInvalidGraphic(QStringLiteral("%1 image of %2 x %3 pixels is too large")
                              .arg(title)
                              .arg(size.width())
                              .arg(size.height()));
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw EInvalidGraphic(
        QStringLiteral("%1 image is damaged: %2").arg(title, reader.errorString()));
  return image;
}

// Lock guards both Formats and StandardDone.
struct TRegistry {
  std::mutex Lock;
  std::vector<TGraphicFormat> Formats;
  bool StandardDone = false;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// Expects Lock to be held. Extensions are stored lower-case without a leading dot, so ".PNG" and
// "png" name one entry; registering it again replaces the entry in place and keeps its position.
void AddFormat(TRegistry& r, const QString& extension, const QString& description,
               TGraphicFactory factory) {
  QString ext = extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  for (auto& f : r.Formats)
    if (f.Extension == ext) {
      f = {ext, description, std::move(factory)};
      return;
    }
  r.Formats.push_back({ext, description, std::move(factory)});
}

// Expects Lock to be held. Fills the standard formats only once, so a standard format unregistered
// later stays gone.
void EnsureStandard(TRegistry& r) {
  if (r.StandardDone) return;
  r.StandardDone = true;
  AddFormat(r, QStringLiteral("bmp"), QStringLiteral("Bitmaps"),
            [] { return std::make_unique<TBitmap>(); });
  AddFormat(r, QStringLiteral("png"), QStringLiteral("Portable Network Graphics"),
            [] { return std::make_unique<TPngImage>(); });
  AddFormat(r, QStringLiteral("jpg"), QStringLiteral("JPEG Image File"),
            [] { return std::make_unique<TJpegImage>(); });
  AddFormat(r, QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"),
            [] { return std::make_unique<TJpegImage>(); });
  AddFormat(r, QStringLiteral("gif"), QStringLiteral("GIF Image"),
            [] { return std::make_unique<TGifImage>(); });
  AddFormat(r, QStringLiteral("ico"), QStringLiteral("Icons"),
            [] { return std::make_unique<TIcon>(); });
}

// A new empty graphic of the named class, through the registered formats.
std::unique_ptr<TGraphic> CreateGraphicOfClass(const QString& className) {
  // Each factory is run to learn its class, so a lookup builds one throwaway graphic per format
  // until it finds a match. Class names match ignoring case.
  for (const TGraphicFormat& f : GraphicFormats()) {
    std::unique_ptr<TGraphic> g = f.Factory();
    if (g && g->ClassName().compare(className, Qt::CaseInsensitive) == 0) return g;
  }
  return nullptr;
}

std::unique_ptr<TGraphic> CloneGraphic(const TGraphic& source) {
  std::unique_ptr<TGraphic> copy = CreateGraphicOfClass(source.ClassName());
  // When no registered format makes the class, the class's own creator is tried; an object it
  // makes that is not a graphic is deleted, and the copy fails.
  if (!copy && source.ClassType().CanCreate()) {
    TObject* object = source.ClassType().CreateInstance();
    copy.reset(dynamic_cast<TGraphic*>(object));
    if (!copy) delete object;
  }
  if (!copy)
    throw EInvalidGraphic(
        QStringLiteral("Cannot copy a picture of class %1").arg(source.ClassName()));
  // The copy takes its contents through Assign, so a raster image of the same format gets the
  // stored bytes rather than a re-encoding.
  copy->Assign(&source);
  return copy;
}

std::unique_ptr<TGraphic> LoadGraphic(const QString& extension, const QByteArray& data) {
  std::unique_ptr<TGraphic> g = CreateGraphicForExtension(extension);
  if (!g)
    throw EInvalidGraphic(
        QStringLiteral("Pictures of the format \"%1\" cannot be read").arg(extension));
  TBytesStream stream(data);
  g->LoadFromStream(stream);
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void RegisterGraphicFormat(const QString& extension, const QString& description,
                           TGraphicFactory factory) {
  TRegistry& r = Registry();
  // The lock is held across EnsureStandard and the change, so no other thread sees a partly filled
  // list.
  std::lock_guard lock(r.Lock);
  EnsureStandard(r);
  AddFormat(r, extension, description, std::move(factory));
}

void UnregisterGraphicFormat(const QString& extension) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  EnsureStandard(r);
  QString ext = extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  std::erase_if(r.Formats, [&](const TGraphicFormat& f) { return f.Extension == ext; });
}

void RegisterStandardGraphicFormats() {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  EnsureStandard(r);
}

std::vector<TGraphicFormat> GraphicFormats() {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  EnsureStandard(r);
  // Answers a copy, so callers iterate without the lock and later registrations leave their list
  // as it is.
  return r.Formats;
}

std::unique_ptr<TGraphic> CreateGraphicForExtension(const QString& extension) {
  QString ext = extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  // Factories run on the copied list, outside the lock. An unknown extension answers null.
  for (const TGraphicFormat& f : GraphicFormats())
    if (f.Extension == ext) return f.Factory();
  return nullptr;
}

// Looks only at the leading bytes. Answers a lower-case extension without a dot, or an empty
// string when nothing matches; JPEG is always answered as "jpg".
QString DetectGraphicFormat(const QByteArray& head) {
  const auto* d = reinterpret_cast<const uchar*>(head.constData());
  const qsizetype n = head.size();
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return QStringLiteral("bmp");
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return QStringLiteral("jpg");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QStringLiteral("gif");
  if (n >= 6 && qFromLittleEndian<quint16>(d) == 0 && qFromLittleEndian<quint16>(d + 2) == 1 &&
      qFromLittleEndian<quint16>(d + 4) > 0)
    return QStringLiteral("ico");
  // Record type 1 first, with the " EMF" signature at byte 40, marks an enhanced metafile.
  if (n >= 44 && qFromLittleEndian<quint32>(d) == 1 && std::memcmp(d + 40, " EMF", 4) == 0)
    return QStringLiteral("emf");
  if (n >= 4 && qFromLittleEndian<quint32>(d) == 0x9AC6CDD7u) return QStringLiteral("wmf");
  // A plain Windows metafile is recognised by its type, its header size of 9 and its version.
  if (n >= 6) {
    const quint16 type = qFromLittleEndian<quint16>(d), header = qFromLittleEndian<quint16>(d + 2),
                  version = qFromLittleEndian<quint16>(d + 4);
    if ((type == 1 || type == 2) && header == 9 && (version == 0x0300 || version == 0x0100))
      return QStringLiteral("wmf");
  }
  return {};
}

// ---------------------------------------------------------------------------------------------

void TRasterImage::Assign(const TPersistent* source) {
  if (auto* r = dynamic_cast<const TRasterImage*>(source)) {
    // With the same format, the bytes and the image are taken as they are, without re-encoding. A
    // different format goes through SetImage, which encodes into this class's format.
    if (r->Format() == Format()) {
      FImage = r->FImage;
      FData = r->FData;
      SetTransparent(r->Transparent());
      return;
    }
    SetImage(r->FImage);
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    SetImage(b->Image());
    return;
  }
  // Any other graphic is first given to a bitmap through the bitmap's Assign, then encoded from
  // that bitmap's image.
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    TBitmap bitmap;
    bitmap.Assign(g);
    SetImage(bitmap.Image());
    return;
  }
  TGraphic::Assign(source);
}

void TRasterImage::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  canvas.StretchImage(rect, FImage, {0, 0, FImage.width(), FImage.height()});
}

void TRasterImage::LoadFromStream(TStream& stream) {
  // Takes everything from the current position to the end. An empty remainder clears the image
  // rather than failing.
  QByteArray data = stream.ReadBytes(stream.Size() - stream.Position());
  if (data.isEmpty()) {
    FImage = QImage();
    FData.clear();
    return;
  }
  // Decoding comes before either field changes, so bad data throws and leaves the previous image
  // and bytes in place.
  QImage image = Decode(data, Format());
  FImage = std::move(image);
  FData = std::move(data);
}

void TRasterImage::SaveToStream(TStream& stream) const {
  stream.WriteBytes(FData);
}

// A null image clears both fields. Any other image is encoded into this class's format and then
// decoded again.
void TRasterImage::SetImage(const QImage& image) {
  if (image.isNull()) {
    FImage = QImage();
    FData.clear();
    return;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format());
  // JPEG is written at quality 90 and from a 32-bit RGB copy, which drops alpha.
  if (Format() == "jpeg") writer.setQuality(90);
  const QImage source = Format() == "jpeg" ? image.convertToFormat(QImage::Format_RGB32) : image;
  if (!writer.write(source))
    throw EInvalidGraphic(QStringLiteral("Cannot write a %1 image: %2")
                              .arg(FormatTitle(Format()), writer.errorString()));
  // What is drawn is what a save writes (JPEG loses detail).
  FImage = Decode(buffer.data(), Format());
  FData = buffer.data();
}

// ---------------------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// A null source empties the picture. Assigning a picture to itself changes nothing and fires no
// OnChange.
void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    SetGraphic(std::unique_ptr<TGraphic>());
    return;
  }
  if (auto* p = dynamic_cast<const TPicture*>(source)) {
    if (p != this) SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(source);
}

// Hands the graphic to the destination graphic's Assign. An empty picture, or a destination that
// is not a graphic, goes to the base class.
void TPicture::AssignTo(TPersistent* dest) const {
  if (auto* g = dynamic_cast<TGraphic*>(dest)) {
    if (FGraphic) {
      g->Assign(FGraphic.get());
      return;
    }
  }
  TPersistent::AssignTo(dest);
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  // Setting the picture's own graphic does nothing. Any other graphic is cloned, so the caller
  // keeps what it passed; null empties the picture.
  if (graphic == FGraphic.get() && graphic) return;
  SetGraphic(graphic ? CloneGraphic(*graphic) : std::unique_ptr<TGraphic>());
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  // Takes ownership and fires OnChange even when the new graphic is null.
  FGraphic = std::move(graphic);
  Changed();
}

// A graphic that is not a bitmap is replaced by an empty bitmap, which discards its contents and
// fires OnChange. The picture keeps ownership of the bitmap returned.
TBitmap* TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!bitmap) {
    auto fresh = std::make_unique<TBitmap>();
    bitmap = fresh.get();
    SetGraphic(std::move(fresh));
  }
  return bitmap;
}

void TPicture::LoadFromFile(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  // An unknown extension fails before the file is read.
  if (!CreateGraphicForExtension(ext))
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
  TMemoryStream file;
  file.LoadFromFile(fileName);
  const QByteArray& data = file.Bytes();
  if (data.isEmpty()) throw EInvalidGraphic(QStringLiteral("The picture file is empty"));
  std::unique_ptr<TGraphic> g;
  try {
    g = LoadGraphic(ext, data);
  } catch (const EInvalidGraphic&) {
    // A file named for one format that holds another still opens by its contents.
    const QString actual = DetectGraphicFormat(data);
    // JPEG contents in a .jpeg file count as the same kind, so the first error is not followed by
    // a second load of the same bytes.
    const bool sameKind = actual == ext || (actual == QLatin1String("jpg") && ext == "jpeg");
    // Rethrows the first error when the contents name no format, the same format, or an
    // unregistered one.
    if (actual.isEmpty() || sameKind || !CreateGraphicForExtension(actual)) throw;
    g = LoadGraphic(actual, data);
  }
  SetGraphic(std::move(g));
}

void TPicture::SaveToFile(const QString& fileName) const {
  // This check ensures FGraphic is not null inside the lambda.
  if (Empty()) throw EInvalidGraphicOperation(QStringLiteral("Cannot save an empty picture"));
  SaveToFileAtomically(fileName, [this](TStream& s) { FGraphic->SaveToStream(s); });
}

void TPicture::LoadFromStream(TStream& stream) {
  const QByteArray data = stream.ReadBytes(stream.Size() - stream.Position());
  if (data.isEmpty()) throw EInvalidGraphic(QStringLiteral("The picture data is empty"));
  // The class comes from the leading bytes alone; LoadFromFile starts from the extension instead.
  const QString ext = DetectGraphicFormat(data);
  if (ext.isEmpty()) throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
  SetGraphic(LoadGraphic(ext, data));
}

void TPicture::SaveToStream(TStream& stream) const {
  // An empty picture writes nothing.
  if (FGraphic) FGraphic->SaveToStream(stream);
}

QByteArray TPicture::Data() const {
  if (Empty()) return {};
  const QByteArray name = FGraphic->ClassName().toLatin1();
  TMemoryStream bytes;
  FGraphic->SaveToStream(bytes);
  // The layout is one byte holding the class name's length, then the Latin-1 name, then the
  // graphic's stream. A class named TPngImage gives 9, then "TPngImage", then the PNG bytes.
  QByteArray out(1, char(name.size()));
  out += name;
  out += bytes.Bytes();
  return out;
}

void TPicture::SetData(const QByteArray& data) {
  if (data.isEmpty()) {
    SetGraphic(std::unique_ptr<TGraphic>());
    return;
  }
  const int length = uchar(data[0]);
  // A zero length, or a name running past the end, is refused. The graphic's bytes after the name
  // may be empty.
  if (length == 0 || 1 + length > data.size())
    throw EInvalidGraphic(QStringLiteral("Picture data is truncated"));
  const QString className = QString::fromLatin1(data.mid(1, length));
  // Only classes made by a registered factory are accepted here; CloneGraphic also tries the
  // class's own creator.
  std::unique_ptr<TGraphic> g = CreateGraphicOfClass(className);
  if (!g) throw EInvalidGraphic(QStringLiteral("Unknown picture class %1").arg(className));
  TBytesStream stream(data.mid(1 + length));
  g->LoadFromStream(stream);
  // The graphic replaces the current one only once it has loaded, so a load error leaves the
  // picture unchanged.
  SetGraphic(std::move(g));
}

void TPicture::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // The property is read through SetData and written through Data, so the class name travels with
  // the bytes. The last argument is false for an empty picture.
  filer.DefineBinaryProperty(
      QStringLiteral("Data"), [this](const QByteArray& bytes) { SetData(bytes); },
      [this] { return Data(); }, !Empty());
}

}  // namespace lxr
