// The designer's clipboard of objects: the entry and MIME forms and their reader, copy, cut and
// paste in the window (also from another process through the X clipboard), the $2B14 message,
// and what the tool bars show of the selection ($2B10) without applying it.
#include "designer/model/designer_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QtEndian>
#include <cstdio>
#include <memory>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/model/selection_state.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/frame.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_metrics.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/child_role.h"
#include "tests/designer/designer_window_fixture.h"
#include "tests/designer/report_layout.h"
#include "tests/window_waits.h"

namespace lxr {
namespace {

// The roles of the processes CrossProcessPaste starts.
constexpr char kCopyRole[] = "clipboard-copy";
constexpr char kPasteRole[] = "clipboard-paste";

// Bounds and selection of each band's objects: "A@10,4,50,16*" (* when selected), bands
// separated by "|".
QString Placement(const TLXReport& Report) {
  QStringList bands;
  for (TLXRBand* band : Report.Bands()) {
    QStringList objects;
    for (int i = 0; i < band->Objects.Count(); ++i) {
      const TLXRControl* o = band->Object(i);
      objects << QStringLiteral("%1@%2,%3,%4,%5%6")
                     .arg(o->DisplayName())
                     .arg(o->Left())
                     .arg(o->Top())
                     .arg(o->Width())
                     .arg(o->Height())
                     .arg(o->Selected() ? QStringLiteral("*") : QString());
    }
    bands << objects.join(QLatin1Char(' '));
  }
  return bands.join(QLatin1Char('|'));
}

// Three bands: A B C D in the title, E F in the detail, none in the summary.
class DesignerClipboard : public test::DesignerWindowTest {
 protected:
  void SetUp() override {
    DesignerWindowTest::SetUp();
    // A process pasting for CrossProcessPaste must leave the X clipboard to its owner.
    if (!qEnvironmentVariableIsSet(test::kChildRoleVariable)) QGuiApplication::clipboard()->clear();
    for (TBandType type : {btReportTitle, btDetail, btReportSummary}) Report->AddBand(type, true);
    const std::vector<std::vector<const char*>> names = {{"A", "B", "C", "D"}, {"E", "F"}, {}};
    for (size_t b = 0; b < names.size(); ++b)
      for (const char* name : names[b])
        AddLabel(int(b), name, QRect(10 + 60 * Band(int(b))->Objects.Count(), 4 + int(b), 50, 16));
  }
  void TearDown() override {
    DesignerWindowTest::TearDown();
    if (!qEnvironmentVariableIsSet(test::kChildRoleVariable)) QGuiApplication::clipboard()->clear();
  }

  TfrmReportDesigner& OpenWindow() {
    Open();
    Window->ScrollBox()->ReCreateBands();
    return *Window;
  }
  void Select(std::initializer_list<const char*> Names) {
    Designer.SelectElements(lxUnSelect);
    for (const char* name : Names) {
      Object(name)->SetSelected(true);
      Designer.AddSelected(Object(name));
    }
  }
  static void PutPayload(const QByteArray& Payload) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kObjectsMimeType), Payload);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  QStringList Errors() const {
    QStringList texts;
    for (const TDialogCall& call : Dialogs.CallsOf(dkMessageBox)) texts << call.Text;
    return texts;
  }
};

// ---------------------------------------------------------------------------------------------
// The forms

