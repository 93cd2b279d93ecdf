// The roads of an edit end the same: a band's type changed in its dialog or in the inspector
// leaves the bands in print order, every band edit shows its new title, Select All keeps the
// designer component's list in step whatever started it, and the status line shows an object's
// hint as an edit left it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

#include "designer/editors/band_dialog.h"
#include "designer/inspector/object_inspector.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/band_title.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "platform/core/filer.h"
#include "platform/ui/form.h"
#include "tests/designer/designer_window_fixture.h"

namespace lxr {
namespace {

class DesignerRoads : public test::DesignerWindowTest {
 protected:
  // Page header, detail with a label, page footer; the window open with its inspector.
  void Build() {
    AddBand(btPageHeader, 40);
    AddBand(btDetail, 40);
    AddBand(btPageFooter, 40);
    AddLabel(1, "A", QRect(10, 4, 50, 16));
    AddLabel(1, "B", QRect(70, 4, 50, 16));
    Open();
    Window->btnLXRObjectInspectorClick(nullptr);
    ASSERT_TRUE(Window->frmLXROI() && Window->frmLXROI()->isVisible());
  }

  TfrmLXROI& Inspector() const { return *Window->frmLXROI(); }

  // Selects Control alone, as a click does, so that the inspector shows it.
  void Click(TLXRControl* Control) {
    Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    Window->ScrollBox()->ControlMouseDown(Control, mbLeft, {ssLeft}, 1, 1);
    Window->ScrollBox()->ControlMouseUp(Control, mbLeft, {}, 1, 1);
    ASSERT_EQ(Inspector().SelectedComponent(), Control);
  }

