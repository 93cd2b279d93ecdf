// The designer's saved layout: the values written and their order, reading them back into the
// options and the tool-bar panels, and what happens with values that are missing, partial or
// unreadable.
#include "designer/window/designer_layout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "designer/model/designer_component.h"
#include "platform/core/filer.h"
#include "platform/ui/settings_store.h"

namespace lxr {
namespace {

// The four movable bars in a tool-bar container, at places of their own.
struct TPanels {
  // Lefts step by 120 (0, 120, 240, 360) and widths are 100 + left / 10 (100, 112, 124, 136), so
  // every bound differs between panels; all tops are 2 and heights 26.
  TPanels() {
    int left = 0;
    for (const char* name : {"pnlMode", "pnlFont", "pnlFrame", "pnlAlign"}) {
      auto* panel = new QWidget(&Container);
      panel->setObjectName(QLatin1String(name));
      panel->setGeometry(left, 2, 100 + left / 10, 26);
      left += 120;
      List.push_back(panel);
    }
  }
  // Takes 0 to 3 in creation order: Mode, Font, Frame, Align; the index is not range-checked.
  QWidget* Panel(int i) const { return List[size_t(i)]; }

  // Parent of the four panels, which it deletes with itself; List only points at them.
  QWidget Container;
  std::vector<QWidget*> List;
};

// Redirects XDG_CONFIG_HOME to a fresh temporary folder for each test, so the store's default file
// lands there (lxreport/settings.ini, as the round trip checks) and no real settings are touched.
class DesignerLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Remembers whether the variable was set at all, so TearDown can tell unset from empty and put
    // back exactly what was there.
    FHad = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    FOld = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
  }
  void TearDown() override {
    if (FHad)
      qputenv("XDG_CONFIG_HOME", FOld);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }

  // The designer's values as lines of the settings file.
  void StoreLines(const QByteArray& lines) {
    // Every non-empty line becomes a key under the designer's path in one [SOFTWARE] section.
    QByteArray text = "[SOFTWARE]\n";
    for (const QByteArray& line : lines.split('\n'))
      if (!line.isEmpty()) text += "Varnholt\\LXReport\\Designer\\" + line + '\n';
    // Creates the lxreport folder the default file lives in; the file's contents are flushed when
    // f goes out of scope.
    QDir().mkpath(Dir.filePath(QStringLiteral("lxreport")));
    QFile f(TSettingsStore::DefaultFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QTemporaryDir Dir;
  bool FHad = false;
  QByteArray FOld;
};

TEST_F(DesignerLayout, TheThirteenValuesAndTwentyPanelValuesAreWrittenInOrder) {
  TLXRDOptions options;
  TPanels panels;
  panels.Panel(2)->hide();
  TSettingsStore store(DesignerSettingsKey(), Dir.filePath(QStringLiteral("s.ini")));
  WriteDesignerLayout(store, options, QStringLiteral("LXReport 1.0"), panels.List);
  QStringList written;
  // Reads the values queued in the store, in the order they were queued.
  for (const auto& [name, value] : store.PendingWrites()) written << name + '=' + value.toString();
  // Thirteen option values, Version first, then five per panel in List order; the hidden Frame
  // panel still writes its bounds, and 14540253 is 0xDDDDDD.
  const QStringList expected = {
      "Version=LXReport 1.0", "DisplayGrid=1",    "SnapToGrid=0",      "GridSizeX=8",
      "GridSizeY=8",          "ShowBandTitle=0",  "AutoSaveOptions=0", "CreateBackup=1",
      "ShowExplorer=0",       "ShowInspector=1",  "Color=14540253",    "Flat=1",
      "Toolbars=31",          "pnlModeVisible=1", "pnlModeLeft=0",     "pnlModeTop=2",
      "pnlModeWidth=100",     "pnlModeHeight=26", "pnlFontVisible=1",  "pnlFontLeft=120",
      "pnlFontTop=2",         "pnlFontWidth=112", "pnlFontHeight=26",  "pnlFrameVisible=0",
      "pnlFrameLeft=240",     "pnlFrameTop=2",    "pnlFrameWidth=124", "pnlFrameHeight=26",
      "pnlAlignVisible=1",    "pnlAlignLeft=360", "pnlAlignTop=2",     "pnlAlignWidth=136",
      "pnlAlignHeight=26"};
  EXPECT_EQ(written, expected);
}

// Every option is moved off its default, so a value that fails to load back would show up.
TEST_F(DesignerLayout, WhatIsSavedIsLoadedBack) {
  TLXRDOptions saved;
  saved.SetDisplayGrid(false);
  saved.SetSnapToGrid(true);
  saved.SetGridSizeX(4);
  saved.SetGridSizeY(12);
  saved.SetShowBandTitle(true);
  saved.SetFlat(false);
  saved.SetAutoSaveOptions(true);
  saved.SetCreateBackup(false);
  saved.SetShowExplorer(true);
  saved.SetShowInspector(false);
  saved.SetToolbars(TLXRDToolbars{rtFont, rtAlignment});
  saved.SetColor(TColor(0xFF00000F));
  TPanels before;
  before.Panel(1)->setGeometry(7, 30, 55, 24);
  before.Panel(3)->hide();
  SaveDesignerLayout(saved, QStringLiteral("LXReport 1.0"), before.List);
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("lxreport/settings.ini"))));

  TLXRDOptions loaded;
  TPanels after;
  EXPECT_EQ(LoadDesignerLayout(loaded, after.List), QStringList());
  // Printing both option sets through designers compares every published option without listing
  // them.
  TLXRDesigner a(nullptr), b(nullptr);
  a.SetOptions(&saved);
  b.SetOptions(&loaded);
  EXPECT_EQ(ComponentToText(&b), ComponentToText(&a));
  // Panel 1 was moved to (7, 30, 55, 24) and panel 3 hidden; both must come back as they were.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(after.Panel(i)->geometry(), before.Panel(i)->geometry()) << i;
    EXPECT_EQ(after.Panel(i)->isHidden(), before.Panel(i)->isHidden()) << i;
  }
}

