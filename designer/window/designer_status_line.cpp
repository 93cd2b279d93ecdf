/*
 * Keeps the status line's labels current. FollowDocument subscribes FollowChange to the document,
 * which rewrites the first selected object's bounds on every change except Releasing. Unless only
 * the selection changed, it also reads the hint of the control under the mouse again. The editor's
 * OnMousePos callback feeds ShowMousePos directly.
 */
#include "designer/window/designer_status_line.h"

#include <QLabel>

#include "designer/model/object_hint.h"
#include "designer/model/selection_state.h"
#include "designer/pageview/page_view.h"
#include "engine/control.h"
#include "engine/report.h"

namespace lxr {

// For example, "Text|Shows a text" gives "Shows a text", and a hint with no bar is shown whole.
QString LongHint(const QString& Hint) {
  const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? Hint : Hint.mid(bar + 1);
}

TDesignerStatusLine::TDesignerStatusLine(QLabel* Hint, QLabel* Bounds, QLabel* MousePos,
                                         const TDesignerPageView& View, QObject* parent)
    : QObject(parent), FHint(Hint), FBounds(Bounds), FMousePos(MousePos), FView(View) {}

void TDesignerStatusLine::FollowDocument(TDesignerDocument& Document) {
  FDocument = &Document;
  Document.Subscribe(this,
                     [this](TDesignChange Kind, TObject* Object) { FollowChange(Kind, Object); });
}

void TDesignerStatusLine::FollowChange(TDesignChange Kind, TObject*) {
  if (Kind == TDesignChange::Releasing) return;
  TLXReport* report = FDocument ? FDocument->Report() : nullptr;
  // With no document, no report or nothing selected, SelectionToolState gets null, and the label
  // shows whatever Bounds text it answers for that.
  FBounds->setText(SelectionToolState(report ? report->GetFirstSelected() : nullptr).Bounds);
  // A dialog or the inspector may have given the object under the mouse another hint.
  if (Kind != TDesignChange::Selection)
    if (const TLXRControl* hovered = FView.HintControl()) ShowHint(DesignerHint(*hovered));
}

void TDesignerStatusLine::ShowHint(const QString& Hint) {
  FHint->setText(LongHint(Hint));
}

void TDesignerStatusLine::ShowMousePos(const QString& Text) {
  FMousePos->setText(Text);
}

}  // namespace lxr
