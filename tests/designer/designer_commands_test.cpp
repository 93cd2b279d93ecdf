// The designer window's commands: the formatting commands over the selected bands and objects,
// the alignment bar, adding a band, opening and saving a template, the options, settings and
// groups dialogs run from their buttons, and the bars' change handlers, which apply only what the
// user changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "designer/dialogs/groups_dialog.h"
#include "designer/dialogs/options_dialog.h"
#include "designer/dialogs/pen_size_dialogs.h"
#include "designer/dialogs/report_settings_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/ruler.h"
#include "designer/window/designer_actions.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/language.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/graphics/cursors.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/designer_window_fixture.h"
#include "tests/file_size_limit.h"

namespace lxr {
namespace {

using T = TDesignerActions;

class DesignerCommands : public test::DesignerWindowTest {
 protected:
  // Runs before each test: after the base set-up it adds a report title and then a detail band,
  // each 60 high, so every test can rely on Band(0) being the title and Band(1) the detail.
  void SetUp() override {
    DesignerWindowTest::SetUp();
    for (TBandType type : {btReportTitle, btDetail}) AddBand(type, 60);
  }

  // Adds a label to the band at BandIndex and gives it a 20 by 10 box at (Left, Top). Objects are
  // selected unless told otherwise, because most commands act only on the selection.
  TLXRControl* Add(int BandIndex, int Left, int Top = 4, bool Selected = true) {
    TLXRBand* band = Band(BandIndex);
    TLXRControl* object = band->Object(band->AddElement(&TLXRLabel::StaticClass()));
    object->SetBounds(Left, Top, 20, 10);
    object->SetSelected(Selected);
    return object;
  }
  // Finds a window button by its object name. A missing button is recorded as a non-fatal failure
  // that names it.
  QToolButton* Button(const char* Name) const {
    QToolButton* b = Window->findChild<QToolButton*>(QLatin1String(Name));
    EXPECT_NE(b, nullptr) << Name;
    return b;
  }
  // Collects the bands shown in the page view, in strip order. Tests compare this with
  // Report->Bands() to check that the view follows the report after bands are added, removed or
  // replaced.
  std::vector<TLXRBand*> StripBands() const {
    std::vector<TLXRBand*> bands;
    for (const TDesignerPageView::TStrip& strip : Window->ScrollBox()->Strips())
      for (TLXRControl* c : strip.Surface->Controls())
        if (c->IsBand()) bands.push_back(static_cast<TLXRBand*>(c));
    return bands;
  }
};

// What a command may change of an object.
struct TLook {
  // Which sides of the frame are drawn.
  bool Top, Bottom, Left, Right;
  int FrameWidth;
  TPenStyle FrameStyle;
  TColor FrameColor, BackColor, FontColor;
  TBrushStyle Brush;
  QString FontName;
  int FontSize;
  TFontStyles FontStyle;
  TAlignment Alignment;
  // The defaulted comparison covers every field, so one EXPECT_EQ checks the whole look at once.
  bool operator==(const TLook&) const = default;
};
// Takes a snapshot of every property a formatting command may touch, from the frame, the font and
// the control itself.
TLook LookOf(const TLXRControl* c) {
  const TLXRFrame* f = c->Frame();
  return {f->DrawTop(),       f->DrawBottom(), f->DrawLeft(),     f->DrawRight(),
          f->Width(),         f->Style(),      f->Color(),        c->BackColor(),
          c->Font()->Color(), c->BrushStyle(), c->Font()->Name(), c->Font()->Size(),
          c->Font()->Style(), c->Alignment()};
}

TEST_F(DesignerCommands, EveryFormattingCommandChangesTheSelectedBandsAndObjectsOnly) {
  // Command and Values are passed to ApplyProperty together with the button states in Buttons.
  // Change edits a copy of the look into what the command should produce.
  struct Case {
    const char* Name;
    T::TPropertySet Command;
    std::vector<Variant> Values;
    T::TPropertyButtons Buttons;
    std::function<void(TLook&)> Change;
  } cases[] = {
      {"frame type",
       T::psFrameType,
       {Null()},
       {true, false, true, false},
       [](TLook& l) { l.Top = true, l.Bottom = false, l.Left = true, l.Right = false; }},
      {"frame pen",
       T::psFramePen,
       {Variant(3), Variant(int(psDash))},
       {},
       [](TLook& l) { l.FrameWidth = 3, l.FrameStyle = psDash; }},
      {"frame colour",
       T::psFrameColor,
       {Variant(int(clRed))},
       {},
       [](TLook& l) { l.FrameColor = clRed; }},
      {"pen style",
       T::psPenStyle,
       {Variant(int(psDot))},
       {},
       [](TLook& l) { l.FrameStyle = psDot; }},
      {"brush", T::psBrushStyle, {Variant(int(bsCross))}, {}, [](TLook& l) { l.Brush = bsCross; }},
      {"back colour",
       T::psBackColor,
       {Variant(int(clYellow))},
       {},
       [](TLook& l) { l.BackColor = clYellow; }},
      {"font colour",
       T::psFontColor,
       {Variant(int(clBlue))},
       {},
       [](TLook& l) { l.FontColor = clBlue; }},
      {"font name",
       T::psFontName,
       {Variant(QStringLiteral("Courier New"))},
       {},
       [](TLook& l) { l.FontName = "Courier New"; }},
      {"font size", T::psFontSize, {Variant(17)}, {}, [](TLook& l) { l.FontSize = 17; }},
      {"font style drops strike-out",
       T::psFontStyle,
       {Null()},
       {false, false, false, false, true, false, true},
       [](TLook& l) {
         // Only bold and underline are expected, so the strike-out and italic that every object
         // starts with must both be gone.
         l.FontStyle = TFontStyles{fsBold, fsUnderline};
       }},
      {"alignment",
       T::psAlignment,
       {Variant(int(taCenter))},
       {},
       [](TLook& l) { l.Alignment = taCenter; }},
  };
  // Band 0 holds one selected and one unselected label. Band 1 holds a selected label and is
  // itself selected, while band 0 stays unselected.
  TLXRControl* chosen = Add(0, 10);
  TLXRControl* other = Add(0, 40, 4, false);
  TLXRControl* below = Add(1, 10);
  Band(1)->SetSelected(true);
  // Every object starts from the same known font style and frame line, so each case's change shows
  // against that state.
  for (TLXRControl* c : {chosen, other, below, static_cast<TLXRControl*>(Band(1))}) {
    c->Font()->SetStyle(TFontStyles{fsStrikeOut, fsItalic});
    c->Frame()->SetLine(1, true);
  }
  // Only the selected objects and the selected band may change. The unselected label and band 0
  // must keep their looks.
  const std::vector<TLXRControl*> changed = {chosen, below, Band(1)};
  // The cases run one after another on the same objects. Each expected look is taken just before
  // its command, so it builds on what the earlier cases left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TLook> expected;
    for (TLXRControl* o : changed) {
      expected.push_back(LookOf(o));
      c.Change(expected.back());
    }
    const std::vector<TLook> untouched = {LookOf(other), LookOf(Band(0))};
    // These values act as markers. Only the frame pen command should write its width and style
    // back through these references.
    int width = -1;
    TPenStyle style = psClear;
    T::ApplyProperty(*Report, c.Command, c.Values, c.Buttons, width, style);
    for (size_t i = 0; i < changed.size(); ++i) EXPECT_EQ(LookOf(changed[i]), expected[i]) << i;
    EXPECT_EQ((std::vector<TLook>{LookOf(other), LookOf(Band(0))}), untouched);
    if (c.Command == T::psFramePen) {
      EXPECT_EQ(width, 3);
      EXPECT_EQ(style, psDash);
    } else {
      EXPECT_EQ(width, -1);
    }
  }
}

TEST_F(DesignerCommands, FrontAndBackReorderEachBandWithinItself) {
  // Only b in band 0 and e in band 1 are selected.
  TLXRControl* a = Add(0, 0, 4, false);
  TLXRControl* b = Add(0, 10);
  TLXRControl* c = Add(0, 20, 4, false);
  TLXRControl* d = Add(1, 0, 4, false);
  TLXRControl* e = Add(1, 10);
  auto order = [&](int i) {
    std::vector<TLXRControl*> list;
    for (int k = 0; k < Band(i)->Objects.Count(); ++k) list.push_back(Band(i)->Object(k));
    return list;
  };
  int w = 0;
  TPenStyle s = psSolid;
  // Bring to front moves b behind a and c within band 0 only. In band 1, e is already last, so
  // nothing moves there.
  T::ApplyProperty(*Report, T::psBringToFront, {Null()}, {}, w, s);
  EXPECT_EQ(order(0), (std::vector<TLXRControl*>{a, c, b}));
  EXPECT_EQ(order(1), (std::vector<TLXRControl*>{d, e}));
  // Send to back puts b first in band 0 and e ahead of d in band 1. No object crosses into another
  // band.
  T::ApplyProperty(*Report, T::psSendToBack, {Null()}, {}, w, s);
  EXPECT_EQ(order(0), (std::vector<TLXRControl*>{b, a, c}));
  EXPECT_EQ(order(1), (std::vector<TLXRControl*>{e, d}));
  // The window's buttons do the same and the page view shows the new order.
  Open();
  // After send to back b is first again, so the button has to move it back to the end.
  Button("btnFront")->click();
  EXPECT_EQ(order(0), (std::vector<TLXRControl*>{a, c, b}));
  // Select all, none, inverted.
  Button("btnGroup")->click();
  EXPECT_TRUE(a->Selected() && c->Selected() && d->Selected());
  Button("btnUnGroup")->click();
  EXPECT_FALSE(a->Selected() || b->Selected() || e->Selected());
  b->SetSelected(true);
  // Inverting swaps each object's selection: b, the only selected one, ends up as the only
  // unselected one.
  Button("btnInvertGroup")->click();
  EXPECT_FALSE(b->Selected());
  EXPECT_TRUE(a->Selected() && c->Selected() && d->Selected() && e->Selected());
}

TEST_F(DesignerCommands, TheTenAlignmentCommandsOverNoneOneAndThreeObjects) {
  // Lefts, tops; widths 20, 10, 40 and heights 10, 30, 20. The band surface is the band's
  // width (the page's) and 60 high.
  const int width = Band(0)->Width();
  // Tag is the alignment command. One and Three are the positions expected for one and for three
  // selected objects.
  struct Case {
    int Tag;
    std::vector<QPoint> One, Three;
  } cases[] = {
      {0, {{30, 5}}, {{0, 5}, {0, 20}, {0, 0}}},
      {1, {{30, 5}}, {{50, 5}, {55, 20}, {40, 0}}},
      {2,
       {{(width - 20) / 2, 5}},
       {{(width - 20) / 2, 5}, {(width - 10) / 2, 20}, {(width - 40) / 2, 0}}},
      // Spaced equally: 40 between 0 and 100 goes to 50; one object stays.
      {3, {{30, 5}}, {{100, 5}, {50, 20}, {0, 0}}},
      {4, {{30, 5}}, {{100, 5}, {110, 20}, {80, 0}}},
      {5, {{30, 5}}, {{100, 0}, {40, 0}, {0, 0}}},
      {6, {{30, 5}}, {{100, 20}, {40, 10}, {0, 15}}},
      {7, {{30, 25}}, {{100, 25}, {40, 15}, {0, 20}}},
      {8, {{30, 5}}, {{100, 5}, {40, 10}, {0, 0}}},
      {9, {{30, 5}}, {{100, 40}, {40, 20}, {0, 30}}},
      {42, {{30, 5}}, {{0, 5}, {0, 20}, {0, 0}}},
  };
  // Clears every band, then puts one selected label per rectangle into band 0. SetBounds overrides
  // the 20 by 10 size that Add gives.
  auto place = [&](std::vector<QRect> Rects) {
    for (TLXRBand* band : Report->Bands()) band->DeleteAllElements();
    std::vector<TLXRControl*> objects;
    for (const QRect& r : Rects) {
      TLXRControl* o = Add(0, r.x(), r.y());
      o->SetBounds(r.x(), r.y(), r.width(), r.height());
      objects.push_back(o);
    }
    return objects;
  };
  auto positions = [](const std::vector<TLXRControl*>& Objects) {
    std::vector<QPoint> p;
    for (const TLXRControl* o : Objects) p.emplace_back(o->Left(), o->Top());
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tag);
    // None selected: nothing moves.
    auto none = place({{30, 5, 20, 10}});
    none[0]->SetSelected(false);
    T::AlignSelected(*Report, c.Tag);
    EXPECT_EQ(positions(none), (std::vector<QPoint>{{30, 5}}));
    // With one object, a tag that lines objects up against each other leaves it where it is. Tag 2
    // centres it in the band's width and tag 7 centres it in the 60-high band: (60 - 10) / 2 = 25.
    auto one = place({{30, 5, 20, 10}});
    T::AlignSelected(*Report, c.Tag);
    EXPECT_EQ(positions(one), c.One);
    // In list order, not by position: the pass runs 100, 40, 0.
    auto three = place({{100, 5, 20, 10}, {40, 20, 10, 30}, {0, 0, 40, 20}});
    T::AlignSelected(*Report, c.Tag);
    EXPECT_EQ(positions(three), c.Three);
  }
}

