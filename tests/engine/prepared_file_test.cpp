// Prepared-report files: the byte layout, reading back, page choices, separate files and
// damaged input.
#include "engine/prepared_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "engine/print_base.h"
#include "engine/texts.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/file_size_limit.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Draws `pages` pages in each of `bars` bars, each page saying which one it is.
class TBarProducer : public TLXPrintComponent {
 public:
  TBarProducer(int pages, int bars) : TLXPrintComponent(nullptr), FPages(pages), FBars(bars) {
    SetAnimatedStatus(false);
  }
  // Counts its runs so a test can tell whether saving prepared it, then draws bar by bar; NewPage
  // gets true only on the first page of each bar after the first, which is once for 3 pages in 2
  // bars.
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    ++runs;
    BeginDoc();
    for (int bar = 0; bar < FBars; ++bar) {
      for (int page = 0; page < FPages; ++page) {
        NewPage(bar > 0 && page == 0);
        MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 bar %2").arg(page).arg(bar));
      }
    }
    EndDoc();
  }
  int runs = 0;

 private:
  int FPages, FBars;
};

// Serialises the prepared report to a memory stream; the tests compare these bytes to check layout
// and round trips.
QByteArray SaveToBytes(TLXPrintBaseComponent& report) {
  TMemoryStream out;
  report.SavePreparedReportToStream(out);
  return out.Bytes();
}

void LoadFromBytes(TLXPrintBaseComponent& report, const QByteArray& bytes) {
  TBytesStream in(bytes);
  report.LoadPreparedReportFromStream(in);
}

