// The common object dialog, offscreen: the object's settings through the dialog and back, Cancel,
// the print conditions through their own dialog (from every kind's dialog, with and without
// groups), highlight editing, captions in two languages.
#include "designer/editors/control_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <optional>

#include "designer/dialogs/print_when_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/widgets/color_button.h"
#include "engine/band.h"
#include "engine/barcode.h"
#include "engine/image.h"
#include "engine/print_when.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/rich_text.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/graphics/font.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

struct THighLight {
  QString Expression;
  TColor Color = clWhite;
  QString FontName;
  bool operator==(const THighLight&) const = default;
};

// Everything the dialog edits on an object.
struct TState {
  TControlSettings Settings;
  QString ShowIf;
  std::vector<THighLight> HighLights;
  bool operator==(const TState&) const = default;
};

void PrintTo(const TState& s, std::ostream* os) {
  const TControlSettings& c = s.Settings;
  *os << "{'" << c.DisplayName.toStdString() << "', hint '" << c.Hint.toStdString() << "', pos "
      << int(c.ObjectPosition) << ", transp " << c.Transparent << ", comments '"
      << c.Comments.join('|').toStdString() << "', showif '" << s.ShowIf.toStdString() << "', hl";
  for (const THighLight& h : s.HighLights)
    *os << " [" << h.Expression.toStdString() << " " << h.Color << " " << h.FontName.toStdString()
        << "]";
  *os << "}";
}

TState Get(const TLXRControl& c) {
  TState s{ControlSettingsOf(c), c.LXPrintWhen()->ShowIf(), {}};
  for (int i = 0; i < c.HighLights()->Count(); ++i) {
    const TLXRHighLight* h = c.HighLights()->GetHighLight(i);
    s.HighLights.push_back({h->Expression(), h->Color(), h->Font()->Name()});
  }
  return s;
}

void Put(TLXRControl& c, const TState& s) {
  c.SetHint(s.Settings.Hint);
  c.SetDisplayName(s.Settings.DisplayName);
  c.SetObjectPosition(s.Settings.ObjectPosition);
  c.SetTransparent(s.Settings.Transparent);
  TStringList comments;
  comments.AddStrings(s.Settings.Comments);
  c.SetComments(&comments);
  c.LXPrintWhen()->SetShowIf(s.ShowIf);
  c.HighLights()->Clear();
  for (const THighLight& h : s.HighLights) {
    TLXRHighLight* item = c.HighLights()->Add();
    item->SetExpression(h.Expression);
    item->SetColor(h.Color);
    item->Font()->SetName(h.FontName);
  }
}

// What the General and Description pages show.
TControlSettings Shown(const TfrmControl& f) {
  int position = -1;
  for (int i = 0; i < 4; ++i)
    if (f.rbPosition[i]->isChecked()) position = i;
  const QString text = f.memoComment->toPlainText();
  return {f.edDisplayName->text(), f.edHint->text(), TLXRObjectPosition(position),
          f.cbTransparent->isChecked(), text.isEmpty() ? QStringList() : text.split('\n')};
}

// Types the settings in as a user would; the highlights are replaced line by line, each line's
// expression typed and its colour chosen.
void Enter(TfrmControl& f, const TState& s) {
  f.edDisplayName->setText(s.Settings.DisplayName);
  f.edHint->setText(s.Settings.Hint);
  f.rbPosition[int(s.Settings.ObjectPosition)]->click();
  if (f.cbTransparent->isChecked() != s.Settings.Transparent) f.cbTransparent->click();
  f.memoComment->setPlainText(s.Settings.Comments.join('\n'));
  while (f.lbHighLight->count() > 0) f.btnDelete->click();
  for (const THighLight& h : s.HighLights) {
    f.btnAdd->click();
    f.lbHighLight->setCurrentRow(f.lbHighLight->count() - 1);
    f.edHLExpression->setText(h.Expression);
    emit f.edHLExpression->editingFinished();
    f.btnHLColor->SetColor(h.Color);
  }
}

class ControlDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLXREditor(TLXRControl::StaticClass(), TfrmControl::StaticEditorClass());
    Report.NewReport();
    TLXRBand* band = Report.GetBand(Report.GetIndexBand(btDetail));
    ASSERT_NE(band, nullptr);
    Object = new TLXRControl(band);
  }
  void TearDown() override {
    UnRegisterLXREditor(TLXRControl::StaticClass(), &TfrmControl::StaticEditorClass());
  }

  // Edits the object through the registry; Act gets the dialog as the user sees it and closes
  // it. Other dialogs opened meanwhile go to Nested.
  bool Edit(const std::function<TModalResult(TfrmControl&)>& Act,
            const std::function<TModalResult(QDialog*)>& Nested = {}) {
    TModalRunnerScope runner([&](QDialog* form) {
      if (auto* f = dynamic_cast<TfrmControl*>(form)) return Act(*f);
      if (Nested) return Nested(form);
      ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
      return mrCancel;
    });
    return EditLXRControl(Object);
  }
  static TModalResult PressOk(TfrmControl& f) {
    f.btnOk->click();
    return TModalResult(f.result());
  }

  TLXReport Report{nullptr};
  TLXRControl* Object = nullptr;
};

const TState kFirst = {{"Sum1", "Total of the order", opDesigned, false, {}}, "", {}};
const TState kSecond = {
    {"Customer name", "Shown in the header", opBottomBand, true, {"First line", "", "Third line"}},
    "[Orders.Amount] > 0",
    {{"[A] > 1", clRed, "Arial"}, {"[B] = 'x'", clLime, "Arial"}}};
const TState kThird = {
    {"Picture", "A hint", opCenterBand, false, {"One line"}}, "", {{"[C]", clBlue, "Arial"}}};

TEST_F(ControlDialog, EveryFieldMakesTheRoundTripAndCancelChangesNothing) {
  struct Step {
    TState Stored, Entered;
  } steps[] = {{kFirst, kSecond}, {kSecond, kThird}, {kThird, kFirst}, {kSecond, kSecond}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    Put(*Object, s.Stored);
    // The dialog's highlights take the font of the fresh highlight it adds.
    TState expected = s.Entered;
    TLXRHighLights fresh(nullptr);
    for (THighLight& h : expected.HighLights) h.FontName = fresh.Add()->Font()->Name();
    expected.ShowIf = s.Stored.ShowIf;

    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      const bool confirmed = Edit([&](TfrmControl& f) {
        EXPECT_EQ(Shown(f), s.Stored.Settings);
        EXPECT_EQ(f.lbHighLight->count(), int(s.Stored.HighLights.size()));
        Enter(f, s.Entered);
        if (ok) return PressOk(f);
        f.btnCancel->click();
        return TModalResult(f.result());
      });
      EXPECT_EQ(confirmed, ok);
      EXPECT_EQ(Get(*Object), ok ? expected : s.Stored);
    }
  }
}