TEST_F(DesignerCommands, ObjectsOfTwoBandsAlignTogetherAndTheButtonRunsTheCommand) {
  // The objects sit in two bands: a at 0 in band 0, b at 40 and c at 100 in band 1.
  TLXRControl* a = Add(0, 0);
  TLXRControl* b = Add(1, 40);
  TLXRControl* c = Add(1, 100);
  Open();
  // The spacing spans both bands: b moves to 50, halfway between a at 0 and c at 100.
  Button("btnAlignHSpace")->click();
  EXPECT_EQ(a->Left(), 0);
  EXPECT_EQ(b->Left(), 50);
  EXPECT_EQ(c->Left(), 100);
  // Right alignment brings every right edge to 120, c's edge, so the 20-wide a and b both get a
  // left of 100.
  Button("btnAlignRight")->click();
  EXPECT_EQ(a->Left(), 100);
  EXPECT_EQ(b->Left(), 100);
}

TEST_F(DesignerCommands, ABandWhoseDialogIsCancelledLeavesTheReportAsItWas) {
  // Registers the editors so that adding a band opens its dialog. The test checks that exactly one
  // dialog is shown.
  RegisterBuiltInLXREditors();
  Open();
  const std::vector<TLXRBand*> bands = Report->Bands();
  const int components = Report->ComponentCount();
  int shown = 0;
  {
    // Cancels every modal dialog and counts them. A cancel must leave the bands, the component
    // count and the page view unchanged.
    TModalRunnerScope runner([&](QDialog*) {
      ++shown;
      return mrCancel;
    });
    Button("btnBand")->click();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Report->Bands(), bands);
  EXPECT_EQ(Report->ComponentCount(), components);
  EXPECT_EQ(StripBands(), bands);
  {
    // Accepting the same dialog adds exactly one band, so the report goes from two bands to three.
    TModalRunnerScope runner([&](QDialog*) { return mrOk; });
    Button("btnBand")->click();
  }
  // The editors are unregistered before the ASSERT, because a failing ASSERT returns from the test
  // at once.
  UnRegisterBuiltInLXREditors();
  ASSERT_EQ(Report->BandCount(), 3);
  EXPECT_EQ(StripBands(), Report->Bands());
}

