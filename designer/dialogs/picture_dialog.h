#pragma once

// The picture editor: a modal dialog on a copy of a picture with load, save, copy, paste (the
// system clipboard) and clear. The caller's picture changes only on OK. Used by the image dialog
// for stored pictures and by the report settings dialog.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "designer/dialogs/designer_dialogs.h"
#include "platform/ui/form.h"

class QLabel;
class QFrame;
class QPushButton;

namespace lxr {

class TPicture;

// The open and save dialogs' filter: "All" with every registered picture format, then one entry
// per format description.
QString GraphicFilter();
// The extension (without the dot) Picture's graphic is written in; empty for an empty picture.
QString GraphicExtension(const TPicture& Picture);
// Picture's pixels at its natural size (a metafile drawn on white); a null image for an empty
// picture.
QImage PictureImage(const TPicture& Picture);
// Shows Picture centred in Label (an empty picture clears it), scaled down when it does not fit.
void ShowPictureIn(QLabel* Label, const TPicture& Picture);
// Writes Picture to FileName in the format the name's extension asks for: raster pictures are
// converted between the raster formats; anything else (a name without a picture extension, the
// picture's own format) keeps the picture's own bytes. Raises EInvalidGraphicOperation for an
// empty picture or a raster picture asked to become a metafile.
void SavePictureToFile(const TPicture& Picture, const QString& FileName);

// Where FormResize puts the editor's controls for a client size.
struct TPicEditLayout {
  QRect OK, Cancel, Panel, Image;
  // The Left of the panel's button column.
  int ButtonsLeft = 0;
  bool operator==(const TPicEditLayout&) const = default;
};
// Client: the form's client size; OK, Cancel: the two buttons' sizes; Panel: the panel's
// position; ButtonWidth: the width of the panel's buttons (btnLoad's).
TPicEditLayout PicEditLayout(QSize Client, QSize OK, QSize Cancel, QPoint Panel, int ButtonWidth);

class TfrmPicEdit : public TLXForm {
 public:
  explicit TfrmPicEdit(QWidget* parent = nullptr);
  ~TfrmPicEdit() override;

  void FillStringsFromRes() override;

  // img's picture; OK hands a copy of it to the caller.
  TPicture* Picture() const { return FPicture.get(); }
  // Replaces img's picture by a copy of Value and shows it.
  void SetPicture(const TPicture* Value);

  // The handlers of the controls.
  void btnLoadClick();
  void btnSaveClick();
  void btnCopyClick();
  void btnPasteClick();
  void btnClearClick();
  void FormResize();

  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QFrame* pnl = nullptr;
  QLabel* img = nullptr;
  QPushButton* btnLoad = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnPaste = nullptr;
  QPushButton* btnClear = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Shows the picture centred in img, scaled down when it does not fit.
  void ShowPicture();
  std::unique_ptr<TPicture> FPicture;
};

}  // namespace lxr