QByteArray ReadFile(const QString& name) {
  QFile f(name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

// Walks a file's bytes independently of the reader.
class TCursor {
 public:
  explicit TCursor(const QByteArray& bytes) : FBytes(bytes) {}
  // Reads a little-endian 32-bit value; short of four bytes it records a failure and returns 0
  // without moving, so a cut file fails the test rather than reading past the end.
  qint32 Int() {
    EXPECT_LE(FPos + 4, FBytes.size());
    if (FPos + 4 > FBytes.size()) return 0;
    const qint32 v = qFromLittleEndian<qint32>(FBytes.constData() + FPos);
    FPos += 4;
    return v;
  }
  // mid stops at the end of the data but the position still moves by n, so a short read leaves
  // AtEnd false.
  QByteArray Bytes(qsizetype n) {
    const QByteArray b = FBytes.mid(FPos, n);
    FPos += n;
    return b;
  }
  // A text is its byte length followed by UTF-16 code units; length receives that byte count, e.g.
  // 10 for a five-letter title, and half of it gives the characters.
  QString Text(qint32* length = nullptr) {
    const qint32 n = Int();
    if (length) *length = n;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(Bytes(n).constData()), n / 2);
  }
  // Reads the metafile's own length from the 32-bit value 48 bytes into it, then takes that many
  // bytes, so each record's end is found without the reader's help.
  QByteArray Metafile() {
    const quint32 size = qFromLittleEndian<quint32>(FBytes.constData() + FPos + 48);
    return Bytes(size);
  }
  qsizetype Pos() const { return FPos; }
  bool AtEnd() const { return FPos == FBytes.size(); }

 private:
  const QByteArray FBytes;
  qsizetype FPos = 0;
};

// Builds files field by field, for the damaged and the odd ones.
class TBuilder {
 public:
  TBuilder& Int(qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    FBytes.append(b, 4);
    return *this;
  }
  // Length in bytes, twice the character count, then the UTF-16 data, matching what the writer
  // produced in the layout test.
  TBuilder& Text(const QString& s) {
    Int(qint32(s.size() * 2));
    return Raw(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
  }
  TBuilder& Raw(const QByteArray& b) {
    FBytes.append(b);
    return *this;
  }
  // Signature, reserved text and the four properties.
  TBuilder& Header() {
    // Six length-prefixed texts of fixed content, so the header's size is known and the
    // damaged-file cases derive their offsets from it.
    for (const char* s : {"LXRP", "", "Ann", "k", "s", "t"}) Text(QLatin1String(s));
    return *this;
  }
  // Page, bar, width 794, height 1123 and four offsets of 10: eight 32-bit values, 32 bytes ahead
  // of the metafile.
  TBuilder& Record(int page, int bar, const QByteArray& emf) {
    Int(page).Int(bar).Int(794).Int(1123);
    for (int i = 0; i < 4; ++i) Int(10);
    return Raw(emf);
  }
  QByteArray bytes() const { return FBytes; }
  qint64 Size() const { return FBytes.size(); }

 private:
  QByteArray FBytes;
};

// A real metafile of 200 by 100 holding one text; the canvas is destroyed at the end of the inner
// block, before Data is read.
QByteArray DrawnMetafile() {
  TMetafile m;
  m.SetWidth(200);
  m.SetHeight(100);
  {
    TMetafileCanvas c(&m, QString(), QString());
    c.TextOut(10, 10, QStringLiteral("x"));
  }
  return m.Data();
}

// ---------------------------------------------------------------------------------------------

TEST(PreparedFile, LayoutOfThreePagesInTwoBars) {
  // Three pages in each of two bars give six records after the header.
  TBarProducer report(3, 2);
  report.LXProperty()->SetAuthor(QStringLiteral("Ann Lee"));
  report.LXProperty()->SetKeywords(QStringLiteral("sales, 2026"));
  report.LXProperty()->SetSubject(QStringLiteral("Quarter"));
  report.LXProperty()->SetTitle(QStringLiteral("Sales"));
  // Comments are not written; only the four text properties follow the reserved text.
  report.LXProperty()->Comments()->Add(QStringLiteral("not stored"));
  report.Prepare();
  const QByteArray bytes = SaveToBytes(report);

  TCursor c(bytes);
  qint32 length = 0;
  // LXRP directly followed by the first of three library strings, the other two each after a
  // space.
  EXPECT_EQ(c.Text(), QStringLiteral("LXRP") + GetString(0, 1080) + u' ' + GetString(0, 1081) +
                          u' ' + GetString(0, 1082));
  // The reserved text is 200 spaces, stored as 400 bytes.
  EXPECT_EQ(c.Text(&length), QString(200, u' '));
  EXPECT_EQ(length, 400);
  EXPECT_EQ(c.Text(), QStringLiteral("Ann Lee"));
  EXPECT_EQ(c.Text(), QStringLiteral("sales, 2026"));
  EXPECT_EQ(c.Text(), QStringLiteral("Quarter"));
  EXPECT_EQ(c.Text(&length), QStringLiteral("Sales"));
  EXPECT_EQ(length, 10);
  // Then the page count 3 and the bar count 2.
  EXPECT_EQ(c.Int(), 3);
  EXPECT_EQ(c.Int(), 2);

  // Without the converter the records are still walked and checked; the missing tool fails the
  // test only at the end.
  const bool haveConverter = test::HaveTools({"emf2svg-conv"});
  QTemporaryDir dir;
  // Records come page-major: page 0 bar 0, page 0 bar 1, page 1 bar 0 and so on, each with size
  // and offsets as the page holds them.
  for (int page = 0; page < 3; ++page) {
    for (int bar = 0; bar < 2; ++bar) {
      SCOPED_TRACE(testing::Message() << "page " << page << " bar " << bar);
      const TPageInfo* info = report.GetPage(page, bar);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(c.Int(), page);
      EXPECT_EQ(c.Int(), bar);
      EXPECT_EQ(c.Int(), info->PageWidth());
      EXPECT_EQ(c.Int(), info->PageHeight());
      EXPECT_EQ(c.Int(), info->OffsetLeft);
      EXPECT_EQ(c.Int(), info->OffsetRight);
      EXPECT_EQ(c.Int(), info->OffsetTop);
      EXPECT_EQ(c.Int(), info->OffsetBottom);
      const QByteArray emf = c.Metafile();
      // The stored metafile is the page's own bytes, unchanged and valid as EMF.
      EXPECT_EQ(emf, info->Data()->Data());
      EXPECT_NO_THROW(ValidateEmf(emf));
      if (!haveConverter) continue;
      const QString name = dir.filePath(QStringLiteral("p%1_%2").arg(page).arg(bar));
      QFile f(name + QStringLiteral(".emf"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(emf);
      f.close();
      // Converting to SVG and finding the drawn text shows the metafile's content survives, not
      // only its header.
      QProcess conv;
      conv.start(QStringLiteral("emf2svg-conv"),
                 {QStringLiteral("-i"), f.fileName(), QStringLiteral("-o"),
                  name + QStringLiteral(".svg")});
      ASSERT_TRUE(conv.waitForFinished(30000));
      EXPECT_EQ(conv.exitCode(), 0) << conv.readAllStandardError().constData();
      EXPECT_TRUE(ReadFile(name + QStringLiteral(".svg"))
                      .contains(QStringLiteral("Page %1 bar %2").arg(page).arg(bar).toUtf8()));
    }
  }
  // Nothing follows the sixth record.
  EXPECT_TRUE(c.AtEnd());
  if (!haveConverter) FAIL() << "emf2svg-conv is not installed";
}

TEST(PreparedFile, ReadsBackWhatItWroteByteForByte) {
  TBarProducer report(3, 2);
  // A character outside the basic plane and an accented one check that texts keep surrogate pairs
  // and accents through the file.
  report.LXProperty()->SetTitle(QStringLiteral("Sales \U0001F4C8"));
  report.LXProperty()->SetAuthor(QStringLiteral("Zoë"));
  report.Prepare();
  const QByteArray bytes = SaveToBytes(report);

  TLXPrintBaseComponent copy(nullptr);
  // The target starts with a comment and a current page and bar; loading resets page and bar to 0
  // but keeps the comment, since comments are not in the file.
  copy.LXProperty()->Comments()->Add(QStringLiteral("kept"));
  copy.SetCurPage(2);
  copy.SetCurBar(1);
  LoadFromBytes(copy, bytes);
  EXPECT_TRUE(copy.Prepared());
  EXPECT_EQ(copy.GetCurPage(), 0);
  EXPECT_EQ(copy.GetCurBar(), 0);
  EXPECT_EQ(copy.NumPages(), 3);
  EXPECT_EQ(copy.NumBars(), 2);
  EXPECT_EQ(copy.LXProperty()->Title(), report.LXProperty()->Title());
  EXPECT_EQ(copy.LXProperty()->Author(), QStringLiteral("Zoë"));
  EXPECT_EQ(copy.LXProperty()->Comments()->Count(), 1);
  // Page-major order in the store as in the file.
  ASSERT_EQ(copy.Pages().size(), 6u);
  // Index 1 is page 0 of bar 1, not page 1 of bar 0.
  EXPECT_EQ(copy.Pages()[1]->intNumPage, 0);
  EXPECT_EQ(copy.Pages()[1]->intNumBar, 1);
  for (int page = 0; page < 3; ++page) {
    for (int bar = 0; bar < 2; ++bar) {
      const TPageInfo* a = report.GetPage(page, bar);
      const TPageInfo* b = copy.GetPage(page, bar);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->PageWidth(), a->PageWidth());
      EXPECT_EQ(b->PageHeight(), a->PageHeight());
      EXPECT_EQ(b->OffsetTop, a->OffsetTop);
      EXPECT_EQ(b->Data()->Data(), a->Data()->Data());
    }
  }
  // Writing the loaded copy gives the same bytes, so reading loses and reorders nothing.
  EXPECT_EQ(SaveToBytes(copy), bytes);

  // Through a file as well.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sales.lrp"));
  report.SavePreparedReport(file);
  EXPECT_EQ(ReadFile(file), bytes);
  TLXPrintBaseComponent fromFile(nullptr);
  fromFile.LoadPreparedReport(file);
  EXPECT_EQ(SaveToBytes(fromFile), bytes);
}

TEST(PreparedFile, ChosenPagesGoIntoOneFile) {
  TBarProducer report(5, 1);
  report.Prepare();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two.lrp"));
  // Page choices are one-based texts: 2 and 3 are stored as pages 1 and 2, and 9 lies past the
  // five pages and is left out.
  TStringList choice;
  choice.Add(QStringLiteral("2"));
  choice.Add(QStringLiteral("3"));
  choice.Add(QStringLiteral("9"));  // no such page
  // false asks for a single file holding every chosen page.
  report.SavePreparedPages(file, false, &choice);

  const QByteArray bytes = ReadFile(file);
  TCursor c(bytes);
  for (int i = 0; i < 6; ++i) c.Text();
  // The counts say two pages in one bar, while the records keep their numbers 1 and 2.
  EXPECT_EQ(c.Int(), 2);
  EXPECT_EQ(c.Int(), 1);
  for (int page : {1, 2}) {
    EXPECT_EQ(c.Int(), page);
    EXPECT_EQ(c.Int(), 0);
    for (int i = 0; i < 6; ++i) c.Int();
    EXPECT_EQ(c.Metafile(), report.GetPage(page, 0)->Data()->Data());
  }
  EXPECT_TRUE(c.AtEnd());

  TLXPrintBaseComponent copy(nullptr);
  copy.LoadPreparedReport(file);
  // Read back, the report has three pages, and page 0 has no record.
  EXPECT_EQ(copy.NumPages(), 3);
  EXPECT_EQ(copy.GetPage(0, 0), nullptr);
  EXPECT_NE(copy.GetPage(2, 0), nullptr);

  // No page chosen: no file, and an existing one stays.
  TStringList none;
  none.Add(QStringLiteral("7"));
  report.SavePreparedPages(file, false, &none);
  EXPECT_EQ(ReadFile(file), bytes);
  // With separate files and nothing chosen no file is created either; the folder still holds only
  // two.lrp.
  report.SavePreparedPages(dir.filePath(QStringLiteral("new.lrp")), true, &none);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("two.lrp")});
}

TEST(PreparedFile, SeparateFilesHoldOnePageAndBarEach) {
  QTemporaryDir dir;
  // The folder name holds a point, so page and bar must go before the file's own extension, not
  // after the folder's point.
  QDir(dir.path()).mkdir(QStringLiteral("a.b"));
  TBarProducer report(2, 2);
  report.Prepare();
  report.SavePreparedPages(dir.filePath(QStringLiteral("a.b/rep.lrp")), true, nullptr);
  QStringList files = QDir(dir.filePath(QStringLiteral("a.b"))).entryList(QDir::Files);
  files.sort();
  // One file per page and bar, named with page then bar before the extension.
  EXPECT_EQ(files, (QStringList{QStringLiteral("rep0_0.lrp"), QStringLiteral("rep0_1.lrp"),
                                QStringLiteral("rep1_0.lrp"), QStringLiteral("rep1_1.lrp")}));

  TLXPrintBaseComponent one(nullptr);
  one.LoadPreparedReport(dir.filePath(QStringLiteral("a.b/rep1_1.lrp")));
  ASSERT_EQ(one.Pages().size(), 1u);
  EXPECT_EQ(one.Pages()[0]->intNumPage, 1);
  EXPECT_EQ(one.Pages()[0]->intNumBar, 1);
  EXPECT_EQ(one.Pages()[0]->Data()->Data(), report.GetPage(1, 1)->Data()->Data());
  TCursor c(ReadFile(dir.filePath(QStringLiteral("a.b/rep1_1.lrp"))));
  for (int i = 0; i < 6; ++i) c.Text();
  // Its counts read one page and one bar, although its record is page 1 of bar 1.
  EXPECT_EQ(c.Int(), 1);
  EXPECT_EQ(c.Int(), 1);

  // A one-page report written to a name without a point.
  TBarProducer single(1, 1);
  single.Prepare();
  // Without a point in the name page and bar are appended at its end, and the bare name is not
  // written.
  single.SavePreparedPages(dir.filePath(QStringLiteral("out")), true, nullptr);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out0_0"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out"))));
}

