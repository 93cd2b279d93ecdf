#pragma once

// The layout checks of the dialogs' tests: whether the texts fit their controls in every language
// (a cut text is one whose control is narrower than the text needs) and whether the controls a
// page shows overlap or leave it.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <vector>

#include "engine/texts.h"

namespace lxr {

// The texts under Root (buttons, labels, group titles) that their controls cut, and the tab
// captions of a tab widget under Root that need scroll arrows, each as "name: text".
inline QStringList CutTexts(QWidget* Root) {
  QStringList cut;
  auto check = [&cut](const QWidget* w, const QString& text, int needed, int width) {
    if (needed > width)
      cut << QStringLiteral("%1: %2 (%3 > %4)")
                 .arg(w->objectName(), text)
                 .arg(needed)
                 .arg(width);
  };
  // Only Root's own window: a dialog it owns (shown on its own) is checked by its own tests.
  auto own = [Root](const QWidget* w) { return w->window() == Root->window(); };
  for (QAbstractButton* b : Root->findChildren<QAbstractButton*>()) {
    if (!own(b) || b->text().isEmpty()) continue;
    if (qobject_cast<QTabBar*>(b->parentWidget())) continue;  // the tab bar's own scroll arrows
    if (qobject_cast<QPushButton*>(b)) {
      // A push button's size hint has a style's minimum width; the text needs only its frame.
      const QStyle* style = b->style();
      const int frame = style->pixelMetric(QStyle::PM_ButtonMargin) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
      check(b, b->text(),
            b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + frame, b->width());
    } else {
      check(b, b->text(), b->sizeHint().width(), b->width());
    }
  }
  for (QLabel* l : Root->findChildren<QLabel*>())
    if (own(l) && !l->text().isEmpty() && !l->wordWrap())
      check(l, l->text(), l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
  for (QGroupBox* g : Root->findChildren<QGroupBox*>())
    if (own(g) && !g->title().isEmpty())
      check(g, g->title(), g->minimumSizeHint().width(), g->width());
  for (QTabWidget* t : Root->findChildren<QTabWidget*>()) {
    if (!own(t)) continue;
    QStringList captions;
    for (int i = 0; i < t->count(); ++i) captions << t->tabText(i);
    check(t, captions.join(QLatin1Char('|')), t->tabBar()->sizeHint().width(), t->width());
  }
  return cut;
}

// CutTexts of Form in each language, each prefixed with the language's shift; Form ends in the
// first language.
template <class Form>
QStringList CutTextsInEveryLanguage(Form& F) {
  QStringList cut;
  for (int lang = 0; lang < LXRLanguageCount; ++lang) {
    F.LangShift = lang;
    F.FillStringsFromRes();
    for (const QString& text : CutTexts(&F)) cut << QStringLiteral("%1 %2").arg(lang).arg(text);
  }
  F.LangShift = 0;
  F.FillStringsFromRes();
  return cut;
}

// The controls Container shows (its direct children shown with the window) that reach outside it
// or over one another, each as "name" or "name over other", and so on inside its group boxes and
// panels. The window must have been shown once, so that its pages have their sizes.
inline QStringList MisplacedControls(QWidget* Container) {
  QStringList wrong;
  std::vector<QWidget*> placed;
  const QRect area = Container->rect();
  for (QWidget* w : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow() || !w->isVisibleTo(Container)) continue;
    if (!area.contains(w->geometry())) wrong << w->objectName();
    for (QWidget* other : placed)
      if (w->geometry().intersects(other->geometry()))
        wrong << QStringLiteral("%1 over %2").arg(w->objectName(), other->objectName());
    placed.push_back(w);
    if (qobject_cast<QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject)
      wrong << MisplacedControls(w);
  }
  return wrong;
}

// MisplacedControls of each page of Pages, shown in turn, each as "page: name".
inline QStringList MisplacedControlsOfPages(QTabWidget* Pages) {
  QStringList wrong;
  const int current = Pages->currentIndex();
  for (int i = 0; i < Pages->count(); ++i) {
    Pages->setCurrentIndex(i);
    QWidget* page = Pages->widget(i);
    if (page->layout()) page->layout()->activate();
    for (QWidget* w : page->findChildren<QWidget*>())
      if (w->layout()) w->layout()->activate();
    for (const QString& name : MisplacedControls(page))
      wrong << QStringLiteral("%1: %2").arg(page->objectName(), name);
  }
  Pages->setCurrentIndex(current);
  return wrong;
}

}  // namespace lxr
