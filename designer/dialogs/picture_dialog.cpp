/*
 * Implements the picture dialog and the helpers it uses to list, convert, show and save graphics.
 * The form works on its own TPicture. LXRChangePicture assigns the caller's picture into it, Load,
 * Paste and Clear replace its graphic, Save and Copy read it, and OK assigns it back to the
 * caller. Saving picks the target format from the file suffix: it writes the graphic as it is when
 * the formats agree, and converts only between raster formats. PicEditLayout places the controls
 * again on each resize, which also rescales the preview.
 */
#include "designer/dialogs/picture_dialog.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>

#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"

namespace lxr {

namespace {

// The form's client size for its outer size of 404 x 275 with a sizeable frame.
constexpr int kClientWidth = 396;
constexpr int kClientHeight = 248;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 5;
// A picture file is read whole into memory and decoded there; beyond this it is refused.
constexpr qint64 kMaxPictureFileSize = qint64(256) << 20;

// Whether Graphic is one a raster format can be written from.
bool IsRaster(const TGraphic* Graphic) {
  // Bitmaps and raster images only; a metafile or any other graphic gives false.
  return dynamic_cast<const TBitmap*>(Graphic) || dynamic_cast<const TRasterImage*>(Graphic);
}

// Whether A and B are written in the same format.
bool SameFormat(const TGraphic& A, const TGraphic& B) {
  // Compares run-time class identity, so a subclass counts as another format.
  if (&A.ClassType() != &B.ClassType()) return false;
  const auto* ma = dynamic_cast<const TMetafile*>(&A);
  const auto* mb = dynamic_cast<const TMetafile*>(&B);
  // Two metafiles must also agree on Enhanced; an enhanced and a plain metafile share a class but
  // differ here.
  return !ma || !mb || ma->Enhanced() == mb->Enhanced();
}

// Puts Image into Target, a new raster graphic of the format wanted.
void SetRasterImage(TGraphic& Target, const QImage& Image) {
  // Reached only after IsRaster accepted Target, so one of the branches applies.
  if (auto* b = dynamic_cast<TBitmap*>(&Target))
    b->SetImage(Image);
  else if (auto* r = dynamic_cast<TRasterImage*>(&Target))
    r->SetImage(Image);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures

QString GraphicFilter() {
  QStringList all, entries;
  for (const TGraphicFormat& f : GraphicFormats()) {
    const QString pattern = QStringLiteral("*.") + f.Extension;
    all << pattern;
    // Each pair is "description (*.ext)|*.ext". With formats x and y, the filter begins "All
    // (*.x;*.y)|*.x;*.y|".
    entries << QStringLiteral("%1 (%2)|%2").arg(f.Description, pattern);
  }
  const QString patterns = all.join(QLatin1Char(';'));
  entries.prepend(QStringLiteral("All (%1)|%1").arg(patterns));
  return entries.join(QLatin1Char('|'));
}

QString GraphicExtension(const TPicture& Picture) {
  const TGraphic* g = Picture.Graphic();
  if (!g || g->Empty()) return {};
  for (const TGraphicFormat& f : GraphicFormats()) {
    // The first registered format whose factory makes a graphic of the same format wins; a factory
    // returning null is skipped.
    const std::unique_ptr<TGraphic> made = f.Factory();
    if (made && SameFormat(*made, *g)) return f.Extension;
  }
  return {};
}

QImage PictureImage(const TPicture& Picture) {
  const TGraphic* g = Picture.Graphic();
  if (!g || g->Empty()) return {};
  if (const auto* b = dynamic_cast<const TBitmap*>(g)) return b->Image();
  if (const auto* r = dynamic_cast<const TRasterImage*>(g)) return r->Image();
  // A graphic that is not raster is drawn onto a new bitmap of its own size.
  TBitmap bitmap(g->Width(), g->Height());
  g->Draw(*bitmap.Canvas(), Bounds(0, 0, g->Width(), g->Height()));
  return bitmap.Image();
}

void SavePictureToFile(const TPicture& Picture, const QString& FileName) {
  const TGraphic* g = Picture.Graphic();
  if (!g || g->Empty())
    throw EInvalidGraphicOperation(
        QStringLiteral("Cannot save an empty picture to %1").arg(FileName), {.FileName = FileName});
  // The suffix comes without its dot. An unknown suffix gives no target, and the picture is then
  // saved in its own format.
  std::unique_ptr<TGraphic> target = CreateGraphicForExtension(QFileInfo(FileName).suffix());
  if (!target || SameFormat(*target, *g)) {
    Picture.SaveToFile(FileName);
    return;
  }
  // Without the conversion the file would hold one format under another's name.
  if (!IsRaster(target.get()) || !IsRaster(g))
    throw EInvalidGraphicOperation(
        QStringLiteral("Cannot save this picture as %1: choose the .%2 format")
            .arg(FileName, GraphicExtension(Picture)),
        {.FileName = FileName});
  // The raster pixels are put into a graphic of the suffix's format, which is saved through a
  // temporary picture.
  SetRasterImage(*target, PictureImage(Picture));
  TPicture converted;
  converted.SetGraphic(std::move(target));
  converted.SaveToFile(FileName);
}

TPicEditLayout PicEditLayout(QSize Client, QSize OK, QSize Cancel, QPoint Panel, int ButtonWidth) {
  const int cw = Client.width(), ch = Client.height();
  TPicEditLayout l;
  // With a 396 x 248 client, 75 x 25 buttons, the panel at (5, 5) and a button width of 75: t =
  // 218, OK is at x 236 and Cancel at 316. The panel is 386 x 203, the buttons column is at 306
  // and the image is 296 x 193.
  const int t = ch - OK.height() - 5;
  l.OK = QRect(QPoint(cw - 2 * OK.width() - 10, t), OK);
  l.Cancel = QRect(QPoint(cw - Cancel.width() - 5, t), Cancel);
  l.Panel = QRect(Panel, QSize(cw - 10, t - 15));
  const int x = l.Panel.width() - (ButtonWidth + 5);
  // The image keeps a 5-pixel margin to the panel's edges and to the buttons column.
  l.Image = QRect(5, 5, x - 10, l.Panel.height() - 10);
  l.ButtonsLeft = x;
  return l;
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmPicEdit::TfrmPicEdit(QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FPicture(std::make_unique<TPicture>()) {
  setObjectName(QStringLiteral("frmPicEdit"));
  setWindowIcon(LXRBuiltInIcon("lxreport.xpm"));
  btnOK = CreateControl<QPushButton>(this, "btnOK", 236, 218, 75, kButtonHeight);
  btnOK->setDefault(true);
  SetModalResult(btnOK, mrOk);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 316, 218, 75, kButtonHeight);
  SetModalResult(btnCancel, mrCancel);
  pnl = CreateControl<QFrame>(this, "pnl", 5, 5, 386, 198);
  pnl->setFrameStyle(QFrame::Panel | QFrame::Raised);
  img = CreateControl<QLabel>(pnl, "img", 5, 5, 286, 188);
  img->setAlignment(Qt::AlignCenter);
  img->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Buttons stack 30 pixels apart, at 5, 35, 65, 95 and 125.
  int top = 5;
  for (auto [button, name] : {std::pair{&btnLoad, "btnLoad"}, std::pair{&btnSave, "btnSave"},
                              std::pair{&btnCopy, "btnCopy"}, std::pair{&btnPaste, "btnPaste"},
                              std::pair{&btnClear, "btnClear"}}) {
    *button = CreateControl<QPushButton>(pnl, name, 306, top, 75, kButtonHeight);
    // Enter in the dialog means OK, never the last button clicked.
    (*button)->setAutoDefault(false);
    top += kButtonHeight + kButtonGap;
  }
  // Each handler runs inside RunGuarded, including btnLoadClick and btnSaveClick, which can throw.
  auto on = [this](QPushButton* button, void (TfrmPicEdit::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); });
  };
  on(btnLoad, &TfrmPicEdit::btnLoadClick);
  on(btnSave, &TfrmPicEdit::btnSaveClick);
  on(btnCopy, &TfrmPicEdit::btnCopyClick);
  on(btnPaste, &TfrmPicEdit::btnPasteClick);
  on(btnClear, &TfrmPicEdit::btnClearClick);

  resize(kClientWidth, kClientHeight);
  // Called directly, so the layout is in place before any resize event reaches the form.
  FormResize();
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmPicEdit::~TfrmPicEdit() = default;

void TfrmPicEdit::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmPicEdit", 1691},
                {"btnOK", 1103},
                {"btnCancel", 1104},
                {"btnLoad", 1700},
                {"btnSave", 1701},
                {"btnCopy", 1006},
                {"btnPaste", 1007},
                {"btnClear", 1008}},
               GetString);
}