  // The inspector's row of Path ("BandType", "Language.LanguageID") of the shown object, made
  // current with its parents opened.
  void SelectRow(const QString& Path) {
    const QStringList parts = Path.split(QLatin1Char('.'));
    TInspectorLines& lines = Inspector().sgOI()->Lines;
    int from = 1, row = -1;
    for (qsizetype level = 0; level < parts.size(); ++level) {
      row = -1;
      for (int r = from; r < int(lines.size()) && lines[size_t(r)].Row.Level >= level; ++r)
        if (lines[size_t(r)].Row.Level == level && lines[size_t(r)].Row.pi->Name == parts[level]) {
          row = r;
          break;
        }
      ASSERT_GT(row, 0) << Path.toStdString();
      if (level + 1 < parts.size() && !lines[size_t(row)].Row.Expanded) {
        ToggleInspectorRow(lines, row, TInspectorGrid::DefaultRowHeight);
        Inspector().sgOI()->LinesChanged();
      }
      from = row + 1;
    }
    Inspector().sgOI()->SetCurrent(1, row);
    ASSERT_EQ(Inspector().sgOI()->Row(), row);
  }
  // Picks Item of the list of the inspector's row Path.
  void Pick(TLXRControl* Shown, const QString& Path, const QString& Item) {
    if (Shown) Click(Shown);
    SelectRow(Path);
    QComboBox* list = Inspector().cbInplaceEditor();
    ASSERT_TRUE(list->isVisible()) << Path.toStdString();
    const int i = list->findText(Item);
    ASSERT_GE(i, 0) << Item.toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  // Types Text into the inspector's row Path and commits it.
  void Type(TLXRControl* Shown, const QString& Path, const QString& Text) {
    Click(Shown);
    SelectRow(Path);
    Inspector().edInplaceEditor()->setText(Text);
    Inspector().edInplaceEditor()->setModified(true);
    Inspector().CommitPending();
  }
  // Opens Band's dialog with a double click and confirms it with type Type.
  void DialogType(TLXRBand* Band, TBandType Type) {
    TModalRunnerScope runner([Type](QDialog* form) {
      auto* dialog = dynamic_cast<TfrmLXRBand*>(form);
      if (!dialog) return mrCancel;
      dialog->cbBandType->setCurrentIndex(BandTypeItem(Type));
      dialog->btnOk->click();
      return TModalResult(dialog->result());
    });
    Window->ScrollBox()->ControlMouseDown(Band, mbLeft, {ssLeft, ssDouble}, 1, 1);
  }

  // Whether every strip's title shows the text its band would draw now.
  ::testing::AssertionResult TitlesShowTheBands() const {
    QCoreApplication::processEvents();
    const auto& strips = Window->ScrollBox()->Strips();
    if (strips.size() != size_t(Report->BandCount()))
      return ::testing::AssertionFailure() << strips.size() << " strips";
    for (size_t i = 0; i < strips.size(); ++i) {
      const TLXRBand* band = Report->Bands()[i];
      if (strips[i].Title->LinkedBand() != band)
        return ::testing::AssertionFailure() << "strip " << i << " shows another band";
      if (strips[i].Title->ShownText() != BandTitleText(*band))
        return ::testing::AssertionFailure()
               << "strip " << i << " reads \"" << strips[i].Title->ShownText().toStdString()
               << "\", the band draws \"" << BandTitleText(*band).toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<TBandType> BandTypes() const {
    std::vector<TBandType> types;
    for (const TLXRBand* band : Report->Bands()) types.push_back(band->BandType());
    return types;
  }
};

// A page footer made a group header prints between the page header and the detail, whether the
// dialog or the inspector made it: the two saved templates are the same.
TEST_F(DesignerRoads, ABandTypeChangeSavesTheSameTemplateByDialogAndInspector) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::function<void(TLXRBand*)> roads[] = {
      [&](TLXRBand* Footer) { DialogType(Footer, btGroupHeader); },
      [&](TLXRBand* Footer) { Pick(Footer, QStringLiteral("BandType"), "btGroupHeader"); },
  };
  QByteArray saved[2];
  for (int road = 0; road < 2; ++road) {
    SCOPED_TRACE(road == 0 ? "dialog" : "inspector");
    Window.reset();
    Report->DeleteAllBands();
    Build();
    roads[road](Band(2));
    EXPECT_EQ(BandTypes(), (std::vector<TBandType>{btPageHeader, btGroupHeader, btDetail}));
    EXPECT_TRUE(Window->ScrollBox()->InStep()) << "the page view shows the bands in print order";
    EXPECT_TRUE(TitlesShowTheBands());
    // One name for both: the template stores it.
    const QString file = folder.filePath(QStringLiteral("road.lxr"));
    Window->Document()->SaveReport(file);
    TLXReport reread(nullptr);
    reread.LoadReport(file);
    saved[road] = ComponentToText(&reread);
  }
  EXPECT_EQ(saved[0], saved[1]);
  EXPECT_TRUE(Dialogs.CallsOf(dkMessageBox).isEmpty());
}

// After every band edit each title reads what its band would draw now: a type change in the
// dialog that keeps the order, a type change in the inspector, a group's expression in the
// inspector and the report's language.
TEST_F(DesignerRoads, EveryBandEditShowsTheBandsNewTitle) {
  Build();
  ASSERT_TRUE(TitlesShowTheBands());
  struct Road {
    const char* Name;
    std::function<void()> Edit;
    std::vector<TBandType> Types;  // the bands afterwards
    int Retitled;                  // a band whose title the edit changed
  };
  const Road roads[] = {
      {"dialog, order kept",
       [&] { DialogType(Band(0), btColumnHeader); },
       {btColumnHeader, btDetail, btPageFooter},
       0},
      {"inspector type, order kept",
       [&] { Pick(Band(2), QStringLiteral("BandType"), "btColumnFooter"); },
       {btColumnHeader, btDetail, btColumnFooter},
       2},
      {"inspector type, order changed",
       [&] { Pick(Band(2), QStringLiteral("BandType"), "btGroupHeader"); },
       {btColumnHeader, btGroupHeader, btDetail},
       1},
      {"inspector expression",
       [&] { Type(Band(1), QStringLiteral("Expression"), QStringLiteral("A")); },
       {btColumnHeader, btGroupHeader, btDetail},
       1},
      {"inspector expression again",
       [&] { Type(Band(1), QStringLiteral("Expression"), QStringLiteral("B")); },
       {btColumnHeader, btGroupHeader, btDetail},
       1},
      {"report language",
       [&] {
         // The report's own rows.
         Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
         Inspector().SelectComponent(Report.get());
         ASSERT_EQ(Inspector().SelectedComponent(), Report.get());
         Pick(nullptr, QStringLiteral("Language.LanguageID"), "lnGerman");
       },
       {btColumnHeader, btGroupHeader, btDetail},
       1},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.Name);
    const QString before = Window->ScrollBox()->Strips()[size_t(road.Retitled)].Title->ShownText();
    road.Edit();
    EXPECT_EQ(BandTypes(), road.Types);
    EXPECT_TRUE(TitlesShowTheBands());
    EXPECT_NE(Window->ScrollBox()->Strips()[size_t(road.Retitled)].Title->ShownText(), before);
    EXPECT_TRUE(Dialogs.CallsOf(dkMessageBox).isEmpty());
  }
  EXPECT_EQ(Report->Language()->LanguageID(), lnGerman);
  EXPECT_TRUE(BandTitleText(*Band(1)).endsWith(QLatin1String(" / B")));
}

// Select All by the tool bar, the context menu and Ctrl+A selects every object in the designer
// component's list too, and tells the program through OnSelectedChange.
TEST_F(DesignerRoads, SelectAllKeepsTheComponentsListInStepOnEveryRoad) {
  Build();
  int told = 0;
  Designer.OnSelectedChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Designer);
    ++told;
  };
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"tool bar", [&] { Window->findChild<QToolButton*>(QStringLiteral("btnGroup"))->click(); }},
      {"context menu",
       [&] {
         Window->pmLXRControl()->SetPopupComponent(Object("A"));
         Window->pmLXRControl()->ItemClick(ptSelectAll);
       }},
      {"Ctrl+A",
       [&] { EXPECT_TRUE(Window->PreviewKey(Window.get(), Qt::Key_A, Qt::ControlModifier)); }},
  };
  for (const auto& [name, selectAll] : roads) {
    SCOPED_TRACE(name);
    Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EQ(Designer.SelectedCount(), 0);
    told = 0;
    selectAll();
    EXPECT_TRUE(Object("A")->Selected() && Object("B")->Selected());
    EXPECT_EQ(Designer.SelectedCount(), 2);
    EXPECT_EQ(Designer.SelectedList(), (std::vector<TLXRControl*>{Object("A"), Object("B")}));
    EXPECT_EQ(told, 1) << "one change of the list, told once";
  }
  // Unselect and invert by the menu follow too.
  Window->pmLXRControl()->ItemClick(ptUnselectAll);
  EXPECT_EQ(Designer.SelectedCount(), 0);
  Object("A")->SetSelected(true);
  Window->pmLXRControl()->SetPopupComponent(Object("A"));
  Window->pmLXRControl()->ItemClick(ptInvertSelection);
  EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{Object("B")});
  // The handler counts into this test's stack: the selected object, freed with the report after
  // the test, must not call it.
  Designer.OnSelectedChange = nullptr;
}