TEST_F(DesignerCommands, ATemplateThatCannotBeReadKeepsTheReportAndShowsTheError) {
  QTemporaryDir dir;
  const QString bad = dir.filePath("bad.lxr");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length of 25 keeps the embedded zero bytes, which a plain C-string write would
    // stop at.
    f.write("\x10\x00\x00\x00not a template at all", 25);
  }
  // The label that must still be there after the failed open shows that the report was not
  // touched.
  TLXRControl* kept = Add(1, 10);
  Open();
  const std::vector<TLXRBand*> bands = Report->Bands();
  // The recorder answers the open-file dialog with the names in FileNames and records every dialog
  // it is shown.
  TDialogRecorder dialogs;
  dialogs.FileNames = {bad};
  Button("btnOpenReport")->click();
  // The open dialog is shown exactly once, with the English caption and the lxr extension. The
  // failure is shown in exactly one non-empty message box.
  ASSERT_EQ(dialogs.CallsOf(dkOpenFile).size(), 1);
  EXPECT_EQ(dialogs.CallsOf(dkOpenFile)[0].Caption, "Select a report file name");
  EXPECT_EQ(dialogs.CallsOf(dkOpenFile)[0].DefaultExt, "lxr");
  ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  EXPECT_FALSE(dialogs.CallsOf(dkMessageBox)[0].Text.isEmpty());
  EXPECT_EQ(Report->Bands(), bands);
  EXPECT_EQ(Band(1)->Object(0), kept);
  EXPECT_EQ(StripBands(), bands);

  // A good template replaces the bands, and the page view shows the new ones.
  const QString good = dir.filePath("good.lxr");
  // A separate report is saved through NewReport to give a readable template. Opening it must
  // replace the bands with that report's three and take on its file name.
  TLXReport other(nullptr);
  other.NewReport();
  other.SaveReport(good);
  dialogs.FileNames = {good};
  Button("btnOpenReport")->click();
  // The count stays at one, so opening the good template shows no new message.
  EXPECT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  EXPECT_EQ(Report->BandCount(), 3);
  EXPECT_EQ(StripBands(), Report->Bands());
  EXPECT_EQ(Report->FileName(), good);
}

