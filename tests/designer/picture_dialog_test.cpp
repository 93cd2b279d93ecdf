// The picture editor, offscreen: load real PNG and GIF files, save read back by QImage, copy and
// paste through the system clipboard, clear, a file that is no picture, the filters, the layout
// when resized and the captions in two languages.
#include "designer/dialogs/picture_dialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "engine/texts.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// A 2 x 1 GIF: a red and a blue pixel (a two-colour table, one LZW block).
const QByteArray kGif = QByteArray::fromHex(
    "474946383961020001008000"
    "00ff00000000ff"
    "2c000000000200010000"
    "0202440a003b");

// Builds a solid image in Format_RGB32, the same format the later comparisons convert to, so that
// pixel equality compares like with like.
QImage Pixels(int Width, int Height, QColor Color) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Color);
  return image;
}

// Hands ownership of a new TBitmap holding Image to the picture through SetGraphic. The tests call
// it before each case so that every case starts from a known picture.
void SetBitmap(TPicture& Picture, const QImage& Image) {
  auto b = std::make_unique<TBitmap>();
  b->SetImage(Image);
  Picture.SetGraphic(std::move(b));
}

// Each test gets its own temporary folder, picture and recorder. The tests feed the recorder file
// names through FileNames and read back its recorded dialog calls through Calls and CallsOf.
class PictureEditor : public ::testing::Test {
 protected:
  // Write and every Dir.filePath call depend on the folder, so the test stops here if it could not
  // be created.
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  // Runs the editor on Picture; Act plays the user on the form and answers how it closes.
  bool Change(const std::function<TModalResult(TfrmPicEdit&)>& Act, int LangShift = 0) {
    // While the scope lives, the modal form is handed to this lambda instead of being shown. If
    // the form is not the picture editor, the check fails and cancel is returned, so the run still
    // ends.
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmPicEdit*>(form);
      EXPECT_NE(f, nullptr);
      return f ? Act(*f) : mrCancel;
    });
    // The result is compared with whether the form closed with OK. The tests expect true after
    // btnOK and false after mrCancel.
    return LXRChangePicture(LangShift, &Picture);
  }
  // Writes Bytes to a new file in the temporary folder and returns its full path. An empty Bytes
  // gives an empty file, which the bad-file test relies on.
  QString Write(const QString& Name, const QByteArray& Bytes) {
    QFile file(Dir.filePath(Name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return file.fileName();
  }

  // Removed together with its files when the fixture is destroyed, so file names can repeat across
  // tests.
  QTemporaryDir Dir;
  TPicture Picture;
  TDialogRecorder Recorder;
};

// Each case starts from a white 1 x 1 bitmap. A load that silently failed would therefore keep
// size 1 x 1 and the wrong top-left colour.
TEST_F(PictureEditor, LoadsPngAndGifFiles) {
  const QString png = Dir.filePath("logo.png");
  QImage drawn = Pixels(4, 3, Qt::green);
  drawn.setPixelColor(0, 0, Qt::black);
  ASSERT_TRUE(drawn.save(png));
  const QString gif = Write("dots.gif", kGif);
  // Checks that QImage itself decodes the GIF bytes before the editor is blamed for a wrong
  // colour.
  ASSERT_EQ(QImage(gif).pixelColor(1, 0), QColor(Qt::blue));
  struct Case {
    QString File;
    const char* Class;
    QSize Size;
    QColor TopLeft;
  } cases[] = {{png, "TPngImage", {4, 3}, Qt::black}, {gif, "TGifImage", {2, 1}, Qt::red}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    SetBitmap(Picture, Pixels(1, 1, Qt::white));
    Recorder.FileNames = {c.File};
    // The recorder answers the open-file dialog with c.File. The preview must show a pixmap before
    // OK is pressed.
    EXPECT_TRUE(Change([&](TfrmPicEdit& f) {
      f.btnLoad->click();
      EXPECT_FALSE(f.img->pixmap().isNull());
      f.btnOK->click();
      return TModalResult(f.result());
    }));
    ASSERT_NE(Picture.Graphic(), nullptr);
    EXPECT_EQ(Picture.Graphic()->ClassType().ClassName(), c.Class);
    EXPECT_EQ(QSize(Picture.Width(), Picture.Height()), c.Size);
    EXPECT_EQ(PictureImage(Picture).pixelColor(0, 0), c.TopLeft);
  }
  // One open dialog per case, each offered the full graphic filter.
  const QList<TDialogCall> calls = Recorder.CallsOf(dkOpenFile);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].Filter, GraphicFilter());
}

