// The image dialog, offscreen, for images, rich text and barcodes: every field through the dialog
// and back, Cancel, the opening source, an expression the field list lacks, the stored picture,
// the file dialogs' filters and the captions in two languages.
#include "designer/editors/image_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <optional>

#include "designer/dialogs/picture_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/barcode.h"
#include "engine/data_manager.h"
#include "engine/image.h"
#include "engine/report.h"
#include "engine/rich_text.h"
#include "platform/data/mem_dataset.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Lets googletest print a whole TImageSettings when an EXPECT_EQ on two of them fails; the enums
// are written as their integer values.
void PrintTo(const TImageSettings& s, std::ostream* os) {
  *os << "{kind " << int(s.Kind) << ", source " << int(s.Source) << ", file '"
      << s.FileName.toStdString() << "', expr '" << s.Expression.toStdString() << "', stretch "
      << s.Stretch << ", center " << s.Center << ", aspect " << s.AspectRatio << ", type "
      << int(s.BarCodeType) << ", vertical " << s.Vertical << "}";
}

namespace {

// What the object holds, read from its own properties.
TImageSettings Stored(const TLXRControl& c) {
  // A control of none of the three kinds yields these default settings unchanged.
  TImageSettings s;
  if (const auto* i = dynamic_cast<const TLXRImage*>(&c)) {
    // The image's kind is cast through int to a source, the same cast Put makes the other way, so
    // a source written by Put reads back as itself.
    s = {tcImage, TImageSource(int(i->ImageKind())), i->FileName(), i->Expression(), i->Stretch(),
         i->Center(), i->AspectRatio()};
  } else if (const auto* r = dynamic_cast<const TLXRichText*>(&c)) {
    // Rich text stores no source of its own: an empty expression reads back as the file source,
    // any expression as the field source. Centre and aspect stay at their defaults.
    s = {tcRichText, r->Expression().isEmpty() ? isFile : isField, r->FileName(), r->Expression(),
         r->Stretch()};
  } else if (const auto* b = dynamic_cast<const TLXBarCode*>(&c)) {
    // A barcode's value travels in the FileName slot, mirroring Put, and its source too is read
    // from whether the expression is empty.
    s = {tcBarCode, b->Expression().isEmpty() ? isFile : isField, b->Value(), b->Expression()};
    s.BarCodeType = b->BarCodeType();
    s.Vertical = b->Vertical();
  }
  return s;
}

// Writes only what each kind stores: rich text and barcodes take no Source, which Stored then
// derives from the expression, and rich text ignores centre and aspect.
void Put(TLXRControl& c, const TImageSettings& s) {
  if (auto* i = dynamic_cast<TLXRImage*>(&c)) {
    i->SetImageKind(TLXRImageKind(int(s.Source)));
    i->SetFileName(s.FileName);
    i->SetExpression(s.Expression);
    i->SetStretch(s.Stretch);
    i->SetCenter(s.Center);
    i->SetAspectRatio(s.AspectRatio);
  } else if (auto* r = dynamic_cast<TLXRichText*>(&c)) {
    r->SetFileName(s.FileName);
    r->SetExpression(s.Expression);
    r->SetStretch(s.Stretch);
  } else if (auto* b = dynamic_cast<TLXBarCode*>(&c)) {
    // For a barcode the FileName field carries its value.
    b->SetValue(s.FileName);
    b->SetExpression(s.Expression);
    b->SetBarCodeType(s.BarCodeType);
    b->SetVertical(s.Vertical);
  }
}

// Chooses as a user does: the source by a click, the field from the list, the boxes by clicks.
void Enter(TfrmImage& f, const TImageSettings& s) {
  (s.Source == isPicture ? f.rbPicture : s.Source == isField ? f.rbField : f.rbFile)->click();
  // The file name is typed only when the source just clicked enables the edit, so a field or
  // picture source leaves the shown name as it was.
  if (f.edFileName->isEnabled()) f.edFileName->setText(s.FileName);
  if (f.cbExpression->isEnabled()) {
    // The expression must already be an item of the list; a missing one fails the ASSERT, which
    // also returns from Enter.
    const int at = f.cbExpression->findText(s.Expression);
    ASSERT_GE(at, 0) << s.Expression.toStdString();
    f.cbExpression->setCurrentIndex(at);
  }
  // Clicks rather than setChecked so the dialog reacts as to a user, and only on visible boxes, so
  // a hidden box such as the centre box of rich text keeps its state.
  for (auto [box, on] : {std::pair{f.cbStretch, s.Stretch}, std::pair{f.cbCenter, s.Center},
                         std::pair{f.cbVertical, s.Vertical}})
    if (box->isVisibleTo(&f) && box->isChecked() != on) box->click();
  // The aspect box is clickable only while stretching is on; with stretching off its tick stays as
  // the object had it.
  if (f.cbStretchAspect->isEnabled() && f.cbStretchAspect->isChecked() != s.AspectRatio)
    f.cbStretchAspect->click();
  // The type index is the enum's value; the combo exists for every kind, so this runs for images
  // and rich text too.
  f.cbBarCodeType->setCurrentIndex(int(s.BarCodeType));
}

// A solid RGB32 bitmap of the given size; the picture tests tell bitmaps apart by their width and
// height.
std::unique_ptr<TBitmap> Bitmap(int Width, int Height, QColor Color) {
  auto b = std::make_unique<TBitmap>();
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Color);
  b->SetImage(image);
  return b;
}

