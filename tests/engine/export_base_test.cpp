// The export interface: the base filter's steps and events, a metafile exported as a whole run,
// the registry of filters with the built-in ones registered by name, file-type icons and the
// names of separate page files.
#include "engine/export_base.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "engine/texts.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/engine/export_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::ResetRecordingExport;
using test::TRecordingExport;

// Stand-ins for two of the export layer's filters, known to the engine only by their names.
class TLXRExportToText : public TLXRExport {
  LXR_OBJECT(TLXRExportToText, TLXRExport)
 public:
  using TLXRExport::TLXRExport;
};
class TLXRExportToPDF : public TLXRExport {
  LXR_OBJECT(TLXRExportToPDF, TLXRExport)
 public:
  using TLXRExport::TLXRExport;
};
// A filter a program adds itself.
class TMyExport : public TLXRExport {
  LXR_OBJECT(TMyExport, TLXRExport)
 public:
  using TLXRExport::TLXRExport;
};
// Each class gets a class record, whose StaticClass the registry tests pass. Two of the names
// match entries of the built-in table, so the built-in registration finds them once their classes
// are registered.
LXR_IMPLEMENT_CLASS(TLXRExportToText, TLXRExport)
LXR_IMPLEMENT_CLASS(TLXRExportToPDF, TLXRExport)
LXR_IMPLEMENT_CLASS(TMyExport, TLXRExport)

QStringList RegisteredNames() {
  // Gives the registered filters' class names in registry order, or an empty list while no
  // registry exists, as after FinalizeExportUnit.
  QStringList names;
  if (LXRExports())
    for (const TLXRRegisterExport& e : *LXRExports()) names << e.ExportClassName;
  return names;
}

// Records text and a rectangle on a metafile of the given size. The canvas sits in its own scope,
// so its destructor ends the recording before the metafile is returned.
std::unique_ptr<TMetafile> Drawing(int width, int height) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(width);
  mf->SetHeight(height);
  {
    TMetafileCanvas canvas(mf.get(), QString(), QString());
    canvas.TextOut(10, 10, QStringLiteral("Total"));
    canvas.Rectangle(5, 5, 200, 40);
  }
  return mf;
}

TEST(ExportBase, SaveMetafileToFileRunsOnePageOfTheMetafilesSize) {
  ResetRecordingExport();
  auto mf = Drawing(800, 600);
  {
    // The offsets are set away from zero, yet the log below shows the page exported and saved at
    // 0,0.
    TRecordingExport f(nullptr);
    f.SetOffsetX(7);
    f.SetOffsetY(9);
    f.SaveMetafileToFile(mf.get(), QStringLiteral("page.txt"));
    EXPECT_EQ(f.DestinationFileName(), QStringLiteral("page.txt"));
    // Every record once, in the metafile's order.
    std::vector<quint32> types;
    // Enumerates the metafile separately to get the record types the filter must have seen: each
    // record once, in the same order.
    TEmfEnumerator(*mf).Enumerate([&types](const TEmfEnumRecord& r, TEmfEnumerator&) {
      types.push_back(r.Type());
      return true;
    });
    EXPECT_EQ(f.Types, types);
  }
  // Start gets the metafile's size as both page and total size, and there is exactly one new page
  // and one page. Free comes from the filter's destructor at the end of the scope.
  const std::vector<QString> expected = {"Create",
                                         "Start page 800x600 total 800x600",
                                         "NewPage 0,0",
                                         "Page 0,0 all records at 0,0",
                                         "Save page.txt at 0,0",
                                         "End",
                                         "Free"};
  EXPECT_EQ(TRecordingExport::Log(), expected);

  ResetRecordingExport();
  TRecordingExport f(nullptr);
  // With a null metafile nothing follows construction: no start, no page and no save.
  f.SaveMetafileToFile(nullptr, QStringLiteral("page.txt"));
  EXPECT_EQ(TRecordingExport::Log(), std::vector<QString>{"Create"});
  // The log is shared, so it is reset to keep it from reaching the next test.
  ResetRecordingExport();
}

