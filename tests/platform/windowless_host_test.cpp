// The windowless host: items painted bottom first, the topmost found under the mouse, the mouse
// held by the pressed item until the release, context menus and drops routed to the item under
// them, and items that are shown by the host but owned elsewhere.
#include "platform/ui/windowless_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

// An item that fills its bounds with one colour and writes down what it hears.
class TLogItem : public TWindowlessItem {
 public:
  TLogItem(QString Name, QRect Bounds, QColor Color, std::vector<QString>* Log)
      : Name(std::move(Name)), Bounds(Bounds), Color(Color), Log(Log) {}

  QRect ItemBounds() const override { return Bounds; }
  bool ItemVisible() const override { return Visible; }
  void PaintItem(QPainter& Painter) override {
    Painter.fillRect(Bounds, Color);
    Write(QStringLiteral("paint"));
  }
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, QPoint Pos) override {
    Write(QStringLiteral("down %1 %2,%3%4")
              .arg(int(Button))
              .arg(Pos.x())
              .arg(Pos.y())
              .arg(Shift.Contains(ssShift) ? QStringLiteral(" shift") : QString()));
    if (ThrowOnDown) throw Exception(QStringLiteral("the item refused the click"));
  }
  void ItemMouseMove(TShiftState, QPoint Pos) override {
    Write(QStringLiteral("move %1,%2").arg(Pos.x()).arg(Pos.y()));
  }
  void ItemMouseUp(TMouseButton, TShiftState, QPoint Pos) override {
    Write(QStringLiteral("up %1,%2").arg(Pos.x()).arg(Pos.y()));
  }
  QString ItemHint() const override { return Name + QStringLiteral(" hint"); }
  bool ItemContextMenu(QPoint Pos, QPoint) override {
    Write(QStringLiteral("menu %1,%2").arg(Pos.x()).arg(Pos.y()));
    return true;
  }
  bool ItemDragOver(const QMimeData* Data, QPoint Pos, TDragState State) override {
    Write(QStringLiteral("drag %1 %2,%3").arg(int(State)).arg(Pos.x()).arg(Pos.y()));
    if (LeaveOnDrag && Host()) Host()->Detach(this);
    return Data && Data->hasText();
  }
  void ItemDragDrop(const QMimeData* Data, QPoint Pos) override {
    Write(QStringLiteral("drop %1 %2,%3").arg(Data->text()).arg(Pos.x()).arg(Pos.y()));
  }

  void Write(const QString& What) {
    if (Log) Log->push_back(Name + QLatin1Char(' ') + What);
  }

  QString Name;
  QRect Bounds;
  QColor Color;
  std::vector<QString>* Log;
  bool Visible = true;
  bool ThrowOnDown = false;
  bool LeaveOnDrag = false;
};

void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
               Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Keys);
  QApplication::sendEvent(Widget, &event);
}

struct WindowlessHost : ::testing::Test {
  WindowlessHost() {
    host.resize(100, 60);
    host.Attach(&bottom);
    host.Attach(&top);
  }
  std::vector<QString> log;
  // Two items overlapping in x 30..49.
  TLogItem bottom{QStringLiteral("bottom"), QRect(0, 0, 50, 40), Qt::red, &log};
  TLogItem top{QStringLiteral("top"), QRect(30, 10, 40, 30), Qt::blue, &log};
  TWindowlessHost host;
};

TEST_F(WindowlessHost, PaintsInAttachOrderAndFindsTheTopmostVisibleItem) {
  const QImage image = host.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(40, 20), QColor(Qt::blue));  // the overlap shows the later item
  EXPECT_EQ(image.pixelColor(65, 35), QColor(Qt::blue));
  EXPECT_EQ(log, (std::vector<QString>{"bottom paint", "top paint"}));

  EXPECT_EQ(host.ItemAt({40, 20}), &top);
  EXPECT_EQ(host.ItemAt({10, 20}), &bottom);
  EXPECT_EQ(host.ItemAt({90, 55}), nullptr);
  top.Visible = false;
  EXPECT_EQ(host.ItemAt({40, 20}), &bottom);
  log.clear();
  host.grab();
  EXPECT_EQ(log, (std::vector<QString>{"bottom paint"}));
}

