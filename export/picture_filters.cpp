#include "export/picture_filters.h"

#include <QImage>
#include <QPainter>
#include <new>

#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/tiff_writer.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToEMF, TLXRExport)
LXR_IMPLEMENT_CLASS(TLXRExportToWMF, TLXRExportToEMF)
LXR_IMPLEMENT_CLASS(TLXRExportToBMP, TLXRExportToEMF)
LXR_IMPLEMENT_CLASS(TLXRExportToTIFF, TLXRExportToBMP)

namespace {

// Where a page goes on the output surface.
TRect PageRect(const TLXRExport& filter, const TMetafile& page) {
  return Rect(filter.OffsetX(), filter.OffsetY(), filter.OffsetX() + page.Width(),
              filter.OffsetY() + page.Height());
}

// Refuses a picture the bitmap filters cannot hold, before anything is allocated. What names
// the picture in the message ("A picture", "Page 3 (bar 1)"); for all pages in one picture,
// the message points to one file per page.
void CheckPictureSize(const QString& what, qint64 w, qint64 h, bool allPages = false) {
  if (w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels) return;
  throw ELXRExportError(QStringLiteral("%1 of %2 x %3 pixels is too large: the largest is %4 "
                                       "pixels a side and %5 million pixels%6")
                            .arg(what)
                            .arg(w)
                            .arg(h)
                            .arg(kMaxPictureSide)
                            .arg(kMaxPicturePixels / (1024 * 1024))
                            .arg(allPages ? QStringLiteral("; export one file per page") : QString()),
                        {.Field = allPages ? QLatin1String(kOneFilePerPageSetting) : QString()});
}

// The canvas draws every colour on a bitmap of any format; the colours the format holds are
// taken again before the bitmap is written as a file.
void ReduceToPixelFormat(TBitmap& bitmap) {
  const TPixelFormat format = bitmap.PixelFormat();
  if (format != pf1bit && format != pf4bit && format != pf8bit) return;
  bitmap.SetImage(bitmap.Image());
  bitmap.SetPixelFormat(format);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TLXRExportToEMF::TLXRExportToEMF(TComponent* AOwner) : TLXRExport(AOwner) {}

TLXRExportToEMF::~TLXRExportToEMF() {
  // The canvas hands its records to the metafile, so it goes first.
  dcCanvas.reset();
}

void TLXRExportToEMF::StartExport() {
  TLXRExport::StartExport();
  dcCanvas.reset();
  Metafile = std::make_unique<TMetafile>();
  Metafile->SetWidth(intTotalWidth);
  Metafile->SetHeight(intTotalHeight);
  OpenCanvas();
}

void TLXRExportToEMF::OpenCanvas() {
  dcCanvas = std::make_unique<TMetafileCanvas>(Metafile.get(), GetProductKey(),
                                               Properties() ? Properties()->Title() : QString());
}

void TLXRExportToEMF::EndExport() {
  dcCanvas.reset();
  Metafile.reset();
  TLXRExport::EndExport();
}

void TLXRExportToEMF::NewPage(int APage, int ABar) {
  TLXRExport::NewPage(APage, ABar);
  if (Metafile) Metafile->SetEnhanced(true);
}

void TLXRExportToEMF::PageProcessed(const TMetafile& OriginalMetafile) {
  TLXRExport::PageProcessed(OriginalMetafile);
  // Recording serves only the metafile files; the bitmap filters draw the page themselves.
  if (NeedSaveMetafile && dcCanvas)
    PlayMetafile(OriginalMetafile, *dcCanvas, PageRect(*this, OriginalMetafile));
}

void TLXRExportToEMF::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  if (!Metafile) return;
  if (dcCanvas) dcCanvas->Finish();
  if (NeedSaveMetafile) Metafile->SaveToFile(FileName);
  // A following page (one file per page) is recorded afresh.
  OpenCanvas();
}

// ---------------------------------------------------------------------------------------------

TLXRExportToWMF::TLXRExportToWMF(TComponent* AOwner) : TLXRExportToEMF(AOwner) {}

void TLXRExportToWMF::StartExport() {
  if (intTotalWidth > kMaxWindowsMetafileSide || intTotalHeight > kMaxWindowsMetafileSide)
    throw ELXRExportError(
        QStringLiteral("A Windows metafile of %1 x %2 pixels is too large: its coordinates end "
                       "at %3; export one file per page")
            .arg(intTotalWidth)
            .arg(intTotalHeight)
            .arg(kMaxWindowsMetafileSide),
        {.Field = QLatin1String(kOneFilePerPageSetting)});
  TLXRExportToEMF::StartExport();
}

void TLXRExportToWMF::NewPage(int APage, int ABar) {
  TLXRExportToEMF::NewPage(APage, ABar);
  if (Metafile) Metafile->SetEnhanced(false);
}

// ---------------------------------------------------------------------------------------------

TLXRExportToBMP::TLXRExportToBMP(TComponent* AOwner) : TLXRExportToEMF(AOwner) {
  NeedSaveMetafile = false;
}

TLXRExportToBMP::~TLXRExportToBMP() = default;

void TLXRExportToBMP::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExportToBMP;
  table.For<C>()
      .Enum("HandleType", &C::HandleType, &C::SetHandleType, bmDIB)
      .Boolean("Monochrome", &C::Monochrome, &C::SetMonochrome, false)
      .Enum("PixelFormat", &C::PixelFormat, &C::SetPixelFormat, pfDevice)
      .Boolean("Transparent", &C::Transparent, &C::SetTransparent, false)
      .Integer("TransparentColor", &C::TransparentColor, &C::SetTransparentColor, clBlack)
      .Type("TColor", &ColorIdents())
      .Enum("TransparentMode", &C::TransparentMode, &C::SetTransparentMode, tmAuto);
}

