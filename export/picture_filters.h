#pragma once

// The picture filters: the pages as one picture instead of interpreted records. The EMF filter
// plays every page into one enhanced metafile, the WMF filter saves that as a placeable Windows
// metafile, the BMP filter draws every page into one bitmap as well and saves it as a Windows
// bitmap, and the TIFF filter saves the bitmap as an uncompressed TIFF image. With all pages in
// one file the picture is the whole output surface (bars side by side, pages one under the
// other); with one file per page each file holds its page only.

#include <memory>

#include "engine/export_base.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"

namespace lxr {

class TMetafile;
class TMetafileCanvas;

// How a bitmap is held. Every bitmap here is device-independent; the setting is kept for
// templates and programs that name it.
LXR_ENUM(TBitmapHandleType, bmDIB, bmDDB)

// The largest picture of all pages the bitmap filters make: beyond it the export is refused
// before anything is allocated, pointing to one file per page.
inline constexpr int kMaxPictureSide = 30000;
// What one bitmap holds (256 MB at four bytes a pixel).
inline constexpr qint64 kMaxPicturePixels = qint64(64) * 1024 * 1024;
// A Windows metafile's coordinates are 16-bit.
inline constexpr int kMaxWindowsMetafileSide = 32767;
// The setting a picture of all pages too large for one file names in its error
// (Exception::Field()): one file per page (ExportTo's IsSeparatePages) makes it fit, and a
// program can say how its users ask for that.
inline constexpr char kOneFilePerPageSetting[] = "IsSeparatePages";

class LXR_EXPORT TLXRExportToEMF : public TLXRExport {
  LXR_OBJECT(TLXRExportToEMF, TLXRExport)
 public:
  explicit TLXRExportToEMF(TComponent* AOwner);
  ~TLXRExportToEMF() override;

  void StartExport() override;
  void EndExport() override;
  void NewPage(int APage, int ABar) override;
  void PageProcessed(const TMetafile& OriginalMetafile) override;
  void SaveToFile(const QString& FileName) override;

  // The picture being recorded (null outside a run).
  const TMetafile* Picture() const { return Metafile.get(); }

 protected:
  // Whether SaveToFile writes the metafile: true for EMF and WMF.
  bool NeedSaveMetafile = true;
  std::unique_ptr<TMetafile> Metafile;

 private:
  void OpenCanvas();
  std::unique_ptr<TMetafileCanvas> dcCanvas;
};

class LXR_EXPORT TLXRExportToWMF : public TLXRExportToEMF {
  LXR_OBJECT(TLXRExportToWMF, TLXRExportToEMF)
 public:
  explicit TLXRExportToWMF(TComponent* AOwner);

  // Refuses a surface whose coordinates a Windows metafile cannot hold.
  void StartExport() override;
  void NewPage(int APage, int ABar) override;
};

class LXR_EXPORT TLXRExportToBMP : public TLXRExportToEMF {
  LXR_OBJECT(TLXRExportToBMP, TLXRExportToEMF)
 public:
  explicit TLXRExportToBMP(TComponent* AOwner);
  ~TLXRExportToBMP() override;
  static void DeclareProperties(TPropertyTable& table);

  // Refuses a surface beyond kMaxPictureSide or kMaxPicturePixels; PageProcessed refuses a page
  // beyond them the same way, naming the page, before its picture is made.
  void StartExport() override;
  void EndExport() override;
  void NewPage(int APage, int ABar) override;
  void PageProcessed(const TMetafile& OriginalMetafile) override;
  void SaveToFile(const QString& FileName) override;

  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType v) { FHandleType = v; }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool v) { FMonochrome = v; }
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat v) { FPixelFormat = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor v) { FTransparentColor = v; }
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode v) { FTransparentMode = v; }

  // The bitmap being drawn (null outside a run and between a page's file and the next page).
  const TBitmap* Bitmap() const { return BitmapCanvas.get(); }

 protected:
  // The bitmap of the current file, made with the six settings when a page or a save needs it.
  TBitmap& CurrentBitmap();

  // Whether SaveToFile writes the bitmap as a Windows bitmap: true for BMP.
  bool NeedSaveBitmap = true;
  std::unique_ptr<TBitmap> BitmapCanvas;

 private:
  TBitmapHandleType FHandleType = bmDIB;
  bool FMonochrome = false;
  TPixelFormat FPixelFormat = pfDevice;
  bool FTransparent = false;
  TColor FTransparentColor = clBlack;
  TTransparentMode FTransparentMode = tmAuto;
  // The page being drawn, from 0, for messages.
  int FPage = 0;
  int FBar = 0;
};

class LXR_EXPORT TLXRExportToTIFF : public TLXRExportToBMP {
  LXR_OBJECT(TLXRExportToTIFF, TLXRExportToBMP)
 public:
  explicit TLXRExportToTIFF(TComponent* AOwner);

  void SaveToFile(const QString& FileName) override;
};

}  // namespace lxr
