// Images: where the picture comes from (file, a field's bytes, a field naming a file, the
// stored picture), the rectangle it is drawn into (natural size, stretched, fitted, centred),
// the designer's outline and name, measuring, and streaming.
#include "engine/image.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "engine/report.h"
#include "platform/core/filer.h"
#include "platform/graphics/emf_enumerator.h"
#include "tests/engine/control_fixture.h"
#include "tests/engine/report_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

// The Photos dataset's one row holds a 40 x 20 PNG both as blob bytes and as the path of a file
// with the same picture. It is registered with the manager so expressions can reach it. The
// prepare state makes images load their sources instead of showing the designer view.
class Images : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Photos = std::make_unique<TMemDataSet>(nullptr);
    Photos->SetName(QStringLiteral("Photos"));
    Photos->AddField(QStringLiteral("Photo"), ftBlob);
    Photos->AddField(QStringLiteral("Path"), ftString, 200);
    Photos->AppendRow({TField::BytesValue(Png(40, 20)), File(40, 20)});
    Photos->Open();
    Manager->Datasets()->Add()->SetDataset(Photos.get());
    Report->State = rsPrepare;
  }
  void TearDown() override {
    Photos.reset();
    ControlFixture::TearDown();
  }
  // A PNG file of the given size in the test's directory.
  QString File(int width, int height) {
    const QString name = Dir.filePath(QStringLiteral("%1x%2.png").arg(width).arg(height));
    QFile file(name);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write(Png(width, height));
    return name;
  }
  // An image of width x height at the origin without a frame line.
  TLXRImage* Image(int width, int height) {
    auto* image = Add<TLXRImage>();
    image->SetBounds(0, 0, width, height);
    image->Frame()->SetWidth(0);
    return image;
  }
  // Draws into a 400 x 400 metafile and checks that Draw reports the object's own height. It
  // returns the rectangles that pictures went to, and the text records when asked.
  std::vector<TEmfRectL> Drawn(TLXRImage* image, std::vector<TTextRecord>* texts = nullptr) {
    TMetafile m;
    RecordInto(m, 400, 400, [&](TCanvas& canvas) {
      TRect r = image->BoundsRect();
      EXPECT_EQ(image->Draw(canvas, r, 0, 0), image->Height());
    });
    if (texts) *texts = TextRecords(m);
    return PictureRects(m);
  }

  QTemporaryDir Dir;
  std::unique_ptr<TMemDataSet> Photos;
};