class ImageDialog : public ::testing::Test {
 protected:
  // Registers the editors EditLXRControl looks up, and gives the report one dataset captioned
  // Orders, whose fields the dialog lists as Orders.Name and Orders.Amount.
  void SetUp() override {
    RegisterBuiltInLXREditors();
    Orders.SetName("qryOrders");
    Orders.AddField("Name", ftString, 40);
    Orders.AddField("Amount", ftFloat);
    Orders.AppendRow({"Anna", 3.0});
    Orders.Open();
    TLXRDataset* item = Manager.Datasets()->Add();
    item->SetDataset(&Orders);
    item->SetCaption("Orders");
    Report.SetDataManager(&Manager);
    Report.NewReport();
    // Every object the tests make is placed on the report's detail band; SetUp stops here if it
    // has none.
    Band = Report.GetBand(Report.GetIndexBand(btDetail));
    ASSERT_NE(Band, nullptr);
  }
  void TearDown() override {
    UnRegisterBuiltInLXREditors();
    // Detaches the data manager from the report before the fixture's members are destroyed.
    Report.SetDataManager(nullptr);
  }

  // Objects are created on the band with the display name Object1, which the round trip checks the
  // dialog leaves alone; each test deletes what it makes.
  TLXRControl* Make(TfrmTypeControl Kind) {
    TLXRControl* c = nullptr;
    if (Kind == tcImage) c = new TLXRImage(Band);
    if (Kind == tcRichText) c = new TLXRichText(Band);
    if (Kind == tcBarCode) c = new TLXBarCode(Band);
    c->SetDisplayName("Object1");
    return c;
  }

  // Edits Object through the editor registry; Act plays the user and closes the dialog. Other
  // dialogs opened meanwhile go to Nested.
  bool Edit(TLXRControl* Object, const std::function<TModalResult(TfrmImage&)>& Act,
            const std::function<TModalResult(QDialog*)>& Nested = {}) {
    // While the runner lives, each dialog shown modally is handed to this callback in place of a
    // user, and what it returns is that dialog's result.
    TModalRunnerScope runner([&](QDialog* form) {
      if (auto* f = dynamic_cast<TfrmImage*>(form)) return Act(*f);
      if (Nested) return Nested(form);
      // A dialog that neither Act nor Nested expects fails the test and is cancelled so the edit
      // still ends.
      ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
      return mrCancel;
    });
    // True only when the dialog was confirmed; the round trip compares it with the button pressed.
    return EditLXRControl(Object);
  }
  static TModalResult PressOk(TfrmImage& f) {
    f.btnOk->click();
    // Returns the result the dialog set itself, so a dialog that refused to close reports 0 rather
    // than OK.
    return TModalResult(f.result());
  }

  TMemDataSet Orders{nullptr};
  TLXRDataManager Manager{nullptr};
  TLXReport Report{nullptr};
  TLXRBand* Band = nullptr;
};