TEST_F(ControlDialog, TheSettingsMapToTheObject) {
  struct Case {
    const char* Name;
    TControlSettings Before, Applied, After;
  } cases[] = {
      {"every field",
       {"A", "h", opDesigned, false, {}},
       {"B", "new hint", opTopBand, true, {"x", "y"}},
       {"B", "new hint", opTopBand, true, {"x", "y"}}},
      {"an empty hint leaves the hint",
       {"A", "kept", opDesigned, false, {}},
       {"B", "", opBottomBand, false, {}},
       {"B", "kept", opBottomBand, false, {}}},
      {"a hint equal to the name follows it",
       {"Sum1", "Sum1", opDesigned, false, {}},
       {"Total", "Sum1", opDesigned, false, {}},
       {"Total", "Total", opDesigned, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(*Object, {c.Before, "", {}});
    EXPECT_EQ(ControlSettingsOf(*Object), c.Before);
    ApplyControlSettings(c.Applied, *Object);
    EXPECT_EQ(ControlSettingsOf(*Object), c.After);
  }
}

TEST_F(ControlDialog, TheNamesFollowANewMainText) {
  struct Case {
    QString Name, Hint, New, Old, NameAfter, HintAfter;
  } cases[] = {
      {"Expression3", "Total", "Sum2", "Sum1", "Sum2", "Total"},
      {"Total", "Sum1", "Sum2", "Sum1", "Total", "Sum2"},
      {"", "", "Sum2", "Sum1", "", ""},
      {"", "", "Sum2", "", "Sum2", "Sum2"},
      {"Expression3", "Hint9", "", "Sum1", "Expression3", "Hint9"},
      {"Expression3", "Hint9", "Sum1", "Sum1", "Expression3", "Hint9"},
  };
  TfrmControl form;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.Name + "/" + c.Hint + " " + c.Old + "->" + c.New).toStdString());
    form.edDisplayName->setText(c.Name);
    form.edHint->setText(c.Hint);
    form.SetDisplayName(c.New, c.Old);
    EXPECT_EQ(form.edDisplayName->text(), c.NameAfter);
    EXPECT_EQ(form.edHint->text(), c.HintAfter);
  }
}

TEST_F(ControlDialog, ThePrintConditionsGoThroughTheirDialog) {
  Report.Language()->SetLanguageID(lnGerman);
  Put(*Object, kFirst);
  Object->LXPrintWhen()->SetShowIf("[Old]");
  struct Case {
    const char* Name;
    TModalResult PrintWhenResult;
    bool Ok;
    QString After;
  } cases[] = {
      {"both confirmed", mrOk, true, "[New]"},
      {"print conditions cancelled", mrCancel, true, "[Old]"},
      {"object dialog cancelled", mrOk, false, "[Old]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Object->LXPrintWhen()->SetShowIf("[Old]");
    int shown = 0;
    Edit(
        [&](TfrmControl& f) {
          f.btnPrintWhen->click();
          f.btnPrintWhen->click();
          if (c.Ok) return PressOk(f);
          return mrCancel;
        },
        [&](QDialog* form) {
          auto* pw = dynamic_cast<TfrmPrintWhen*>(form);
          EXPECT_NE(pw, nullptr);
          if (!pw) return mrCancel;
          EXPECT_EQ(pw->LangShift, int(lnGerman));
          EXPECT_EQ(pw->lstVariables, Report.Variables());
          EXPECT_EQ(pw->lstParameters, Report.Parameters());
          EXPECT_EQ(pw->FDataManager, Report.GetDataManager());
          // The second showing starts from what the first one stored.
          EXPECT_EQ(pw->edShowIf->text(),
                    ++shown == 2 && c.PrintWhenResult == mrOk ? "[New]" : "[Old]");
          if (c.PrintWhenResult != mrOk) return c.PrintWhenResult;
          pw->edShowIf->setText("[New]");
          pw->btnOk->click();
          return TModalResult(pw->result());
        });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Object->LXPrintWhen()->ShowIf(), c.After);
  }
}