void TfrmPicEdit::SetPicture(const TPicture* Value) {
  // The caller's picture is written back only in LXRChangePicture, after OK.
  FPicture->Assign(Value);
  ShowPicture();
}

void ShowPictureIn(QLabel* Label, const TPicture& Picture) {
  const QImage image = PictureImage(Picture);
  // An empty picture leaves a blank label.
  if (image.isNull()) {
    Label->clear();
    return;
  }
  const QSize room = Label->contentsRect().size();
  QPixmap pixmap = QPixmap::fromImage(image);
  // Only shrinks. For example, 600 x 300 into a 286 x 188 room becomes 286 x 143; a smaller
  // picture stays at its size, centred by the label.
  if (pixmap.width() > room.width() || pixmap.height() > room.height())
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Label->setPixmap(pixmap);
}

void TfrmPicEdit::ShowPicture() {
  ShowPictureIn(img, *FPicture);
}

void TfrmPicEdit::btnLoadClick() {
  QString fileName;
  if (!Dialogs().OpenFileName({this, btnLoad->text(), GraphicFilter(), QString(), QString()},
                              &fileName))
    return;
  TPicture loaded;
  try {
    // The size is checked before anything is read. For example, a 300 MB file is refused against
    // the 256 MB limit.
    const qint64 size = QFileInfo(fileName).size();
    if (size > kMaxPictureFileSize)
      throw EInvalidGraphic(
          QStringLiteral("The file has %1 MB, more than the %2 MB a picture may have")
              .arg(size >> 20)
              .arg(kMaxPictureFileSize >> 20));
    loaded.LoadFromFile(fileName);
  } catch (const Exception& e) {
    throw EInvalidGraphic(
        QStringLiteral("Cannot load the picture %1: %2").arg(fileName, e.Message()),
        {.FileName = fileName});
  }
  SetPicture(&loaded);
}

