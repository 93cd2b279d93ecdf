// The lxreport program when things go wrong around it: a disk that fills up, outputs that are
// devices, pipes, links or folders, inputs that are no files, bad parameters, damaged prepared
// reports and too little memory. Each ends with one line naming the cause and the thing, a
// non-zero status, and no file lost or half written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "tests/export/program_run.h"
#include "tests/file_size_limit.h"
#include "tests/immutable_file.h"

namespace lxr::test {
namespace {

const QString kLabels = QStringLiteral(
    "Customers=SELECT name AS Name, street AS Street, city AS City, "
    "country AS Country FROM customers ORDER BY name, id");

QString Example(const char* name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QLatin1String(name));
}

// Runs lxreport with `limit` applied in the child before it starts (a file-size limit, an
// address-space limit).
TRun LxreportLimited(const QStringList& args, const std::function<void()>& limit) {
  return Lxreport(args, TDisplay::None, {}, limit);
}

// Stderr without Qt's own notes about the runtime folder.
QStringList ErrorLines(const TRun& run) {
  QStringList lines;
  for (const QString& l : run.Err.split('\n', Qt::SkipEmptyParts))
    if (!l.startsWith(QStringLiteral("QStandardPaths:"))) lines << l;
  return lines;
}

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class LxreportFailures : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  void TearDown() override {
    for (const QString& file : Immutable) SetImmutable(file, false);  // else the folder stays
  }
  QString Out(const QString& name) const { return Dir.filePath(name); }
  QStringList Entries() const {
    return QDir(Dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  static QStringList Labels(const QString& output) {
    return {"export", Example("customer_labels.lxr"), "-o",        output,
            "--db",   QStringLiteral(LXR_DEMO_DB),    "--dataset", kLabels};
  }
  QTemporaryDir Dir;
  QStringList Immutable;
};

TEST_F(LxreportFailures, AFullDiskFailsTheExportNamingTheFileAndKeepsTheOldOne) {
  for (const char* ext : {"html", "xml", "xls", "pdf", "txt", "lrp", "rtf"}) {
    SCOPED_TRACE(ext);
    const QString whole = Out(QStringLiteral("whole.%1").arg(QLatin1String(ext)));
    const TRun first = Lxreport(Labels(whole));
    ASSERT_EQ(first.Status, 0) << first.Err.toStdString();
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 2048);
    const QString target = Out(QStringLiteral("labels.%1").arg(QLatin1String(ext)));
    // A disk that is full, and one that runs full on the last byte.
    for (qint64 limit : {qint64(1024), size - 1}) {
      SCOPED_TRACE(limit);
      WriteAll(target, "the old export");
      const TRun run = LxreportLimited(Labels(target), [limit] { LimitFileSize(rlim_t(limit)); });
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(
          ErrorLines(run),
          QStringList{
              QStringLiteral("lxreport: Cannot write file \"%1\". File too large").arg(target)});
      EXPECT_EQ(ReadAll(target), QByteArray("the old export"));
      EXPECT_EQ(Entries(),
                QStringList({QFileInfo(target).fileName(), QFileInfo(whole).fileName()}));
    }
    // With room for it, the export is whole.
    const TRun run = LxreportLimited(Labels(target), [size] { LimitFileSize(rlim_t(size)); });
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), size);
    QFile::remove(target);
    QFile::remove(whole);
  }
}