// Every kind's dialog opens the print conditions with the report's groups: without any, "when this
// group changes" can be neither ticked nor stored; with one it can.
TEST(PrintConditionsOfEveryKind, AGroupChangeNeedsAGroupOfTheReport) {
  RegisterBuiltInLXREditors();
  TLXReport report(nullptr);
  report.NewReport();
  TLXRBand* band = report.GetBand(report.GetIndexBand(btDetail));
  ASSERT_NE(band, nullptr);
  const TClass* kinds[] = {nullptr,  // the band itself
                           &TLXRLine::StaticClass(),       &TLXRRectangle::StaticClass(),
                           &TLXRLabel::StaticClass(),      &TLXRExpression::StaticClass(),
                           &TLXRSysData::StaticClass(),    &TLXRImage::StaticClass(),
                           &TLXRichText::StaticClass(),    &TLXBarCode::StaticClass()};
  // Ticks the box (and the first group) in the print conditions and confirms both dialogs;
  // answers whether the box could be used.
  auto tryGroupChange = [](TLXRControl* object) {
    bool enabled = false;
    TModalRunnerScope runner([&](QDialog* form) {
      if (auto* pw = dynamic_cast<TfrmPrintWhen*>(form)) {
        enabled = pw->cbGroupChange->isEnabled();
        pw->cbGroupChange->click();
        if (pw->cbGroups->isEnabled()) pw->cbGroups->setCurrentIndex(0);
        pw->btnOk->click();
        return TModalResult(pw->result());
      }
      auto* f = dynamic_cast<TfrmControl*>(form);
      if (!f) {
        ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
        return mrCancel;
      }
      f->btnPrintWhen->click();
      f->btnOk->click();
      return TModalResult(f->result());
    });
    EXPECT_TRUE(EditLXRControl(object));
    return enabled;
  };
  for (const bool withGroup : {false, true}) {
    if (withGroup) report.GetBand(report.AddBand(btGroupHeader, true))->SetExpression("[Region]");
    for (const TClass* kind : kinds) {
      TLXRControl* object = kind ? band->Object(band->AddElement(kind)) : band;
      SCOPED_TRACE(testing::Message() << object->ClassName().toStdString()
                                      << (withGroup ? ", a group" : ", no group"));
      object->LXPrintWhen()->SetOnGroupChange(false);
      EXPECT_EQ(tryGroupChange(object), withGroup);
      EXPECT_EQ(object->LXPrintWhen()->OnGroupChange(), withGroup);
      EXPECT_EQ(object->LXPrintWhen()->GroupName(), withGroup ? QString("[Region]") : "")
          << object->LXPrintWhen()->GroupName().toStdString();
    }
  }
  UnRegisterBuiltInLXREditors();
}

TEST_F(ControlDialog, HighLightEditing) {
  Put(*Object, kSecond);
  Edit([&](TfrmControl& f) {
    // Two lines, the first selected and shown.
    EXPECT_EQ(f.lbHighLight->count(), 2);
    EXPECT_EQ(f.lbHighLight->currentRow(), 0);
    EXPECT_EQ(f.lbHighLight->item(1)->text(), "[B] = 'x'");
    EXPECT_EQ(f.edHLExpression->text(), "[A] > 1");
    EXPECT_EQ(f.btnHLColor->Color(), clRed);
    EXPECT_TRUE(f.btnDelete->isEnabled());
    // A click on a line shows it.
    f.lbHighLight->setCurrentRow(1);
    EXPECT_EQ(f.edHLExpression->text(), "[B] = 'x'");
    EXPECT_EQ(f.btnHLColor->Color(), clLime);
    // Deleting moves the selection to the first line.
    f.btnDelete->click();
    EXPECT_EQ(f.lbHighLight->count(), 1);
    EXPECT_EQ(f.lbHighLight->currentRow(), 0);
    EXPECT_EQ(f.edHLExpression->text(), "[A] > 1");
    // Deleting the only one disables the panel and Delete.
    f.btnDelete->click();
    for (QWidget* w : std::initializer_list<QWidget*>{f.edHLExpression, f.btnHLExp, f.btnHLColor,
                                                      f.btnHLFont, f.btnDelete}) {
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_FALSE(w->isEnabled());
    }
    f.btnAdd->click();
    EXPECT_TRUE(f.edHLExpression->isEnabled());
    EXPECT_TRUE(f.btnDelete->isEnabled());
    // Typed but not left: OK pressed with Enter still takes the text.
    f.edHLExpression->setText("[Typed]");
    return PressOk(f);
  });
  ASSERT_EQ(Object->HighLights()->Count(), 1);
  EXPECT_EQ(Object->HighLights()->GetHighLight(0)->Expression(), "[Typed]");
}