// Returns an empty array when the file cannot be opened. A missing file therefore compares equal
// to an empty one.
QByteArray Contents(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(DesignerCommands, SavingKeepsThePreviousTemplateAsBackupAndAFailedSaveKeepsTheFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath("r.lxr");
  const QString backup = dir.filePath("r.~lxr");
  Open();
  // Backups are turned on. The first save has no earlier file to keep, so no backup appears.
  Designer.Options()->SetCreateBackup(true);
  TDialogRecorder dialogs;
  dialogs.FileNames = {name};
  Window->btnSaveToFile()->click();
  ASSERT_TRUE(QFile::exists(name));
  EXPECT_FALSE(QFile::exists(backup));
  const QByteArray first = Contents(name);

  Add(0, 10);
  dialogs.FileNames = {name};
  // The second save keeps the first save's bytes as the backup and writes the changed report over
  // the template.
  Window->btnSaveToFile()->click();
  EXPECT_EQ(Contents(backup), first);
  const QByteArray second = Contents(name);
  EXPECT_NE(second, first);

  // A save that cannot be written completely leaves the template and reports the error.
  for (int i = 0; i < 40; ++i) Add(1, i);
  {
    // The limit, 100 bytes above the last good save, is too small for the grown template. The save
    // fails with one message, the template keeps its earlier contents, and only two files remain:
    // the template and the backup.
    test::TFileSizeLimitScope limit(second.size() + 100);
    ASSERT_TRUE(limit.Active());
    dialogs.FileNames = {name};
    Window->btnSaveToFile()->click();
  }
  EXPECT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  EXPECT_EQ(Contents(name), second);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

  // A backup that cannot be written completely keeps the older one, and the template is not
  // replaced without it.
  {
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(first);
  }
  {
    // The limit is half of the current template, so the new backup copy cannot be written. The
    // template must then stay as it was, and the second message names the backup file.
    test::TFileSizeLimitScope limit(second.size() / 2);
    ASSERT_TRUE(limit.Active());
    dialogs.FileNames = {name};
    Window->btnSaveToFile()->click();
  }
  ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 2);
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox)[1].Text.contains("r.~lxr"))
      << dialogs.CallsOf(dkMessageBox)[1].Text.toStdString();
  EXPECT_EQ(Contents(backup), first);
  EXPECT_EQ(Contents(name), second);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A file that is no template, or one cut short, is named in what the user is told, with what is