TEST(PreparedFile, MissingBarsAreWrittenAsPlaceholdersThatReadingSkips) {
  // Bar 0 has two pages, bar 1 only one, and one page was never drawn on.
  TLXPrintBaseComponent store(nullptr);
  const QByteArray drawn = DrawnMetafile();
  // Pages are added straight into the store without preparing; only bar 0 gets a drawn metafile,
  // so page 0 of bar 1 has nothing drawn on it.
  for (auto [page, bar] : {std::pair{0, 0}, {1, 0}, {0, 1}}) {
    auto info = std::make_unique<TPageInfo>();
    info->intNumPage = page;
    info->intNumBar = bar;
    info->SetPageWidth(300);
    info->SetPageHeight(200);
    if (bar == 0) info->EditData()->LoadFromBytes(drawn);
    store.AddPage(std::move(info));
  }
  // Marked prepared so saving writes the store as it stands instead of preparing it first.
  store.SetPrepared(true);
  const QByteArray bytes = SaveToBytes(store);

  TCursor c(bytes);
  for (int i = 0; i < 6; ++i) c.Text();
  // Two pages by two bars: four places in the grid.
  EXPECT_EQ(c.Int(), 2);
  EXPECT_EQ(c.Int(), 2);
  // Page 1 of bar 1 is missing, so its place is written as a record numbered -1, -1 that still
  // carries a valid metafile.
  const std::pair<int, int> expected[] = {{0, 0}, {0, 1}, {1, 0}, {-1, -1}};
  for (auto [page, bar] : expected) {
    EXPECT_EQ(c.Int(), page);
    EXPECT_EQ(c.Int(), bar);
    for (int i = 0; i < 6; ++i) c.Int();
    const QByteArray emf = c.Metafile();
    EXPECT_NO_THROW(ValidateEmf(emf)) << page << "," << bar;
  }
  EXPECT_TRUE(c.AtEnd());

  TLXPrintBaseComponent copy(nullptr);
  LoadFromBytes(copy, bytes);
  ASSERT_EQ(copy.Pages().size(), 3u);
  // Reading skips the placeholder: three pages, and none at page 1 of bar 1.
  EXPECT_EQ(copy.GetPage(1, 1), nullptr);
  // The page nothing was drawn on keeps its size.
  EXPECT_EQ(copy.GetPage(0, 1)->Data()->Width(), 300);
  EXPECT_EQ(copy.GetPage(0, 1)->Data()->Height(), 200);
  // Writing again restores the placeholder in its place, giving the same bytes.
  EXPECT_EQ(SaveToBytes(copy), bytes);
}