// Five kinds of failure: wrong content under a picture extension, an empty file, an unknown
// extension, a file that does not exist and a file over the size limit. Each must give one error
// box naming the file and leave the 3 x 2 red picture untouched after OK.
TEST_F(PictureEditor, ABadFileShowsTheErrorAndKeepsThePicture) {
  const QString notAPicture = Write("notes.png", "plain text, not a picture");
  const QString empty = Write("empty.gif", "");
  const QString unknown = Write("data.xyz", "x");
  const QString missing = Dir.filePath("missing.bmp");
  // Sparse: the size is refused before anything is read.
  const QString huge = Write("huge.bmp", "BM");
  // (256 << 20) + 1 = 268435457 bytes, one byte over 256 MiB, so the message must name the "256
  // MB" limit.
  ASSERT_TRUE(QFile::resize(huge, (qint64(256) << 20) + 1));
  for (const QString& file : {notAPicture, empty, unknown, missing, huge}) {
    SCOPED_TRACE(file.toStdString());
    SetBitmap(Picture, Pixels(3, 2, Qt::red));
    // Clearing the calls makes the single message box counted below belong to this file alone.
    Recorder.Calls.clear();
    Recorder.FileNames = {file};
    EXPECT_TRUE(Change([&](TfrmPicEdit& f) {
      f.btnLoad->click();
      // The dialog stays with the picture it had.
      EXPECT_EQ(f.Picture()->Width(), 3);
      f.btnOK->click();
      return TModalResult(f.result());
    }));
    const QList<TDialogCall> boxes = Recorder.CallsOf(dkMessageBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Text.contains(file)) << boxes[0].Text.toStdString();
    if (file == huge) {
      EXPECT_TRUE(boxes[0].Text.contains("256 MB")) << boxes[0].Text.toStdString();
    }
    EXPECT_EQ(boxes[0].Icon, mbiError);
    EXPECT_EQ(PictureImage(Picture), Pixels(3, 2, Qt::red));
  }
}

// Saving happens at once on btnSave, although the form is then cancelled, so Change returns false
// and the file is still on disk.
TEST_F(PictureEditor, SavesInTheFormatTheNameAsksFor) {
  QImage drawn = Pixels(5, 4, Qt::yellow);
  drawn.setPixelColor(4, 3, Qt::blue);
  struct Case {
    const char* Name;
    QByteArray Format;
  } cases[] = {{"out.bmp", "bmp"}, {"out.png", "png"}, {"OUT.JPG", "jpeg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetBitmap(Picture, drawn);
    const QString file = Dir.filePath(c.Name);
    Recorder.FileNames = {file};
    EXPECT_FALSE(Change([&](TfrmPicEdit& f) {
      f.btnSave->click();
      return mrCancel;
    }));
    QImageReader reader(file);
    // The format is taken from the written bytes, not from the name, so a BMP written under a .png
    // name would be caught.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), c.Format);
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(5, 4));
    // JPEG is lossy, so only its size is compared; BMP and PNG must round-trip pixel for pixel.
    if (c.Format != "jpeg") {
      EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), drawn);
    }
  }
  const QList<TDialogCall> calls = Recorder.CallsOf(dkSaveFile);
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].Filter, GraphicFilter());
  EXPECT_EQ(calls[0].DefaultExt, "bmp");
  // A loaded GIF keeps its own bytes under its own extension.
  const QString gif = Write("dots.gif", kGif);
  Picture.LoadFromFile(gif);
  // SavePictureToFile is called directly without a dialog; the copy must be byte-identical to
  // kGif.
  SavePictureToFile(Picture, Dir.filePath("copy.gif"));
  QFile copy(Dir.filePath("copy.gif"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), kGif);
  EXPECT_EQ(GraphicExtension(Picture), "gif");
}