TEST(ExportBase, TheBaseStepsFireTheirEventsWithTheFilterAsSender) {
  TLXRExport f(nullptr);
  std::vector<QString> events;
  // Builds a handler that records the event's name and marks any call whose sender is not f.
  auto note = [&events, &f](const char* what) {
    return [&events, &f, what](TObject* sender) {
      events.push_back(QString::fromUtf8(what) + (sender == &f ? "" : " (wrong sender)"));
    };
  };
  f.OnStartExecute = note("start");
  f.OnEndExecute = note("end");
  f.OnNewPage = note("page");
  int records = 0;
  // Accept arrives true for each record, and the count must equal the metafile's record count.
  f.OnRecord = [&records, &f](TObject* sender, const TEmfEnumRecord&, bool& Accept) {
    EXPECT_EQ(sender, &f);
    EXPECT_TRUE(Accept);
    ++records;
  };
  auto mf = Drawing(300, 200);
  f.SaveMetafileToFile(mf.get(), QStringLiteral("x"));
  EXPECT_EQ(events, (std::vector<QString>{"start", "page", "end"}));
  EXPECT_EQ(records, mf->RecordCount());

  // Without handlers nothing happens; a null filter makes the callback a no-op that goes on.
  TLXRExport quiet(nullptr);
  // With no handlers assigned, the run must complete without calling any.
  quiet.SaveMetafileToFile(mf.get(), QStringLiteral("x"));
  TEmfEnumerator e(*mf);
  int seen = 0;
  e.Enumerate([&seen](const TEmfEnumRecord& r, TEmfEnumerator& dc) {
    ++seen;
    // With a null filter the callback still returns a value that continues the enumeration, so
    // every record is seen.
    return LXREnumEMFRecordsProc(r, dc, nullptr);
  });
  EXPECT_EQ(seen, mf->RecordCount());
}

TEST(ExportBase, SaveToFileRemembersTheNameAndResetsTheOffsets) {
  TRecordingExport f(nullptr);
  f.SetOffsetX(100);
  f.SetOffsetY(200);
  // The qualified call runs the base SaveToFile and skips the override of the derived filter.
  f.TLXRExport::SaveToFile(QStringLiteral("/tmp/out.html"));
  EXPECT_EQ(f.DestinationFileName(), QStringLiteral("/tmp/out.html"));
  EXPECT_EQ(f.OffsetX(), 0);
  EXPECT_EQ(f.OffsetY(), 0);
  ResetRecordingExport();
}

TEST(ExportBase, FiltersKeepDocumentPropertiesOfTheirOwn) {
  TLXProperty source;
  source.SetTitle(QStringLiteral("Q3"));
  source.Comments()->Add(QStringLiteral("line"));
  TLXRExport a(nullptr), b(nullptr);
  // SetProperties copies the source into each filter's own properties, so changing a's copy leaves
  // b and the source unchanged.
  a.SetProperties(&source);
  b.SetProperties(&source);
  a.Properties()->SetTitle(QStringLiteral("changed"));
  a.Properties()->Comments()->Clear();
  EXPECT_EQ(b.Properties()->Title(), QStringLiteral("Q3"));
  EXPECT_EQ(b.Properties()->Comments()->Count(), 1);
  EXPECT_EQ(source.Title(), QStringLiteral("Q3"));
  EXPECT_NE(a.Properties(), &source);
  EXPECT_EQ(a.ProductKey(), QStringLiteral("Varnholt Metafile export engine 1.96"));
  EXPECT_EQ(a.OffsetX(), 0);
  EXPECT_EQ(a.intTotalHeight, 0);
}