void TfrmPicEdit::btnSaveClick() {
  QString fileName;
  // The picture's own extension is offered as the default, so saving without a choice keeps its
  // format.
  if (!Dialogs().SaveFileName(
          {this, btnSave->text(), GraphicFilter(), GraphicExtension(*FPicture), QString()},
          &fileName))
    return;
  SavePictureToFile(*FPicture, fileName);
}

void TfrmPicEdit::btnCopyClick() {
  const QImage image = PictureImage(*FPicture);
  if (!image.isNull()) QGuiApplication::clipboard()->setImage(image);
}

void TfrmPicEdit::btnPasteClick() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // A clipboard without an image leaves the picture as it is.
  if (!data || !data->hasImage()) return;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return;
  auto bitmap = std::make_unique<TBitmap>();
  // A pasted image always becomes a TBitmap, whatever its source.
  bitmap->SetImage(image);
  FPicture->SetGraphic(std::move(bitmap));
  ShowPicture();
}

void TfrmPicEdit::btnClearClick() {
  // Clear leaves an empty bitmap rather than no graphic.
  FPicture->SetGraphic(std::make_unique<TBitmap>());
  ShowPicture();
}

void TfrmPicEdit::FormResize() {
  const TPicEditLayout l =
      PicEditLayout(size(), btnOK->size(), btnCancel->size(), pnl->pos(), btnLoad->width());
  btnOK->setGeometry(l.OK);
  btnCancel->setGeometry(l.Cancel);
  pnl->setGeometry(l.Panel);
  img->setGeometry(l.Image);
  for (QPushButton* b : {btnLoad, btnSave, btnCopy, btnPaste, btnClear})
    b->move(l.ButtonsLeft, b->y());
  // The image area changed, so the preview is scaled again to fit it.
  ShowPicture();
}

void TfrmPicEdit::resizeEvent(QResizeEvent* event) {
  TLXForm::resizeEvent(event);
  RunGuarded(this, [this] { FormResize(); });
}

// ---------------------------------------------------------------------------------------------

bool LXRChangePicture(int LangShift, TPicture* Picture) {
  // A null picture returns false without showing the dialog.
  if (!Picture) return false;
  TfrmPicEdit form;
  form.LangShift = LangShift;
  // Filled again because the constructor used LangShift before it was set.
  form.FillStringsFromRes();
  form.SetPicture(Picture);
  if (RunModal(&form) != mrOk) return false;
  // Reached only on OK; Cancel leaves Picture untouched.
  Picture->Assign(form.Picture());
  return true;
}

}  // namespace lxr