TEST_F(ImageDialog, EveryFieldMakesTheRoundTripAndCancelChangesNothing) {
  // The image starts from a file with every size option off.
  TImageSettings image{tcImage, isFile, "logo.bmp", "", false, false, false};
  TImageSettings rich{tcRichText, isFile, "letter.rtf", "", true};
  TImageSettings barCode{tcBarCode, isField, "", "Orders.Name"};
  barCode.BarCodeType = bcPostnet;
  // Copies the settings, applies one change and returns the copy, so the barcode cases differ from
  // their base only in what they set.
  auto with = [](TImageSettings s, auto change) {
    change(s);
    return s;
  };
  // Before is put on a fresh object, Entered is typed into the dialog, After is what the object
  // must hold after OK; after Cancel it must still hold Before.
  struct Case {
    const char* Name;
    TImageSettings Before, Entered, After;
  } cases[] = {
      {"image: file to field with every size option", image,
       {tcImage, isField, "", "Orders.Amount", true, true, true},
       {tcImage, isField, "", "Orders.Amount", true, true, true}},
      // The aspect box, disabled with stretching off, keeps its tick.
      {"image: field to file",
       {tcImage, isField, "old.png", "Orders.Name", true, false, true},
       {tcImage, isFile, "new.jpg", "", false, true, true},
       {tcImage, isFile, "new.jpg", "", false, true, true}},
      {"image: field to picture keeps file name and expression",
       {tcImage, isField, "old.png", "Orders.Name", false, false, false},
       {tcImage, isPicture, "", "", true, false, true},
       {tcImage, isPicture, "old.png", "Orders.Name", true, false, true}},
      {"rich text: file to field", rich, {tcRichText, isField, "", "Orders.Name", false},
       {tcRichText, isField, "", "Orders.Name", false}},
      {"rich text: field to file",
       {tcRichText, isField, "", "Orders.Amount", false},
       {tcRichText, isFile, "memo.txt", "", true},
       {tcRichText, isFile, "memo.txt", "", true}},
      {"barcode: field to value", barCode,
       with(barCode,
            [](auto& s) {
              // Choosing the value source keeps the listed expression in the dialog, yet After
              // expects it cleared, since a stored value means an empty expression.
              s.Source = isFile, s.FileName = "9876", s.BarCodeType = bcUPCA, s.Vertical = true;
            }),
       with(barCode,
            [](auto& s) {
              s.Source = isFile, s.FileName = "9876", s.Expression = "", s.BarCodeType = bcUPCA,
              s.Vertical = true;
            })},
      {"barcode: value to field clears the value",
       with(barCode, [](auto& s) { s.Source = isFile, s.FileName = "42", s.Expression = ""; }),
       with(barCode,
            [](auto& s) {
              // The entered settings keep the field source of the base, so the value 42 of Before
              // is left behind in the edit.
              s.Expression = "Orders.Amount", s.BarCodeType = bcInterleaved2of5;
            }),
       with(barCode,
            [](auto& s) {
              // After OK the value is empty and only the field remains.
              s.FileName = "", s.Expression = "Orders.Amount", s.BarCodeType = bcInterleaved2of5;
            })},
  };
  // Each case runs twice, Cancel first, each time on a new object, so neither pass sees the
  // other's edits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      TLXRControl* object = Make(c.Before.Kind);
      Put(*object, c.Before);
      // Put and Stored must agree before the dialog can be judged by them.
      ASSERT_EQ(Stored(*object), c.Before);
      const bool confirmed = Edit(object, [&](TfrmImage& f) {
        // The dialog opens on the object's source and expression before anything is entered.
        EXPECT_EQ(f.Settings().Source, c.Before.Source);
        EXPECT_EQ(f.Settings().Expression, c.Before.Expression);
        Enter(f, c.Entered);
        if (ok) return PressOk(f);
        f.btnCancel->click();
        return TModalResult(f.result());
      });
      EXPECT_EQ(confirmed, ok);
      EXPECT_EQ(Stored(*object), ok ? c.After : c.Before);
      // The display name is Object1 and no barcode value equals it, so no value may rename the
      // object.
      EXPECT_EQ(object->DisplayName(), "Object1");
      delete object;
    }
  }
}