// The status line shows the hint of the object under the mouse as its dialog left it.
TEST_F(DesignerRoads, TheStatusLineShowsTheHintAnEditLeft) {
  Build();
  TLXRControl* a = Object("A");
  a->SetHint(QStringLiteral("Short|The old hint"));
  TBandSurface* surface = Window->ScrollBox()->StripOf(Band(1))->Surface;
  const QPointF at(a->Left() + 5, a->Top() + 5);
  QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &move);
  ASSERT_EQ(Window->pnlStatusBar()->text(), "The old hint");
  {
    TModalRunnerScope runner([](QDialog* form) {
      auto* dialog = dynamic_cast<TfrmControl*>(form);
      if (!dialog) return mrCancel;
      dialog->edHint->setText(QStringLiteral("Short|The new hint"));
      dialog->btnOk->click();
      return TModalResult(dialog->result());
    });
    Window->ScrollBox()->ControlMouseDown(a, mbLeft, {ssLeft, ssDouble}, 1, 1);
  }
  EXPECT_EQ(a->Hint(), "Short|The new hint");
  EXPECT_EQ(Window->pnlStatusBar()->text(), "The new hint");
  // The inspector's road too.
  Type(a, QStringLiteral("Hint"), QStringLiteral("Third"));
  EXPECT_EQ(Window->pnlStatusBar()->text(), "Third");
}

}  // namespace
}  // namespace lxr