TEST(PreparedFile, UnpreparedStoreIsPreparedFirst) {
  TBarProducer report(2, 1);
  // Saving a report that was never prepared runs PrepareReport once first.
  const QByteArray bytes = SaveToBytes(report);
  EXPECT_EQ(report.runs, 1);
  EXPECT_TRUE(report.Prepared());
  TLXPrintBaseComponent copy(nullptr);
  LoadFromBytes(copy, bytes);
  EXPECT_EQ(copy.NumPages(), 2);

  // A component that makes no pages writes nothing.
  TLXPrintBaseComponent idle(nullptr);
  EXPECT_TRUE(SaveToBytes(idle).isEmpty());
  QTemporaryDir dir;
  idle.SavePreparedReport(dir.filePath(QStringLiteral("idle.lrp")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("idle.lrp"))));
}

TEST(PreparedFile, AFailedWriteKeepsTheOldFile) {
  // The bar count is asked only once the file is being written.
  class TFailing : public TBarProducer {
   public:
    TFailing() : TBarProducer(2, 1) {}
    int GetNumBars() const override {
      if (fail) throw EConvertError(QStringLiteral("bars failed"));
      return TBarProducer::GetNumBars();
    }
    bool fail = false;
  } report;
  report.Prepare();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("kept.lrp"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  report.fail = true;
  // The error reaches the caller; the old contents stay and, counting hidden files, nothing else
  // is left in the folder.
  EXPECT_THROW(report.SavePreparedReport(file), EConvertError);
  EXPECT_EQ(ReadFile(file), QByteArray("old contents"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("kept.lrp")});
  report.fail = false;
  report.SavePreparedReport(file);
  // Once the bar count works, the file matches the stream output.
  EXPECT_EQ(ReadFile(file), SaveToBytes(report));
}

TEST(PreparedFile, ShortTextFieldsAreCutAndTheRestReads) {
  // Each text's length counts its characters rather than its bytes.
  const QByteArray emf = DrawnMetafile();
  TBuilder b;
  // Raw writes only as many bytes as the text has characters, so each field holds half of its
  // text: a length of 4 reads as 2 characters, and 5 as 2 with one byte over.
  for (const char* s : {"LXRP", "    ", "Anna", "keys", "subj", "Title"}) {
    const QString text = QLatin1String(s);
    b.Int(qint32(text.size()));
    b.Raw(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size()));
  }
  // One page in one bar, then a full record; the fields before it still line up, so it reads
  // normally.
  b.Int(1).Int(1).Record(0, 0, emf);
  TLXPrintBaseComponent copy(nullptr);
  LoadFromBytes(copy, b.bytes());
  EXPECT_EQ(copy.LXProperty()->Author(), QStringLiteral("An"));
  EXPECT_EQ(copy.LXProperty()->Keywords(), QStringLiteral("ke"));
  EXPECT_EQ(copy.LXProperty()->Title(), QStringLiteral("Ti"));  // the odd byte is dropped
  ASSERT_EQ(copy.Pages().size(), 1u);
  EXPECT_EQ(copy.Pages()[0]->Data()->Data(), emf);
  EXPECT_EQ(copy.Pages()[0]->PageWidth(), 794);
  EXPECT_EQ(copy.Pages()[0]->OffsetBottom, 10);
}