TEST_F(ImageDialog, OpensWithTheSourceAndControlsOfTheObject) {
  struct Case {
    const char* Name;
    TImageSettings Object;
    TImageSource Shown;
    // Shown is the source selected on opening; the flags are the enabled states of the file edit
    // and the field list, and the visibility of the picture controls and the file button.
    bool FileEnabled, FieldEnabled, PictureShown, FileButtonShown;
  } cases[] = {
      {"a new image opens with the field source", {tcImage, isFile}, isField, false, true, true,
       true},
      {"an image with a file", {tcImage, isFile, "a.bmp"}, isFile, true, false, true, true},
      {"a stored picture", {tcImage, isPicture, "a.bmp"}, isPicture, true, false, true, true},
      {"rich text from a field",
       {tcRichText, isField, "", "Orders.Name"},
       isField,
       false,
       true,
       false,
       true},
      {"rich text from a file", {tcRichText, isFile, "a.rtf"}, isFile, true, false, false, true},
      {"a barcode from a field",
       {tcBarCode, isField, "", "Orders.Name"},
       isField,
       false,
       true,
       false,
       false},
      {"a barcode with a value", {tcBarCode, isFile, "123"}, isFile, true, false, false, false},
      {"a barcode with nothing", {tcBarCode, isFile}, isField, false, true, false, false},
  };
  // Every case is cancelled at the end, so the object is not changed by the clicks made here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLXRControl* object = Make(c.Object.Kind);
    Put(*object, c.Object);
    Edit(object, [&](TfrmImage& f) {
      EXPECT_EQ(f.Settings().Source, c.Shown);
      EXPECT_EQ(f.edFileName->isEnabled(), c.FileEnabled);
      EXPECT_EQ(f.cbExpression->isEnabled(), c.FieldEnabled);
      // The file button works only with the file source, and never for barcodes, whose file edit
      // holds a typed value.
      EXPECT_EQ(f.btnFileName->isEnabled(), c.FileEnabled && c.Object.Kind != tcBarCode);
      EXPECT_EQ(f.rbPicture->isVisibleTo(&f), c.PictureShown);
      EXPECT_EQ(f.btnPicture->isVisibleTo(&f), c.PictureShown);
      EXPECT_EQ(f.btnFileName->isVisibleTo(&f), c.FileButtonShown);
      EXPECT_EQ(f.TypeControl, c.Object.Kind);
      // Choosing the stored picture leaves the other controls as they are.
      if (c.PictureShown) {
        // Reached only for images, the single kind that shows the picture source.
        f.rbPicture->click();
        EXPECT_EQ(f.edFileName->isEnabled(), c.FileEnabled);
        EXPECT_EQ(f.cbExpression->isEnabled(), c.FieldEnabled);
      }
      // Switching sources both ways must flip the edits, whatever source the dialog opened with.
      f.rbField->click();
      EXPECT_FALSE(f.edFileName->isEnabled());
      EXPECT_FALSE(f.btnFileName->isEnabled());
      EXPECT_TRUE(f.cbExpression->isEnabled());
      f.rbFile->click();
      EXPECT_TRUE(f.edFileName->isEnabled());
      EXPECT_EQ(f.btnFileName->isEnabled(), c.Object.Kind != tcBarCode);
      EXPECT_FALSE(f.cbExpression->isEnabled());
      return mrCancel;
    });
    delete object;
  }
}

TEST_F(ImageDialog, AnExpressionOutsideTheFieldListIsKept) {
  for (TfrmTypeControl kind : {tcImage, tcRichText, tcBarCode}) {
    SCOPED_TRACE(int(kind));
    TLXRControl* object = Make(kind);
    // An expression that is not one of the dataset's fields, used with the field source for each
    // of the three kinds.
    TImageSettings before{kind, isField, "", "[Other.Total] * 2"};
    Put(*object, before);
    Edit(object, [&](TfrmImage& f) {
      // The free first item holds it, selected; the listed fields follow.
      EXPECT_EQ(f.cbExpression->currentIndex(), 0);
      // Index 0 holds the unlisted expression, so Orders.Name and Orders.Amount move to indexes 1
      // and 2.
      EXPECT_EQ(f.cbExpression->itemText(0), "[Other.Total] * 2");
      EXPECT_EQ(f.cbExpression->itemText(1), "Orders.Name");
      EXPECT_EQ(f.cbExpression->itemText(2), "Orders.Amount");
      return PressOk(f);
    });
    // OK without changes stores the unlisted expression exactly as it was.
    EXPECT_EQ(Stored(*object), before);
    // A listed field chosen instead replaces it.
    Edit(object, [&](TfrmImage& f) {
      // Index 2 is Orders.Amount, the free item being index 0 and Orders.Name index 1.
      f.cbExpression->setCurrentIndex(2);
      return PressOk(f);
    });
    EXPECT_EQ(Stored(*object).Expression, "Orders.Amount");
    delete object;
  }
}