TEST_F(WindowlessHost, ThePressedItemHasTheMouseUntilTheRelease) {
  // Pressed on the bottom item, moved across the top one and out of the host, released there:
  // all of it goes to the bottom item, in its own coordinates.
  SendMouse(&host, QEvent::MouseButtonPress, {10, 5}, Qt::LeftButton, Qt::LeftButton,
            Qt::ShiftModifier);
  EXPECT_EQ(host.MouseCapture(), &bottom);
  SendMouse(&host, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::LeftButton);
  SendMouse(&host, QEvent::MouseMove, {150, -10}, Qt::NoButton, Qt::LeftButton);
  SendMouse(&host, QEvent::MouseButtonRelease, {150, -10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(host.MouseCapture(), nullptr);
  // Without a button the mouse goes to what it is over again.
  SendMouse(&host, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
  const std::vector<QString> expected = {"bottom down 0 10,5 shift", "bottom move 40,20",
                                         "bottom move 150,-10", "bottom up 150,-10",
                                         "top move 10,10"};
  EXPECT_EQ(log, expected);
}

TEST_F(WindowlessHost, AMenuShownOnAPressEndsThePress) {
  // The right press opens a menu, which takes the mouse: the release never comes here.
  SendMouse(&host, QEvent::MouseButtonPress, {10, 5}, Qt::RightButton, Qt::RightButton);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 5), host.mapToGlobal(QPoint(10, 5)));
  QApplication::sendEvent(&host, &menu);
  EXPECT_EQ(host.MouseCapture(), nullptr);
  // The next press goes to the item under the mouse, not to the one the menu was opened on.
  SendMouse(&host, QEvent::MouseButtonPress, {60, 20}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(log.back(), "top down 0 30,10");
}

TEST_F(WindowlessHost, HintsMenusAndDropsGoToTheItemUnderTheMouse) {
  std::vector<QString> hints;
  host.OnHint = [&](const QString& Hint) { hints.push_back(Hint); };
  SendMouse(&host, QEvent::MouseMove, {10, 5}, Qt::NoButton, Qt::NoButton);
  SendMouse(&host, QEvent::MouseMove, {12, 6}, Qt::NoButton, Qt::NoButton);
  SendMouse(&host, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
  SendMouse(&host, QEvent::MouseMove, {90, 55}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(hints, (std::vector<QString>{"bottom hint", "top hint", ""}));

  log.clear();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(45, 25), host.mapToGlobal(QPoint(45, 25)));
  QApplication::sendEvent(&host, &menu);
  EXPECT_TRUE(menu.isAccepted());

  QMimeData data;
  data.setText(QStringLiteral("field"));
  QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &enter);
  QDragMoveEvent move(QPoint(40, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(41, 21), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &drop);
  const std::vector<QString> expected = {
      "top menu 15,15",    "bottom drag 0 10,5", "bottom drag 1 40,20", "top drag 0 10,10",
      "top drag 2 11,11", "top drop field 11,11"};
  EXPECT_EQ(log, expected);
}

TEST_F(WindowlessHost, ADropIsNotDeliveredToAnItemItsOwnHandlerTookOff) {
  QMimeData data;
  data.setText(QStringLiteral("field"));
  QDragEnterEvent enter(QPoint(41, 21), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &enter);
  top.LeaveOnDrag = true;
  QDropEvent drop(QPointF(41, 21), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(log, (std::vector<QString>{"top drag 0 11,11", "top drag 2 11,11"}));
  EXPECT_EQ(top.Host(), nullptr);
}

TEST_F(WindowlessHost, DetachingAndDestroyingTheHostDeleteNoItem) {
  SendMouse(&host, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton, Qt::LeftButton);
  host.Detach(&top);
  EXPECT_EQ(top.Host(), nullptr);
  EXPECT_EQ(host.MouseCapture(), nullptr);  // no stale capture of an item gone
  EXPECT_EQ(host.Items(), (std::vector<TWindowlessItem*>{&bottom}));
  EXPECT_EQ(host.ItemAt({40, 20}), &bottom);

  // Attached to another host, an item leaves the first.
  TWindowlessHost other;
  other.Attach(&bottom);
  EXPECT_TRUE(host.Items().empty());
  EXPECT_EQ(bottom.Host(), &other);

  auto temporary = std::make_unique<TWindowlessHost>();
  temporary->Attach(&top);
  temporary.reset();
  EXPECT_EQ(top.Host(), nullptr);
  EXPECT_EQ(top.Name, QStringLiteral("top"));  // still whole: the host did not delete it

  // An item destroyed while attached leaves its host, capture included.
  auto gone = std::make_unique<TLogItem>(QStringLiteral("gone"), QRect(0, 0, 10, 10), Qt::green,
                                         nullptr);
  other.Attach(gone.get());
  SendMouse(&other, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(other.MouseCapture(), gone.get());
  gone.reset();
  EXPECT_EQ(other.MouseCapture(), nullptr);
  EXPECT_EQ(other.Items(), (std::vector<TWindowlessItem*>{&bottom}));
  SendMouse(&other, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(WindowlessHost, AnItemsErrorIsShownAndStopsAtTheHost) {
  TDialogRecorder recorder;
  bottom.ThrowOnDown = true;
  SendMouse(&host, QEvent::MouseButtonPress, {10, 5}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(recorder.Calls.size(), 1);
  EXPECT_EQ(recorder.Calls[0].Text, QStringLiteral("the item refused the click"));
  EXPECT_EQ(recorder.Calls[0].Icon, mbiError);
  // The mouse is still the item's until the release.
  SendMouse(&host, QEvent::MouseButtonRelease, {12, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(log.back(), QStringLiteral("bottom up 12,5"));
}

}  // namespace
}  // namespace lxr