TEST(DesignerClipboardForm, AnEntryIsTheClassNamesLengthItsUtf16AndTheComponentStream) {
  TLXRLabel label(nullptr);
  label.SetDisplayName(QStringLiteral("Price"));
  const QByteArray bytes = ClipboardEntryBytes(label);
  ASSERT_EQ(label.ClassName(), "TLXRLabel");
  ASSERT_GT(bytes.size(), 20);
  EXPECT_EQ(bytes.left(2), QByteArray::fromHex("0900"));
  EXPECT_EQ(bytes.mid(2, 18), QByteArray("T\0L\0X\0R\0L\0a\0b\0e\0l\0", 18));
  EXPECT_EQ(bytes.mid(20), ComponentToText(&label));
  const TClipboardEntry entry = ParseClipboardEntry(bytes);
  EXPECT_EQ(entry.ClassName, "TLXRLabel");
  EXPECT_EQ(entry.Stream, ComponentToText(&label));

  // A payload of entries reads back as written, in order.
  const std::vector<QByteArray> entries = {
      ClipboardEntryBytes({QStringLiteral("TLXRLabel"), QByteArray("one")}),
      ClipboardEntryBytes({QStringLiteral("TLXRShape"), QByteArray()}), bytes};
  const QByteArray payload = ClipboardPayload(entries);
  EXPECT_EQ(payload.left(8), QByteArray::fromHex("03000000") + QByteArray::fromHex("17000000"));
  const std::vector<TClipboardEntry> read = ParseClipboardPayload(payload);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], (TClipboardEntry{QStringLiteral("TLXRLabel"), QByteArray("one")}));
  EXPECT_EQ(read[1], (TClipboardEntry{QStringLiteral("TLXRShape"), QByteArray()}));
  EXPECT_EQ(read[2], entry);

  // A class name no class can have is not written.
  EXPECT_THROW(ClipboardEntryBytes({QStringLiteral("T L"), QByteArray()}), EWriteError);
  EXPECT_THROW(ClipboardEntryBytes({QString(), QByteArray()}), EWriteError);
}

TEST(DesignerClipboardForm, DataOutOfFormIsRefusedNamingWhereItFails) {
  const QByteArray good = ClipboardEntryBytes({QStringLiteral("TLXRLabel"), QByteArray("x")});
  const auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
  };
  const auto one = [&](const QByteArray& entry) {
    return le32(1) + le32(quint32(entry.size())) + entry;
  };
  QByteArray wideChar = good;
  wideChar[3] = '\x01';  // U+0154 in the name
  const struct {
    const char* Name;
    QByteArray Payload;
    qint64 Offset;
    const char* Says;
  } cases[] = {
      {"empty", QByteArray(), 0, "before the count"},
      {"short count", QByteArray("\x01\x00", 2), 0, "before the count"},
      {"too many", le32(10001), 0, "10001 objects"},
      {"missing entry", le32(2) + le32(quint32(good.size())) + good, 4 + 4 + good.size(),
       "before object 2 of 2"},
      {"length beyond the data", le32(1) + le32(1000) + good, 4, "claims 1000 bytes"},
      {"huge length", le32(1) + le32(0xFFFFFFFFu) + good, 4, "claims 4294967295 bytes"},
      {"trailing bytes", one(good) + "zz", 4 + 4 + good.size(), "2 bytes follow"},
      {"entry without a length", one(QByteArray("\x05", 1)), 8, "before its class name's length"},
      {"empty class name", one(QByteArray("\x00\x00", 2)), 8, "0 characters"},
      {"class name too long", one(QByteArray("\x00\x01", 2) + QByteArray(512, 'A')), 8,
       "256 characters"},
      {"entry ends in the name", one(QByteArray("\x09\x00T\x00L\x00", 6)), 10,
       "ends inside its class name"},
      {"not a class name", one(wideChar), 10, "characters no class name has"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ParseClipboardPayload(c.Payload);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Offset(), c.Offset);
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(QLatin1String("Objects on the clipboard")))
          << e.Message().toStdString();
    }
  }
}