// Natural centred 40 x 20 in 100 x 60 sits at ((100 - 40) / 2, (60 - 20) / 2) = (30, 20). With the
// aspect kept, 200 x 100 scales by 0.5 to 100 x 50, and centred it starts at (60 - 50) / 2 = 5. A
// small picture is not enlarged. Very wide 300 x 20 scales to 100 x 6.67, drawn 6 high. A stored
// picture fills the object even without Stretch.
TEST_F(Images, APictureIsPlacedAtNaturalSizeStretchedOrFitted) {
  struct Case {
    const char* what;
    TLXRImageKind kind;
    int pictureWidth, pictureHeight;  // a file, or the stored picture for ikPicture
    bool stretch, aspect, center;
    TEmfRectL expected;  // in an object of 100 x 60
  };
  const Case cases[] = {
      {"natural", ikFile, 40, 20, false, false, false, {0, 0, 40, 20}},
      {"natural centred", ikFile, 40, 20, false, false, true, {30, 20, 70, 40}},
      {"stretched", ikFile, 40, 20, true, false, false, {0, 0, 100, 60}},
      {"small with aspect", ikFile, 40, 20, false, true, false, {0, 0, 40, 20}},
      {"wide with aspect", ikFile, 200, 100, false, true, false, {0, 0, 100, 50}},
      {"wide with aspect centred", ikFile, 200, 100, false, true, true, {0, 5, 100, 55}},
      {"tall with aspect centred", ikFile, 100, 300, false, true, true, {40, 0, 60, 60}},
      {"very wide with aspect", ikFile, 300, 20, true, true, false, {0, 0, 100, 6}},
      {"stored", ikPicture, 40, 20, false, false, false, {0, 0, 100, 60}},
      {"stored with aspect", ikPicture, 40, 20, false, true, false, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* image = Image(100, 60);
    image->SetImageKind(c.kind);
    const QString file = File(c.pictureWidth, c.pictureHeight);
    // The stored-picture kind loads into the image's own picture; the file kinds are given only
    // the path.
    if (c.kind == ikPicture)
      image->Picture()->LoadFromFile(file);
    else
      image->SetFileName(file);
    image->SetStretch(c.stretch);
    image->SetAspectRatio(c.aspect);
    image->SetCenter(c.center);
    EXPECT_EQ(Drawn(image), (std::vector<TEmfRectL>{c.expected}));
  }
}

// 200 x 100 in 50 x 50 becomes 50 x 25. Centring puts the top at (50 - 25) / 2 = 12.5, drawn at
// 12.
TEST_F(Images, AWidePictureFitsASquareObjectAndIsCentred) {
  auto* image = Image(50, 50);
  image->SetFileName(File(200, 100));
  image->SetAspectRatio(true);
  EXPECT_EQ(Drawn(image), (std::vector<TEmfRectL>{{0, 0, 50, 25}}));
  image->SetCenter(true);
  EXPECT_EQ(Drawn(image), (std::vector<TEmfRectL>{{0, 12, 50, 37}}));
}

// The blob field gives the picture's bytes and the Path field gives a file name. Both end in the
// same 40-wide picture filling the object.
TEST_F(Images, AFieldGivesThePictureOrTheNameOfItsFile) {
  for (const char* expression : {"Photos.Photo", "Photos.Path"}) {
    SCOPED_TRACE(expression);
    auto* image = Image(100, 60);
    image->SetImageKind(ikField);
    image->SetExpression(QLatin1String(expression));
    // Without a file name of its own the picture fills the object.
    EXPECT_EQ(Drawn(image), (std::vector<TEmfRectL>{{0, 0, 100, 60}}));
    EXPECT_EQ(image->Picture()->Width(), 40);
  }
}

// A missing file, a damaged PNG, an unknown dataset and an unknown field all draw nothing. Loading
// a picture first shows that each failure also empties it.
TEST_F(Images, WhatCannotBeFoundOrReadPrintsNothing) {
  QFile damaged(Dir.filePath(QStringLiteral("damaged.png")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("\x89PNG\r\n\x1a\nnot really");
  damaged.close();
  const QString sources[][2] = {
      {Dir.filePath(QStringLiteral("missing.png")), QString()},
      {damaged.fileName(), QString()},
      {QString(), QStringLiteral("Nowhere.Photo")},
      {QString(), QStringLiteral("Photos.NoSuchField")},
  };
  for (const auto& [file, expression] : sources) {
    SCOPED_TRACE((file + expression).toStdString());
    auto* image = Image(100, 60);
    // A picture of an earlier record does not stay.
    image->Picture()->LoadFromFile(File(40, 20));
    image->SetFileName(file);
    image->SetExpression(expression);
    EXPECT_TRUE(Drawn(image).empty());
    EXPECT_TRUE(image->Picture()->Empty());
  }
}

// In design state with no file, only the display name is drawn as text, plus a dashed rectangle
// with a null brush around the object's bounds.
TEST_F(Images, TheDesignerShowsTheOutlineAndTheNameInsteadOfAFile) {
  Report->State = rsDesign;
  auto* image = Image(100, 60);
  image->SetDisplayName(QStringLiteral("Logo"));
  std::vector<TTextRecord> texts;
  EXPECT_TRUE(Drawn(image, &texts).empty());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, QStringLiteral("Logo"));
  TMetafile m;
  RecordInto(m, 400, 400, [&](TCanvas& canvas) {
    TRect r = image->BoundsRect();
    image->Draw(canvas, r, 0, 0);
  });
  std::vector<std::pair<TEmfRectL, quint32>> outlines;
  TEmfEnumerator(m).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& e) {
    if (r.Type() == EMR_RECTANGLE && e.State().Brush.Brush.Style == BS_NULL)
      outlines.emplace_back(r.View.RectL(8), e.State().Pen.Pen.Style);
    return true;
  });
  EXPECT_EQ(outlines, (std::vector<std::pair<TEmfRectL, quint32>>{{{0, 0, 100, 60}, PS_DASH}}));

  // With a file name the designer shows the picture itself.
  image->SetFileName(File(40, 20));
  EXPECT_EQ(Drawn(image, &texts), (std::vector<TEmfRectL>{{0, 0, 40, 20}}));
  EXPECT_TRUE(texts.empty());
}

