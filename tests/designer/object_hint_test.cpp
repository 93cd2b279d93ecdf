// What the designer's status line and tool tip say of an object: its hint, unless the hint is
// only the generic name its class starts with; then what it prints. The demo templates' objects
// keep their stored hints.
#include "designer/model/object_hint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>

#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "engine/texts.h"
#include "tests/designer/designer_window_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::DesignerWindowTest;

TEST(DesignerHint, TheHintUnlessItIsOnlyTheClassesFirstName) {
  TLXReport report(nullptr);
  report.DeleteAllBands();
  TLXRBand* band = report.GetBand(report.AddBand(btDetail, true));
  const auto add = [band](const TClass& Class) { return band->Object(band->AddElement(&Class)); };
  const struct {
    const char* Case;
    const TClass& Class;
    QString DisplayName, Hint, Expression;
    QString Shown;
  } cases[] = {
      {"a hint of the user's", TLXRExpression::StaticClass(), "Amount", "Sum of the order",
       "[Amount]", "Sum of the order"},
      {"the expression class's name", TLXRExpression::StaticClass(), "Category", "Expression",
       "Category", "Category"},
      {"the name in German", TLXRExpression::StaticClass(), "Total", GetString(3, 1015),
       "'Total ' + Category", "'Total ' + Category"},
      {"no hint at all", TLXRExpression::StaticClass(), "Amount", "", "[Amount]", "[Amount]"},
      {"no expression yet", TLXRExpression::StaticClass(), "Expression", "Expression", "",
       "Expression"},
      {"a label's class name", TLXRLabel::StaticClass(), "Orders by region", "Text", "",
       "Orders by region"},
      {"a label's own hint", TLXRLabel::StaticClass(), "Title", "The report's title", "",
       "The report's title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TLXRControl* object = add(c.Class);
    object->SetDisplayName(c.DisplayName);
    object->SetHint(c.Hint);
    if (auto* expression = dynamic_cast<TLXRExpression*>(object))
      expression->SetExpression(c.Expression);
    EXPECT_EQ(DesignerHint(*object), c.Shown);
    EXPECT_EQ(object->Hint(), c.Hint) << "the stored hint stays";
  }
}

class DesignerHintWindow : public DesignerWindowTest {};

// Over every expression object of the demo templates the status line shows the object's own
// words, never the bare class name most of them still store as their hint.
TEST_F(DesignerHintWindow, TheStatusLineOverTheDemosExpressionsNamesWhatTheyPrint) {
  int expressions = 0, classNameHints = 0;
  for (const QString& file :
       QDir(QStringLiteral(LXR_EXAMPLES_DIR)).entryList({QStringLiteral("*.lxr")}, QDir::Files)) {
    SCOPED_TRACE(file.toStdString());
    Window.reset();
    Report->LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/") + file);
    TfrmReportDesigner& window = Open();
    for (const TDesignerPageView::TStrip& strip : window.ScrollBox()->Strips()) {
      const TLXRBand* band = strip.Surface->Band();
      for (int i = 0; i < band->Objects.Count(); ++i) {
        const auto* object = dynamic_cast<const TLXRExpression*>(band->Object(i));
        if (!object || !object->Visible()) continue;
        ++expressions;
        classNameHints += object->Hint() == QLatin1String("Expression");
        const QPoint centre(object->Left() + object->Width() / 2,
                            object->Top() + object->Height() / 2);
        // Away first, so that the move over the object is news to the page view.
        for (const QPoint& at : {QPoint(-1, -1), centre}) {
          QMouseEvent move(QEvent::MouseMove, QPointF(at), strip.Surface->mapToGlobal(QPointF(at)),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(strip.Surface, &move);
        }
        const QString shown = window.pnlStatusBar()->text();
        EXPECT_EQ(shown, DesignerHint(*object)) << object->DisplayName().toStdString();
        EXPECT_NE(shown, QLatin1String("Expression")) << object->DisplayName().toStdString();
        EXPECT_FALSE(shown.isEmpty());
      }
    }
  }
  EXPECT_GT(expressions, 30);
  EXPECT_GT(classNameHints, 20) << "the templates keep what they store";
}

}  // namespace
}  // namespace lxr