TEST(DesignerClipboardForm, TheToolBarStateOfAnObjectAndOfNone) {
  TLXRLabel label(nullptr);
  label.SetBounds(12, 34, 56, 78);
  label.Font()->SetName(QStringLiteral("Serif"));
  label.Font()->SetSize(14);
  label.Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  label.Font()->SetColor(clRed);
  label.SetAlignment(taCenter);
  label.Frame()->SetLine(0, true);
  label.Frame()->SetLine(3, true);
  label.Frame()->SetColor(clBlue);
  label.Frame()->SetStyle(psDot);
  label.Frame()->SetWidth(3);
  label.SetBackColor(clYellow);
  label.SetBrushStyle(bsCross);
  TSelectionToolState want;
  want.HasObject = true;
  want.FontName = QStringLiteral("Serif");
  want.FontSize = QStringLiteral("14");
  want.Bold = true;
  want.Underline = true;
  want.FontColor = clRed;
  want.Alignment = taCenter;
  want.Lines = {true, false, false, true};
  want.FrameColor = clBlue;
  want.PenStyle = psDot;
  want.FrameWidth = 3;
  want.BackColor = clYellow;
  want.BrushStyle = bsCross;
  want.Bounds = QStringLiteral("(L:12,T:34),(W:56,H:78)");
  EXPECT_EQ(SelectionToolState(&label), want);
  EXPECT_EQ(SelectionToolState(nullptr), TSelectionToolState{});
  EXPECT_TRUE(SelectionToolState(nullptr).Bounds.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Copy, cut and paste in the window

TEST_F(DesignerClipboard, ObjectsOfTwoBandsPasteIntoAThirdInCopyOrderWhereTheyWere) {
  TfrmReportDesigner& window = OpenWindow();
  Select({"C", "A", "E"});
  // A selected band is not copied itself, nor are its unselected objects.
  Band(1)->SetSelected(true);
  window.Actions().CopyToClipboard();
  ASSERT_TRUE(ClipboardHasObjects());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QLatin1String("TLXRLabel")));
  ASSERT_EQ(ObjectsOnClipboard().size(), 3u);

  window.Actions().PasteFromClipboard(Band(2));
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EF|ACE");
  EXPECT_EQ(Placement(*Report),
            "A@10,4,50,16 B@70,4,50,16 C@130,4,50,16 D@190,4,50,16|"
            "E@10,5,50,16 F@70,5,50,16|A@10,4,50,16* C@130,4,50,16* E@10,5,50,16*");
  // Selected in the designer's list too, and on the band's surface with the page view's handlers.
  EXPECT_EQ(Designer.SelectedCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Band(2)->Object(i)->Parent(),
              static_cast<TLXRControlParent*>(window.ScrollBox()->StripOf(Band(2))->Surface));
    EXPECT_EQ(Band(2)->Object(i)->LXReport(), Report.get());
  }
  // The arrow tool is current after the paste.
  EXPECT_EQ(Designer.Options()->curPalette, 0);

  // Pasted again into a band that holds the originals: the copies join them.
  window.Actions().PasteFromClipboard(Band(0));
  EXPECT_EQ(test::BandLayout(*Report), "ABCDACE|EF|ACE");

  // A component name in a stream (another program's) is not taken, so twice into one band works.
  const QByteArray named = ClipboardEntryBytes(
      {QStringLiteral("TLXRLabel"), QByteArray("object Named: TLXRLabel\nend\n")});
  PutPayload(ClipboardPayload({named, named}));
  window.Actions().PasteFromClipboard(Band(1));
  ASSERT_EQ(Band(1)->Objects.Count(), 4);
  EXPECT_TRUE(Band(1)->Object(2)->Name().isEmpty());
  EXPECT_TRUE(Band(1)->Object(3)->Name().isEmpty());
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

