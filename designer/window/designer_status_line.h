#pragma once

// The designer window's status line as a view of the report: the hint of what the mouse is over
// (read again when an edit changes the band or object it came from), the bounds of the first
// selected object and the mouse's place on the page. The window builds and places its labels;
// the status line alone writes them, and follows the document itself.

#include <QObject>
#include <QString>

#include "designer/model/designer_document.h"

class QLabel;

namespace lxr {

class TDesignerPageView;

// The long part of a hint: after its "|", else all of it.
QString LongHint(const QString& Hint);

class TDesignerStatusLine : public QObject {
 public:
  // Hint shows hints, Bounds the selection's bounds, MousePos the mouse's place; View tells which
  // band or object the mouse brought its hint from. All outlive the status line (the window owns
  // them).
  TDesignerStatusLine(QLabel* Hint, QLabel* Bounds, QLabel* MousePos, const TDesignerPageView& View,
                      QObject* parent);

  // From now on follows every change Document tells: the bounds of the first selected object
  // after every change, and the hint of the band or object under the mouse after it was edited.
  void FollowDocument(TDesignerDocument& Document);
  void FollowChange(TDesignChange Kind, TObject* Object);
  // The long part of Hint.
  void ShowHint(const QString& Hint);
  // Where the mouse is, as the page view's editor words it.
  void ShowMousePos(const QString& Text);

 private:
  QLabel* FHint;
  QLabel* FBounds;
  QLabel* FMousePos;
  const TDesignerPageView& FView;
  TDesignerDocument* FDocument = nullptr;
};

}  // namespace lxr