// An empty TBitmap and a raster under an .emf name both produce one error box naming the file, and
// no file is written.
TEST_F(PictureEditor, SavingNothingOrARasterAsMetafileIsAnError) {
  struct Case {
    const char* Name;
    bool Empty;
  } cases[] = {{"nothing.bmp", true}, {"picture.emf", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Empty)
      Picture.SetGraphic(std::make_unique<TBitmap>());
    else
      SetBitmap(Picture, Pixels(2, 2, Qt::red));
    const QString file = Dir.filePath(c.Name);
    Recorder.Calls.clear();
    Recorder.FileNames = {file};
    Change([&](TfrmPicEdit& f) {
      f.btnSave->click();
      return mrCancel;
    });
    ASSERT_EQ(Recorder.CallsOf(dkMessageBox).size(), 1);
    EXPECT_TRUE(Recorder.CallsOf(dkMessageBox)[0].Text.contains(file));
    EXPECT_FALSE(QFile::exists(file));
  }
}

// The cancel cases check that clear and paste are dropped when the form is cancelled: the picture
// keeps the original image.
TEST_F(PictureEditor, CopyPasteAndClear) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage original = Pixels(3, 3, Qt::cyan);
  const QImage pasted = Pixels(6, 2, Qt::magenta);
  struct Case {
    const char* Name;
    std::function<void(TfrmPicEdit&)> Act;
    bool Ok;
    QImage After;  // null: the picture is empty
  } cases[] = {
      {"paste a bitmap",
       [&](TfrmPicEdit& f) {
         clipboard->setImage(pasted);
         f.btnPaste->click();
       },
       true, pasted},
      {"paste without a bitmap does nothing",
       [&](TfrmPicEdit& f) {
         // Text only on the clipboard: Paste finds no image and the picture stays as it was.
         clipboard->setText("only text");
         f.btnPaste->click();
       },
       true, original},
      {"clear", [](TfrmPicEdit& f) { f.btnClear->click(); }, true, QImage()},
      {"clear then cancel", [](TfrmPicEdit& f) { f.btnClear->click(); }, false, original},
      {"paste then cancel",
       [&](TfrmPicEdit& f) {
         clipboard->setImage(pasted);
         f.btnPaste->click();
       },
       false, original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetBitmap(Picture, original);
    // Change returns true exactly when the lambda answers mrOk, which is c.Ok.
    EXPECT_EQ(Change([&](TfrmPicEdit& f) {
                c.Act(f);
                return c.Ok ? mrOk : mrCancel;
              }),
              c.Ok);
    EXPECT_EQ(Picture.Empty(), c.After.isNull());
    if (!c.After.isNull()) {
      EXPECT_EQ(PictureImage(Picture).convertToFormat(QImage::Format_RGB32), c.After);
    }
  }
  // Copy puts the picture on the clipboard; an empty picture leaves the clipboard alone.
  SetBitmap(Picture, original);
  Change([&](TfrmPicEdit& f) {
    f.btnCopy->click();
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), original);
    // Text put on the clipboard after the first copy; a Copy of the cleared, empty picture must
    // not replace it.
    clipboard->setText("kept");
    f.btnClear->click();
    f.btnCopy->click();
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
    EXPECT_EQ(clipboard->text(), "kept");
    return mrCancel;
  });
  // None of the clipboard cases raises a message box.
  EXPECT_TRUE(Recorder.CallsOf(dkMessageBox).isEmpty());
}

// In the real modal loop Return means OK, also while a button of the panel has the focus.
TEST_F(PictureEditor, ReturnPressesOk) {
  SetBitmap(Picture, Pixels(2, 2, Qt::red));
  bool cleared = false;
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<TfrmPicEdit*>(QApplication::activeModalWidget());
    if (!f) return;
    f->btnClear->setFocus();
    f->btnClear->click();
    cleared = f->Picture()->Empty();
    // Return while btnClear has the focus must close the form with OK. Otherwise reject ends the
    // loop so the test does not hang, and the EXPECT_TRUE below fails.
    QTest::keyClick(f->btnClear, Qt::Key_Return);
    if (f->isVisible()) f->reject();
  });
  EXPECT_TRUE(LXRChangePicture(0, &Picture));
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(Picture.Empty());
  EXPECT_TRUE(Recorder.Calls.isEmpty());
}

