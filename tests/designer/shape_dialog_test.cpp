// The shape dialog, offscreen: every shape setting of lines, rectangles and ellipses through the
// dialog and back, Cancel, the style box of each kind, the print conditions without groups,
// captions in two languages and its place in the designer's editor list.
#include "designer/editors/shape_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "designer/dialogs/print_when_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// gtest finds this PrintTo through the type's namespace and uses it in failure messages and in
// PrintToString for SCOPED_TRACE, so a failing step names its settings. Enums are printed as their
// int values.
void PrintTo(const TShapeSettings& s, std::ostream* os) {
  *os << "{type " << int(s.ShapeType) << ", stretch " << int(s.Stretch) << ", line "
      << int(s.LineType) << ", rect " << int(s.RectangleType) << ", ellipse " << int(s.EllipseType)
      << ", double " << s.DoubleLine << "}";
}

namespace {

// Writes the settings straight through the shape's setters, without the dialog. ShapeType is not
// set, because the shape's class fixes its kind. All three style fields are written whatever the
// kind, so each shape also holds the styles of the other kinds, and the round-trip test checks
// that these survive.
void Put(TLXRShape& shape, const TShapeSettings& s) {
  shape.SetStretch(s.Stretch);
  shape.SetLineType(s.LineType);
  shape.SetRectangleType(s.RectangleType);
  shape.SetEllipseType(s.EllipseType);
  shape.SetLineStyle(s.DoubleLine ? lsDouble : lsSingle);
}

// Chooses the settings of the shape's own kind as a user would, by clicking.
void Enter(TfrmShape& f, const TShapeSettings& s) {
  // rbStretch is indexed by the stretch enum value, so its buttons must be in the enum's order;
  // rbLine and rbRectangleType below are used the same way.
  f.rbStretch[s.Stretch]->click();
  switch (s.ShapeType) {
    case stLine:
      f.rbLine[s.LineType]->click();
      break;
    case stRectangle:
      f.rbRectangleType[s.RectangleType]->click();
      break;
    case stEllipse:
      (s.EllipseType == etCircle ? f.rbCircle : f.rbEllipse)->click();
      break;
  }
  // click() flips the check box, so it is clicked only when its state differs; an unconditional
  // click would invert a state that already matches.
  if (f.cbDoubleLine->isChecked() != s.DoubleLine) f.cbDoubleLine->click();
}

// Each test gets TfrmShape registered as the editor of the three shape classes, and a new report
// whose detail band owns every shape the test creates.
class ShapeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TClass* cls : ShapeClasses())
      RegisterLXREditor(*cls, TfrmShape::StaticEditorClass());
    Report.NewReport();
    // GetIndexBand gives the detail band's index and GetBand the band; the ASSERT stops the test
    // if the new report has none.
    Band = Report.GetBand(Report.GetIndexBand(btDetail));
    ASSERT_NE(Band, nullptr);
  }
  // Removes exactly what SetUp registered, so later tests start with the registry as it was.
  void TearDown() override {
    for (const TClass* cls : ShapeClasses())
      UnRegisterLXREditor(*cls, &TfrmShape::StaticEditorClass());
  }
  static std::vector<const TClass*> ShapeClasses() {
    return {&TLXRLine::StaticClass(), &TLXRRectangle::StaticClass(), &TLXREllipse::StaticClass()};
  }
  // Any kind other than line or rectangle yields an ellipse.
  TLXRShape* NewShape(TShapeType type) {
    if (type == stLine) return new TLXRLine(Band);
    if (type == stRectangle) return new TLXRRectangle(Band);
    return new TLXREllipse(Band);
  }

  // Edits Object through the registry; Act gets the dialog as the user sees it and closes it.
  // Other dialogs opened meanwhile go to Nested.
  bool Edit(TLXRControl* Object, const std::function<TModalResult(TfrmShape&)>& Act,
            const std::function<TModalResult(QDialog*)>& Nested = {}) {
    // Routes each modal dialog by its dynamic type: the shape dialog goes to Act, anything else to
    // Nested. Without Nested, an unexpected dialog fails the test and is answered with mrCancel.
    TModalRunnerScope runner([&](QDialog* form) {
      if (auto* f = dynamic_cast<TfrmShape*>(form)) return Act(*f);
      if (Nested) return Nested(form);
      ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
      return mrCancel;
    });
    // The returned flag is what the tests compare with whether OK was pressed.
    return EditLXRControl(Object);
  }
  static TModalResult PressOk(TfrmShape& f) {
    // Returns the result the OK button set on the dialog, rather than assuming mrOk, so the test
    // also checks that OK really accepts.
    f.btnOk->click();
    return TModalResult(f.result());
  }

  TLXReport Report{nullptr};
  TLXRBand* Band = nullptr;
};