TEST_F(ImageDialog, TheStoredPictureChangesOnlyOnOk) {
  auto* image = static_cast<TLXRImage*>(Make(tcImage));
  // The picture kind makes the dialog open on the stored picture source.
  image->SetImageKind(ikPicture);
  // The starting picture, 3 by 2, owned by the test for its whole run.
  const std::unique_ptr<TBitmap> first = Bitmap(3, 2, Qt::red);
  struct Case {
    const char* Name;
    TModalResult Editor, Dialog;
    QSize After;
  } cases[] = {
      {"both confirmed", mrOk, mrOk, QSize(5, 4)},
      {"picture editor cancelled", mrCancel, mrOk, QSize(3, 2)},
      {"object dialog cancelled", mrOk, mrCancel, QSize(3, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from the 3-by-2 picture again, so the cases do not depend on each other.
    image->Picture()->SetGraphic(first.get());
    int shown = 0;
    Edit(
        image,
        [&](TfrmImage& f) {
          EXPECT_TRUE(f.rbPicture->isChecked());
          // Opens the picture editor, which goes to the nested callback below.
          f.btnPicture->click();
          // The source stays the stored picture after the editor.
          EXPECT_TRUE(f.rbPicture->isChecked());
          // The dialog's own picture is 5 wide only when the editor was confirmed; it stays 3 when
          // the editor was cancelled.
          EXPECT_EQ(f.Picture()->Width(), c.Editor == mrOk ? 5 : 3);
          if (c.Dialog == mrOk) return PressOk(f);
          // Cancelling returns the result directly, without touching a button.
          return c.Dialog;
        },
        [&](QDialog* form) {
          ++shown;
          auto* editor = dynamic_cast<TfrmPicEdit*>(form);
          EXPECT_NE(editor, nullptr);
          if (!editor) return mrCancel;
          // The editor starts from the dialog's picture, still 3 wide.
          EXPECT_EQ(editor->Picture()->Width(), 3);
          TPicture other;
          // The replacement is 5 by 4, so it is told from the starting picture by its size.
          other.SetGraphic(Bitmap(5, 4, Qt::blue));
          editor->SetPicture(&other);
          return c.Editor;
        });
    // The picture button must open exactly one editor in every case.
    EXPECT_EQ(shown, 1);
    // The object's picture becomes 5 by 4 only when both the editor and the dialog were confirmed;
    // otherwise it stays 3 by 2.
    EXPECT_EQ(QSize(image->Picture()->Width(), image->Picture()->Height()), c.After);
    // Neither cancel changes the image's kind.
    EXPECT_EQ(image->ImageKind(), ikPicture);
  }
  delete image;
}

TEST_F(ImageDialog, TheFileButtonOffersTheFiltersOfItsKind) {
  struct Case {
    TfrmTypeControl Kind;
    QString Filter, DefaultExt;
  } cases[] = {{tcImage, ImagePictureFilter(), "BMP"}, {tcRichText, RichTextFileFilter(), ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    TLXRControl* object = Make(c.Kind);
    // A stored file name opens the dialog on the file source, which enables the file button.
    Put(*object, {c.Kind, isFile, "start.name"});
    TDialogRecorder recorder;
    // The recorder answers the file dialogs in order: nullopt acts as a cancelled dialog, then a
    // chosen path.
    recorder.FileNames = {std::nullopt, QString("/data/chosen.file")};
    Edit(object, [&](TfrmImage& f) {
      f.btnFileName->click();
      // A cancelled file dialog leaves the name in the edit as it was.
      EXPECT_EQ(f.edFileName->text(), "start.name");
      f.btnFileName->click();
      EXPECT_EQ(f.edFileName->text(), "/data/chosen.file");
      return PressOk(f);
    });
    // Both clicks reach the file dialog, the cancelled one included.
    const QList<TDialogCall> calls = recorder.CallsOf(dkOpenFile);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].Filter, c.Filter);
    EXPECT_EQ(calls[0].DefaultExt, c.DefaultExt);
    // The file dialog starts at the name already in the edit.
    EXPECT_EQ(calls[0].FileName, "start.name");
    EXPECT_EQ(Stored(*object).FileName, "/data/chosen.file");
    delete object;
  }
  // The first picture filter matches every listed kind, GIF pictures too.
  const QStringList filters = FileDialogNameFilters(ImagePictureFilter());
  // The picture filter becomes six name filters.
  ASSERT_EQ(filters.size(), 6);
  for (const char* name : {"a.jpg", "b.JPEG", "c.gif", "d.bmp", "e.ico", "f.emf", "g.wmf"})
    EXPECT_TRUE(QDir::match(filters[0].section('(', -1).chopped(1).split(' '), name)) << name;
  // Each converted filter keeps its caption and adds a bracketed pattern per extension, so both
  // cases of a name match.
  EXPECT_EQ(FileDialogNameFilters(RichTextFileFilter()),
            (QStringList{"RichText files (*.rtf) (*.[rR][tT][fF])",
                         "Text files (*.txt) (*.[tT][xX][tT])", "All files (*.*) (*)"}));
}

TEST_F(ImageDialog, TheAspectBoxFollowsStretch) {
  for (TfrmTypeControl kind : {tcImage, tcRichText}) {
    SCOPED_TRACE(int(kind));
    TLXRControl* object = Make(kind);
    // Stretching and aspect on and centring off, from a file, for images and rich text.
    Put(*object, {kind, isFile, "x", "", true, false, true});
    Edit(object, [&](TfrmImage& f) {
      // With stretching on the aspect box starts enabled; each click on stretch flips it.
      EXPECT_TRUE(f.cbStretchAspect->isEnabled());
      f.cbStretch->click();
      EXPECT_FALSE(f.cbStretchAspect->isEnabled());
      f.cbStretch->click();
      EXPECT_TRUE(f.cbStretchAspect->isEnabled());
      // Rich text shows the box but has nothing to store it in; the centre box is hidden.
      EXPECT_TRUE(f.cbStretchAspect->isVisibleTo(&f));
      // The centre box is an image option only.
      EXPECT_EQ(f.cbCenter->isVisibleTo(&f), kind == tcImage);
      return mrCancel;
    });
    delete object;
  }
}

TEST_F(ImageDialog, CaptionsFollowTheReportsLanguage) {
  using TTexts = std::vector<std::pair<const char*, QString>>;
  struct Lang {
    TLXRLangID Id;
    TTexts Common, Image, RichText, BarCode;
  } langs[] = {
      {lnEnglish,
       {{"gbSource", " Source "}, {"rbField", "Field"}, {"btnOk", "&OK"}},
       {{"frmControl", "Image properties"},
        {"rbFile", "File"},
        {"rbPicture", "Picture"},
        {"gbSizes", " Size "},
        {"cbStretch", "Stretch image"},
        {"cbCenter", "Center image"},
        {"cbStretchAspect", "Maintain aspect ratio"}},
       {{"frmControl", "RichText properties"}, {"rbFile", "File"}, {"cbStretch", "Stretch"}},
       {{"frmControl", "Barcode properties"},
        {"rbFile", "Value"},
        {"gbBarCode", " Parameters "},
        {"cbVertical", "Vertical"}}},
      {lnGerman,
       {{"gbSource", " Quelle "}, {"rbField", "Feld"}, {"btnOk", "&OK"}},
       {{"frmControl", "Bild-Eigenschaften"},
        {"rbFile", "Datei"},
        {"rbPicture", "Bild"},
        {"gbSizes", " Größe "},
        {"cbStretch", "Bild strecken"},
        {"cbCenter", "Bild zentrieren"},
        {"cbStretchAspect", "Seitenverhältnis beibehalten"}},
       {{"frmControl", "RichText-Eigenschaften"}, {"rbFile", "Datei"}, {"cbStretch", "Strecken"}},
       {{"frmControl", "Barcode-Eigenschaften"},
        {"rbFile", "Wert"},
        {"gbBarCode", " Parameter "},
        {"cbVertical", "Vertikal"}}},
  };
  // Screenshots go to a folder next to the test binary, created if it does not exist.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  for (const Lang& lang : langs) {
    // The report's language decides the captions of every dialog opened for its objects.
    Report.Language()->SetLanguageID(lang.Id);
    // Each kind with its expected captions and its screenshot name.
    for (auto [kind, texts, shot] :
         {std::tuple{tcImage, &lang.Image, "image-dialog"},
          std::tuple{tcRichText, &lang.RichText, "richtext-dialog"},
          std::tuple{tcBarCode, &lang.BarCode, "barcode-dialog"}}) {
      SCOPED_TRACE(testing::Message() << int(lang.Id) << " " << shot);
      TLXRControl* object = Make(kind);
      // The field source with a file name and an expression, so every source control is filled.
      Put(*object, {kind, isField, "file.name", "Orders.Name", true});
      Edit(object, [&](TfrmImage& f) {
        for (const auto& [name, text] : lang.Common) EXPECT_EQ(Caption(&f, name), text) << name;
        for (const auto& [name, text] : *texts) EXPECT_EQ(Caption(&f, name), text) << name;
        // The size group and the barcode group are shown one at a time, by kind.
        EXPECT_EQ(f.gbSizes->isVisibleTo(&f), kind != tcBarCode);
        EXPECT_EQ(f.gbBarCode->isVisibleTo(&f), kind == tcBarCode);
        // The barcode types keep their names in every language.
        QStringList types;
        for (int i = 0; i < f.cbBarCodeType->count(); ++i) types << f.cbBarCodeType->itemText(i);
        // Type names stay untranslated, so the German pass expects the same four names.
        EXPECT_EQ(types, (QStringList{"Code39", "Interleaved 2 of 5", "Postnet", "UPCA"}));
        EXPECT_FALSE(f.imgControl->pixmap().isNull());
        // English screenshots take the plain name, German ones the -de suffix.
        const QString suffix = lang.Id == lnEnglish ? "" : "-de";
        EXPECT_TRUE(f.grab().save(folder + "/" + shot + suffix + ".png"));
        return mrCancel;
      });
      delete object;
    }
  }
}

