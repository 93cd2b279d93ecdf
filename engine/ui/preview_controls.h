#pragma once
// The controls that show prepared pages on screen: one page zoomed with margin lines, an inch
// grid and highlights of found text (TLXRPagePreview), and the page area of the preview window
// with thumbnails, the outline list and text search (TLXRPreview). They never prepare pages;
// they read the page store of their component and move its current page and bar.
#include <QCache>
#include <QPixmap>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace lxr {

class TLXPrintBaseComponent;
class TPageInfo;
class TMetafile;

enum TZoomByClick { zcNone, zcInc, zcDec };

// A rectangle of page units filled under the page's drawing.
struct TLXRPrevHighlightRect {
  TRect r;
  TColor Background = clYellow;
};

// Mouse events of the page: X and Y in the control's client coordinates (moves) or the sheet's
// (presses and releases).
using TPreviewMouseEvent =
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TPreviewNotifyEvent = std::function<void()>;

// Whether Found matches Sought in Mode: 0 Found begins with Sought, 1 equals it, 2 contains it.
// Other modes answer False.
LXR_EXPORT bool MatchFindText(const QString& Sought, const QString& Found, bool CaseSensitive,
                              int Mode);

// The rectangles (page units, each inflated by one unit) of the text records of a page that
// match, in record order. A split text is tested record by record.
LXR_EXPORT std::vector<TRect> FindTextRects(const TMetafile& Page, const QString& Sought,
                                            bool CaseSensitive, int Mode);

// Draws a page scaled onto Target: highlights under the drawing, margin lines and the inch
// grid over it. The one painting routine of the page area and the thumbnails.
LXR_EXPORT void PaintPreviewPage(QPainter& Painter, const QRect& Target, const TPageInfo& Page,
                                 const std::vector<TLXRPrevHighlightRect>& Highlights,
                                 bool ShowMargins, bool ShowGrid);

class LXR_EXPORT TfrmLXRFind : public TLXForm {
 public:
  explicit TfrmLXRFind(QWidget* parent = nullptr);
  void FillStringsFromRes() override;

  QLabel* lblTextValue;
  QLineEdit* edTextValue;
  QGroupBox* gbOptions;
  QCheckBox* chkCaseSensitive;
  QComboBox* cbMode;
  QGroupBox* rgScope;
  QRadioButton* rbGlobal;
  QRadioButton* rbCurrentPage;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

class LXR_EXPORT TLXRPagePreview : public QScrollArea {
 public:
  explicit TLXRPagePreview(QWidget* parent = nullptr);
  ~TLXRPagePreview() override;

  TLXPrintBaseComponent* Report() const { return FLXPrintComponent; }
  // Shows page 1 of bar 1 of Value (the component's current page is left alone).
  void SetReport(TLXPrintBaseComponent* Value);
  // 1-based; numbers outside the report or the same number again change nothing.
  int PageNumber() const { return FPageNumber + 1; }
  virtual void SetPageNumber(int Value);
  int BarNumber() const { return FBarNumber + 1; }
  virtual void SetBarNumber(int Value);
  int Zoom() const { return CoefScale; }
  // Zoom in percent; values <= 0 count as 100.
  void SetZoom(int Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  TZoomByClick ZoomByClick() const { return FZoomByClick; }
  void SetZoomByClick(TZoomByClick Value);
  // The zooms at which the page fills the width or the whole of the client area; 100 without
  // a page to show.
  int GetZoomFitToWidth() const;
  int GetZoomFitToPage() const;
  // The space kept around the sheet: 20 in the page area of the window, 3 elsewhere.
  virtual int GetOffset() const { return 3; }
  virtual int GetLeftOffset() const { return GetOffset(); }
  // The page shown: the component's current page.
  virtual TPageInfo* ShownPage() const;
  void PreviewResize();

  TLXRPrevHighlightRect* AddHighlightRect();
  void ClearHighlightRects();
  const std::vector<TLXRPrevHighlightRect>& HighlightRects() const { return FHighlightRects; }

  // The sheet and the paint box the page is drawn in.
  QWidget* pnlPage;
  QWidget* pbPage;

  TPreviewNotifyEvent PageNumberChangeEvent;
  TPreviewNotifyEvent BarNumberChangeEvent;
  TPreviewNotifyEvent ZoomChangeEvent;
  TPreviewMouseEvent OnMouseMove;
  TPreviewMouseEvent OnMouseDown;
  TPreviewMouseEvent OnMouseUp;

  // Paint-box handlers (public for the paint box and for tests).
  void pbPagePaint(QPainter& Painter);
  void pbPageMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                       Qt::KeyboardModifiers Shift, int X, int Y);
  void pbPageMouseMove(Qt::KeyboardModifiers Shift, const QPoint& At);
  void pbPageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  int CoefScale = 100;
  int FPageNumber = 0;
  int FBarNumber = 0;
  TLXPrintBaseComponent* FLXPrintComponent = nullptr;