TEST(PreparedFile, DamagedFilesRaiseClearErrorsAndChangeNothing) {
  const QByteArray emf = DrawnMetafile();
  TBuilder header;
  header.Header();
  const qint64 counts = header.Size();  // where P is
  const qint64 record = counts + 8;     // where the first record starts
  const qint64 metafile = record + 32;  // where its metafile starts

  // A sound file of one page in one bar whose only record carries the given metafile bytes.
  auto withEmf = [&](const QByteArray& bytes) {
    return TBuilder().Header().Int(1).Int(1).Record(0, 0, bytes).bytes();
  };
  // Each copy below spoils the valid metafile in one way: its first byte, the length at offset 48
  // made larger than the data or set to 88 or 112, and the size of its last record.
  QByteArray badType = emf;
  badType[0] = 2;
  QByteArray longer = emf;
  qToLittleEndian<quint32>(quint32(emf.size() + 4), longer.data() + 48);
  QByteArray tiny = emf;
  qToLittleEndian<quint32>(88, tiny.data() + 48);
  QByteArray shorter = emf;
  qToLittleEndian<quint32>(112, shorter.data() + 48);
  QByteArray badRecord = emf;
  qToLittleEndian<quint32>(3, badRecord.data() + emf.size() - 16);  // the EOF record's size

  // Each case names where the error must point: the byte offset, the field at fault, the page
  // number and a part of the message.
  struct Case {
    const char* what;
    QByteArray bytes;
    qint64 offset;
    const char* message;
    const char* field;  // the value at fault
    qint64 page;        // the page of the record at fault as the file numbers it, -1 for none
  };
  // For a missing second record the 140 zero bytes read as page 0 and a record with no metafile,
  // so the offset is that record's metafile: record + 32 + emf size + 32. A file cut 20 bytes into
  // its first record is refused already at the counts, since the records they promise cannot fit
  // in what is left.
  const Case cases[] = {
      {"empty", QByteArray(), 0, "ends where the signature length", "signature length", -1},
      {"signature cut", TBuilder().Int(10).Raw("LX").bytes(), 0, "signature length 10",
       "signature length", -1},
      {"negative text", TBuilder().Int(-2).bytes(), 0, "is negative", "signature length", -1},
      {"huge text", TBuilder().Int(0x7FFFFFFF).bytes(), 0, "does not fit", "signature length", -1},
      {"no counts", header.bytes(), counts, "page count", "page count", -1},
      {"negative pages", TBuilder().Header().Int(-1).Int(1).bytes(), counts, "negative",
       "page count", -1},
      {"negative bars", TBuilder().Header().Int(1).Int(-1).bytes(), counts + 4, "negative",
       "bar count", -1},
      {"huge counts", TBuilder().Header().Int(0x7FFFFFFF).Int(0x7FFFFFFF).Record(0, 0, emf).bytes(),
       counts, "do not fit", "page count", -1},
      {"missing record",
       TBuilder().Header().Int(2).Int(1).Record(0, 0, emf).Raw(QByteArray(140, 0)).bytes(),
       record + 32 + emf.size() + 32, "enhanced-metafile header", "metafile", 0},
      {"record cut",
       TBuilder().Header().Int(1).Int(1).Raw(QByteArray(200, 0)).bytes().left(int(record) + 20),
       counts, "do not fit", "page count", -1},
      {"no metafile",
       TBuilder()
           .Header()
           .Int(1)
           .Int(1)
           .Int(0)
           .Int(0)
           .Raw(QByteArray(24, 0))
           .Raw(QByteArray(120, 0))
           .bytes(),
       metafile, "enhanced-metafile header", "metafile", 0},
      {"windows metafile",
       withEmf(QByteArray::fromHex("0100090000036c000000") + QByteArray(120, 0)), metafile,
       "enhanced-metafile header", "metafile", 0},
      {"wrong record type", withEmf(badType), metafile, "enhanced-metafile header", "metafile", 0},
      {"metafile longer than the file", withEmf(longer), metafile, "claims", "metafile", 0},
      {"metafile smaller than a header", withEmf(tiny), metafile, "claims 88 bytes", "metafile", 0},
      {"metafile cut short", withEmf(shorter), metafile, "Invalid metafile", "metafile", 0},
      {"bad metafile record", withEmf(badRecord), metafile, "Invalid metafile", "metafile", 0},
      {"page number too high", TBuilder().Header().Int(1).Int(1).Record(100000, 0, emf).bytes(),
       record, "page number", "page number", 100000},
      {"bar number too high", TBuilder().Header().Int(1).Int(1).Record(0, 0x7FFFFFFF, emf).bytes(),
       record, "bar number 2147483647", "bar number", 0},
  };

  // The report every case loads into; a failed load must keep its first page object and the bytes
  // it saves.
  TBarProducer report(2, 1);
  report.LXProperty()->SetTitle(QStringLiteral("Before"));
  report.Prepare();
  const QByteArray before = SaveToBytes(report);
  const TPageInfo* firstPage = report.Pages()[0].get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      LoadFromBytes(report, c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const EPreparedFileError& e) {
      EXPECT_EQ(e.Offset(), c.offset);
      EXPECT_EQ(e.Field(), QLatin1String(c.field));
      EXPECT_EQ(e.Page(), c.page);
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
    }
    // The very same page object shows the pages were not replaced, even by equal ones.
    EXPECT_EQ(report.Pages()[0].get(), firstPage);
    EXPECT_EQ(SaveToBytes(report), before);
  }
  // An EReadError for callers that catch the stream's errors; read from a file, it names it.
  EXPECT_THROW(LoadFromBytes(report, QByteArray("LX")), EReadError);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bad.lrp"));
  // The empty input of the first case, now as a file, so the error carries the file name.
  TBytesStream(cases[0].bytes).SaveToFile(file);
  const auto error = Raised<EPreparedFileError>([&] { report.LoadPreparedReport(file); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->FileName(), file);
  EXPECT_EQ(error->Field(), QStringLiteral("signature length"));
  // A missing file and a missing folder give the open and the create errors.
  EXPECT_THROW(report.LoadPreparedReport(QStringLiteral("/nonexistent/file.lrp")), EFOpenError);
  EXPECT_THROW(report.SavePreparedReport(QStringLiteral("/nonexistent/dir/file.lrp")),
               EFCreateError);
}