// The filter is pairs of "description|pattern" joined by '|'. The first pair is "All (...)", whose
// pattern lists every extension separated by ';'.
TEST_F(PictureEditor, TheFilterListsEveryRegisteredFormat) {
  const QString filter = GraphicFilter();
  const QStringList parts = filter.split('|');
  ASSERT_GE(parts.size(), 2);
  EXPECT_TRUE(parts[0].startsWith("All ("));
  const QStringList all = parts[1].split(';');
  for (const TGraphicFormat& f : GraphicFormats()) {
    SCOPED_TRACE(f.Extension.toStdString());
    EXPECT_TRUE(all.contains("*." + f.Extension));
    // Every registered format also has its own pair, e.g. "Description (*.png)|*.png".
    EXPECT_TRUE(filter.contains(f.Description + " (*." + f.Extension + ")|*." + f.Extension));
  }
  for (const char* ext : {"bmp", "png", "jpg", "gif", "ico"}) EXPECT_TRUE(all.contains(QString("*.") + ext));
}

// Worked example for 396 x 248, buttons 75 x 25, margin 5: Cancel at x 396-5-75 = 316 and y
// 248-5-25 = 218; OK at 316-5-75 = 236. The side buttons start at 5+296+5 = 306, just past the
// image's right edge.
TEST_F(PictureEditor, ResizingKeepsTheButtonsAtTheEdges) {
  struct Case {
    QSize Client;
    TPicEditLayout Expected;
  } cases[] = {
      {{396, 248},
       {QRect(236, 218, 75, 25), QRect(316, 218, 75, 25), QRect(5, 5, 386, 203),
        QRect(5, 5, 296, 193), 306}},
      {{700, 500},
       {QRect(540, 470, 75, 25), QRect(620, 470, 75, 25), QRect(5, 5, 690, 455),
        QRect(5, 5, 600, 445), 610}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Client.width());
    // The pure layout function is checked first, then the real form. processEvents delivers the
    // resize so the form lays itself out before the geometries are read.
    EXPECT_EQ(PicEditLayout(c.Client, {75, 25}, {75, 25}, {5, 5}, 75), c.Expected);
    TfrmPicEdit f;
    f.show();
    f.resize(c.Client);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.btnOK->geometry(), c.Expected.OK);
    EXPECT_EQ(f.btnCancel->geometry(), c.Expected.Cancel);
    EXPECT_EQ(f.pnl->geometry(), c.Expected.Panel);
    EXPECT_EQ(f.img->geometry(), c.Expected.Image);
    for (QPushButton* b : {f.btnLoad, f.btnSave, f.btnCopy, f.btnPaste, f.btnClear})
      EXPECT_EQ(b->x(), c.Expected.ButtonsLeft) << b->objectName().toStdString();
  }
}

// Captions are looked up by object name for shift 0 and for German. The OK button must be the
// default button, which is what makes Return press it.
TEST_F(PictureEditor, CaptionsFollowTheLanguage) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
  } langs[] = {
      {0,
       {{"frmPicEdit", "Picture..."},
        {"btnOK", "&OK"},
        {"btnCancel", "&Cancel"},
        {"btnLoad", "Load"},
        {"btnSave", "Save"},
        {"btnCopy", "Copy"},
        {"btnPaste", "Paste"},
        {"btnClear", "Delete"}}},
      {int(lnGerman),
       {{"frmPicEdit", "Bild..."},
        {"btnOK", "&OK"},
        {"btnCancel", "&Abbrechen"},
        {"btnLoad", "Laden"},
        {"btnSave", "Speichern"},
        {"btnCopy", "Kopieren"},
        {"btnPaste", "Einfügen"},
        {"btnClear", "Löschen"}}},
  };
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  QImage drawn = Pixels(120, 80, Qt::darkCyan);
  drawn.setPixelColor(0, 0, Qt::white);
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    SetBitmap(Picture, drawn);
    Change(
        [&](TfrmPicEdit& f) {
          for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
          EXPECT_TRUE(f.btnOK->isDefault());
          EXPECT_FALSE(f.windowIcon().isNull());
          EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
          if (lang.Shift == 0) {
            // The screenshot is written once, for the English run only.
            EXPECT_TRUE(f.grab().save(folder + "/picture-dialog.png"));
          }
          return mrCancel;
        },
        lang.Shift);
  }
}

}  // namespace
}  // namespace lxr