void TLXRExportToBMP::StartExport() {
  CheckPictureSize(QStringLiteral("A picture"), intTotalWidth, intTotalHeight, true);
  TLXRExportToEMF::StartExport();
  BitmapCanvas.reset();
  CurrentBitmap();
}

TBitmap& TLXRExportToBMP::CurrentBitmap() {
  if (!BitmapCanvas) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(intTotalWidth, intTotalHeight);
    // HandleType needs nothing: every bitmap is device-independent.
    if (FMonochrome) bitmap->SetMonochrome(true);
    // The device's format would undo Monochrome, so it only applies to a colour bitmap.
    if (!FMonochrome || FPixelFormat != pfDevice) bitmap->SetPixelFormat(FPixelFormat);
    bitmap->SetTransparent(FTransparent);
    bitmap->SetTransparentColor(FTransparentColor);
    bitmap->SetTransparentMode(FTransparentMode);
    BitmapCanvas = std::move(bitmap);
  }
  return *BitmapCanvas;
}

void TLXRExportToBMP::NewPage(int APage, int ABar) {
  TLXRExportToEMF::NewPage(APage, ABar);
  FPage = APage;
  FBar = ABar;
}

void TLXRExportToBMP::EndExport() {
  BitmapCanvas.reset();
  TLXRExportToEMF::EndExport();
}

void TLXRExportToBMP::PageProcessed(const TMetafile& OriginalMetafile) {
  TLXRExportToEMF::PageProcessed(OriginalMetafile);
  TBitmap& bitmap = CurrentBitmap();
  // The page is played on a picture of its own and copied in: a painter's clipping costs in
  // proportion to the height of what it paints on, which for a tall picture of all pages made
  // each page slower than the one before.
  const int w = OriginalMetafile.Width(), h = OriginalMetafile.Height();
  if (w <= 0 || h <= 0) return;
  // The page's own frame may claim far more than its place on the surface (a damaged or
  // hostile file): the same limits hold before its picture is made.
  CheckPictureSize(QStringLiteral("Page %1 (bar %2)").arg(FPage + 1).arg(FBar + 1), w, h);
  QImage page(w, h, QImage::Format_RGB32);
  // Qt answers a failed allocation with a null image, on which nothing is drawn: the file
  // would be written blank and the export called a success.
  if (page.isNull()) throw std::bad_alloc();
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    PlayMetafile(OriginalMetafile, painter, QRectF(0, 0, w, h));
  }
  bitmap.Canvas()->StretchImage(PageRect(*this, OriginalMetafile), page, Rect(0, 0, w, h));
  bitmap.Canvas()->EndPaint();
}

void TLXRExportToBMP::SaveToFile(const QString& FileName) {
  TLXRExportToEMF::SaveToFile(FileName);
  if (!Metafile) return;
  if (NeedSaveBitmap) {
    TBitmap& bitmap = CurrentBitmap();
    ReduceToPixelFormat(bitmap);
    bitmap.SaveToFile(FileName);
  }
  // The bitmap of a following page is made when that page comes, so saving the last one does
  // not allocate another picture of the whole surface.
  BitmapCanvas.reset();
}

// ---------------------------------------------------------------------------------------------

TLXRExportToTIFF::TLXRExportToTIFF(TComponent* AOwner) : TLXRExportToBMP(AOwner) {
  NeedSaveBitmap = false;
}

void TLXRExportToTIFF::SaveToFile(const QString& FileName) {
  if (Metafile) BMP2TIFFFile(FileName, CurrentBitmap());
  TLXRExportToBMP::SaveToFile(FileName);
}

}  // namespace lxr