TEST_F(ShapeDialog, EveryFieldOfEveryKindMakesTheRoundTripAndCancelChangesNothing) {
  // Each kind goes through values far from its defaults and back; the other kinds' styles the
  // shape holds must survive untouched.
  struct Step {
    // Stored is put on the shape first and Entered is then chosen in the dialog. In every step the
    // other kinds' fields are equal in both, so after OK the shape must hold exactly Entered.
    TShapeSettings Stored, Entered;
  } steps[] = {
      {{stLine, ssNoStretch, ltTop, rtSquare, etCircle, false},
       {stLine, ssHeight, ltRightDiagonal, rtSquare, etCircle, true}},
      {{stLine, ssHeight, ltVCenter, rtRectangle, etEllipse, true},
       {stLine, ssTallest, ltHCenter, rtRectangle, etEllipse, false}},
      {{stLine, ssNoStretch, ltBottom, rtRectangle, etEllipse, false},
       {stLine, ssNoStretch, ltLeftDiagonal, rtRectangle, etEllipse, false}},
      {{stLine, ssTallest, ltLeft, rtRectangle, etEllipse, false},
       {stLine, ssTallest, ltRight, rtRectangle, etEllipse, true}},
      {{stRectangle, ssNoStretch, ltVCenter, rtRectangle, etCircle, false},
       {stRectangle, ssTallest, ltVCenter, rtRoundSquare, etCircle, true}},
      {{stRectangle, ssHeight, ltTop, rtRoundRect, etEllipse, true},
       {stRectangle, ssNoStretch, ltTop, rtSquare, etEllipse, false}},
      {{stRectangle, ssTallest, ltTop, rtSquare, etEllipse, false},
       {stRectangle, ssTallest, ltTop, rtRoundRect, etEllipse, false}},
      {{stEllipse, ssNoStretch, ltRight, rtRoundSquare, etEllipse, false},
       {stEllipse, ssHeight, ltRight, rtRoundSquare, etCircle, true}},
      {{stEllipse, ssTallest, ltTop, rtRectangle, etCircle, true},
       {stEllipse, ssNoStretch, ltTop, rtRectangle, etEllipse, false}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    TLXRShape* shape = NewShape(s.Stored.ShapeType);
    Put(*shape, s.Stored);
    // Put and ShapeSettingsOf must agree before the dialog opens, or the comparisons after it
    // would prove nothing.
    ASSERT_EQ(ShapeSettingsOf(*shape), s.Stored);
    // Cancel runs first on the same shape, so it must leave Stored intact for the OK pass to start
    // from the same values.
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      const bool confirmed = Edit(shape, [&](TfrmShape& f) {
        // ShownSettings is told the shape's kind. For example, the first step must show {stLine,
        // ssNoStretch, ltTop, rtSquare, etCircle, false}.
        EXPECT_EQ(f.ShownSettings({s.Stored.ShapeType}), s.Stored);
        EXPECT_EQ(f.TypeControl, tcShape);
        Enter(f, s.Entered);
        // The name is changed on both passes, so it must be applied on OK and dropped on Cancel,
        // just like the shape fields.
        f.edDisplayName->setText("Renamed");
        if (ok) return PressOk(f);
        f.btnCancel->click();
        return TModalResult(f.result());
      });
      EXPECT_EQ(confirmed, ok);
      // For example, in the first step OK leaves {stLine, ssHeight, ltRightDiagonal, rtSquare,
      // etCircle, true}, while Cancel leaves the Stored values.
      EXPECT_EQ(ShapeSettingsOf(*shape), ok ? s.Entered : s.Stored);
      // The common dialog's part still goes through.
      EXPECT_EQ(shape->DisplayName() == "Renamed", ok);
    }
  }
}

