#pragma once

// The image object: a picture taken from a file, from a dataset field (its bytes, or a file
// name it holds) or stored with the template, drawn at natural size, stretched to the object or
// fitted into it with its aspect ratio.

#include <QString>
#include <memory>

#include "engine/control.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/picture.h"

namespace lxr {

LXR_ENUM(TLXRImageKind, ikFile, ikField, ikPicture)

class LXR_EXPORT TLXRImage : public TLXRControl {
  LXR_OBJECT(TLXRImage, TLXRControl)
 public:
  explicit TLXRImage(TComponent* AOwner);
  ~TLXRImage() override;
  static void DeclareProperties(TPropertyTable& table);

  // Measuring answers the object's own height and frame; drawing loads the picture (for files
  // and fields) and draws it into ARect, also when the object is not due.
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override;

  TLXRImageKind ImageKind() const { return FImageKind; }
  void SetImageKind(TLXRImageKind Value);
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value);
  // A dataset name, ".", a field name.
  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& Value);
  TPicture* Picture() const { return FPicture.get(); }
  // Keeps a copy.
  void SetPicture(const TPicture* Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool AspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(bool Value);

 private:
  // Loads the picture from the field Expression names or the file it (or FileName) names;
  // anything missing or unreadable leaves the picture empty.
  void LoadPicture();

  QString FExpression;
  std::unique_ptr<TPicture> FPicture;
  QString FFileName;
  TLXRImageKind FImageKind = ikFile;
  bool FStretch = false;
  bool FAspectRatio = false;
  bool FCenter = false;
};

}  // namespace lxr