TEST_F(ImageDialog, TheSettingsMapToEachKind) {
  // The image's picture source leaves its file name and expression; the others clear what
  // their source does not use; a barcode's value that equals its display name follows it.
  auto* barCode = static_cast<TLXBarCode*>(Make(tcBarCode));
  // The value equals the display name Object1, so the name follows the value to 555.
  barCode->SetValue("Object1");
  ApplyImageSettings({tcBarCode, isFile, "555"}, *barCode);
  EXPECT_EQ(barCode->DisplayName(), "555");
  EXPECT_EQ(barCode->Value(), "555");
  // Another class is left alone.
  auto* band = Band;
  const QString name = band->DisplayName();
  // Settings of an image applied to a band change nothing on it.
  ApplyImageSettings({tcImage, isFile, "x"}, *band);
  EXPECT_EQ(band->DisplayName(), name);
  // A band is none of the three kinds.
  EXPECT_EQ(ImageKindOf(*band), tcNone);
  // The opening rule touches only an empty file source.
  EXPECT_EQ(OpeningSource(isFile, ""), isField);
  EXPECT_EQ(OpeningSource(isFile, "a"), isFile);
  EXPECT_EQ(OpeningSource(isPicture, ""), isPicture);
  EXPECT_EQ(OpeningSource(isField, ""), isField);
  delete barCode;
}