TEST_F(DesignerClipboard, CutOfASelectedBandGivesAllItsObjectsBackOnPaste) {
  TfrmReportDesigner& window = OpenWindow();
  Designer.SelectElements(lxUnSelect);
  Band(1)->SetSelected(true);
  window.Actions().CutToClipboard();
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|");
  window.Actions().PasteFromClipboard(Band(1));
  EXPECT_EQ(Placement(*Report),
            "A@10,4,50,16 B@70,4,50,16 C@130,4,50,16 D@190,4,50,16|E@10,5,50,16* F@70,5,50,16*");

  // A cut of selected objects takes exactly them.
  Select({"B", "D"});
  window.Perform(WM_CLIPBOARD, 0, 0);
  EXPECT_EQ(test::BandLayout(*Report), "AC|EF");
  window.Perform(WM_CLIPBOARD, 2, 1);
  EXPECT_EQ(test::BandLayout(*Report), "AC|EFBD");
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

// The tool bar's Paste has no band of its own: the copies go to the first selected object's band.
TEST_F(DesignerClipboard, TheToolBarsPastePutsTheCopiesIntoTheSelectedObjectsBand) {
  TfrmReportDesigner& window = OpenWindow();
  Select({"B"});
  window.findChild<QToolButton*>(QStringLiteral("btnCopy"))->click();
  Select({"F"});
  // The inspector, open, shows the pasted object rather than the one clicked before.
  window.btnLXRObjectInspectorClick(nullptr);
  ASSERT_NE(window.frmLXROI(), nullptr);
  window.findChild<QToolButton*>(QStringLiteral("btnPaste"))->click();
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EFB|");
  EXPECT_EQ(window.frmLXROI()->SelectedComponent(), Band(1)->Object(2));
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

TEST_F(DesignerClipboard, AnUnregisteredClassIsLeftOutAndNamedOnceTheOthersAreIn) {
  TfrmReportDesigner& window = OpenWindow();
  const QByteArray label = ClipboardEntryBytes(*Object("A"));
  PutPayload(ClipboardPayload({label,
                               ClipboardEntryBytes({QStringLiteral("TLXRNoSuchThing"),
                                                    QByteArray("object TLXRNoSuchThing\nend\n")}),
                               ClipboardEntryBytes(*Object("F"))}));
  try {
    window.Actions().PasteFromClipboard(Band(2));
    ADD_FAILURE() << "no error";
  } catch (const EClassNotFound& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("TLXRNoSuchThing")))
        << e.Message().toStdString();
    EXPECT_EQ(e.Object(), "TLXRNoSuchThing");
  }
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EF|AF");

  // Through the message the error is shown, not raised to the sender; a stream that does not
  // read is left out the same way.
  PutPayload(ClipboardPayload(
      {ClipboardEntryBytes(
           {QStringLiteral("TLXRLabel"), QByteArray("object TLXRLabel\n  Left = 'x'\nend\n")}),
       ClipboardEntryBytes({QStringLiteral("TLXRNoSuchThing"), QByteArray()}), label}));
  EXPECT_EQ(window.Perform(WM_CLIPBOARD, 2, 2), 0);
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EF|AFA");
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains(QLatin1String("TLXRNoSuchThing")));
  EXPECT_EQ(Report->Bands()[2]->Objects.Count(), 3);
}

TEST_F(DesignerClipboard, CorruptDataIsRefusedWholeWithAClearError) {
  TfrmReportDesigner& window = OpenWindow();
  Select({"B"});
  const QByteArray good = ClipboardPayload({ClipboardEntryBytes(*Object("A"))});
  PutPayload(good + "x");
  EXPECT_EQ(window.Perform(WM_CLIPBOARD, 2, 2), 0);
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EF|");
  EXPECT_TRUE(Object("B")->Selected());
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains(QLatin1String("1 bytes follow the last object")))
      << Errors()[0].toStdString();

  // Nothing of ours on the clipboard: a paste does nothing, quietly.
  QGuiApplication::clipboard()->setText(QStringLiteral("object TLXRLabel\nend\n"));
  window.Perform(WM_CLIPBOARD, 2, 2);
  EXPECT_EQ(test::BandLayout(*Report), "ABCD|EF|");
  EXPECT_EQ(Errors().size(), 1);
}

// ---------------------------------------------------------------------------------------------
// What the tool bars show of the selection