// wrong: no template at all, or the line where it ends.
TEST_F(DesignerCommands, ABrokenTemplateIsNamedWhenItCannotBeOpened) {
  QTemporaryDir dir;
  QByteArray whole;
  {
    // The report is saved without NewReport. The test uses its whole bytes only to cut the last 40
    // off.
    TLXReport other(nullptr);
    other.SaveReport(dir.filePath("whole.lxr"));
    whole = Contents(dir.filePath("whole.lxr"));
  }
  // One file is plain text. The other is a real template cut short, which must fail at the end of
  // the stream.
  const struct {
    const char* File;
    QByteArray Bytes;
    QString Says;
  } cases[] = {
      {"text.lxr", "select * from orders;\n", "is not valid"},
      {"cut.lxr", whole.left(whole.size() - 40), "Unexpected end of stream"},
  };
  Open();
  TDialogRecorder dialogs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const QString name = dir.filePath(QLatin1String(c.File));
    {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Bytes);
    }
    // The recorder keeps every call, so each case counts only the message box it adds.
    const size_t before = dialogs.CallsOf(dkMessageBox).size();
    dialogs.FileNames = {name};
    Button("btnOpenReport")->click();
    ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), before + 1);
    const QString text = dialogs.CallsOf(dkMessageBox).back().Text;
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    // Each message starts with the quoted file name and a colon. The first case must then say it
    // is not a template, the second must name the line.
    EXPECT_TRUE(text.startsWith("Cannot open '" + name + "': ")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.Says)) << text.toStdString();
  }
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox)[0].Text.contains("Not a template"));
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox)[1].Text.contains("Line "));
}

