#include "engine/rich_text.h"

#include <QFile>

#include "engine/report.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/data/dataset.h"
#include "platform/graphics/code_pages.h"
#include "platform/richtext/rtf_reader.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRichText, TLXRControl)

namespace {

// Larger files are not rich text a report prints; they print nothing.
constexpr qint64 kMaxContentBytes = 64 * 1024 * 1024;

Qt::Alignment QtAlignment(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// Text that is not RTF: UTF-8 when it is valid UTF-8, else the ANSI code page.
QString DecodePlainText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
    return TCodePage::Ansi().Decode(bytes);
  return text;
}

}  // namespace

void TLXRichText::DeclareProperties(TPropertyTable& table) {
  using C = TLXRichText;
  table.For<C>()
      .String("FileName", &C::FileName, &C::SetFileName)
      .Boolean("Stretch", &C::Stretch, &C::SetStretch)
      .String("Expression", &C::Expression, &C::SetExpression);
}

TLXRichText::TLXRichText(TComponent* AOwner)
    : TLXRControl(AOwner), FDocument(std::make_unique<QTextDocument>()) {
  SetDisplayName(GetString(LanguageShift(), 1021));
}

TLXRichText::~TLXRichText() = default;

void TLXRichText::SetFileName(const QString& Value) {
  if (FFileName == Value) return;
  FFileName = Value;
  Invalidate();
}

void TLXRichText::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TLXRichText::SetExpression(const QString& Value) {
  if (FExpression == Value) return;
  FExpression = Value;
  Invalidate();
}

void TLXRichText::LoadContent() {
  QByteArray bytes;
  bool loaded = false;
  bool isText = false;  // a field's text rather than bytes
  if (!FFileName.isEmpty()) {
    QFile file(FFileName);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxContentBytes) {
      bytes = file.readAll();
      loaded = true;
    }
  } else if (!FExpression.isEmpty()) {
    try {
      TDataSet* dataset = GetDatasetByName(FExpression);
      const TField* field = dataset ? dataset->FindField(GetFieldName(FExpression)) : nullptr;
      if (field && field->IsBlob()) {
        bytes = field->AsBytes();
        loaded = true;
      } else if (field) {
        bytes = field->AsString().toUtf8();
        loaded = isText = true;
      }
    } catch (const std::exception&) {
      // A field that cannot be read prints nothing.
    }
  }

  QByteArray source;
  if (loaded) {
    source.append(isText ? 'T' : 'B');
    source.append(char('0' + int(Alignment())));
    source.append(bytes);
  }
  if (loaded == FSourceLoaded && source == FSource) return;
  FSource = source;
  FSourceLoaded = loaded;
  FHasContent = false;
  FLayout.reset();
  if (!loaded) {
    FDocument->clear();
    return;
  }
  try {
    if (IsRtf(bytes)) {
      // A field's text holds RTF as characters; the reader wants its bytes.
      ReadRtf(isText ? TCodePage::Ansi().Encode(QString::fromUtf8(bytes)) : bytes, *FDocument);
    } else {
      ReadPlainText(isText ? QString::fromUtf8(bytes) : DecodePlainText(bytes), *FDocument,
                    QtAlignment(Alignment()));
    }
    FHasContent = true;
  } catch (const std::exception&) {
    // Damaged rich text prints nothing rather than stopping the page.
    FDocument->clear();
  }
}

const TRichTextLayout& TLXRichText::Layout(int width, const TFont& font) {
  if (!FLayout || FLayout->Width() != std::max(width, 1) || !(FLayoutFont == font)) {
    FLayout = std::make_unique<TRichTextLayout>(*FDocument, width, font);
    FLayoutFont.Assign(&font);
  }
  return *FLayout;
}

int TLXRichText::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  int result = TLXRControl::Draw(ACanvas, ARect, intBandHeight, Flags);
  const bool measuring = Flags & LXRMeasureOnly;
  const bool design = Designing(ReportState());
  if (!(LXPrintWhen()->RepeatedValues() || ValueChanged() || design)) return result;
  try {
    if (FFileName.isEmpty() && design) {
      if (!measuring) DrawWrapText(ACanvas, DisplayName(), ARect, Flags, 0);
      return result;
    }
    LoadContent();
    const int frameWidth = Frame()->Width();
    // Measuring lays the text out where drawing will: inside the frame.
    const TRect inner = measuring ? ARect.Inflated(-frameWidth, -frameWidth) : ARect;
    const TRichTextLayout& layout = Layout(inner.Width(), *ACanvas.Font());
    // Content that could not be loaded takes no room.
    if (FStretch) result = (FHasContent ? layout.Height() : 0) + 2 * frameWidth;
    if (!measuring) layout.Draw(ACanvas, inner.Left, inner.Top, inner.Bottom);
  } catch (const std::exception&) {
    // One faulty object must not stop the page.
  }
  return result;
}

void RegisterRichTextClasses() {
  RegisterLXRControl(&TLXRichText::StaticClass(), 1919, QString(), 0);
}

void UnRegisterRichTextClasses() {
  UnRegisterLXRControl(&TLXRichText::StaticClass());
}

}  // namespace lxr