TEST_F(DesignerClipboard, ChangingTheSelectionShowsTheFirstObjectAndAppliesNothing) {
  TfrmReportDesigner& window = OpenWindow();
  TLXRControl* b = Object("B");
  // A font the list of the machine's fonts holds.
  ASSERT_GT(window.cbFont()->count(), 1);
  b->Font()->SetName(window.cbFont()->itemText(1));
  b->Font()->SetStyle(TFontStyles{fsItalic});
  b->Font()->SetSize(13);
  b->SetAlignment(taRightJustify);
  b->Frame()->SetLine(1, true);
  b->Frame()->SetLine(2, true);
  b->SetBackColor(clLime);
  b->Frame()->SetColor(clNavy);
  b->Font()->SetColor(clMaroon);
  b->SetBrushStyle(bsClear);
  b->Frame()->SetStyle(psDash);
  const QByteArray before = ComponentToText(Report.get());
  auto button = [&](const char* Name) {
    return window.findChild<QToolButton*>(QLatin1String(Name));
  };
  // Whatever a bar's control tells while it is being set finds the guard up.
  std::vector<bool> guardSeen;
  QObject::connect(window.cbFontSize(), &QComboBox::currentTextChanged, &window,
                   [&] { guardSeen.push_back(window.Actions().ShowingSelection); });
  button("btnPaste")->setEnabled(false);

  // The engine tells the window of the change through the object's surface.
  Select({"B"});
  EXPECT_EQ(window.pnlControl()->text(), "(L:70,T:4),(W:50,H:16)");
  EXPECT_EQ(window.cbFontSize()->currentText(), "13");
  EXPECT_EQ(window.cbFont()->FontName(), b->Font()->Name());
  const struct {
    const char* Name;
    bool Down;
  } downs[] = {{"btnBold", false},        {"btnItalic", true},       {"btnUnderline", false},
               {"btnLeftJustify", false}, {"btnRightJustify", true}, {"btnCenterJustify", false},
               {"btnUpLine", false},      {"btnDownLine", true},     {"btnLeftLine", true},
               {"btnRightLine", false}};
  for (const auto& d : downs) EXPECT_EQ(button(d.Name)->isChecked(), d.Down) << d.Name;
  EXPECT_EQ(window.btnBackColor()->Color(), clLime);
  EXPECT_EQ(window.btnFrameColor()->Color(), clNavy);
  EXPECT_EQ(window.btnFontColor()->Color(), clMaroon);
  EXPECT_EQ(window.cbBrushStyle()->BrushStyle(), bsClear);
  EXPECT_EQ(window.cbPenStyle()->PenStyle(), psDash);
  for (const char* name : {"btnCut", "btnCopy", "btnClear"})
    EXPECT_TRUE(button(name)->isEnabled()) << name;
  EXPECT_FALSE(button("btnPaste")->isEnabled());
  EXPECT_FALSE(guardSeen.empty());
  for (bool seen : guardSeen) EXPECT_TRUE(seen);
  EXPECT_FALSE(window.Actions().ShowingSelection);

  // Nothing selected: the panel empties and cut, copy and delete go grey; paste is left alone.
  Designer.SelectElements(lxUnSelect);
  EXPECT_TRUE(window.pnlControl()->text().isEmpty());
  for (const char* name : {"btnCut", "btnCopy", "btnClear"})
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  EXPECT_FALSE(button("btnPaste")->isEnabled());
  EXPECT_EQ(ComponentToText(Report.get()), before);
}

TEST_F(DesignerClipboard, TheFontBoxShowsTheFaceAnObjectIsDrawnWith) {
  TfrmReportDesigner& window = OpenWindow();
  ASSERT_GT(window.cbFont()->count(), 1);
  const QString listed = window.cbFont()->itemText(1);
  // The default font of a new object, a face no machine has, and one this machine lists: a face
  // the machine lacks shows as the face the font machinery draws it with, with its sizes.
  const QString faces[] = {Object("A")->Font()->Name(), QStringLiteral("No Such Face"), listed};
  for (const QString& face : faces) {
    SCOPED_TRACE(face.toStdString());
    Object("B")->Font()->SetName(face);
    Select({"A"});
    Select({"B"});
    const QString drawn =
        QFontDatabase::hasFamily(face) ? face : TFontMetrics::Get(face, -12, TFontStyles{})->Face();
    EXPECT_EQ(window.cbFont()->FontName(), drawn);
    EXPECT_GT(window.cbFontSize()->count(), 0);
    // Showing it changed nothing.
    EXPECT_EQ(Object("B")->Font()->Name(), face);
  }
  EXPECT_EQ(window.cbFont()->FontName(), listed);
}

