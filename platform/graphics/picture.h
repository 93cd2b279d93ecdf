#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace lxr {

// A compressed raster picture (PNG, JPEG, GIF, ICO) that keeps the bytes it was loaded from, so
// saving writes back exactly what was read. The natural size is the pixel size (one picture
// pixel per screen pixel, whatever resolution the file states). A GIF shows its first frame, an
// icon its first image.
class LXR_EXPORT TRasterImage : public TGraphic {
  LXR_OBJECT(TRasterImage, TGraphic)
 public:
  void Assign(const TPersistent* source) override;

  bool Empty() const override { return FImage.isNull(); }
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Reads the rest of the stream; raises EInvalidGraphic on bytes of another format or damaged
  // data, leaving the picture as it was.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;

  const QImage& Image() const { return FImage; }
  const QByteArray& Data() const { return FData; }
  // Encodes an image in this class's format.
  void SetImage(const QImage& image);
  // The Qt image format name ("png", "jpeg", ...).
  virtual QByteArray Format() const = 0;

 protected:
  TRasterImage() = default;

 private:
  QImage FImage;
  QByteArray FData;
};

class LXR_EXPORT TPngImage : public TRasterImage {
  LXR_OBJECT(TPngImage, TRasterImage)
 public:
  QByteArray Format() const override { return "png"; }
};

class LXR_EXPORT TJpegImage : public TRasterImage {
  LXR_OBJECT(TJpegImage, TRasterImage)
 public:
  QByteArray Format() const override { return "jpeg"; }
};

class LXR_EXPORT TGifImage : public TRasterImage {
  LXR_OBJECT(TGifImage, TRasterImage)
 public:
  QByteArray Format() const override { return "gif"; }
};

class LXR_EXPORT TIcon : public TRasterImage {
  LXR_OBJECT(TIcon, TRasterImage)
 public:
  QByteArray Format() const override { return "ico"; }
};

// The picture formats by file extension. Formats register themselves at start-up; the metafile
// classes add "emf" and "wmf" the same way. A later registration of an extension replaces the
// earlier one.
using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
struct LXR_EXPORT TGraphicFormat {
  QString Extension;  // lower case, without the dot
  QString Description;
  TGraphicFactory Factory;
};
LXR_EXPORT void RegisterGraphicFormat(const QString& extension, const QString& description,
                           TGraphicFactory factory);
LXR_EXPORT void UnregisterGraphicFormat(const QString& extension);
// The registered formats in order of registration.
LXR_EXPORT std::vector<TGraphicFormat> GraphicFormats();
// A new empty graphic for an extension ("png" or ".png"); null when none is registered.
LXR_EXPORT std::unique_ptr<TGraphic> CreateGraphicForExtension(const QString& extension);
// The extension a picture file's first bytes indicate ("bmp", "png", "jpg", "gif", "ico", "emf",
// "wmf"), or an empty string.
LXR_EXPORT QString DetectGraphicFormat(const QByteArray& head);
// Registers the formats of this file (bmp, png, jpg, jpeg, gif, ico); idempotent.
LXR_EXPORT void RegisterStandardGraphicFormats();

// Holds one graphic of any registered kind. Loading builds a new graphic and swaps it in only
// when it loaded, so a bad file leaves the picture as it was. Streamed as the binary property
// "Data": one length byte, the graphic's class name in ASCII, then the graphic's own stream
// bytes (an empty picture writes nothing).
class LXR_EXPORT TPicture : public TPersistent {
  LXR_OBJECT(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;

  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of `graphic` (null clears the picture).
  void SetGraphic(const TGraphic* graphic);
  // Takes the graphic over.
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The graphic as a bitmap; a picture holding something else (or nothing) gets a new empty
  // bitmap in its place.
  TBitmap* Bitmap();

  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }

  // The format comes from the file name's extension.
  void LoadFromFile(const QString& fileName);
  // Writes the graphic in its own format (nothing for an empty picture).
  void SaveToFile(const QString& fileName) const;
  // The format comes from the first bytes; reads the rest of the stream.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  // The "Data" form: class name prefix and graphic bytes.
  QByteArray Data() const;
  void SetData(const QByteArray& data);

  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace lxr