TEST(ExportRegistry, RegisteringAgainReplacesAndMovesTheEntryToTheEnd) {
  const QStringList before = RegisteredNames();
  // Registering TMyExport a second time replaces its entry and moves it behind REC, so the order
  // becomes REC and then TMyExport.
  RegisterLXRExport(&TMyExport::StaticClass(), QStringLiteral("MY"), 0, QStringLiteral("Mine"), 0,
                    QStringLiteral("My files (*.my)"), 0);
  RegisterLXRExport(&TRecordingExport::StaticClass(), QStringLiteral("REC"), 0,
                    QStringLiteral("Recording"), 0, QString(), 0);
  RegisterLXRExport(&TMyExport::StaticClass(), QStringLiteral("MY2"), 2190, QString(), 2191,
                    QString(), 7);
  EXPECT_EQ(RegisteredNames(), (before + QStringList{"TRecordingExport", "TMyExport"}));
  const TLXRRegisterExport& mine = LXRExports()->back();
  EXPECT_EQ(mine.FileExtension, QStringLiteral("MY2"));
  // The replacing entry keeps the values of the latest call only.
  EXPECT_EQ(mine.hInstance, 7);
  // Numbered texts come from the string table in the language asked for, literals as they are.
  EXPECT_EQ(LXRExportDescription(mine, 0), QStringLiteral("PDF export filter"));
  EXPECT_EQ(LXRExportFilterName(mine, 3), GetString(3, 2191));
  const TLXRRegisterExport& rec = LXRExports()->at(LXRExports()->size() - 2);
  // A literal description is returned as it is, whatever language is asked for.
  EXPECT_EQ(LXRExportDescription(rec, 3), QStringLiteral("Recording"));
  const QStringList formats = LXRExportFormatList(0);
  // The format list starts with a fixed entry, followed by each registered description in registry
  // order.
  EXPECT_EQ(formats.front(), QStringLiteral("LXReport generated"));
  EXPECT_EQ(formats.mid(formats.size() - 2), (QStringList{"Recording", "PDF export filter"}));

  // Registered filters are found by name; other classes are not filters.
  EXPECT_EQ(GetLXRExportClass(QStringLiteral("TMyExport")), &TMyExport::StaticClass());
  // TLXReport is a known class but has no export entry, so no filter class is returned.
  EXPECT_EQ(GetLXRExportClass(QStringLiteral("TLXReport")), nullptr);
  EXPECT_EQ(GetLXRExportClass(QStringLiteral("TNoSuchExport")), nullptr);

  // Unregistering also removes the class from the class registry, as the GetClass check shows.
  UnRegisterLXRExport(&TMyExport::StaticClass());
  UnRegisterLXRExport(&TRecordingExport::StaticClass());
  EXPECT_EQ(RegisteredNames(), before);
  EXPECT_EQ(GetClass(QStringLiteral("TMyExport")), nullptr);
}

TEST(ExportRegistry, UnregisteringAClassWithoutAnEntryChangesNothing) {
  const QStringList before = RegisteredNames();
  // The class is registered without an export entry, so unregistering it as a filter leaves its
  // class registration alone. A null class is ignored.
  RegisterClass(TMyExport::StaticClass());
  UnRegisterLXRExport(&TMyExport::StaticClass());
  EXPECT_TRUE(IsClassRegistered(TMyExport::StaticClass()));
  UnRegisterLXRExport(nullptr);
  EXPECT_EQ(RegisteredNames(), before);
  UnRegisterClass(TMyExport::StaticClass());

  // A class without a name is not registered.
  static const TClass nameless("", &TLXRExport::StaticClass(), nullptr, nullptr);
  // A class whose name is empty adds no entry.
  RegisterLXRExport(&nameless, QStringLiteral("X"), 0, QString(), 0, QString(), 0);
  EXPECT_EQ(RegisteredNames(), before);
}