TEST_F(DesignerClipboard, TheExplorersTreeShowsThePastedObjects) {
  TfrmReportDesigner& window = OpenWindow();
  window.btnLXRExplorerClick();
  ASSERT_TRUE(window.frmLXRExplorer() && window.frmLXRExplorer()->isVisible());
  Select({"A", "F"});
  window.Perform(WM_CLIPBOARD, 1, 0);
  window.Perform(WM_CLIPBOARD, 2, 2);
  // The tree is rebuilt once the event under way has returned.
  QCoreApplication::processEvents();
  const QTreeWidgetItem* summary = window.frmLXRExplorer()->tvReportStructure()->topLevelItem(2);
  ASSERT_NE(summary, nullptr);
  ASSERT_EQ(summary->childCount(), 2);
  EXPECT_EQ(summary->child(0)->text(0), "A");
  EXPECT_EQ(summary->child(1)->text(0), "F");
  EXPECT_EQ(NodeNumber(summary->child(1)), 2001);
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

TEST_F(DesignerClipboard, AnInsertedObjectPutsTheArrowToolBack) {
  TfrmReportDesigner& window = OpenWindow();
  Designer.Options()->curPalette = 3;
  window.btnArrow()->setChecked(false);
  window.Perform(WM_INSERTEDCONTROL, 0, 0);
  EXPECT_TRUE(window.btnArrow()->isChecked());
  EXPECT_EQ(Designer.Options()->curPalette, 0);
}

// ---------------------------------------------------------------------------------------------
// Another process pastes what this one copied, through the X clipboard. The test binary runs
// twice under one virtual X server, in the child roles below, on the fixture's report.

class TClipboardProcess : public DesignerClipboard {
 public:
  // Plays the role on the fixture; the exit status tells whether any check failed.
  int Play(bool Copy) {
    SetUp();
    Act(Copy);
    TearDown();
    return HasFailure() ? 1 : 0;
  }
  void TestBody() override {}

 private:
  void Act(bool Copy) {
    TfrmReportDesigner& window = OpenWindow();
    if (Copy) {
      Select({"B", "F"});
      window.Actions().CopyToClipboard();
      std::printf("copied on %s\n", qPrintable(QGuiApplication::platformName()));
      std::fflush(stdout);
      // The X clipboard is served by its owner: stay until the other side is done (or the
      // test that started this process gave up long ago).
      const QString done = QString::fromLocal8Bit(qgetenv("LXR_CLIPBOARD_DONE"));
      QElapsedTimer timer;
      timer.start();
      while (!QFile::exists(done) && timer.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
      }
      return;
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    window.Actions().PasteFromClipboard(Band(2));
    std::printf("pasted %s\n", qPrintable(Placement(*Report)));
  }
};

int CopyRole() {
  return TClipboardProcess().Play(true);
}
int PasteRole() {
  return TClipboardProcess().Play(false);
}
LXR_CHILD_ROLE(kCopyRole, CopyRole);
LXR_CHILD_ROLE(kPasteRole, PasteRole);

TEST_F(DesignerClipboard, CrossProcessPaste) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString binary = QCoreApplication::applicationFilePath();
  const QString script = QStringLiteral(R"sh(
set -u
role() { env %1="$1" LXR_CLIPBOARD_DONE="$DIR/done" "$BIN" -platform xcb; }
role %2 > "$DIR/copy.out" 2>&1 &
pid=$!
# The copy is on the clipboard once the copying process says so (or it ended without).
until grep -q copied "$DIR/copy.out" || ! kill -0 $pid 2>/dev/null; do sleep 0.1; done
grep -q copied "$DIR/copy.out" || { cat "$DIR/copy.out"; exit 1; }
role %3
status=$?
touch "$DIR/done"
wait $pid || status=$?
exit $status
)sh")
                             .arg(QLatin1String(test::kChildRoleVariable), QLatin1String(kCopyRole),
                                  QLatin1String(kPasteRole));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BIN"), binary);
  env.insert(QStringLiteral("DIR"), dir.path());
  env.remove(QLatin1String(test::kChildRoleVariable));
  test::QuietWindowSystemLeaks(env);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xvfb-run"),
          test::VirtualXServerArgs(QStringLiteral("-screen 0 1280x1024x24")) +
              QStringList{"bash", "-c", script});
  ASSERT_TRUE(p.waitForStarted()) << "xvfb-run is missing (scripts/install-deps installs it)";
  // A generous bound: a loaded machine is slow, a hung one is not waited for forever.
  ASSERT_TRUE(p.waitForFinished(600000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << err.toStdString();
  EXPECT_TRUE(out.contains(QLatin1String(
      "pasted A@10,4,50,16 B@70,4,50,16 C@130,4,50,16 D@190,4,50,16|E@10,5,50,16 F@70,5,50,16|"
      "B@70,4,50,16* F@70,5,50,16*")))
      << out.toStdString() << err.toStdString();
}

}  // namespace
}  // namespace lxr