TEST_F(ControlDialog, TheFontAndTheBuilderChangeOnlyWhenConfirmed) {
  Put(*Object, kThird);
  struct Case {
    const char* Name;
    std::optional<TFontChoice> Font;
    std::optional<bool> Builder;  // unset: the builder raises
    QString FontName, Expression;
  } cases[] = {
      {"both confirmed", TFontChoice{"Courier New", 14, {}}, true, "Courier New", "[Built]"},
      {"both cancelled", std::nullopt, false, "Arial", "[C]"},
      {"the builder raises", std::nullopt, std::nullopt, "Arial", "[C]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDialogRecorder recorder;
    recorder.Fonts = {c.Font};
    QString builderGot;
    Edit([&](TfrmControl& f) {
      f.EditExpression = [&](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
        builderGot = e;
        if (!c.Builder) throw Exception("Cannot open the builder");
        if (*c.Builder) e = "[Built]";
        return *c.Builder;
      };
      f.btnHLFont->click();
      f.btnHLExp->click();
      EXPECT_EQ(f.lbHighLight->item(0)->text(), c.Expression);
      return PressOk(f);
    });
    EXPECT_EQ(builderGot, "[C]");
    ASSERT_EQ(recorder.CallsOf(dkFont).size(), 1);
    EXPECT_EQ(recorder.CallsOf(dkFont)[0].Font.Name, "Arial");
    EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), c.Builder ? 0 : 1);
    EXPECT_EQ(Get(*Object).HighLights,
              (std::vector<THighLight>{{c.Expression, clBlue, c.FontName}}));
    Put(*Object, kThird);
  }
}

TEST_F(ControlDialog, CaptionsFollowTheReportsLanguage) {
  struct Lang {
    TLXRLangID Id;
    std::vector<std::pair<const char*, QString>> Texts;
    QStringList Tabs, Positions;
  } langs[] = {
      {lnEnglish,
       {{"frmControl", "Control properties"},
        {"lblDisplayName", "Display Name:"},
        {"lblHint", "Hint:"},
        {"rgPosition", " Object vertical position "},
        {"cbTransparent", "Transparent"},
        {"btnPrintWhen", "Print When..."},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"},
        {"btnHLFont", "Font..."},
        {"btnAdd", "Add"},
        {"btnDelete", "Delete"}},
       {"General", "HighLights", "Description"},
       {"Designed", "Fix relative to top of band", "Fix relative to bottom of band",
        "Fix relative to center of band"}},
      {lnGerman,
       {{"frmControl", "Steuerelement-Eigenschaften"},
        {"lblDisplayName", "Anzeigename:"},
        {"lblHint", "Hinweis:"},
        {"rgPosition", " Vertikale Position des Objekts "},
        {"cbTransparent", "Transparent"},
        {"btnPrintWhen", "Drucken wenn..."},
        {"btnOk", "&OK"},
        {"btnCancel", "&Abbrechen"},
        {"btnHLFont", "Schriftart..."},
        {"btnAdd", "Hinzufügen"},
        {"btnDelete", "Löschen"}},
       {"Allgemein", "Hervorhebungen", "Beschreibung"},
       {"Wie entworfen", "Relativ zum oberen Rand des Bandes fixieren",
        "Relativ zum unteren Rand des Bandes fixieren", "Relativ zur Mitte des Bandes fixieren"}},
  };
  Put(*Object, kSecond);
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    Report.Language()->SetLanguageID(lang.Id);
    Edit([&](TfrmControl& f) {
      for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
      QStringList tabs, positions;
      for (int i = 0; i < f.pcElement->count(); ++i) tabs << f.pcElement->tabText(i);
      for (QRadioButton* r : f.rbPosition) positions << r->text();
      EXPECT_EQ(tabs, lang.Tabs);
      EXPECT_EQ(positions, lang.Positions);
      // The generic object has no picture of its own.
      EXPECT_TRUE(f.imgControl->pixmap().isNull());
      const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
      QDir().mkpath(folder);
      const QString suffix = lang.Id == lnEnglish ? "" : "-de";
      EXPECT_TRUE(f.grab().save(folder + "/control-dialog-general" + suffix + ".png"));
      if (lang.Id == lnEnglish) {
        f.pcElement->setCurrentWidget(f.tsHighLights);
        EXPECT_TRUE(f.grab().save(folder + "/control-dialog.png"));
      }
      return mrCancel;
    });
  }
}