TEST(ExportRegistry, BuiltInFiltersAreRegisteredByNameInTheirOrderWhenTheirClassesExist) {
  // None of the export layer's filters is linked into the engine: start-up skipped all of them.
  for (const QString& name : BuiltInLXRExportClassNames())
    EXPECT_FALSE(RegisteredNames().contains(name)) << name.toStdString();
  // The table holds 13 names, from the text filter first to TIFF last.
  ASSERT_EQ(BuiltInLXRExportClassNames().size(), 13);
  EXPECT_EQ(BuiltInLXRExportClassNames().front(), QStringLiteral("TLXRExportToText"));
  EXPECT_EQ(BuiltInLXRExportClassNames().back(), QStringLiteral("TLXRExportToTIFF"));

  // Once classes of those names exist, they are registered in the table's order (Text before
  // PDF, whatever order their classes came in), the rest still skipped.
  const QStringList before = RegisteredNames();
  // PDF's class is registered before Text's, yet the registry follows the table's order.
  RegisterClass(TLXRExportToPDF::StaticClass());
  RegisterClass(TLXRExportToText::StaticClass());
  RegisterBuiltInLXRExports();
  EXPECT_EQ(RegisteredNames(), (before + QStringList{"TLXRExportToText", "TLXRExportToPDF"}));
  const TLXRRegisterExport& pdf = LXRExports()->back();
  EXPECT_EQ(pdf.FileExtension, QStringLiteral("PDF"));
  // A built-in entry refers to numbered texts and carries no literal description.
  EXPECT_EQ(pdf.DescriptionIndex, 2190);
  EXPECT_EQ(pdf.FilterNameIndex, 2191);
  EXPECT_TRUE(pdf.Description.isEmpty());
  EXPECT_EQ(LXRExportFilterName(pdf, 0), QStringLiteral("Adobe Acrobat document (*.pdf)"));

  // Running it again keeps one entry each, in the same order.
  RegisterBuiltInLXRExports();
  EXPECT_EQ(RegisteredNames(), (before + QStringList{"TLXRExportToText", "TLXRExportToPDF"}));

  // Shut-down takes them off the registry and the class registry.
  UnRegisterBuiltInLXRExports();
  EXPECT_EQ(RegisteredNames(), before);
  EXPECT_EQ(GetClass(QStringLiteral("TLXRExportToPDF")), nullptr);
  EXPECT_EQ(GetClass(QStringLiteral("TLXRExportToText")), nullptr);
}

TEST(ExportRegistry, ShutDownEmptiesTheRegistryAndStartUpFillsItAgain) {
  // Precondition: every earlier test took its filters off again, so the registry is empty.
  ASSERT_TRUE(RegisteredNames().isEmpty());  // every test takes its own filters off again
  // This deletes the registry itself, and unregistering while none exists is a no-op.
  FinalizeExportUnit();
  EXPECT_EQ(LXRExports(), nullptr);
  UnRegisterLXRExport(&TMyExport::StaticClass());  // no registry: nothing happens

  RegisterClass(TLXRExportToPDF::StaticClass());
  // Start-up creates the registry and registers only the built-ins whose classes exist, here PDF
  // alone.
  InitializeExportUnit();
  EXPECT_EQ(RegisteredNames(), QStringList{"TLXRExportToPDF"});
  // Shut-down also drops PDF's class registration.
  FinalizeExportUnit();
  EXPECT_EQ(GetClass(QStringLiteral("TLXRExportToPDF")), nullptr);

  // Start-up runs again so later tests find an empty registry rather than none.
  InitializeExportUnit();
  ASSERT_NE(LXRExports(), nullptr);
  EXPECT_TRUE(RegisteredNames().isEmpty());
}

TEST(ExportIcons, EveryFormatGetsAnIconAndUnknownTypesTheBundledOne) {
  const QIcon generic = LXRGenericFileIcon();
  ASSERT_FALSE(generic.isNull());
  const QImage image = generic.pixmap(16, 16).toImage();
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);             // transparent around the sheet
  EXPECT_EQ(image.pixel(3, 1) & 0xFFFFFF, 0xFFFFFFu);  // the white sheet
  EXPECT_EQ(image.pixel(2, 1) & 0xFFFFFF, 0x5A5A5Au);  // its outline

  // Known extensions get an icon whatever their case.
  for (const char* ext : {"PDF", "TXT", "HTML", "TIFF", "WQ1", "pdf"})
    EXPECT_FALSE(LXRFileTypeIcon(QLatin1String(ext)).isNull()) << ext;
  // An unknown or empty extension returns the generic icon itself, with the same cache key.
  EXPECT_EQ(LXRFileTypeIcon(QStringLiteral("NOSUCHTYPE")).cacheKey(), generic.cacheKey());
  EXPECT_EQ(LXRFileTypeIcon(QString()).cacheKey(), generic.cacheKey());

  RegisterLXRExport(&TMyExport::StaticClass(), QStringLiteral("ZZQ"), 0, QString(), 0, QString(),
                    0);
  // An entry registered with an unknown extension gets the generic icon.
  EXPECT_EQ(LXRExports()->back().hIcon().cacheKey(), generic.cacheKey());
  UnRegisterLXRExport(&TMyExport::StaticClass());
}