TEST_F(ShapeDialog, StoringTouchesOnlyTheStyleOfTheShapesOwnKind) {
  const TShapeSettings stored = {stLine, ssNoStretch, ltTop, rtRectangle, etEllipse, false};
  // applied differs from stored in every style field, so each result shows which fields
  // ApplyShapeSettings wrote.
  const TShapeSettings applied = {stLine, ssHeight, ltVCenter, rtRoundSquare, etCircle, true};
  struct Case {
    TShapeType Type;
    TShapeSettings After;
  } cases[] = {
      {stLine, {stLine, ssHeight, ltVCenter, rtRectangle, etEllipse, true}},
      {stRectangle, {stRectangle, ssHeight, ltTop, rtRoundSquare, etEllipse, true}},
      {stEllipse, {stEllipse, ssHeight, ltTop, rtRectangle, etCircle, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    TLXRShape* shape = NewShape(c.Type);
    Put(*shape, stored);
    TShapeSettings s = applied;
    // The settings' kind does not decide; the shape's does.
    s.ShapeType = stLine;
    ApplyShapeSettings(s, *shape);
    EXPECT_EQ(ShapeSettingsOf(*shape), c.After);
  }
}

TEST_F(ShapeDialog, EachKindShowsOnlyItsOwnStyleBox) {
  for (TShapeType type : {stLine, stRectangle, stEllipse}) {
    SCOPED_TRACE(int(type));
    TLXRShape* shape = NewShape(type);
    Edit(shape, [&](TfrmShape& f) {
      QGroupBox* own = type == stLine        ? f.gbLineStyle
                       : type == stRectangle ? f.gbRectangleStyle
                                             : f.gbEllipseStyle;
      for (QGroupBox* box : {f.gbLineStyle, f.gbRectangleStyle, f.gbEllipseStyle}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // isVisibleTo checks against the dialog, so the result holds even though the dialog itself
        // is never shown here.
        EXPECT_EQ(box->isVisibleTo(&f), box == own);
        EXPECT_EQ(box->isEnabled(), box == own);
      }
      // Closes without pressing a button; nothing is checked about the shape afterwards.
      return mrCancel;
    });
  }
  // A rectangle: Square chosen, OK, and it is a square.
  TLXRShape* rectangle = NewShape(stRectangle);
  EXPECT_TRUE(Edit(rectangle, [](TfrmShape& f) {
    f.rbSquare->click();
    return PressOk(f);
  }));
  EXPECT_EQ(rectangle->RectangleType(), rtSquare);
  // A double-lined ellipse reopens with the box set.
  TLXRShape* ellipse = NewShape(stEllipse);
  Edit(ellipse, [](TfrmShape& f) {
    f.cbDoubleLine->click();
    return PressOk(f);
  });
  EXPECT_EQ(ellipse->LineStyle(), lsDouble);
  // The second edit only reads the box and cancels, so it shows that the stored lsDouble is loaded
  // back into the dialog.
  Edit(ellipse, [](TfrmShape& f) {
    EXPECT_TRUE(f.cbDoubleLine->isChecked());
    return mrCancel;
  });
}

TEST_F(ShapeDialog, WithoutGroupsThePrintConditionsOfferNoGroupChange) {
  TLXRShape* shape = NewShape(stLine);
  // Opens the print conditions from inside the shape dialog. The nested handler records whether
  // cbGroupChange is enabled and cancels both dialogs. enabled stays false if the nested dialog is
  // not a TfrmPrintWhen.
  auto groupChangeEnabled = [&] {
    bool enabled = false;
    Edit(
        shape,
        [](TfrmShape& f) {
          f.btnPrintWhen->click();
          return mrCancel;
        },
        [&](QDialog* form) {
          auto* pw = dynamic_cast<TfrmPrintWhen*>(form);
          EXPECT_NE(pw, nullptr);
          if (pw) enabled = pw->cbGroupChange->isEnabled();
          return mrCancel;
        });
    return enabled;
  };
  EXPECT_FALSE(groupChangeEnabled());
  // AddBand returns the new band's index; once a group header with an expression exists, the
  // group-change option must be offered.
  Report.GetBand(Report.AddBand(btGroupHeader, true))->SetExpression("[Region]");
  EXPECT_TRUE(groupChangeEnabled());
}

TEST_F(ShapeDialog, AnObjectThatIsNoShapeGetsTheCommonPartOnly) {
  // Registered only for this test and removed at its end. The checks use EXPECT rather than
  // ASSERT, so the removal is reached even when they fail.
  RegisterLXREditor(TLXRControl::StaticClass(), TfrmShape::StaticEditorClass());
  auto* object = new TLXRControl(Band);
  EXPECT_TRUE(Edit(object, [](TfrmShape& f) {
    // tcNone means no shape kind was detected, so no style box is shown while the name still goes
    // through.
    EXPECT_EQ(f.TypeControl, tcNone);
    for (QGroupBox* box : {f.gbLineStyle, f.gbRectangleStyle, f.gbEllipseStyle})
      EXPECT_FALSE(box->isVisibleTo(&f));
    f.edDisplayName->setText("Plain");
    return PressOk(f);
  }));
  EXPECT_EQ(object->DisplayName(), "Plain");
  UnRegisterLXREditor(TLXRControl::StaticClass(), &TfrmShape::StaticEditorClass());
}

TEST_F(ShapeDialog, CaptionsFollowTheReportsLanguage) {
  struct Lang {
    TLXRLangID Id;
    // Each pair gives an object name and its expected caption. The group-box captions include
    // their surrounding spaces and are compared exactly. Stretch lists the three rbStretch texts
    // in button order.
    std::vector<std::pair<const char*, QString>> Texts;
    QStringList Stretch;
  } langs[] = {
      {lnEnglish,
       {{"frmControl", "Shape properties"},
        {"rgStretch", " Stretch downwards "},
        {"gbEllipseStyle", " Ellipse style "},
        {"rbEllipse", "Ellipse"},
        {"rbCircle", "Circle"},
        {"gbRectangleStyle", " Rectangle style "},
        {"rbRectangle", "Rectangle"},
        {"rbRoundRect", "Rounded rectangle"},
        {"rbSquare", "Square"},
        {"rbRoundSquare", "Rounded square"},
        {"gbLineStyle", " Line style "},
        {"rbTopLine", "Top line"},
        {"rbBottomLine", "Bottom line"},
        {"rbLeftLine", "Left line"},
        {"rbRightLine", "Right line"},
        {"rbHCenterLine", "HCenter line"},
        {"rbVCenterLine", "VCenter line"},
        {"rbLRDiagonal", "RDiagonal line"},
        {"rbRLDiagonal", "LDiagonal line"},
        {"cbDoubleLine", "draw a double line"},
        {"cbTransparent", "Transparent"},
        {"btnOk", "&OK"}},
       {"No stretch", "Stretch relative to tallest object in group",
        "Stretch relative to height of band"}},
      {lnGerman,
       {{"frmControl", "Form-Eigenschaften"},
        {"rgStretch", " Nach unten strecken "},
        {"gbEllipseStyle", " Ellipsenart "},
        {"rbEllipse", "Ellipse"},
        {"rbCircle", "Kreis"},
        {"gbRectangleStyle", " Rechteckart "},
        {"rbRectangle", "Rechteck"},
        {"rbRoundRect", "Abgerundetes Rechteck"},
        {"rbSquare", "Quadrat"},
        {"rbRoundSquare", "Abgerundetes Quadrat"},
        {"gbLineStyle", " Linienart "},
        {"rbTopLine", "Linie oben"},
        {"rbBottomLine", "Linie unten"},
        {"rbLeftLine", "Linie links"},
        {"rbRightLine", "Linie rechts"},
        {"rbHCenterLine", "Horizontale Mittellinie"},
        {"rbVCenterLine", "Vertikale Mittellinie"},
        {"rbLRDiagonal", "Diagonale nach rechts"},
        {"rbRLDiagonal", "Diagonale nach links"},
        {"cbDoubleLine", "Doppellinie zeichnen"},
        {"cbTransparent", "Transparent"},
        {"btnOk", "&OK"}},
       {"Nicht strecken", "Relativ zum höchsten Objekt der Gruppe strecken",
        "Relativ zur Höhe des Bandes strecken"}},
  };
  // The screenshots go next to the test executable; mkpath creates the folder if it is missing.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    // The language is set on the report before the dialogs open, and each dialog must take its
    // captions from it.
    Report.Language()->SetLanguageID(lang.Id);
    for (TShapeType type : {stLine, stRectangle, stEllipse}) {
      TLXRShape* shape = NewShape(type);
      Edit(shape, [&](TfrmShape& f) {
        for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
        QStringList stretch;
        for (QRadioButton* r : f.rbStretch) stretch << r->text();
        EXPECT_EQ(stretch, lang.Stretch);
        EXPECT_FALSE(f.imgControl->pixmap().isNull());
        // The index is the enum value, so the names follow the order stLine, stRectangle,
        // stEllipse.
        const char* kinds[] = {"line", "rectangle", "ellipse"};
        const QString file =
            QString("/shape-dialog-%1-%2.png").arg(kinds[type], lang.Id == lnEnglish ? "en" : "de");
        // grab renders the dialog to a pixmap; save returns false if the file cannot be written,
        // which fails the check.
        EXPECT_TRUE(f.grab().save(folder + file));
        return mrCancel;
      });
    }
  }
}

TEST_F(ShapeDialog, NoTextIsCutAndNothingOverlapsInAnyLanguage) {
  for (TShapeType type : {stLine, stRectangle, stEllipse}) {
    SCOPED_TRACE(int(type));
    Edit(NewShape(type), [&](TfrmShape& f) {
      // The dialog is shown first so its layout has real geometry before any text or position is
      // measured.
      f.show();
      // Both helpers return the names of offending controls; comparing them with an empty list
      // prints those names on failure.
      EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
      EXPECT_EQ(MisplacedControlsOfPages(f.pcElement), QStringList());
      return mrCancel;
    });
  }
}

TEST_F(ShapeDialog, TheDesignersStartMakesItTheShapesEditor) {
  // Removes the fixture's registrations so that only RegisterBuiltInLXREditors can supply the
  // editor; the reason text then proves nothing is registered.
  for (const TClass* cls : ShapeClasses())
    UnRegisterLXREditor(*cls, &TfrmShape::StaticEditorClass());
  TLXRShape* line = NewShape(stLine);
  EXPECT_EQ(LXREditorUnavailableReason(line), "No editor is registered for class TLXRLine");
  RegisterBuiltInLXREditors();
  for (TShapeType type : {stLine, stRectangle, stEllipse}) {
    SCOPED_TRACE(int(type));
    TLXRShape* shape = NewShape(type);
    EXPECT_TRUE(Edit(shape, [](TfrmShape& f) {
      f.rbStretch[ssHeight]->click();
      return PressOk(f);
    }));
    EXPECT_EQ(shape->Stretch(), ssHeight);
  }
  UnRegisterBuiltInLXREditors();
}

TEST(ShapeDialogInTheDesigner, ADoubleClickOnARectangleOpensIt) {
  // The virtual printer backend is set before the designer starts and reset at the end of the
  // test.
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  TDesignerScope started;
  TLXReport report(nullptr);
  report.NewReport();
  TLXRBand* band = report.GetBand(report.GetIndexBand(btDetail));
  ASSERT_NE(band, nullptr);
  // The band is tall enough for the rectangle. The click at (50, 15) lies within x 20..60 and y
  // 5..20, so it hits these bounds whether the last two numbers give the size or the far corner.
  band->SetHeight(40);
  auto* rectangle =
      dynamic_cast<TLXRShape*>(band->Object(band->AddElement(&TLXRRectangle::StaticClass())));
  ASSERT_NE(rectangle, nullptr);
  rectangle->SetBounds(20, 5, 60, 20);
  TLXRDesigner designer;
  designer.SetReport(&report);
  {
    // The designer window lives in this block only, so it is destroyed before the model is checked
    // and the report is detached.
    TfrmReportDesigner form(&designer);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1000, 700);
    form.show();
    // The strip is the page view's part for this band; its Surface is the widget that receives the
    // mouse events.
    const TDesignerPageView::TStrip* strip = form.ScrollBox()->StripOf(band);
    ASSERT_NE(strip, nullptr);
    int shown = 0;
    // Counts the dialogs opened. Any dialog that is not the shape dialog fails the test and is
    // cancelled.
    TModalRunnerScope runner([&](QDialog* dialog) {
      auto* f = dynamic_cast<TfrmShape*>(dialog);
      EXPECT_NE(f, nullptr);
      if (!f) return mrCancel;
      ++shown;
      EXPECT_TRUE(f->gbRectangleStyle->isVisibleTo(f));
      f->rbSquare->click();
      f->btnOk->click();
      return TModalResult(f->result());
    });
    const QPointF at(50, 15);

    // A double-click followed by its release, as a real one ends. shown must be exactly 1, so the
    // release must not open the dialog again.
    QMouseEvent click(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(strip->Surface, &click);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip->Surface, &release);
    EXPECT_EQ(shown, 1);
  }
  // Square chosen in the dialog opened from the page view reaches the model.
  EXPECT_EQ(rectangle->RectangleType(), rtSquare);
  designer.SetReport(nullptr);
  ResetPrinterBackends();
}