TEST_F(ControlDialog, TheDesignersStartMakesItTheGenericObjectsEditor) {
  UnRegisterLXREditor(TLXRControl::StaticClass(), &TfrmControl::StaticEditorClass());
  EXPECT_EQ(LXREditorUnavailableReason(Object), "No editor is registered for class TLXRControl");
  RegisterBuiltInLXREditors();
  EXPECT_EQ(LXREditorUnavailableReason(Object), "");
  Put(*Object, kFirst);
  EXPECT_TRUE(Edit([&](TfrmControl& f) {
    f.edDisplayName->setText("Renamed");
    return PressOk(f);
  }));
  UnRegisterBuiltInLXREditors();
  EXPECT_EQ(Object->DisplayName(), "Renamed");
  EXPECT_EQ(LXREditorUnavailableReason(Object), "No editor is registered for class TLXRControl");
}

TEST_F(ControlDialog, LaysOutEveryNamedControl) {
  TfrmControl f;
  EXPECT_EQ(f.size(), QSize(406, 237));
  const char* names[] = {"pcElement",   "tsGeneral",  "tsHighLights",  "tsComment",
                         "btnOk",       "btnCancel",  "imgControl",    "edDisplayName",
                         "edHint",      "rgPosition", "cbTransparent", "btnPrintWhen",
                         "lbHighLight", "btnAdd",     "btnDelete",     "edHLExpression",
                         "btnHLExp",    "btnHLColor", "btnHLFont",     "memoComment"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr);
  }
  EXPECT_TRUE(f.btnOk->isDefault());
  EXPECT_FALSE(f.btnDelete->isEnabled());
  EXPECT_EQ(f.imgControl->size(), QSize(33, 33));
  EXPECT_EQ(f.btnHLColor->ColorType(), ctcFill);
  EXPECT_EQ(f.btnHLColor->Color(), clBlack);
  EXPECT_EQ(f.btnHLExp->text(), "...");
  // Every kind but none has its picture.
  EXPECT_TRUE(ControlPictureClass(tcNone).isEmpty());
  for (TfrmTypeControl t :
       {tcBand, tcLabel, tcExpression, tcSysData, tcImage, tcShape, tcBarCode, tcRichText}) {
    f.TypeControl = t;
    f.FillStringsFromRes();
    EXPECT_FALSE(f.imgControl->pixmap().isNull()) << int(t);
  }
}

TEST_F(ControlDialog, NoTextIsCutAndNothingOverlapsInAnyLanguage) {
  TfrmControl f;
  f.show();
  EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
  EXPECT_EQ(MisplacedControlsOfPages(f.pcElement), QStringList());
  // The highlight panel's buttons keep to its right edge however wide the page is.
  f.pcElement->setCurrentWidget(f.tsHighLights);
  f.tsHighLights->layout()->activate();
  f.pnlHighLight->layout()->activate();
  EXPECT_EQ(f.btnHLExp->geometry().right(), f.pnlHighLight->width() - 1);
  EXPECT_EQ(f.btnHLFont->geometry().right(), f.pnlHighLight->width() - 1);
  EXPECT_EQ(f.edHLExpression->geometry().right() + 5, f.btnHLExp->x());
}

}  // namespace
}  // namespace lxr
