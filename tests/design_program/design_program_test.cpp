// `lxreport design` on a real X server: the window as the screen shows it, and the window driven
// by real mouse input (xdotool): a tool bar dragged by its grip, a hint in the status line, the
// close button, the explorer and the inspector opened by their buttons and following a click in
// the page view. The pictures stay in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "engine/text_objects.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

QString Example(const char* name) {
  return QStringLiteral(LXR_EXAMPLES_DIR "/") + QLatin1String(name);
}

// Pixels of Area of about the colour Rgb.
int PixelsOf(const QImage& image, const QRect& area, QRgb rgb) {
  int n = 0;
  const QColor want(rgb);
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c(image.pixel(x, y));
      n += std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
           std::abs(c.blue() - want.blue()) < 40;
    }
  return n;
}

// One band or object of the page view as the program placed it in the window.
struct TPlaced {
  QString Kind, Class, Name;
  QRect Rect;
};

std::vector<TPlaced> ReadGeometry(const QString& file) {
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
  std::vector<TPlaced> placed;
  for (const QByteArray& line : in.readAll().split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() != 7) continue;
    placed.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]),
                      QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt())});
  }
  return placed;
}

// The dark (text and line) pixels' extent inside Area; empty when there are none. The grid's
// silver dots are not dark.
QRect Ink(const QImage& image, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && QColor(image.pixel(x, y)).lightness() < 110)
        ink |= QRect(x, y, 1, 1);
  return ink;
}

// A text's words in a PDF as pdftotext -bbox places them: the box around the first run of
// words that spells Text, in points; empty when it is not there.
QRectF WordsBox(const QString& bboxHtml, const QString& text) {
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  struct TWord {
    QRectF Box;
    QString Text;
  };
  std::vector<TWord> words;
  for (auto it = word.globalMatch(bboxHtml); it.hasNext();) {
    const auto m = it.next();
    words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                     m.captured(5)});
  }
  const QStringList wanted = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (size_t i = 0; i + wanted.size() <= words.size(); ++i) {
    bool same = true;
    for (qsizetype k = 0; k < wanted.size() && same; ++k) same = words[i + k].Text == wanted[k];
    if (!same) continue;
    QRectF box = words[i].Box;
    for (qsizetype k = 1; k < wanted.size(); ++k) box |= words[i + k].Box;
    return box;
  }
  return {};
}

// Script parts: the designer started on the template %1 with the database %2, its window found
// drawn and still (X and Y its place on the screen); and its close button clicked, waiting for
// the program to end.
const char* const kOpenDesigner = R"sh(
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
eval "$(still_geometry "$win")"
)sh";
const char* const kCloseDesigner = R"sh(
xdotool mousemove --sync $((X + 544)) $((Y + 15)) click 1
if ! process_ended $pid; then echo "the window did not close" >&2; kill $pid; exit 1; fi
wait $pid
)sh";

class DesignProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
        << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  }
  // The user's settings live here, not in the home folder of whoever runs the tests.
  QString ConfigHome() const { return Dir.filePath(QStringLiteral("config")); }
  QStringList Environment() const { return {QStringLiteral("XDG_CONFIG_HOME=") + ConfigHome()}; }
  // The designer's saved layout, as the program wrote it.
  QString LayoutFile() const {
    const QStringList found =
        QDir(ConfigHome()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QStringList files;
    for (const QString& sub : QDir(ConfigHome()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& f : QDir(ConfigHome() + '/' + sub).entryList(QDir::Files))
        files << ConfigHome() + '/' + sub + '/' + f;
    for (const QString& f : found) files << ConfigHome() + '/' + f;
    return files.value(0);
  }

  // Runs Script with bash on a virtual X server of its own; LXREPORT names the program.
  TRun RunUnderX(const QString& script) { return RunScriptUnderX(script, ConfigHome()); }

  QTemporaryDir Dir;
};

TEST_F(DesignProgram, TheWindowShowsItsBarsPaletteAndStatusLine) {
  const QString shotFile = Shot("design-orders.png");
  const TRun run = Lxreport({"design", Example("orders_by_category.lxr"), "--db",
                             QStringLiteral(LXR_DEMO_DB), "--screenshot", shotFile},
                            TDisplay::VirtualXServer, Environment());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, "");
  const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  // Maximised on the 1280 x 1400 screen.
  EXPECT_EQ(shot.width(), 1280);
  EXPECT_GT(shot.height(), 1300);
  // The bars' grips in the two rows, the palette's grip on the left.
  for (const QPoint& grip : {QPoint(2, 2), QPoint(2, 32)}) {
    SCOPED_TRACE(grip.y());
    EXPECT_GT(DrawnPixels(shot, QRect(grip, QSize(10, 25))), 20);
  }
  EXPECT_GT(DrawnPixels(shot, QRect(3, 62, 25, 10)), 20);
  // The product's name in green at the status line's right end.
  const int status = shot.height() - 20;
  EXPECT_GT(PixelsOf(shot, QRect(shot.width() - 180, status, 180, 20), qRgb(0, 128, 0)), 30);
  // The two style lists of the frame bar show their samples.
  EXPECT_GT(DrawnPixels(shot, QRect(600, 34, 180, 22)), 50);
}