TEST_F(LxreportFailures, OutputsThatAreNoRegularFilesAreWrittenIntoOrRefused) {
  // A device: standard output, named by its format.
  TRun run = Lxreport(QStringList(Labels(QStringLiteral("/dev/stdout"))) << "--format"
                                                                         << "csv");
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith("Ada Andersen;Ada Ivanova\r\n"))
      << run.Out.left(200).toStdString();

  // A device that is always full stays a device.
  run = Lxreport(QStringList(Labels(QStringLiteral("/dev/full"))) << "--format"
                                                                  << "txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ErrorLines(run),
            QStringList{"lxreport: Cannot write file \"/dev/full\". No space left on device"});
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());

  // A folder is refused as what it is.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.csv")));
  run = Lxreport(Labels(Out("folder.csv")));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ErrorLines(run), QStringList{QStringLiteral("lxreport: Cannot create file \"%1\". Is "
                                                        "a directory")
                                             .arg(Out("folder.csv"))});
  EXPECT_TRUE(QFileInfo(Out("folder.csv")).isDir());

  // A link stays a link; the file it points to gets the export.
  WriteAll(Out("real.csv"), "old");
  ASSERT_EQ(::symlink("real.csv", QFile::encodeName(Out("link.csv")).constData()), 0);
  run = Lxreport(Labels(Out("link.csv")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(QFileInfo(Out("link.csv")).isSymLink());
  EXPECT_TRUE(ReadAll(Out("real.csv")).startsWith("Ada Andersen;Ada Ivanova\r\n"));
}

TEST_F(LxreportFailures, InputsThatAreNoFilesSayWhatTheyAre) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.lxr")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Out("pipe.lrp")).constData(), 0600), 0);
  struct Case {
    QString input;
    const char* says;
  } cases[] = {
      {Out("folder.lxr"), "Is a directory"},
      {Out("pipe.lrp"), "It is a named pipe (FIFO), not a regular file"},  // no wait for a writer
      {QStringLiteral("/dev/zero"), "It is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const TRun run = Lxreport({"export", c.input, "-o", Out("out.txt")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{QStringLiteral("lxreport: Cannot open file \"%1\". %2")
                                               .arg(c.input, QLatin1String(c.says))});
    EXPECT_FALSE(QFile::exists(Out("out.txt")));
  }
}