TEST_F(DesignerLayout, ABoundStoredAloneReplacesOnlyThatBound) {
  // Single bounds only: Font's left 120 becomes 300, Align's top and height become 5 and 40, Mode
  // is hidden, and every bound not stored stays as it was.
  StoreLines("pnlFontLeft=300\npnlAlignHeight=40\npnlAlignTop=5\npnlModeVisible=0\n");
  TLXRDOptions options;
  TPanels panels;
  const std::vector<QRect> old = {panels.Panel(0)->geometry(), panels.Panel(1)->geometry(),
                                  panels.Panel(2)->geometry(), panels.Panel(3)->geometry()};
  EXPECT_EQ(LoadDesignerLayout(options, panels.List), QStringList());
  EXPECT_EQ(panels.Panel(0)->geometry(), old[0]);
  EXPECT_TRUE(panels.Panel(0)->isHidden());
  EXPECT_EQ(panels.Panel(1)->geometry(), QRect(300, old[1].top(), old[1].width(), old[1].height()));
  EXPECT_EQ(panels.Panel(2)->geometry(), old[2]);
  EXPECT_EQ(panels.Panel(3)->geometry(), QRect(old[3].left(), 5, old[3].width(), 40));
  EXPECT_FALSE(panels.Panel(1)->isHidden());
}

TEST_F(DesignerLayout, UnreadableOrImpossibleValuesKeepTheirDefaultAndAreReported) {
  StoreLines(
      "DisplayGrid=maybe\nGridSizeX=0\nGridSizeY=-3\nColor=12,3\nToolbars=4294967295\n"
      "Flat=0\npnlFontWidth=-20\npnlFontTop=99999\npnlFontLeft=wide\npnlModeLeft=11\n");
  TLXRDOptions options;
  TPanels panels;
  const QRect font = panels.Panel(1)->geometry();
  const QStringList problems = LoadDesignerLayout(options, panels.List);
  // Kept: the Boolean, the colour and the three bounds; read as 8: the grid sizes.
  EXPECT_TRUE(options.DisplayGrid());
  EXPECT_EQ(options.Color(), 0xDDDDDD);
  EXPECT_EQ(options.GridSizeX(), 8);
  EXPECT_EQ(options.GridSizeY(), 8);
  EXPECT_EQ(panels.Panel(1)->geometry(), font);
  // The values that could be read still are: members it does not know leave the tool bars.
  EXPECT_FALSE(options.Flat());
  EXPECT_EQ(options.Toolbars().Bits(), 31u);
  EXPECT_EQ(panels.Panel(0)->geometry().left(), 11);
  const QString all = problems.join('\n');
  for (const char* name : {"DisplayGrid", "Color", "pnlFontWidth", "pnlFontTop", "pnlFontLeft"})
    EXPECT_TRUE(all.contains(QLatin1String(name))) << name << "\n" << all.toStdString();
  EXPECT_EQ(problems.size(), 5) << all.toStdString();
}

TEST_F(DesignerLayout, AFileThatCannotBeReadLeavesEverythingAndIsReportedOnce) {
  // kMaxFileSize semicolons plus the header and a line put the file over the store's limit, so
  // nothing in it is read, the GridSizeX=3 line included.
  StoreLines("GridSizeX=3\n" + QByteArray(TSettingsStore::kMaxFileSize, ';'));
  TLXRDOptions options;
  TPanels panels;
  const QStringList problems = LoadDesignerLayout(options, panels.List);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].contains(TSettingsStore::DefaultFileName()));
  EXPECT_EQ(options.GridSizeX(), 8);
  // Saving over it is refused rather than losing what it holds.
  EXPECT_THROW(SaveDesignerLayout(options, QStringLiteral("v"), panels.List), ESettingsError);
}

// With no file at all there are no problems, the preset grid size 5 and the panel bounds are kept,
// and loading creates no file.
TEST_F(DesignerLayout, WithNoStoredValuesNothingChanges) {
  TLXRDOptions options;
  options.SetGridSizeX(5);
  TPanels panels;
  const QRect mode = panels.Panel(0)->geometry();
  EXPECT_EQ(LoadDesignerLayout(options, panels.List), QStringList());
  EXPECT_EQ(options.GridSizeX(), 5);
  EXPECT_EQ(panels.Panel(0)->geometry(), mode);
  EXPECT_FALSE(QFile::exists(TSettingsStore::DefaultFileName()));
}

}  // namespace
}  // namespace lxr