// An old backup the user made read-only is replaced as any backup is; something that is not a
// file in its place stays, and the template is saved without a backup, which the user is told.
TEST_F(DesignerCommands, AReadOnlyBackupIsReplacedAndAFolderInItsPlaceIsSaidAndKept) {
  QTemporaryDir dir;
  TDialogRecorder dialogs;
  // Answers the save-file dialog with the given name and clicks the save button.
  const auto save = [&](const QString& name) {
    dialogs.FileNames = {name};
    Window->btnSaveToFile()->click();
  };
  const QString name = dir.filePath("r.lxr");
  const QString backup = dir.filePath("r.~lxr");
  Open();
  Designer.Options()->SetCreateBackup(true);
  save(name);
  const QByteArray first = Contents(name);
  ASSERT_FALSE(first.isEmpty());
  {
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an old backup");
  }
  // The old backup is made read-only for owner and group, yet the next save must replace it
  // without any message.
  ASSERT_TRUE(QFile::setPermissions(backup, QFile::ReadOwner | QFile::ReadGroup));
  Add(0, 10);
  save(name);
  // gtest evaluates the streamed text only when the expectation fails, that is when a message box
  // was shown, so [0] always exists there.
  EXPECT_TRUE(dialogs.CallsOf(dkMessageBox).empty())
      << dialogs.CallsOf(dkMessageBox)[0].Text.toStdString();
  EXPECT_EQ(Contents(backup), first);
  const QByteArray second = Contents(name);
  EXPECT_NE(second, first);

  // A folder takes the backup's name. The save must still write the template, keep the folder, and
  // show one message naming the backup and saying it saved without one.
  ASSERT_TRUE(QFile::remove(backup));
  ASSERT_TRUE(QDir(dir.path()).mkdir("r.~lxr"));
  Add(1, 10);
  save(name);
  ASSERT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  const QString said = dialogs.CallsOf(dkMessageBox)[0].Text;
  EXPECT_TRUE(said.contains("without a backup") && said.contains(backup)) << said.toStdString();
  EXPECT_NE(Contents(name), second);
  EXPECT_TRUE(QFileInfo(backup).isDir());
}