 private:
  // The top left of another page or bar, laid out and painted.
  void ShowNewPlace();
  QWidget* FCanvas;  // the scrolled area holding the sheet
  QWidget* bvlRight;
  QWidget* bvlBottom;
  bool FShowMargins = false;
  bool FShowGrid = false;
  TZoomByClick FZoomByClick = zcNone;
  std::vector<TLXRPrevHighlightRect> FHighlightRects;
};

class TLXRThumbnailStrip;

// The page area of the preview window.
class LXR_EXPORT TLXRPreview : public TLXRPagePreview {
 public:
  explicit TLXRPreview(QWidget* parent = nullptr);
  ~TLXRPreview() override;

  void SetPageNumber(int Value) override;
  void SetBarNumber(int Value) override;
  int GetOffset() const override { return 20; }
  int GetLeftOffset() const override;

  bool ShowThumbnails() const { return FShowThumbnails; }
  void SetShowThumbnails(bool Value);
  bool EnableOutlines = false;
  bool ShowOutlines() const { return FShowOutlines; }
  // Stays off while EnableOutlines is False.
  void SetShowOutlines(bool Value);
  // Builds the outline list again from the component (after it prepared its pages anew).
  void RefreshOutlines();

  // Asks for a text in the find dialog and highlights its matches on the page shown; False
  // (and no highlights) when the dialog was cancelled.
  bool FindText();
  TfrmLXRFind* dlgFind() const { return FFind.get(); }

  // Thumbnails: the strip (null while hidden), the rectangle of thumbnail k (from 1) in it and
  // whether its label is bold.
  TLXRThumbnailStrip* ThumbContainer() const { return FThumbContainer; }
  QListWidget* OutlineList() const { return FOutlineList; }
  void ThumpPageClick(int Page);
  void OutlineClick(int Index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateThumbnails();
  void DestroyThumbnails();
  void CreateOutlines();
  void DestroyOutlines();
  void PlaceSideBars();

  TLXRThumbnailStrip* FThumbContainer = nullptr;
  bool FShowThumbnails = false;
  QScrollArea* FOutlineContainer = nullptr;
  QListWidget* FOutlineList = nullptr;
  bool FShowOutlines = false;
  // Page and bar of each outline entry, copied: the component frees its entries when it
  // prepares again.
  std::vector<std::pair<int, int>> FOutlineTargets;
  std::unique_ptr<TfrmLXRFind> FFind;
};

// The thumbnails of every page of the current bar, one under the other (50 x 100 each, 5 apart,
// the first at 5), each with its page number; only those in view are drawn.
class LXR_EXPORT TLXRThumbnailStrip : public QScrollArea {
 public:
  explicit TLXRThumbnailStrip(TLXRPreview* owner);
  int Count() const;
  // Thumbnail k (from 1) in the strip's content coordinates.
  static QRect ThumbnailRect(int k) { return QRect(30 - 25, (k - 1) * 105 + 5, 50, 100); }
  int BoldPage() const { return FBold; }
  void UpdateThumbnails(int Old, int New);
  void Rebuild();
  // The picture of thumbnail k, drawn when first asked for; null for a page the bar lacks.
  const QPixmap* Picture(int k);
  // Thumbnail pictures drawn since the strip was made (only those that came into view).
  int PaintedThumbnails = 0;

 private:
  friend class TLXRThumbnailContent;
  TLXRPreview* FOwner;
  QWidget* FContent;
  int FBold = -1;
  QCache<int, QPixmap> FPictures{512};  // recently shown thumbnails, by page
};

}  // namespace lxr