TEST(PreparedFile, AnImpossiblePageSizeIsAnErrorNamingThePage) {
  const QByteArray emf = DrawnMetafile();
  // Offset of the second record, where every error in these cases is reported.
  const qint64 second = [&] {
    TBuilder b;
    b.Header().Int(2).Int(1).Record(0, 0, emf);
    return b.Size();
  }();
  struct Case {
    const char* what;
    qint32 width, height, offset;
    const char* message;
    const char* field;
  } cases[] = {
      {"negative width", -794, 1123, 10, "page 2 of bar 1 has the impossible width -794",
       "page width"},
      {"no height", 794, 0, 10, "page 2 of bar 1 has the impossible height 0", "page height"},
      {"huge width", 0x40000000, 1123, 10, "page 2 of bar 1 has the impossible width 1073741824",
       "page width"},
      {"huge height", 794, 0x7FFFFFFF, 10, "impossible height 2147483647", "page height"},
      {"huge offset", 794, 1123, -0x7FFFFFFF, "impossible left offset -2147483647", "left offset"},
  };
  TBarProducer report(2, 1);
  report.Prepare();
  const QByteArray before = SaveToBytes(report);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBuilder b;
    b.Header().Int(2).Int(1).Record(0, 0, emf);
    // The second record: page 1 of bar 0 with the case's width, height and left offset, and the
    // other offsets 10.
    b.Int(1).Int(0).Int(c.width).Int(c.height).Int(c.offset).Int(10).Int(10).Int(10).Raw(emf);
    try {
      LoadFromBytes(report, b.bytes());
      ADD_FAILURE() << "no error";
    } catch (const EPreparedFileError& e) {
      EXPECT_EQ(e.Offset(), second);
      EXPECT_EQ(e.Field(), QLatin1String(c.field));
      EXPECT_EQ(e.Page(), 1);
      EXPECT_EQ(e.Bar(), 0);
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
    }
    EXPECT_EQ(SaveToBytes(report), before);
  }
  // The largest page that may be: read as it is.
  TBuilder b;
  b.Header().Int(1).Int(1);
  // Width LXRPreparedMaxPageSide and height 1 with zero offsets: the largest side is accepted, not
  // refused.
  b.Int(0).Int(0).Int(LXRPreparedMaxPageSide).Int(1).Int(0).Int(0).Int(0).Int(0).Raw(emf);
  LoadFromBytes(report, b.bytes());
  EXPECT_EQ(report.GetPage(0, 0)->PageWidth(), LXRPreparedMaxPageSide);
}

TEST(PreparedFile, AWriteThatFailsNamesTheFileAndTheReasonAndKeepsTheOldFile) {
  TBarProducer report(3, 2);
  report.Prepare();
  const QByteArray bytes = SaveToBytes(report);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("full.lrp"));
  // Short by a whole record, and short by the last byte only.
  for (qint64 limit : {bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(limit);
    {
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    QString message;
    {
      // Caps the size of files this process may write while the scope lasts; Active says whether
      // the cap took effect.
      test::TFileSizeLimitScope full{rlim_t(limit)};
      ASSERT_TRUE(full.Active());
      message = ErrorOf<EWriteError>([&] { report.SavePreparedReport(file); });
    }
    // The message names the file and the system's reason.
    EXPECT_EQ(message, QStringLiteral("Cannot write file \"%1\". File too large").arg(file));
    EXPECT_EQ(ReadFile(file), QByteArray("old contents"));
    // No temporary file is left, hidden or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("full.lrp")});
  }
  {
    // A cap of exactly the file's size is enough.
    test::TFileSizeLimitScope room{rlim_t(bytes.size())};
    report.SavePreparedReport(file);
  }
  EXPECT_EQ(ReadFile(file), bytes);
}

}  // namespace
}  // namespace lxr