TEST_F(DesignerCommands, OptionsSettingsAndGroupsRunFromTheirButtons) {
  Open();
  // Options: the grid size that is no number becomes 8, the rulers take the unit.
  {
    // The runner fills in only the layout form and cancels any other dialog. It clicks OK itself
    // and returns the form's own result.
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmLayout*>(form);
      if (!f) return mrCancel;
      TDesignerOptionsState s = f->State();
      // A grid size that is not a number must come out as 8. The chosen unit must reach the top
      // ruler and every strip's ruler.
      s.GridSizeX = "abc";
      s.Ruler = lxmInch;
      // Turning flat off must make the window's buttons stop raising on hover, as btnClose shows.
      s.Flat = false;
      f->SetState(s);
      f->btnOk->click();
      return TModalResult(f->result());
    });
    Button("btnLayout")->click();
  }
  EXPECT_EQ(Designer.Options()->GridSizeX(), 8);
  EXPECT_FALSE(Designer.Options()->Flat());
  EXPECT_FALSE(Window->btnClose()->autoRaise());
  EXPECT_EQ(Window->ScrollBox()->LXRulerUp()->Measure(), lxmInch);
  for (const TDesignerPageView::TStrip& strip : Window->ScrollBox()->Strips())
    EXPECT_EQ(strip.Ruler->Measure(), lxmInch);

  // Settings: two columns.
  {
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmReportSet*>(form);
      if (!f) return mrCancel;
      TReportSettingsState s = f->State();
      s.ColumnNumber = 2;
      // The settings form is loaded with two columns and accepted, and the report must then have
      // two columns.
      f->LoadState(s, {});
      f->btnOk->click();
      return TModalResult(f->result());
    });
    Button("btnReportSet")->click();
  }
  EXPECT_EQ(Report->ColumnNumber(), 2);

  // Groups: a group added gives two more bands, shown at once.
  {
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmGroups*>(form);
      if (!f) return mrCancel;
      // Adding one group and closing the form must give exactly two group bands, and the page view
      // must show them at once.
      f->btnAdd->click();
      f->btnExit->click();
      return TModalResult(f->result());
    });
    Button("btnGroups")->click();
  }
  EXPECT_EQ(std::count_if(Report->Bands().begin(), Report->Bands().end(),
                          [](const TLXRBand* b) { return b->IsGroup(); }),
            2);
  EXPECT_EQ(StripBands(), Report->Bands());
}

TEST_F(DesignerCommands, TheBarsControlsApplyOnlyWhatTheUserChanges) {
  TLXRControl* chosen = Add(0, 10);
  Open();
  const TColor before = chosen->BackColor();
  // While the window is showing the selection, changes to the bar's controls are not applied.
  // Neither the colour nor the font size reaches the label.
  Window->Actions().ShowingSelection = true;
  Window->btnBackColor()->SetColor(clLime);
  Window->cbFontSize()->setCurrentText("22");
  // The handler is called directly because setCurrentText alone is not relied on to run it. The
  // check guards against an unset handler.
  if (Window->cbFontSize()->OnChange) Window->cbFontSize()->OnChange(Window->cbFontSize());
  EXPECT_EQ(chosen->BackColor(), before);
  EXPECT_NE(chosen->Font()->Size(), 22);
  Window->Actions().ShowingSelection = false;
  // Once the window is no longer showing the selection, setting the colour applies it to the
  // selected label.
  Window->btnBackColor()->SetColor(clAqua);
  EXPECT_EQ(chosen->BackColor(), clAqua);
  // A size that is no number is 8.
  Window->cbFontSize()->setCurrentText("big");
  Window->cbFontSize()->OnChange(Window->cbFontSize());
  EXPECT_EQ(chosen->Font()->Size(), 8);
  Window->cbFontSize()->setCurrentText("22");
  Window->cbFontSize()->OnChange(Window->cbFontSize());
  EXPECT_EQ(chosen->Font()->Size(), 22);
  // The font style buttons.
  chosen->Font()->SetStyle(TFontStyles{fsStrikeOut});
  Button("btnItalic")->click();
  EXPECT_EQ(chosen->Font()->Style(), TFontStyles{fsItalic});
  Button("btnCenterJustify")->click();
  EXPECT_EQ(chosen->Alignment(), taCenter);
}

TEST_F(DesignerCommands, APaletteToolShowsItsCursorOverTheBandPanels) {
  Open();
  ASSERT_FALSE(Window->PaletteButtons().isEmpty());
  // Choosing the first palette tool sets curPalette to 2. Each strip's surface and ruler must then
  // show the cursor registered for the first control class.
  Window->PaletteButtons()[0]->click();
  EXPECT_EQ(Designer.Options()->curPalette, 2);
  const Qt::CursorShape registered = ScreenCursors(LXRControls()->front().intCursorIndex)->shape();
  for (const TDesignerPageView::TStrip& strip : Window->ScrollBox()->Strips()) {
    EXPECT_EQ(strip.Surface->cursor().shape(), registered);
    EXPECT_EQ(strip.Ruler->cursor().shape(), registered);
  }
  // The arrow tool resets curPalette to 0 and clears the cursor set on each surface.
  Window->btnArrow()->click();
  EXPECT_EQ(Designer.Options()->curPalette, 0);
  for (const TDesignerPageView::TStrip& strip : Window->ScrollBox()->Strips())
    EXPECT_FALSE(strip.Surface->testAttribute(Qt::WA_SetCursor));
}

