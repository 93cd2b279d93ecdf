#pragma once

// The title bar above a band in the page view: the band's name and group expression on a raised
// bar, and a glyph that collapses the band's strip to the bar and expands it again. The title
// keeps a guarded link to its band: once the band is freed it shows no name and never reads it.

#include <QString>
#include <QWidget>
#include <functional>

#include "designer/widgets/component_guard.h"
#include "platform/graphics/color.h"

namespace lxr {

class TCanvas;
class TLXRBand;
class TLXRDOptions;

enum TBandState { bsExpanded, bsCollapsed };

// What a band's title says: its type's name in the band's language and, when it has one, " / "
// and its expression.
QString BandTitleText(const TLXRBand& Band);

class TBandTitle : public QWidget {
 public:
  static constexpr int TitleHeight = 21;

  // 21 high, expanded, not pressed; objectName "BandTitle".
  explicit TBandTitle(QWidget* parent = nullptr);
  ~TBandTitle() override;

  // Null once the band is freed.
  TLXRBand* LinkedBand() const;
  void SetLinkedBand(TLXRBand* Band);
  // Whose palette tool decides what a press does; without options the arrow is the tool.
  void SetOptions(const TLXRDOptions* Options) { FOptions = Options; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  TBandState BandState() const { return FBandState; }
  // Collapsing keeps the band panel's (the parent's) height and makes the panel as high as the
  // title; expanding gives it back. The band keeps its own height either way.
  void SetBandState(TBandState Value);
  // The title is drawn pressed.
  bool IsSectionDown() const { return FSectionDown; }
  int SavedHeight() const { return FSavedHeight; }

  // Sets the band panel's height; without it the parent is resized directly.
  std::function<void(int Height)> OnPanelHeight;

  // Paints the title over Width by Height on Canvas.
  void PaintTitle(TCanvas& Canvas, int Width, int Height) const;
  // The text the title shows: the band's title text as it was last read (empty without a band).
  const QString& ShownText() const { return FShownText; }
  // Reads the band's title text again and repaints when it changed; true when it did.
  bool Refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetPanelHeight(int Height);

  TComponentGuard<TLXRBand> FBand;
  QString FShownText;
  const TLXRDOptions* FOptions = nullptr;
  TColor FColor = clBtnFace;
  TBandState FBandState = bsExpanded;
  bool FSectionDown = false;
  int FSavedHeight = 0;
};

}  // namespace lxr