TEST_F(LxreportFailures, AParameterValueOfTheWrongKindNamesTheParameterAndWhatItNeeds) {
  // The label sheet with parameters of each kind: the template gives Since a date, Copies a
  // byte, Ready a Boolean and Rate a number; From has no value (as a parameter made in the
  // designer) and is used as a date. Since and From are printed before each name and street.
  QByteArray text = ReadAll(Example("customer_labels.lxr"));
  ASSERT_TRUE(text.contains("  DataSet = Customers\n"));
  ASSERT_TRUE(text.contains("Expression = 'Name'"));
  ASSERT_TRUE(text.contains("Expression = 'Street'"));
  QByteArray parameters = "  DataSet = Customers\n  Parameters = <";
  for (const char* item :
       {"Name = 'Since'\n      Value = 45658.0d", "Name = 'Copies'\n      Value = Byte(2)",
        "Name = 'Ready'\n      Value = True", "Name = 'Rate'\n      Value = 1.5", "Name = 'From'"})
    parameters +=
        QByteArray("\n    item\n      ") + item + "\n      ParameterMode = pmAskUndefined\n    end";
  text.replace("  DataSet = Customers\n", parameters + ">\n");
  text.replace("Expression = 'Name'", "Expression = 'IntToStr(Year(Since)) + Name'");
  text.replace("Expression = 'Street'", "Expression = 'IntToStr(Year(From + 1)) + Street'");
  WriteAll(Out("since.lxr"), text);
  QStringList base = Labels(Out("s.csv"));
  base[1] = Out("since.lxr");
  const auto with = [&](std::initializer_list<const char*> values) {
    QStringList args = base;
    for (const char* value : values) args << "--param" << value;
    return args;
  };
  const QString date = QStringLiteral("a date (as 2024-12-31, or 2024-12-31 18:30 with a time)");
  const struct {
    QStringList Args;
    QString Says;
  } cases[] = {
      {with({"Since=next week", "From=2031-03-01"}),
       "Parameter 'Since': 'next week' is not " + date},
      {with({"Since=2024-02-30", "From=2031-03-01"}),
       "Parameter 'Since': '2024-02-30' is not " + date},
      {with({"Copies=300", "From=2031-03-01"}),
       "Parameter 'Copies': '300' is not a whole number from 0 to 255"},
      {with({"Copies=two", "From=2031-03-01"}),
       "Parameter 'Copies': 'two' is not a whole number from 0 to 255"},
      {with({"Ready=maybe", "From=2031-03-01"}),
       "Parameter 'Ready': 'maybe' is not a Boolean (true or false)"},
      {with({"Rate=1,5", "From=2031-03-01"}),
       "Parameter 'Rate': '1,5' is not a number (with a point before the decimals)"},
      // Without a kind of its own, the value is found wanting where the template uses it.
      {with({"From=abc"}),
       "Band 'BandDetail', object 'Street', expression 'IntToStr(Year(From + 1)) + Street': "
       "'From' is 'abc', which is not a number or a date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.mid(base.size()).join(' ').toStdString());
    const TRun run = Lxreport(c.Args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{"lxreport: " + c.Says});
    EXPECT_FALSE(QFile::exists(Out("s.csv")));
  }

  const TRun run = Lxreport(with({"Since=2031-03-01", "From=2030-12-31"}));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(ReadAll(Out("s.csv")).startsWith("2031Ada Andersen;2031Ada Ivanova"))
      << ReadAll(Out("s.csv")).left(100).toStdString();
  EXPECT_TRUE(ReadAll(Out("s.csv")).contains("\r\n2031"))
      << ReadAll(Out("s.csv")).left(200).toStdString();
}

// Each message is one line naming the thing and the cause, whatever the library below said.
TEST_F(LxreportFailures, MessagesNameTheThingAndTheCause) {
  const QByteArray labels = ReadAll(Example("customer_labels.lxr"));
  ASSERT_TRUE(labels.contains("  DataSet = Customers\n"));
  ASSERT_TRUE(labels.contains("Expression = 'Name'"));
  // The label sheet with its first line's expression replaced.
  const auto labelsWith = [&](const QString& name, const char* expression) {
    QByteArray text = labels;
    text.replace("Expression = 'Name'", QByteArray("Expression = '") + expression + "'");
    WriteAll(Out(name), text);
    QStringList args = Labels(Out("out.csv"));
    args[1] = Out(name);
    return args;
  };
  WriteAll(Out("damaged.lxr"), "object TLXReport\n  NoSuchProperty = 1\nend\n");
  const struct {
    QStringList Args;
    QString Says;
  } cases[] = {
      {labelsWith("function.lxr", "FOO(Name)"),
       "lxreport: Band 'BandDetail', object 'Name', expression 'FOO(Name)': Unknown "
       "function 'FOO'"},
      {{"export", Out("damaged.lxr"), "-o", Out("out.csv")},
       "lxreport: " + Out("damaged.lxr") +
           ": Not a template: its header length 1701470831 is not valid (38 bytes follow)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = Lxreport(c.Args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{c.Says});
    EXPECT_FALSE(QFile::exists(Out("out.csv")));
  }
}

TEST_F(LxreportFailures, ADamagedPreparedReportWithAnImpossiblePageIsAnError) {
  // Two bars of 2^30 pixels: once an empty picture and a success, or sums that wrap.
  const QString damaged = QStringLiteral(LXR_TEST_DATA_DIR "/damaged/pagewidth-2bars-overflow.lrp");
  for (const char* out : {"d.pdf", "d.bmp", "d.txt"}) {
    SCOPED_TRACE(out);
    const TRun run = Lxreport({"export", damaged, "-o", Out(QLatin1String(out))});
    EXPECT_EQ(run.Status, 1);
    const QStringList lines = ErrorLines(run);
    ASSERT_EQ(lines.size(), 1) << run.Err.toStdString();
    EXPECT_TRUE(lines[0].contains("page 1 of bar 2 has the impossible width 1073741824"))
        << lines[0].toStdString();
    EXPECT_TRUE(Entries().isEmpty());
  }
}

TEST_F(LxreportFailures, ThePdfPrinterTakesOnlyAPdfNameAndSaysWhyItCannotWrite) {
  const QStringList print{"print",     Example("customer_labels.lxr"),
                          "--db",      QStringLiteral(LXR_DEMO_DB),
                          "--dataset", kLabels,
                          "--printer", "LXReport PDF Printer"};
  TRun run = Lxreport(QStringList(print) << "-o" << Out("labels.txt"));
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(ErrorLines(run).value(0).contains("must end in .pdf")) << run.Err.toStdString();
  EXPECT_TRUE(Entries().isEmpty());

  WriteAll(Out("labels.pdf"), "the old print");
  run =
      LxreportLimited(QStringList(print) << "-o" << Out("labels.pdf"), [] { LimitFileSize(1024); });
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ErrorLines(run),
            QStringList{QStringLiteral("lxreport: Cannot write file \"%1\". File too large")
                            .arg(Out("labels.pdf"))});
  EXPECT_EQ(ReadAll(Out("labels.pdf")), QByteArray("the old print"));
}

TEST_F(LxreportFailures, AFileSizeLimitIsAnErrorOfTheSaveNotASignal) {
  // As a user's shell has it (ulimit -f): the limit alone, SIGXFSZ left as it comes.
  const QString target = Out("labels.pdf");
  WriteAll(target, "the old export");
  const TRun run = LxreportLimited(Labels(target), [] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ErrorLines(run),
            QStringList{
                QStringLiteral("lxreport: Cannot write file \"%1\". File too large").arg(target)});
  EXPECT_EQ(ReadAll(target), QByteArray("the old export"));
  EXPECT_EQ(Entries(), QStringList{QFileInfo(target).fileName()});
}

TEST_F(LxreportFailures, SeparateFilesAreAllOrNothing) {
  WriteAll(Out("l1_0.txt"), "an earlier run's page 2");
  WriteAll(Out("other.txt"), "another file");
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("l3_0.txt")));  // page 4 cannot be written
  TRun run = Lxreport(QStringList(Labels(Out("l.txt"))) << "--separate"
                                                        << "--pages"
                                                        << "1-5");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ErrorLines(run).size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("l3_0.txt")) << run.Err.toStdString();
  EXPECT_EQ(Entries(), QStringList({"l1_0.txt", "l3_0.txt", "other.txt"}));
  EXPECT_EQ(ReadAll(Out("l1_0.txt")), QByteArray("an earlier run's page 2"));
  EXPECT_EQ(ReadAll(Out("other.txt")), QByteArray("another file"));
}