// In the designer window a double click on each kind of object opens this dialog for it.
TEST_F(ImageDialog, ADoubleClickInTheDesignerOpensIt) {
  // The designer window is built against the virtual printer backend, which the test resets at its
  // end.
  SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  TLXRDesigner designer;
  designer.SetReport(&Report);
  const TClass* classes[] = {&TLXRImage::StaticClass(), &TLXRichText::StaticClass(),
                             &TLXBarCode::StaticClass()};
  // Captions in the report's default language, English.
  const QString titles[] = {"Image properties", "RichText properties", "Barcode properties"};
  std::vector<TLXRControl*> objects;
  for (int i = 0; i < 3; ++i) {
    // AddElement returns the new element's index, which Object turns back into the control.
    TLXRControl* object = Band->Object(Band->AddElement(classes[i]));
    // Places the objects side by side, 60 wide and 70 apart, at x 10, 80 and 150.
    object->SetBounds(10 + 70 * i, 5, 60, 20);
    objects.push_back(object);
  }
  {
    // The window lives in its own block, so it is destroyed before the report is taken from the
    // designer.
    TfrmReportDesigner window(&designer);
    window.resize(1000, 700);
    window.show();
    // The strip of the detail band, whose surface receives the mouse events.
    const TDesignerPageView::TStrip* strip = window.ScrollBox()->StripOf(Band);
    ASSERT_NE(strip, nullptr);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(titles[i].toStdString());
      QString shown;
      TModalRunnerScope runner([&](QDialog* form) {
        auto* f = dynamic_cast<TfrmImage*>(form);
        if (!f) return mrCancel;
        shown = f->windowTitle();
        // A changed hint, confirmed with OK, shows that the dialog wrote to the object that was
        // clicked.
        f->edHint->setText("Edited");
        return PressOk(*f);
      });
      // 5 right of and 3 below each object's corner, e.g. (85, 8) for the object at (80, 5), so
      // the click falls on object i.
      const QPoint at(15 + 70 * i, 8);
      QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), QPointF(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(strip->Surface, &event);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      // The release that ends a real double click follows it.
      QApplication::sendEvent(strip->Surface, &release);
      EXPECT_EQ(shown, titles[i]);
      // Only the clicked object gets the hint.
      EXPECT_EQ(objects[i]->Hint(), "Edited");
    }
  }
  designer.SetReport(nullptr);
  ResetPrinterBackends();
}