TEST_F(DesignProgram, AGripDragsItsBarAndTheCloseButtonEndsTheSession) {
  const QString before = Shot("design-xdotool-before.png");
  const QString collapsed = Shot("design-xdotool-collapsed.png");
  const QString after = Shot("design-xdotool-dragged.png");
  // Coordinates inside the window: the first band's title glyph at (34, 86) + (4, 10); the font
  // bar's grip at (2, 32) + (5, 12); the first button of the standard bar at (14, 4); the close
  // button, last of that bar, at (533, 4).
  const QString script = (QString::fromUtf8(kOpenDesigner) + QString::fromUtf8(R"sh(
import -window root "%3"
drawn_after xdotool mousemove --sync $((X + 38)) $((Y + 96)) click 1
import -window root "%5"
shown=$(screen_sum)
xdotool mousemove --sync $((X + 7)) $((Y + 44))
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((X + 7 + 20 * step)) $((Y + 44 + 6 * step))
done
xdotool mouseup 1
drawn_since "$shown"
# Over the first button, the status line shows its hint.
drawn_after xdotool mousemove --sync $((X + 25)) $((Y + 15))
import -window root "%4"
)sh") + QString::fromUtf8(kCloseDesigner))
                             .arg(Example("orders_by_category.lxr"), QStringLiteral(LXR_DEMO_DB),
                                  before, after, collapsed);
  const TRun run = RunUnderX(script);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  const QImage start = QImage(before).convertToFormat(QImage::Format_RGB32);
  const QImage dragged = QImage(after).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(start.isNull());
  ASSERT_FALSE(dragged.isNull());
  // A click on the first band's glyph collapsed it to its title: the next band's title (in the
  // designer colour) moved up into the place of the first band's area.
  const QImage folded = QImage(collapsed).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(folded.isNull());
  EXPECT_EQ(QColor(start.pixel(700, 120)).lightness(), 255) << "the first band's area";
  EXPECT_EQ(folded.pixel(700, 120), qRgb(0xDD, 0xDD, 0xDD)) << "the second band's title";
  // The font bar left its place at the second row's start and went 100 right, 30 down: its grip
  // is drawn there now, and the page view starts a row lower.
  EXPECT_GT(DrawnPixels(start, QRect(2, 32, 10, 25)), 20);
  EXPECT_GT(DrawnPixels(dragged, QRect(102, 62, 10, 25)), 20);
  EXPECT_EQ(DrawnPixels(dragged, QRect(2, 34, 10, 20)), 0);
  // The status line shows the first button's hint (dark text at its left end).
  const int status = dragged.height() - 20;
  EXPECT_GT(PixelsOf(dragged, QRect(4, status + 3, 200, 14), qRgb(0, 0, 0)), 40);
  EXPECT_LT(PixelsOf(start, QRect(4, status + 3, 200, 14), qRgb(0, 0, 0)), 5);

  // Closing the window wrote the layout: the font bar where it was dragged to.
  QSettings saved(LayoutFile(), QSettings::IniFormat);
  saved.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  EXPECT_EQ(saved.value(QStringLiteral("pnlFontLeft")).toInt(), 100);
  EXPECT_EQ(saved.value(QStringLiteral("pnlFontTop")).toInt(), 60);
  EXPECT_EQ(saved.value(QStringLiteral("pnlModeLeft")).toInt(), 0);
  EXPECT_EQ(saved.value(QStringLiteral("GridSizeX")).toInt(), 8);
}

TEST_F(DesignProgram, ASecondStartTakesTheSavedGridAndBarPlaces) {
  QDir().mkpath(ConfigHome() + QStringLiteral("/lxreport"));
  {
    QSettings ini(ConfigHome() + QStringLiteral("/lxreport/settings.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
    ini.setValue(QStringLiteral("GridSizeX"), 16);
    ini.setValue(QStringLiteral("pnlAlignVisible"), 0);
  }
  const QString shotFile = Shot("design-grid16.png");
  const QString geometry = Dir.filePath(QStringLiteral("geometry.tsv"));
  const TRun run = Lxreport({"design", Example("orders_by_category.lxr"), "--db",
                             QStringLiteral(LXR_DEMO_DB), "--screenshot", shotFile},
                            TDisplay::VirtualXServer,
                            Environment() << QStringLiteral("LXR_DESIGN_GEOMETRY=") + geometry);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, "");
  const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const std::vector<TPlaced> placed = ReadGeometry(geometry);
  ASSERT_FALSE(placed.empty());
  // The title band's first row of dots, right of its label: 16 pixels apart, 8 rows apart.
  const QRect band = placed.front().Rect;
  std::vector<int> dots;
  for (int x = band.left() + 560; x < band.right() - 20; ++x)
    if (shot.pixel(x, band.top() + 2) == qRgb(0xC0, 0xC0, 0xC0)) dots.push_back(x - band.left());
  ASSERT_GE(dots.size(), 5u);
  for (size_t i = 1; i < dots.size(); ++i) EXPECT_EQ(dots[i] - dots[i - 1], 16) << dots[i];
  EXPECT_EQ(dots.front() % 16, 0);
  EXPECT_EQ(shot.pixel(band.left() + dots.front(), band.top() + 2 + 8), qRgb(0xC0, 0xC0, 0xC0));
  // The alignment bar stays hidden as saved: nothing drawn where it was.
  EXPECT_EQ(DrawnPixels(shot, QRect(600, 2, 200, 26)), 0);
  // A picture reads the user's layout and writes nothing back.
  QSettings after(ConfigHome() + QStringLiteral("/lxreport/settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(after.allKeys(), (QStringList{"SOFTWARE/Varnholt/LXReport/Designer/GridSizeX",
                                          "SOFTWARE/Varnholt/LXReport/Designer/pnlAlignVisible"}));
}

TEST_F(DesignProgram, ObjectsStandWhereThePrintedPageHasThem) {
  ASSERT_TRUE(HaveTools({"pdftotext"})) << "pdftotext (poppler-utils) is missing";
  const QString shotFile = Shot("design-orders-objects.png");
  const QString geometry = Dir.filePath(QStringLiteral("geometry.tsv"));
  TRun run = Lxreport({"design", Example("orders_by_category.lxr"), "--db",
                       QStringLiteral(LXR_DEMO_DB), "--screenshot", shotFile},
                      TDisplay::VirtualXServer,
                      Environment() << QStringLiteral("LXR_DESIGN_GEOMETRY=") + geometry);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const std::vector<TPlaced> placed = ReadGeometry(geometry);
  ASSERT_GE(placed.size(), 20u);

  // Every band has its strip with a title above it, and every object is drawn in its place.
  int bands = 0;
  for (const TPlaced& p : placed) {
    SCOPED_TRACE((p.Kind + ' ' + p.Name).toStdString());
    if (p.Kind == QLatin1String("band")) {
      ++bands;
      EXPECT_FALSE(Ink(shot, QRect(p.Rect.left(), p.Rect.top() - 21, 200, 21)).isEmpty())
          << "the band's title";
    } else {
      const QRect ink = Ink(shot, p.Rect);
      EXPECT_GT(ink.width(), 10) << "the object's text";
    }
  }
  EXPECT_EQ(bands, 7);

  // The labels' texts stand, left and right, where the printed page has them, relative to the
  // first label of the page header: a point of the page is 96/72 pixels on the screen.
  const QString pdf = Dir.filePath(QStringLiteral("orders.pdf"));
  run = Lxreport({"export", Example("orders_by_category.lxr"), "--db",
                  QStringLiteral(LXR_DEMO_DB), "-o", pdf});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString html = RunTool(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
  const TPlaced* reference = nullptr;
  for (const TPlaced& p : placed)
    if (p.Name == QLatin1String("Order")) reference = &p;
  ASSERT_NE(reference, nullptr);
  const QRect refInk = Ink(shot, reference->Rect);
  const QRectF refWords = WordsBox(html, reference->Name);
  ASSERT_FALSE(refWords.isEmpty());
  // And from the page's printable left edge, where the bands start: the paper's width less the
  // bands' width is the two margins, which the virtual printer makes alike.
  static const QRegularExpression pageWidth(QStringLiteral(R"re(<page width="([\d.]+)")re"));
  const double paper = pageWidth.match(html).captured(1).toDouble() * 96.0 / 72.0;
  ASSERT_GT(paper, 700);
  int compared = 0;
  const TPlaced* band = nullptr;
  for (const TPlaced& p : placed) {
    if (p.Kind == QLatin1String("band")) band = &p;
    if (p.Class != QLatin1String("TLXRLabel")) continue;
    SCOPED_TRACE(p.Name.toStdString());
    const QRectF words = WordsBox(html, p.Name);
    ASSERT_FALSE(words.isEmpty()) << "not on the printed pages";
    const QRect ink = Ink(shot, p.Rect.adjusted(0, -2, 0, 2));
    const double scale = 96.0 / 72.0;
    // The width of a text differs a little between the screen's and the PDF's font hinting.
    const double slack = 3 + 0.03 * ink.width();
    EXPECT_NEAR(ink.left() - refInk.left(), (words.left() - refWords.left()) * scale, slack);
    EXPECT_NEAR(ink.right() - refInk.left(), (words.right() - refWords.left()) * scale, slack);
    const double margin = (paper - band->Rect.width()) / 2;
    EXPECT_NEAR(ink.left() - band->Rect.left(), words.left() * scale - margin, slack + 1);
    ++compared;
  }
  EXPECT_EQ(compared, 7);
}

// How many rows the inspector's grid goes down from its first row (Alignment) to Left, for a
// label: the rows are the published properties sorted by name, events left out.
int LabelRowsFromAlignmentToLeft() {
  QStringList names;
  for (const TPropInfo* p : TLXRLabel::StaticClass().Properties())
    if (p->Kind != tkMethod) names << p->Name;
  names.sort(Qt::CaseInsensitive);
  return int(names.indexOf(QStringLiteral("Left")) - names.indexOf(QStringLiteral("Alignment")));
}

TEST_F(DesignProgram, TheExplorerAndInspectorShowTheObjectClickedAndItsEditIsSaved) {
  // The inspector stays closed at the start, so that its button opens it.
  QDir().mkpath(ConfigHome() + QStringLiteral("/lxreport"));
  {
    QSettings ini(ConfigHome() + QStringLiteral("/lxreport/settings.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
    ini.setValue(QStringLiteral("ShowInspector"), 0);
  }
  const QString copy = Dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(Example("orders_by_category.lxr"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  const QString before = Lxreport({"dump", copy}).Out;
  const QString label = QStringLiteral("Customer");

  const QString shotFile = Shot("design-explorer-inspector.png");
  const QString geometry = Dir.filePath(QStringLiteral("geometry.tsv"));
  // The standard bar's buttons, 23 pixels wide from x 14 with gaps of 6 between groups: Save
  // at 94, the explorer at 469, the inspector at 492, Close at 544; all 15 from the top. The
  // inspector's grid starts on its first row (Alignment) when it shows an object.
  // First the object's place in the window, from a picture of the same window taken before.
  const QString script = (QString::fromUtf8(R"sh(
LXR_DESIGN_GEOMETRY="%3" "$LXREPORT" design "%1" --db "%2" --screenshot "%3.png"
read -r ox oy ow oh < <(awk -F'\t' -v name="%5" '$1 == "object" && $3 == name {print $4, $5, $6, $7; exit}' "%3")
)sh") + QString::fromUtf8(kOpenDesigner) +
                          QString::fromUtf8(R"sh(
xdotool mousemove --sync $((X + 469)) $((Y + 15)) click 1
window_named "LXR Object Explorer.*" >/dev/null
xdotool mousemove --sync $((X + 492)) $((Y + 15)) click 1
oi=$(window_named "LXR Object Inspector.*")
settled
drawn_after xdotool mousemove --sync $((X + ox + ow / 2)) $((Y + oy + oh / 2)) click 1
xdotool mousemove --sync $((X + 880)) $((Y + 700))
settled
import -window root "%4"
xdotool windowfocus --sync "$oi"
for i in $(seq 1 %6); do xdotool key Down; done
xdotool key ctrl+a
xdotool type --delay 30 "321"
drawn_after xdotool key Return
save_confirmed $((X + 94)) $((Y + 15))
)sh") + QString::fromUtf8(kCloseDesigner))
                             .arg(copy, QStringLiteral(LXR_DEMO_DB), geometry, shotFile, label)
                             .arg(LabelRowsFromAlignmentToLeft());
  const TRun run = RunUnderX(script);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The inspector wrote the new Left to the object clicked in the page view, and the saved
  // template is the old one with that change only.
  const TRun dumped = Lxreport({"dump", copy});
  ASSERT_EQ(dumped.Status, 0) << dumped.Err.toStdString();
  // The page view gives each band the page's width at the page's left edge; those are the
  // band's place in the designer, stored with it, not an edit.
  QString saved = dumped.Out;
  saved.remove(QRegularExpression(QStringLiteral("\n    (Width = 761|Left = 0|Top = 0)(?=\n)")));
  QString expected = before;
  const qsizetype at = expected.indexOf(QStringLiteral("Left = 80"),
                                        expected.indexOf(QStringLiteral("DisplayName = 'Customer'")));
  ASSERT_GT(at, 0);
  expected.replace(at, 9, QStringLiteral("Left = 321"));
  EXPECT_EQ(saved.toStdString(), expected.toStdString());

  // The picture: the explorer at the upper right (40 pixels in, 40 below the page view's top at
  // 60) with its tree's texts, the inspector at the lower right with its rows, both over the
  // grey around the page.
  const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const int right = shot.width() - 40;
  EXPECT_GT(PixelsOf(shot, QRect(right - 267, 100, 267, 230), qRgb(0, 0, 0)), 300);
  EXPECT_GT(PixelsOf(shot, QRect(right - 267, shot.height() - 40 - 331, 267, 331), qRgb(0, 0, 0)),
            300);
  EXPECT_EQ(PixelsOf(shot, QRect(right - 267, 340, 267, 200), qRgb(0, 0, 0)), 0) << "between";
  // The explorer has the clicked object's node open and highlighted (the style's highlight).
  EXPECT_GT(PixelsOf(shot, QRect(right - 267, 100, 267, 230), qRgb(0x30, 0x8C, 0xC6)), 1000);
}

TEST_F(DesignProgram, ANewTemplateOpensBlankAndABadCommandLineSaysWhy) {
  // A file that does not exist yet, with a name that is no identifier, opens a blank report.
  const QString fresh = Dir.filePath(QStringLiteral("2025 sales-report.lxr"));
  const QString picture = Dir.filePath(QStringLiteral("fresh.png"));
  TRun run = Lxreport({"design", fresh, "--screenshot", picture}, TDisplay::None, Environment());
  EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, "");
  EXPECT_FALSE(QImage(picture).isNull());
  EXPECT_FALSE(QFile::exists(fresh)) << "opening writes no template";
  EXPECT_EQ(LayoutFile(), QString()) << "a picture writes no layout";

  const struct {
    QStringList Args;
    const char* Says;
  } bad[] = {
      {{"design", Dir.filePath("a.lxr"), "-o", Dir.filePath("a.pdf")}, "design takes no output"},
      {{"design", Dir.filePath("a.lxr"), "--pages", "1"}, "design takes no output"},
      {{"design", Dir.filePath("a.lrp")}, "is a prepared report, not a template"},
      {{"design"}, "no template given"},
      {{"design", Dir.filePath("a.lxr"), "--dataset", "X=SELECT 1"}, "--dataset needs a database"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.Args.join(' ').toStdString());
    run = Lxreport(b.Args, TDisplay::None, Environment());
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Err.contains(QLatin1String(b.Says))) << run.Err.toStdString();
  }
  // A template that cannot be read fails before any window, naming the file.
  QFile broken(Dir.filePath("broken.lxr"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("object nothing\n");
  broken.close();
  run = Lxreport({"design", broken.fileName()}, TDisplay::None, Environment());
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.startsWith("lxreport: ")) << run.Err.toStdString();
}

}  // namespace
}  // namespace lxr::test
