/*
 * Loads and draws the picture of an image object. Each setter stores its value and invalidates
 * only when the value changes, except SetPicture, which always copies through Assign and
 * invalidates. Draw lets the base class measure first and stops there when only measuring.
 * Otherwise it outlines the object in design, reloads the picture for file and field kinds through
 * LoadPicture, fits the picture's size into ARect and draws it. LoadPicture prefers Expression to
 * FileName.
 */
#include "engine/image.h"

#include <QFileInfo>

#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/stream.h"
#include "platform/data/dataset.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRImage, TLXRControl)

void TLXRImage::DeclareProperties(TPropertyTable& table) {
  using C = TLXRImage;
  table.For<C>()
      .Enum("ImageKind", &C::ImageKind, &C::SetImageKind, ikFile)
      .String("FileName", &C::FileName, &C::SetFileName)
      .String("Expression", &C::Expression, &C::SetExpression)
      .Object<TPicture>("Picture", &C::Picture, &C::SetPicture)
      .Boolean("Stretch", &C::Stretch, &C::SetStretch)
      .Boolean("Center", &C::Center, &C::SetCenter)
      .Boolean("AspectRatio", &C::AspectRatio, &C::SetAspectRatio);
}

TLXRImage::TLXRImage(TComponent* AOwner)
    : TLXRControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetDisplayName(GetString(LanguageShift(), 1016));
  SetImageKind(ikFile);
}

TLXRImage::~TLXRImage() = default;

void TLXRImage::SetImageKind(TLXRImageKind Value) {
  if (FImageKind == Value) return;
  FImageKind = Value;
  Invalidate();
}

void TLXRImage::SetFileName(const QString& Value) {
  if (FFileName == Value) return;
  FFileName = Value;
  Invalidate();
}

void TLXRImage::SetExpression(const QString& Value) {
  if (FExpression == Value) return;
  FExpression = Value;
  Invalidate();
}

void TLXRImage::SetPicture(const TPicture* Value) {
  FPicture->Assign(Value);
  Invalidate();
}

void TLXRImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TLXRImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TLXRImage::SetAspectRatio(bool Value) {
  if (FAspectRatio == Value) return;
  FAspectRatio = Value;
  Invalidate();
}

void TLXRImage::LoadPicture() {
  QString fileName = FFileName;
  // A non-empty Expression overrides FileName. The name is cleared, so a missing dataset or field
  // loads no file at all.
  if (!FExpression.isEmpty()) {
    fileName.clear();
    try {
      TDataSet* dataset = GetDatasetByName(FExpression);
      const TField* field = dataset ? dataset->FindField(GetFieldName(FExpression)) : nullptr;
      // Blob bytes go straight into the picture and leave the file name empty, so the check below
      // returns. A non-blob field's text is used as a file name instead.
      if (field && field->IsBlob()) {
        TBytesStream bytes(field->AsBytes());
        FPicture->LoadFromStream(bytes);
      } else if (field) {
        fileName = field->AsString();
      }
    } catch (const std::exception&) {
      // A field that cannot be read leaves the picture empty.
      FPicture->SetGraphic(nullptr);
    }
  }
  // An empty name or one that is not an existing regular file returns and leaves the picture as it
  // is; Draw has already cleared it for file and field kinds.
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
  try {
    FPicture->LoadFromFile(fileName);
  } catch (const std::exception&) {
    // A damaged or unknown picture file prints nothing rather than stopping the page.
    FPicture->SetGraphic(nullptr);
  }
}

int TLXRImage::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  const int result = TLXRControl::Draw(ACanvas, ARect, intBandHeight, Flags);
  // Measuring returns the base result before anything is loaded or drawn.
  if (Flags & LXRMeasureOnly) return result;

  const bool design = Designing(ReportState());
  if (design) {
    ACanvas.Pen()->SetStyle(psDash);
    ACanvas.Brush()->SetStyle(bsClear);
    ACanvas.Rectangle(ARect);
  }
  // Clearing first means a record whose load fails draws nothing, not the previous record's
  // picture. In design with no file name, the display name is written instead of loading, even
  // when Expression is set. ikPicture keeps the stored picture.
  if (FImageKind == ikFile || FImageKind == ikField) {
    FPicture->SetGraphic(nullptr);
    if (FFileName.isEmpty() && design)
      DrawWrapText(ACanvas, DisplayName(), ARect, Flags, 0);
    else
      LoadPicture();
  }

  ACanvas.Brush()->SetColor(BackColor());
  int pw = FPicture->Width(), ph = FPicture->Height();
  const int rw = ARect.Width(), rh = ARect.Height();
  // An empty FileName scales every kind, including a stored picture, to the object. AspectRatio
  // alone scales a picture only when it is larger than the rect.
  const bool scale = FFileName.isEmpty() || FStretch || (FAspectRatio && (pw > rw || ph > rh));
  if (scale) {
    // Worked example: a 300x200 picture in a 100x50 rect gives ratio 1.5. That makes pw=100 and
    // ph=66, which is too tall, so ph=50 and pw=75.
    if (FAspectRatio && pw > 0 && ph > 0) {
      const double ratio = double(pw) / ph;
      if (pw > ph) {
        pw = rw;
        ph = int(rw / ratio);
        if (ph > rh) {
          ph = rh;
          pw = int(rh * ratio);
        }
      } else {
        ph = rh;
        pw = int(rh * ratio);
        if (pw > rw) {
          pw = rw;
          ph = int(rw / ratio);
        }
      }
    } else {
      // Without AspectRatio, or with a zero side, the picture fills the rect.
      pw = rw;
      ph = rh;
    }
  }
  TRect d{ARect.Left, ARect.Top, ARect.Left + pw, ARect.Top + ph};
  // Half the spare space on each side. When an unscaled picture is larger than the rect, the
  // offsets are negative and it overhangs both sides equally.
  if (FCenter) d = d.Offset((rw - pw) / 2, (rh - ph) / 2);
  if (!FPicture->Empty()) ACanvas.StretchDraw(d, FPicture->Graphic());
  return result;
}

}  // namespace lxr
