#pragma once

// The inner panel of a band's strip in the page view: it shows the band, which fills it, and the
// band's objects on top of it, in the order they were placed. The band and the objects stay the
// report's model objects; the surface is only where they are shown (their TLXRControlParent), so
// it paints them, finds them under the mouse and passes their messages to the designer window.

#include <QCursor>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "designer/explorer/report_explorer.h"
#include "engine/control.h"
#include "platform/core/export_macro.h"
#include "platform/ui/windowless_host.h"

namespace lxr {

class TLXRBand;
class TQtCanvas;

// What the explorer drags onto a band, as the bands' drag handlers receive it for Source: the
// dragged node read back from the drag's data. Drags of anything else come with Source null.
class TExplorerDropSource : public TObject {
 public:
  TExplorerDragNode Node;
};

// Reads the explorer's node from Data into *Source; false (Source untouched) for data without
// it or with a payload that does not read.
bool ReadExplorerDropSource(const QMimeData* Data, TExplorerDropSource* Source);

class TBandSurface : public TWindowlessHost, public TLXRControlParent {
 public:
  explicit TBandSurface(QWidget* parent = nullptr);
  // The bands and objects still shown lose their surface; none is deleted.
  ~TBandSurface() override;

  // The band shown: the first band on the surface; null for none.
  LXR_PROGRAM_EXPORT TLXRBand* Band() const;

  // --- TLXRControlParent
  // The canvas of the paint under way; null outside a paint (a repaint is asked for instead).
  TCanvas* Canvas() override { return FPainting; }
  int ClientHeight() const override { return height(); }
  void InvalidateControl(TLXRControl* Control) override;
  // Through OnFormMessage; 0 without one.
  int SendToForm(int Msg, int WParam, int LParam) override;

  // The designer window's handler of the objects' messages.
  std::function<int(int Msg, int WParam, int LParam)> OnFormMessage;
  // The context menu of the band or object under the mouse, at a screen position.
  std::function<void(TLXRControl* Sender, QPoint GlobalPos)> OnContextMenu;
  // Told when the band's own height changed (a splitter, the inspector), so the strip follows.
  std::function<void(TLXRBand* Band)> OnBandHeight;
  // Told with the band or object the mouse moved onto (null when it left them), whose hint the
  // host has just sent through OnHint.
  std::function<void(TLXRControl* Control)> OnHoverControl;

  // Keeps the band at the top-left corner, as wide as the surface (also called on resizing; a
  // hidden surface hears of its resizing only when shown).
  void FitBand();

  // The area a control may paint: its bounds with its frame and selection grips.
  static QRect PaintArea(const TLXRControl& Control);

  // The cursor of the grip under the mouse over a selected object; none gives the surface its
  // own cursor back (the palette tool's), as it was before the first grip was shown.
  void SetGripCursor(std::optional<Qt::CursorShape> Shape);
  std::optional<Qt::CursorShape> GripCursorShown() const { return FGripCursor; }

 protected:
  void ControlAdded(TLXRControl* Control) override;
  void ControlRemoved(TLXRControl* Control) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  class TControlItem;
  void Hovered(TLXRControl* Control);
  TLXRControl* FHovered = nullptr;

  std::vector<std::unique_ptr<TControlItem>> FItems;
  std::unique_ptr<TQtCanvas> FCanvas;
  TCanvas* FPainting = nullptr;
  int FBandHeight = -1;
  std::optional<Qt::CursorShape> FGripCursor;
  std::optional<QCursor> FOwnCursor;
};

}  // namespace lxr