// Page files are put in place only when every page is written; when one of them cannot be, the
// files of the earlier run all stay as they were.
TEST_F(LxreportFailures, SeparateFilesThatCannotAllBePutInPlaceKeepTheEarlierRun) {
  struct Case {
    const char* what;
    // Makes page 3's file what it is; false when that is not possible here.
    std::function<bool(const QString& page)> make;
    const char* message;
  } cases[] = {
      {"page 3 is a device that takes no bytes, which shows only once the pages are in place",
       [](const QString& page) { return QFile::link(QStringLiteral("/dev/full"), page); },
       "lxreport: Cannot write file \"%1\". No space left on device"},
      {"page 3 is a file nobody may replace (root only)",
       [this](const QString& page) {
         WriteAll(page, "an earlier run's page 3");
         if (!SetImmutable(page, true)) return false;
         Immutable << page;
         return true;
       },
       "lxreport: Existing file \"%1\" is not writable"},
  };
  const QString page3 = Out("s2_0.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Out("s0_0.txt"), "an earlier run's page 1");
    WriteAll(Out("s1_0.txt"), "an earlier run's page 2");
    if (!c.make(page3)) {
      std::printf("[  SKIPPED ] %s: not possible here\n", c.what);
      QFile::remove(page3);
      continue;
    }
    const QStringList before = Entries();
    const TRun run = Lxreport(QStringList(Labels(Out("s.txt"))) << "--separate"
                                                                << "--pages"
                                                                << "1-5");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{QString::fromLatin1(c.message).arg(page3)});
    EXPECT_EQ(ReadAll(Out("s0_0.txt")), QByteArray("an earlier run's page 1"));
    EXPECT_EQ(ReadAll(Out("s1_0.txt")), QByteArray("an earlier run's page 2"));
    EXPECT_EQ(Entries(), before);
    for (const QString& page : Immutable) SetImmutable(page, false);
    Immutable.clear();
    QFile::remove(page3);
  }
}