// With LXRMeasureOnly, Draw returns 66 for this 60-high object with a 3-wide frame line, yet
// nothing is drawn and the picture stays unloaded.
TEST_F(Images, MeasuringLoadsAndDrawsNothing) {
  auto* image = Image(100, 60);
  image->Frame()->SetWidth(3);
  image->SetFileName(File(40, 20));
  TMetafile m;
  RecordInto(m, 400, 400, [&](TCanvas& canvas) {
    TRect r{0, 0, 100, 300};
    EXPECT_EQ(image->Draw(canvas, r, 0, LXRMeasureOnly), 66);
  });
  EXPECT_TRUE(PictureRects(m).empty());
  EXPECT_TRUE(image->Picture()->Empty());
}

// Defaults are the display name Image and the file kind. The kind is left out of the text while it
// is the default, whereas Stretch, Center and AspectRatio are written even when False. Reading the
// written text back must reproduce it exactly.
TEST_F(Images, SettingsAndTheStoredPictureAreWrittenAndReadBack) {
  auto* image = Add<TLXRImage>();
  EXPECT_EQ(image->DisplayName(), QStringLiteral("Image"));
  EXPECT_EQ(image->ImageKind(), ikFile);
  image->SetName(QStringLiteral("Image1"));
  const QByteArray plain = ComponentToText(image);
  EXPECT_FALSE(plain.contains("ImageKind")) << plain.toStdString();
  for (const char* always : {"Stretch = False", "Center = False", "AspectRatio = False"})
    EXPECT_TRUE(plain.contains(always)) << always;

  image->SetImageKind(ikPicture);
  image->SetExpression(QStringLiteral("Photos.Photo"));
  image->SetFileName(QStringLiteral("logo.png"));
  image->SetStretch(true);
  image->SetCenter(true);
  TPicture picture;
  picture.LoadFromFile(File(7, 5));
  image->SetPicture(&picture);
  picture.SetGraphic(nullptr);  // the image keeps its own copy
  const QByteArray text = ComponentToText(image);
  TLXRImage copy(nullptr);
  ReadComponentText(text, &copy);
  EXPECT_EQ(ComponentToText(&copy), text) << text.toStdString();
  EXPECT_EQ(copy.ImageKind(), ikPicture);
  EXPECT_EQ(copy.Picture()->Width(), 7);
  EXPECT_EQ(copy.Picture()->Height(), 5);
  EXPECT_TRUE(copy.Stretch());
  EXPECT_TRUE(copy.Center());
  EXPECT_FALSE(copy.AspectRatio());
}

class ImagesInABand : public ReportFixture {};

// Measuring gives 35, the image's top of 5 plus its height of 30. The picture is then stretched to
// the image's own height, not the band's.
TEST_F(ImagesInABand, AStretchingBandGivesAnImageItsOwnHeight) {
  Report->DeleteAllBands();
  TLXRBand* detail = Band(btDetail, 60);
  detail->SetStretch(true);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pic.png"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(Png(40, 20));
  out.close();
  auto* image = Add<TLXRImage>(detail);
  image->SetBounds(10, 5, 50, 30);
  image->Frame()->SetWidth(0);
  image->SetFileName(file);
  image->SetStretch(true);
  OpenPage();
  EXPECT_EQ(detail->PrintBand(100, 300, LXRMeasureOnly), 35);
  detail->PrintBand(100, 300, 0);
  Report->EndDoc();
  // x: 10 + the column's 7; y: 100 + 5; the image's 30, not the band's 200.
  EXPECT_EQ(PictureRects(*Report->GetPage(0, 0)->Data()),
            (std::vector<TEmfRectL>{{17, 105, 67, 135}}));
}

// The registry entries with hint indexes 1913 to 1915 must be exactly these three classes, in this
// order. The image class must also be found by name.
TEST(ImageClass, IsRegisteredBetweenTheTextObjectsAndTheShapes) {
  const std::vector<TLXRRegisterControl>* list = LXRControls();
  ASSERT_NE(list, nullptr);
  std::vector<QString> names;
  for (const TLXRRegisterControl& entry : *list)
    if (entry.HintIndex >= 1913 && entry.HintIndex <= 1915) names.push_back(entry.ControlClassName);
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("TLXRSysData"), QStringLiteral("TLXRImage"),
                                         QStringLiteral("TLXRLine")}));
  EXPECT_NE(GetClass(QStringLiteral("TLXRImage")), nullptr);
}

}  // namespace
}  // namespace lxr::test