// A desktop theme of its own, so the test does not depend on the themes the machine has.
TEST(ExportIcons, TheDesktopThemeGivesTheIconOfTheFileType) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString theme = dir.filePath(QStringLiteral("lxrtest"));
  ASSERT_TRUE(QDir().mkpath(theme + "/16x16/mimetypes"));
  QFile index(theme + "/index.theme");
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  // The theme declares a single 16-pixel MimeTypes directory of fixed size.
  index.write(
      "[Icon Theme]\nName=lxrtest\nDirectories=16x16/mimetypes\n\n"
      "[16x16/mimetypes]\nSize=16\nContext=MimeTypes\nType=Fixed\n");
  index.close();
  // The PDF type's own icon, and for spreadsheets the icon of their generic type.
  auto draw = [&theme](const char* name, QRgb colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(theme + "/16x16/mimetypes/" + name + ".png"));
  };
  // PDF gets an icon under its own type name, while spreadsheets get one only under the generic
  // name.
  draw("application-pdf", qRgb(200, 0, 0));
  draw("x-office-spreadsheet", qRgb(0, 150, 0));

  const QStringList oldPaths = QIcon::themeSearchPaths();
  const QString oldTheme = QIcon::themeName();
  // The search paths and theme are switched for this test and restored at its end.
  QIcon::setThemeSearchPaths({dir.path()});
  QIcon::setThemeName(QStringLiteral("lxrtest"));
  auto colourOf = [](const QString& ext) {
    return LXRFileTypeIcon(ext).pixmap(16, 16).toImage().pixel(8, 8);
  };
  EXPECT_EQ(colourOf(QStringLiteral("PDF")), qRgb(200, 0, 0));
  // The spreadsheet extension finds no icon of its own type and falls back to the generic
  // spreadsheet icon.
  EXPECT_EQ(colourOf(QStringLiteral("xls")), qRgb(0, 150, 0));
  // A type the theme has no icon for gets the bundled one.
  EXPECT_EQ(LXRFileTypeIcon(QStringLiteral("RTF")).cacheKey(), LXRGenericFileIcon().cacheKey());
  QIcon::setThemeName(oldTheme);
  QIcon::setThemeSearchPaths(oldPaths);
}

// The page and bar numbers go in as "page_bar" before the first dot of the file's own name. Dots
// in directories are ignored. For example, "name.tar.pdf" with 12 and 3 gives "name12_3.tar.pdf",
// a name without a dot gets the numbers at its end, and an empty name gives "0_0".
TEST(ExportFileNames, SeparatePageFilesNumberTheFilesOwnName) {
  struct {
    const char* name;
    int page, bar;
    const char* expected;
  } cases[] = {
      {"report.lrp", 0, 0, "report0_0.lrp"},
      {"report.lrp", 1, 1, "report1_1.lrp"},
      {"out", 0, 0, "out0_0"},
      {"name.tar.pdf", 12, 3, "name12_3.tar.pdf"},
      {"/tmp/a.b/name.pdf", 1, 0, "/tmp/a.b/name1_0.pdf"},
      {"/tmp/a.b/name", 1, 0, "/tmp/a.b/name1_0"},
      {"./out", 2, 0, "./out2_0"},
      {"dir/.pdf", 0, 1, "dir/0_1.pdf"},
      {"", 0, 0, "0_0"},
      {"report.lrp", 12, 1, "report12_1.lrp"},
      {"report.tar.lrp", 2, 0, "report2_0.tar.lrp"},
      {"/tmp/my.reports/report.lrp", 1, 0, "/tmp/my.reports/report1_0.lrp"},
      {"/tmp/my.reports/out", 0, 1, "/tmp/my.reports/out0_1"},
      {"./out", 3, 0, "./out3_0"},
      {"dir/.lrp", 0, 0, "dir/0_0.lrp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LXRSeparatePageFileName(QString::fromUtf8(c.name), c.page, c.bar),
              QString::fromUtf8(c.expected))
        << c.name;
}

}  // namespace
}  // namespace lxr