// A file the user may not write is not replaced by any command that writes one.
TEST_F(LxreportFailures, AnOutputTheUserMayNotWriteIsRefusedByEveryCommand) {
  const QStringList print{"print",     Example("customer_labels.lxr"),
                          "--db",      QStringLiteral(LXR_DEMO_DB),
                          "--dataset", kLabels,
                          "--printer", "LXReport PDF Printer"};
  struct Case {
    const char* what;
    QStringList args;
    const char* file;  // the read-only file
  } cases[] = {
      {"export", Labels(Out("mine.pdf")), "mine.pdf"},
      {"export, one page of several files",
       QStringList(Labels(Out("s.txt"))) << "--separate"
                                         << "--pages"
                                         << "1-3",
       "s1_0.txt"},
      {"print to the PDF printer", QStringList(print) << "-o" << Out("printed.pdf"), "printed.pdf"},
      {"table",
       {"table", "--db", QStringLiteral(LXR_DEMO_DB), "--sql", "SELECT name FROM customers", "-o",
        Out("names.csv")},
       "names.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = Out(QLatin1String(c.file));
    WriteAll(file, "the user's file");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const TRun run = Lxreport(c.args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{QStringLiteral(
                                   "lxreport: Existing file \"%1\" is not writable")
                                   .arg(file)});
    EXPECT_EQ(ReadAll(file), QByteArray("the user's file"));
    EXPECT_EQ(Entries(), QStringList{QLatin1String(c.file)});
    QFile::remove(file);
  }
}

TEST_F(LxreportFailures, OutOfMemorySaysWhatWasBeingDone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
  // The address space grows from too little to start the program to enough for the export;
  // somewhere between, the export itself runs out, and says so. (Below that, drawing on a page
  // picture Qt could not allocate fails silently: not this test's concern.)
  const QStringList args = QStringList(Labels(Out("all.bmp"))) << "--pages"
                                                               << "1-26";
  const QString expected = QStringLiteral("lxreport: Out of memory while exporting '%1' to '%2'")
                               .arg(Example("customer_labels.lxr"), Out("all.bmp"));
  bool reported = false;
  for (rlim_t mib = 96; mib <= 320 && !reported; mib += 8) {
    SCOPED_TRACE(mib);
    QFile::remove(Out("all.bmp"));
    const TRun run = LxreportLimited(args, [mib] {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = mib << 20;
      ::setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_FALSE(run.Err.contains("bad_alloc")) << run.Err.toStdString();
    // Too little to start at all, or a library that says it in its own words (SQLite).
    if (run.Status != 1 || !run.Err.contains(expected)) continue;
    EXPECT_EQ(ErrorLines(run), QStringList{expected});
    EXPECT_TRUE(Entries().isEmpty());
    reported = true;
  }
  EXPECT_TRUE(reported) << "the export never ran out of memory";
}

// An HTML page whose pictures cannot be written leaves neither the page nor any picture file,
// not even the empty one that held a picture's name.
TEST_F(LxreportFailures, AnHtmlPageThatCannotBeWrittenLeavesNoPictures) {
  const TRun run = LxreportLimited(
      {"export", Example("product_barcodes.lxr"), "-o", Out("barcodes.html"), "--db",
       QStringLiteral(LXR_DEMO_DB)},
      [] { LimitFileSize(32 * 1024); });
  EXPECT_NE(run.Status, 0);
  ASSERT_EQ(ErrorLines(run).size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(ErrorLines(run)[0].contains(QStringLiteral("File too large")))
      << run.Err.toStdString();
  EXPECT_EQ(Entries(), QStringList()) << Entries().join(' ').toStdString();
}

}  // namespace
}  // namespace lxr::test
