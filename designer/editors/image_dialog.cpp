/*
 * Builds the property dialog for images, rich-text objects and barcodes on top of the common
 * TfrmControl dialog. Opening reads the object through ImageSettingsOf, adjusts the source with
 * OpeningSource and shows the result with ShowSettings. OK reads the controls back through
 * Settings and stores them with ApplyImageSettings. FKind is set when the dialog opens and decides
 * which captions and groups FillStringsFromRes shows, whether the browse button is used and which
 * file filter it offers. A picture edit changes only the FPicture working copy, which
 * AfterEditProperties hands to the object.
 */
#include "designer/editors/image_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <limits>

#include "designer/dialogs/picture_dialog.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/expression_list.h"
#include "engine/image.h"
#include "engine/report.h"
#include "engine/report_link.h"
#include "engine/rich_text.h"
#include "engine/texts.h"
#include "platform/core/strings.h"
#include "platform/graphics/picture.h"

namespace lxr {

namespace {

// The common dialog's client and its widening: the source and size groups stand in a second
// column of the General page, and the page is a little taller than the common one.
constexpr int kWiden = 246;
// Extra height added to the page and bevel, to the image's vertical position and to the client
// height.
constexpr int kDeepen = 24;
// Width of the source group and of the sizes or barcode group; all of them stand at the same x.
constexpr int kColumnWidth = 232;

// Dataset field names for the expression list. The list is empty when the object has no report
// link or its print component is not a TLXReport.
QStringList FieldsOf(const TLXRControl& Control) {
  TLXRReportLink* link = Control.LXReport();
  auto* report = link ? dynamic_cast<TLXReport*>(link->PrintComponent()) : nullptr;
  if (!report) return {};
  TStringList fields;
  report->AssignDataSets(&fields);
  return fields.ToStringList();
}

// The source an expression-or-file object opens with: the field when it has an expression.
TImageSource SourceByExpression(const QString& Expression) {
  // Rich text and barcodes store no source of their own, so it is derived: an empty expression
  // gives isFile, and any other gives isField.
  return Expression.isEmpty() ? isFile : isField;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object and plain settings

TfrmTypeControl ImageKindOf(const TLXRControl& Control) {
  // The first matching cast wins, and any other class gets tcNone.
  if (dynamic_cast<const TLXRImage*>(&Control)) return tcImage;
  if (dynamic_cast<const TLXRichText*>(&Control)) return tcRichText;
  if (dynamic_cast<const TLXBarCode*>(&Control)) return tcBarCode;
  return tcNone;
}

// Only the members the object's kind has are copied; the rest keep their defaults. For an image,
// ikField maps to isField, ikPicture to isPicture and any other kind to isFile. A barcode's fixed
// value travels in FileName.
TImageSettings ImageSettingsOf(const TLXRControl& Control) {
  TImageSettings s;
  s.Kind = ImageKindOf(Control);
  if (const auto* image = dynamic_cast<const TLXRImage*>(&Control)) {
    s.Source = image->ImageKind() == ikField     ? isField
               : image->ImageKind() == ikPicture ? isPicture
                                                 : isFile;
    s.FileName = image->FileName();
    s.Expression = image->Expression();
    s.Stretch = image->Stretch();
    s.Center = image->Center();
    s.AspectRatio = image->AspectRatio();
  } else if (const auto* rich = dynamic_cast<const TLXRichText*>(&Control)) {
    s.Source = SourceByExpression(rich->Expression());
    s.FileName = rich->FileName();
    s.Expression = rich->Expression();
    s.Stretch = rich->Stretch();
  } else if (const auto* barCode = dynamic_cast<const TLXBarCode*>(&Control)) {
    s.Source = SourceByExpression(barCode->Expression());
    s.FileName = barCode->Value();
    s.Expression = barCode->Expression();
    s.BarCodeType = barCode->BarCodeType();
    s.Vertical = barCode->Vertical();
  }
  return s;
}

// For an image, a file source clears the expression and a field source clears the file name. A
// picture source leaves both, and with a null Picture it changes only the image kind. Other
// classes are left untouched.
void ApplyImageSettings(const TImageSettings& s, TLXRControl& Control, const TPicture* Picture) {
  if (auto* image = dynamic_cast<TLXRImage*>(&Control)) {
    switch (s.Source) {
      case isFile:
        image->SetImageKind(ikFile);
        image->SetExpression(QString());
        image->SetFileName(s.FileName);
        break;
      case isField:
        image->SetImageKind(ikField);
        image->SetExpression(s.Expression);
        image->SetFileName(QString());
        break;
      case isPicture:
        image->SetImageKind(ikPicture);
        if (Picture) image->SetPicture(Picture);
        break;
    }
    image->SetStretch(s.Stretch);
    image->SetCenter(s.Center);
    image->SetAspectRatio(s.AspectRatio);
  } else if (auto* rich = dynamic_cast<TLXRichText*>(&Control)) {
    // Rich text cannot show a stored picture, so any source other than the field is stored as a
    // file.
    const bool file = s.Source != isField;
    rich->SetExpression(file ? QString() : s.Expression);
    rich->SetFileName(file ? s.FileName : QString());
    rich->SetStretch(s.Stretch);
  } else if (auto* barCode = dynamic_cast<TLXBarCode*>(&Control)) {
    // The unused one of value and expression is cleared before the used one is set.
    if (s.Source != isField) {
      barCode->SetExpression(QString());
      barCode->SetValue(s.FileName);
    } else {
      barCode->SetValue(QString());
      barCode->SetExpression(s.Expression);
    }
    barCode->SetVertical(s.Vertical);
    barCode->SetBarCodeType(s.BarCodeType);
  }
}

// Only a file source with an empty name changes: (isFile, "") gives isField, while (isFile,
// "a.bmp") stays isFile and isPicture is returned unchanged.
TImageSource OpeningSource(TImageSource Source, const QString& FileName) {
  return Source == isFile && FileName.isEmpty() ? isField : Source;
}

// Description and pattern alternate, separated by '|'.
QString ImagePictureFilter() {
  return QStringLiteral(
      "All (*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.emf;*.wmf"
      "|JPEG Image File (*.jpg;*jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico"
      "|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

QString RichTextFileFilter() {
  return QStringLiteral(
      "RichText files (*.rtf)|*.rtf|Text files (*.txt)|*.txt|All files (*.*)|*.*");
}

// Settings casts cbBarCodeType's index to TBarCodeType and ShowSettings does the reverse, so this
// order has to follow the enum.
QStringList BarCodeTypeNames() {
  return {QStringLiteral("Code39"), QStringLiteral("Interleaved 2 of 5"), QStringLiteral("Postnet"),
          QStringLiteral("UPCA")};
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmImage::TfrmImage(QWidget* parent)
    : TfrmControl(parent), FPicture(std::make_unique<TPicture>()) {
  // The form keeps the common dialog's name, which its captions are listed under.
  // Room for the second column: the common controls on the right move with the form's edge.
  WidenFormBy(kWiden);
  // The page tab, the bevel and the image all shift together so the common layout stays aligned.
  pcElement->resize(pcElement->width(), pcElement->height() + kDeepen);
  Bevel1->resize(Bevel1->width(), Bevel1->height() + kDeepen);
  imgControl->move(imgControl->x(), imgControl->y() + kDeepen);
  // The second column starts beside the common rows.
  const int column = RowsRight() + 8;

  // The source group's top row sits at x = column and y = 2; the sizes or barcode group starts
  // below it at y = 134.
  gbSource = CreateControl<QGroupBox>(tsGeneral, "gbSource", column, 2, kColumnWidth, 128);
  rbFile = CreateControl<QRadioButton>(gbSource, "rbFile", 10, 18, 180, 17);
  rbFile->setChecked(true);
  edFileName = CreateControl<QLineEdit>(gbSource, "edFileName", 10, 36, 186, 21);
  // QLineEdit limits text to 32767 characters by default; this raises the limit for long paths.
  edFileName->setMaxLength(std::numeric_limits<int>::max());
  btnFileName = CreateEllipsisButton(gbSource, "btnFileName", 200, 36);
  rbField = CreateControl<QRadioButton>(gbSource, "rbField", 10, 60, 180, 17);
  cbExpression = CreateControl<QComboBox>(gbSource, "cbExpression", 10, 78, 214, 21);
  // Disabled until the field source is chosen; UpdateSourceControls switches it.
  cbExpression->setEnabled(false);
  rbPicture = CreateControl<QRadioButton>(gbSource, "rbPicture", 10, 104, 180, 17);
  // Hidden here; BeforeEditProperties shows it for images and for unknown classes.
  rbPicture->hide();
  btnPicture = CreateEllipsisButton(gbSource, "btnPicture", 200, 102);
  btnPicture->hide();

  gbSizes = CreateControl<QGroupBox>(tsGeneral, "gbSizes", column, 134, kColumnWidth, 78);
  cbStretch = CreateControl<QCheckBox>(gbSizes, "cbStretch", 10, 18, 214, 17);
  cbCenter = CreateControl<QCheckBox>(gbSizes, "cbCenter", 10, 37, 214, 17);
  cbStretchAspect = CreateControl<QCheckBox>(gbSizes, "cbStretchAspect", 10, 56, 214, 17);
  // Enabled only while cbStretch is checked (cbStretchClick).
  cbStretchAspect->setEnabled(false);

  // Occupies the same place as gbSizes, and FillStringsFromRes shows exactly one of the two.
  gbBarCode = CreateControl<QGroupBox>(tsGeneral, "gbBarCode", column, 134, kColumnWidth, 78);
  cbBarCodeType = CreateControl<QComboBox>(gbBarCode, "cbBarCodeType", 10, 20, 160, 21);
  cbBarCodeType->addItems(BarCodeTypeNames());
  cbVertical = CreateControl<QCheckBox>(gbBarCode, "cbVertical", 10, 48, 214, 17);
  gbBarCode->hide();

  // Each handler runs through RunGuarded with this form.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  // A source chosen by the program (loading the object) sets the controls as a click does.
  for (QRadioButton* r : {rbFile, rbField, rbPicture})
    on(r, &QRadioButton::toggled, [this] { UpdateSourceControls(); });
  // Keeps the aspect box's enabled state in line with stretching.
  on(cbStretch, &QCheckBox::toggled, [this] { cbStretchClick(); });
  on(btnFileName, &QPushButton::clicked, [this] { btnFileNameClick(); });
  on(btnPicture, &QPushButton::clicked, [this] { btnPictureClick(); });

  // After widening, the client area also grows by kDeepen.
  SetClientSize(width(), height() + kDeepen);
  // FKind is still tcNone here, so the image captions and layout are used until the object is
  // known.
  FillStringsFromRes();
  CenterOnScreen();
}

// Cuts every child's connections to this form before the children are destroyed after this body.
// No handler of the form can then run during their destruction.
TfrmImage::~TfrmImage() {
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

// Each branch sets the visibility of both groups and the aspect box's row, so a call for one kind
// undoes an earlier call for another.
void TfrmImage::FillStringsFromRes() {
  TfrmControl::FillStringsFromRes();
  FillCaptions(this, LangShift, {{"gbSource", 1201}, {"rbField", 1203}}, GetString);
  // The stored-picture source has no text of its own: the picture editor's title without its
  // ellipsis names it.
  QString picture = GetString(LangShift, 1691);
  while (picture.endsWith(QLatin1Char('.'))) picture.chop(1);
  rbPicture->setText(picture);
  if (FKind == tcBarCode) {
    FillCaptions(
        this, LangShift,
        {{"frmControl", 1229}, {"rbFile", 1230}, {"gbBarCode", 1231}, {"cbVertical", 1232}},
        GetString);
    gbSizes->hide();
    gbBarCode->show();
    return;
  }
  if (FKind == tcRichText) {
    FillCaptions(this, LangShift,
                 {{"frmControl", 1240}, {"rbFile", 1202}, {"gbSizes", 1204}, {"cbStretch", 1132}},
                 GetString);
    cbCenter->hide();
    // No gap where the centre box would be.
    cbStretchAspect->move(cbStretchAspect->x(), cbCenter->y());
  } else {
    FillCaptions(this, LangShift,
                 {{"frmControl", 1200},
                  {"rbFile", 1202},
                  {"gbSizes", 1204},
                  {"cbStretch", 1205},
                  {"cbCenter", 1206},
                  {"cbStretchAspect", 1207}},
                 GetString);
    cbCenter->show();
    cbStretchAspect->move(cbStretchAspect->x(), cbCenter->y() + 19);
  }
  gbSizes->show();
  gbBarCode->hide();
}

void TfrmImage::BeforeEditProperties() {
  TfrmControl::BeforeEditProperties();
  const TLXRControl& c = *FLXRControl;
  TImageSettings s = ImageSettingsOf(c);
  FKind = s.Kind;
  // An unknown class (tcNone) is edited as an image.
  TypeControl = FKind == tcNone ? tcImage : FKind;
  // The picture is edited on this copy, so cancelling leaves the object's picture as it was.
  if (auto* image = dynamic_cast<const TLXRImage*>(&c)) FPicture->Assign(image->Picture());
  // tcNone counts as an image here, which matches the file filter choice in btnFileNameClick.
  const bool isImage = FKind == tcImage || FKind == tcNone;
  rbPicture->setVisible(isImage);
  btnPicture->setVisible(isImage);
  btnFileName->setVisible(FKind != tcBarCode);
  // The list is filled before ShowSettings so the object's expression can be matched to its item.
  LoadExpressionList(cbExpression, FieldsOf(c), s.Expression);
  s.Source = OpeningSource(s.Source, s.FileName);
  ShowSettings(s);
}

void TfrmImage::AfterEditProperties() {
  TfrmControl::AfterEditProperties();
  ApplyImageSettings(Settings(), *FLXRControl, FPicture.get());
}

TImageSettings TfrmImage::Settings() const {
  TImageSettings s;
  s.Kind = FKind;
  // If several buttons were checked, picture wins over field and field wins over file.
  s.Source = rbPicture->isChecked() ? isPicture : rbField->isChecked() ? isField : isFile;
  s.FileName = edFileName->text();
  s.Expression = SelectedExpression(cbExpression);
  s.Stretch = cbStretch->isChecked();
  s.Center = cbCenter->isChecked();
  s.AspectRatio = cbStretchAspect->isChecked();
  // currentIndex is -1 when nothing is selected; it is clamped to 0, the first type.
  s.BarCodeType = TBarCodeType(std::max(0, cbBarCodeType->currentIndex()));
  s.Vertical = cbVertical->isChecked();
  return s;
}

void TfrmImage::ShowSettings(const TImageSettings& s) {
  edFileName->setText(s.FileName);
  // The expression keeps its place in the list; one not listed stands in the free first item.
  if (SelectedExpression(cbExpression) != s.Expression)
    ApplyBuilderText(cbExpression, s.Expression);
  cbStretch->setChecked(s.Stretch);
  cbCenter->setChecked(s.Center);
  cbStretchAspect->setChecked(s.AspectRatio);
  cbBarCodeType->setCurrentIndex(int(s.BarCodeType));
  cbVertical->setChecked(s.Vertical);
  (s.Source == isPicture ? rbPicture : s.Source == isField ? rbField : rbFile)->setChecked(true);
  UpdateSourceControls();
  // Brings the aspect box's enabled state in line with the loaded stretch value.
  cbStretchClick();
}

void TfrmImage::UpdateSourceControls() {
  // Choosing the stored picture changes no other control.
  if (rbPicture->isChecked()) return;
  const bool file = rbFile->isChecked();
  edFileName->setEnabled(file);
  // Barcodes never get the browse button enabled, because their "file" is a fixed value.
  btnFileName->setEnabled(file && FKind != tcBarCode);
  cbExpression->setEnabled(!file);
}

void TfrmImage::cbStretchClick() {
  cbStretchAspect->setEnabled(cbStretch->isChecked());
}

void TfrmImage::btnFileNameClick() {
  const bool image = FKind == tcImage || FKind == tcNone;
  // Images get the picture filter with BMP; every other kind gets the rich-text filter and no
  // extension.
  TFileDialogCall call{this, QString(), image ? ImagePictureFilter() : RichTextFileFilter(),
                       image ? QStringLiteral("BMP") : QString(), edFileName->text()};
  QString fileName = edFileName->text();
  // The edit changes only when the file dialog is confirmed.
  if (Dialogs().OpenFileName(call, &fileName)) edFileName->setText(fileName);
}

void TfrmImage::btnPictureClick() {
  // Works on the working copy; the object gets it in AfterEditProperties.
  LXRChangePicture(LangShift, FPicture.get());
}

}  // namespace lxr