TEST_F(ShapeDialog, LaysOutEveryNamedControl) {
  TfrmShape f;
  // The dialog's fixed starting size is 436 by 413.
  EXPECT_EQ(f.size(), QSize(436, 413));
  const char* names[] = {"gbLineStyle",   "rbTopLine",        "rbBottomLine",   "rbLeftLine",
                         "rbRightLine",   "rbHCenterLine",    "rbVCenterLine",  "rbLRDiagonal",
                         "rbRLDiagonal",  "gbRectangleStyle", "rbRectangle",    "rbRoundRect",
                         "rbSquare",      "rbRoundSquare",    "gbEllipseStyle", "rbEllipse",
                         "rbCircle",      "cbDoubleLine",     "rgStretch",      "rgPosition",
                         "cbTransparent", "btnPrintWhen"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr);
  }
  // The defaults before any object: the first choice of each group, no group box shown.
  EXPECT_EQ(f.ShownSettings({}), TShapeSettings{});
  EXPECT_TRUE(f.rbTopLine->isChecked());
  EXPECT_TRUE(f.rbRectangle->isChecked());
  EXPECT_TRUE(f.rbEllipse->isChecked());
  EXPECT_TRUE(f.rbStretch[ssNoStretch]->isChecked());
  for (QGroupBox* box : {f.gbLineStyle, f.gbRectangleStyle, f.gbEllipseStyle}) {
    EXPECT_FALSE(box->isVisibleTo(&f));
    EXPECT_FALSE(box->isEnabled());
  }
  // Every control of the General page lies inside the page, none over another.
  f.show();
  const QRect page = f.tsGeneral->rect();
  std::vector<QWidget*> placed;
  for (QWidget* w : f.tsGeneral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The rectangle and ellipse boxes are skipped, so gbLineStyle is the only style box whose
    // place is measured.
    if (w->objectName() == "gbRectangleStyle" || w->objectName() == "gbEllipseStyle") continue;
    SCOPED_TRACE(w->objectName().toStdString());
    // On failure, the message prints the page height and the widget's bottom to show how far it
    // overflows.
    EXPECT_TRUE(page.contains(w->geometry())) << page.height() << " " << w->geometry().bottom();
    // Each widget is compared with all earlier ones, so every pair is checked once.
    for (QWidget* other : placed)
      EXPECT_FALSE(w->geometry().intersects(other->geometry()))
          << other->objectName().toStdString();
    placed.push_back(w);
  }
}

}  // namespace
}  // namespace lxr