TEST_F(DesignerCommands, TheFileDialogsSpeakTheReportsLanguage) {
  struct Lang {
    TLXRLangID Id;
    QString Open, Save;
  } langs[] = {
      {lnEnglish, "Select a report file name", "Input report file name"},
      {lnGerman, "Dateinamen für den Bericht auswählen", "Dateinamen für den Bericht eingeben"}};
  Open();
  for (const Lang& lang : langs) {
    // Auto-detection is turned off so that the language ID set next decides the captions.
    Report->Language()->SetAutoDetect(false);
    Report->Language()->SetLanguageID(lang.Id);
    TDialogRecorder dialogs;
    // The language is a change of the report's: No to saving it before another is opened.
    dialogs.Buttons = {mrNo};
    // Both file dialogs are opened once per language. The captions follow the report's language,
    // while the open filter is the same in both languages.
    Button("btnOpenReport")->click();
    Window->btnSaveToFile()->click();
    ASSERT_EQ(dialogs.CallsOf(dkOpenFile).size(), 1);
    ASSERT_EQ(dialogs.CallsOf(dkSaveFile).size(), 1);
    EXPECT_EQ(dialogs.CallsOf(dkOpenFile)[0].Caption, lang.Open);
    EXPECT_EQ(dialogs.CallsOf(dkOpenFile)[0].Filter, "LXReport file (*.lxr)|*.lxr");
    EXPECT_EQ(dialogs.CallsOf(dkSaveFile)[0].Caption, lang.Save);
    // The save filter starts with the template filter and goes on with more entries after it.
    EXPECT_TRUE(dialogs.CallsOf(dkSaveFile)[0].Filter.startsWith("LXReport file (*.lxr)|*.lxr|"));
  }
}

TEST_F(DesignerCommands, TheLineDialogSetsWidthAndStyleAndANewReportHasThreeBands) {
  TLXRControl* chosen = Add(0, 10);
  Open();
  struct Case {
    const char* Width;
    int Style;
    int Expected;
  } cases[] = {{"4", int(psDot), 4}, {"wide", int(psDash), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmPenStyle*>(form);
      if (!f) return mrCancel;
      // The width and the pen style are filled in on the line dialog, then OK is clicked. The new
      // width must reach both the label and the actions' FrameWidth.
      f->edWidth->setText(QLatin1String(c.Width));
      f->lbPenStyle->setCurrentRow(c.Style);
      f->btnOk->click();
      return TModalResult(f->result());
    });
    Button("btnTypeLine")->click();
    EXPECT_EQ(chosen->Frame()->Width(), c.Expected);
    EXPECT_EQ(int(chosen->Frame()->Style()), c.Style);
    EXPECT_EQ(Window->Actions().FrameWidth(), c.Expected);
  }
  {
    // Cancelled: nothing changes.
    TModalRunnerScope runner([&](QDialog*) { return mrCancel; });
    // The width is still 1 from the last case, so a cancelled dialog must leave it there.
    Button("btnTypeLine")->click();
    EXPECT_EQ(chosen->Frame()->Width(), 1);
  }
  {
    // The changed report is let go: No to saving it.
    TDialogRecorder dialogs;
    dialogs.Buttons = {mrNo};
    // The report was changed, so New asks once about saving. Answering No discards it and gives a
    // fresh report of three bands with the detail second.
    Button("btnNewReport")->click();
    EXPECT_EQ(dialogs.CallsOf(dkMessageBox).size(), 1);
  }
  ASSERT_EQ(Report->BandCount(), 3);
  EXPECT_EQ(Band(1)->BandType(), btDetail);
  EXPECT_EQ(StripBands(), Report->Bands());
}
}  // namespace
}  // namespace lxr