// In the real modal loop, Return in the file name edit presses OK and the typed name is stored.
TEST_F(ImageDialog, ReturnInTheFileNamePressesOkAndStoresIt) {
  // No runner is set here, so EditLXRControl runs the real modal loop.
  TLXRControl* object = Make(tcImage);
  Put(*object, {tcImage, isFile, "old.bmp"});
  bool typed = false;
  // A zero timer fires only once the modal loop is running, when the dialog is the active modal
  // widget.
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<TfrmImage*>(QApplication::activeModalWidget());
    if (!f) return;
    f->edFileName->setFocus();
    f->edFileName->selectAll();
    // With the old name selected, the typed text replaces it.
    QTest::keyClicks(f->edFileName, "typed.png");
    // Records that the keys reached the edit, so a failure tells typing apart from storing.
    typed = f->edFileName->text() == "typed.png";
    // Return in the edit must press the default button, OK.
    QTest::keyClick(f->edFileName, Qt::Key_Return);
    // A dialog that ignored Return is closed here so the loop ends.
    if (f->isVisible()) f->reject();
  });
  // Returns true only when Return pressed OK; a dialog closed by reject returns false.
  EXPECT_TRUE(EditLXRControl(object));
  EXPECT_TRUE(typed);
  EXPECT_EQ(Stored(*object).FileName, "typed.png");
  delete object;
}

TEST_F(ImageDialog, NoTextIsCutAndNothingOverlapsInAnyLanguage) {
  for (TfrmTypeControl kind : {tcImage, tcRichText, tcBarCode}) {
    SCOPED_TRACE(int(kind));
    TLXRControl* object = Make(kind);
    Edit(object, [&](TfrmImage& f) {
      // Shown so that the layout is applied before the texts are measured.
      f.show();
      // Each entry of the returned list would name a cut text; none is allowed in any language.
      EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
      EXPECT_EQ(MisplacedControlsOfPages(f.pcElement), QStringList());
      return mrCancel;
    });
    delete object;
  }
}

TEST_F(ImageDialog, TheGeneralPageHoldsBothColumns) {
  // A dialog made without an object shows its defaults and layout.
  TfrmImage f;
  EXPECT_EQ(f.size(), QSize(406 + 246, 237 + 24));
  EXPECT_EQ(f.gbSource->parentWidget(), f.tsGeneral);
  // The second column starts right of the common controls and ends inside the page.
  EXPECT_GT(f.gbSource->x(), f.rgPosition->geometry().right());
  // Keeps a margin of 8 pixels to the page's right edge.
  EXPECT_LE(f.gbSource->geometry().right(), f.pcElement->width() - 8);
  // The OK button sits right of the page control.
  EXPECT_GT(f.btnOk->x(), f.pcElement->geometry().right());
  // By default the file source is chosen, so the field list is disabled; stretching is off, so the
  // aspect box is disabled.
  EXPECT_TRUE(f.rbFile->isChecked());
  EXPECT_FALSE(f.cbExpression->isEnabled());
  EXPECT_FALSE(f.cbStretchAspect->isEnabled());
  // Picture controls and the barcode group stay hidden until an object's kind shows them.
  EXPECT_FALSE(f.rbPicture->isVisibleTo(&f));
  EXPECT_FALSE(f.btnPicture->isVisibleTo(&f));
  EXPECT_FALSE(f.gbBarCode->isVisibleTo(&f));
  EXPECT_TRUE(f.btnPicture->font().bold());
}

}  // namespace
}  // namespace lxr
