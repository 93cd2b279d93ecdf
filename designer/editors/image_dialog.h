#pragma once

// The property dialog of images, rich-text objects and barcodes: the common object dialog with
// the content's source (a file or fixed value, a dataset field, or an image's stored picture)
// and the size or barcode options on its General page. What the dialog edits maps to the object
// through plain settings (TImageSettings), apart from any widget.

#include <QString>
#include <QStringList>
#include <memory>

#include "designer/editors/control_dialog.h"
#include "engine/barcode.h"

class QComboBox;

namespace lxr {

class TPicture;

// Where the object's content comes from.
enum TImageSource { isFile, isField, isPicture };

// The settings the dialog adds to the common ones. Kind is tcImage, tcRichText or tcBarCode
// (tcNone for another class); a field a kind does not have keeps its default.
struct TImageSettings {
  TfrmTypeControl Kind = tcNone;
  TImageSource Source = isFile;
  // The file name; a barcode's fixed value.
  QString FileName{};
  QString Expression{};
  bool Stretch = false;
  bool Center = false;
  bool AspectRatio = false;
  TBarCodeType BarCodeType = bcCode39;
  bool Vertical = false;
  bool operator==(const TImageSettings&) const = default;
};

// The kind of dialog an object class gets; tcNone for a class this dialog does not edit.
TfrmTypeControl ImageKindOf(const TLXRControl& Control);
// What the dialog opens with for Control (the source before the opening rule below).
TImageSettings ImageSettingsOf(const TLXRControl& Control);
// What OK stores. For images with the picture source, Picture (when given) replaces the
// object's picture and the file name and expression stay; the other sources clear what they do
// not use. A barcode's value and expression go through the object's setters, the one cleared
// first.
void ApplyImageSettings(const TImageSettings& Settings, TLXRControl& Control,
                        const TPicture* Picture = nullptr);
// The source the dialog shows when it opens: a file source without a file name opens as the
// field source.
TImageSource OpeningSource(TImageSource Source, const QString& FileName);

// The file dialogs' filters: pictures for images, texts for rich text.
QString ImagePictureFilter();
QString RichTextFileFilter();
// The barcode types in TBarCodeType order, as cbBarCodeType lists them in every language.
QStringList BarCodeTypeNames();

class TfrmImage : public TfrmControl {
  LXR_EDITOR_FORM(TfrmImage)

 public:
  explicit TfrmImage(QWidget* parent = nullptr);
  ~TfrmImage() override;

  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // The working copy of an image's stored picture; the object gets it only on OK.
  TPicture* Picture() const { return FPicture.get(); }

  // The controls' settings, and the settings shown in the controls.
  TImageSettings Settings() const;
  void ShowSettings(const TImageSettings& Settings);

  // The handlers of the controls.
  void UpdateSourceControls();
  void btnFileNameClick();
  void btnPictureClick();
  void cbStretchClick();

  QGroupBox* gbSource = nullptr;
  QRadioButton* rbFile = nullptr;
  QRadioButton* rbField = nullptr;
  QRadioButton* rbPicture = nullptr;
  QLineEdit* edFileName = nullptr;
  QPushButton* btnFileName = nullptr;
  QComboBox* cbExpression = nullptr;
  QPushButton* btnPicture = nullptr;
  QGroupBox* gbSizes = nullptr;
  QCheckBox* cbStretch = nullptr;
  QCheckBox* cbCenter = nullptr;
  QCheckBox* cbStretchAspect = nullptr;
  QGroupBox* gbBarCode = nullptr;
  QComboBox* cbBarCodeType = nullptr;
  QCheckBox* cbVertical = nullptr;

 private:
  std::unique_ptr<TPicture> FPicture;
  // The kind the controls were filled for.
  TfrmTypeControl FKind = tcNone;
};

}  // namespace lxr
