// The page road at benchmark scale: the standard orders report drawn directly on a print
// component's pages from an SQLite database through TSQLQuery, in two passes, then written to PDF
// by playing every page onto a PDF painter. Prints seconds per phase (median of several runs),
// pages, bytes per page and peak memory for each row count.
//
//   bench_pages [--rows N]... [--runs K] [--dir FOLDER]
//
// Each row count runs in a child process of its own, so its peak memory is its own. The
// databases are generated once (fixed seed) into FOLDER and reused.
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/print_base.h"
#include "engine/startup.h"
#include "platform/core/sysutils.h"
#include "platform/data/field.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A value of /proc/self/status in MiB ("VmHWM", "VmRSS").
double ProcStatusMiB(const char* key) {
  // Returns the first number after "key:", divided by 1024 because the file gives kB. Returns 0
  // when the file or the key is missing.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ')[0].toDouble() / 1024.0;
  return 0;
}

// The orders table of the standard benchmark: about 50 customers, items of 10 to 30 characters,
// qty 1 to 50, amounts of 1.00 to 2,000.00 in whole cents, dates in 2020 to 2024.
void MakeDatabase(const QString& path, int rows) {
  // A named connection keeps this setup apart from the default one. The inner scope ends the
  // QSqlDatabase object before removeDatabase, as Qt requires.
  const QString connection = QStringLiteral("bench-make");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error("cannot create the benchmark database");
    QSqlQuery q(db);
    q.exec(
        QStringLiteral("CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, ordered DATE, "
                       "item TEXT, qty INTEGER, amount REAL)"));
    // One transaction covers every insert and is committed once at the end.
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?)"));
    // The draws come from this seeded generator in the same order as in lxr::bench::MakeDatabase,
    // so both make the same rows for a given count; moving any draw changes every later row.
    std::mt19937 random(20261214);
    static const char* words[] = {"bolt",   "nut",   "washer", "bracket", "hinge",
                                  "panel",  "cable", "sensor", "valve",   "gasket",
                                  "spring", "lever", "pulley", "gear"};
    for (int i = 1; i <= rows; ++i) {
      QString item;
      const int length = 10 + int(random() % 21);
      while (item.size() < length) item += QString::fromLatin1(words[random() % 14]) + u' ';
      // Example: length 12 with "bolt" then "washer" gives "bolt washer " after truncation, and
      // trimming at the bind leaves 11 characters.
      item.truncate(length);
      const QDate date = QDate(2020, 1, 1).addDays(random() % 1800);
      q.bindValue(0, i);
      // Customer numbers run from 1 to 50, padded to two digits as in "Customer 07".
      q.bindValue(1, QStringLiteral("Customer %1").arg(1 + random() % 50, 2, 10, QChar(u'0')));
      q.bindValue(2, date.toString(Qt::ISODate));
      q.bindValue(3, item.trimmed());
      q.bindValue(4, 1 + int(random() % 50));
      // 100 plus 0 to 199900 cents gives amounts from 1.00 to 2000.00.
      q.bindValue(5, (100 + int(random() % 199901)) / 100.0);
      q.exec();
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase(connection);
}

// Draws the standard report: title, page header with six captions, a header and a total per
// customer, six fields a row, "Page N of M" at the foot of each page and the grand total.
class TOrdersPages : public lxr::TLXPrintComponent {
 public:
  TOrdersPages(lxr::TDataSet* orders) : TLXPrintComponent(nullptr), FOrders(orders) {
    SetAnimatedStatus(false);
    // Two passes, so the later pass knows the page count for the footer's "of M".
    SetTwoPass(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetSize(9);
  }

  std::vector<double> passSeconds;

  // Each call appends its time to passSeconds, and RunOnce reads entries 0 and 1 as pass 1 and
  // pass 2.
  void PrepareReport() override {
    const auto start = Clock::now();
    TLXPrintComponent::PrepareReport();
    // Fields are looked up once per call, not per row; the query must already be open with these
    // column names.
    lxr::TField* id = FOrders->FieldByName(QStringLiteral("id"));
    lxr::TField* customer = FOrders->FieldByName(QStringLiteral("customer"));
    lxr::TField* ordered = FOrders->FieldByName(QStringLiteral("ordered"));
    lxr::TField* item = FOrders->FieldByName(QStringLiteral("item"));
    lxr::TField* qty = FOrders->FieldByName(QStringLiteral("qty"));
    lxr::TField* amount = FOrders->FieldByName(QStringLiteral("amount"));
    BeginDoc();
    NewPage(false);
    Line(0, QStringLiteral("Orders"), 2);
    QString group;
    double groupTotal = 0, grandTotal = 0;
    bool first = true;
    for (FOrders->First(); !FOrders->Eof(); FOrders->Next()) {
      const QString name = customer->AsString();
      // Rows arrive sorted by customer, so a change of name closes the previous group with its
      // total and opens a new header. first covers the opening row.
      if (first || name != group) {
        if (!first) Line(0, QStringLiteral("Customer total: ") + Money(groupTotal), 1);
        Line(0, QStringLiteral("Customer: ") + name, 1);
        group = name;
        groupTotal = 0;
        first = false;
      }
      const double value = amount->AsFloat();
      groupTotal += value;
      grandTotal += value;
      const QString cells[6] = {
          id->AsString(),  name,        lxr::DateToStr(ordered->AsDateTime()), item->AsString(),
          qty->AsString(), Money(value)};
      Row(cells);
    }
    // Only an empty dataset leaves first set, and then no customer total is written.
    if (!first) Line(0, QStringLiteral("Customer total: ") + Money(groupTotal), 1);
    Line(0, QStringLiteral("Grand total: ") + Money(grandTotal), 1);
    // The last page gets its footer here; earlier pages get theirs from Room before it starts a
    // new page.
    PageFooter();
    EndDoc();
    passSeconds.push_back(SecondsSince(start));
  }

  // Each new page, whether from Room or from the start of PrepareReport, measures the line height
  // again from the font and begins with the caption row.
  void NewPage(bool isNewBar) override {
    TLXPrintComponent::NewPage(isNewBar);
    lxr::TCanvas* canvas = MFCanvas();
    canvas->Font()->Assign(Font());
    // The height of a digit in the report font, plus 2.
    FLineHeight = canvas->TextHeight(QStringLiteral("0")) + 2;
    static const QString captions[6] = {QStringLiteral("Id"),   QStringLiteral("Customer"),
                                        QStringLiteral("Date"), QStringLiteral("Item"),
                                        QStringLiteral("Qty"),  QStringLiteral("Amount")};
    Row(captions);
  }

 private:
  static QString Money(double value) { return lxr::FormatFloat(QStringLiteral("0.00"), value); }

  int Left() const { return CurrentPage()->OffsetLeft + 10; }

  // Moves to a new page when `lines` more lines would run into the page footer.
  void Room(int lines) {
    // Keeps room for the requested lines, one more, and the footer line. Example with FLineHeight
    // 16 and intMaxPageHeight 1050: at height 1000 one line fits (1032 <= 1034), but at 1010 it
    // does not (1042), so the footer is written and a page begins.
    if (intCurHeight + (lines + 1) * FLineHeight <= intMaxPageHeight - FLineHeight) return;
    PageFooter();
    NewPage(false);
  }

  void Line(int x, const QString& text, int lines) {
    Room(lines);
    MFCanvas()->TextOut(Left() + x, intCurHeight, text);
    // A count above 1 leaves blank lines after the text, as the title does with 2.
    intCurHeight += lines * FLineHeight;
  }

  void Row(const QString (&cells)[6]) {
    Room(1);
    // Column offsets from Left, one for each cell.
    static const int columns[6] = {0, 60, 190, 280, 500, 560};
    for (int c = 0; c < 6; ++c) MFCanvas()->TextOut(Left() + columns[c], intCurHeight, cells[c]);
    intCurHeight += FLineHeight;
  }

  void PageFooter() {
    const QString text = QStringLiteral("Page %1 of %2")
                             .arg(intCurPage + 1)
                             .arg(intCurPassNumber > 1 ? NumPages() : 0);
    MFCanvas()->TextOut(Left(), intMaxPageHeight - FLineHeight, text);
  }

  lxr::TDataSet* FOrders;
  // Used until the first NewPage measures the real height.
  int FLineHeight = 16;
};

// One run's figures: seconds for opening the query, for each pass and for writing the PDF, plus
// sizes. rowBytes is the heap growth while the query opened.
struct Figures {
  double read = 0, pass1 = 0, pass2 = 0, pdf = 0;
  int pages = 0;
  qint64 emfBytes = 0, pdfBytes = 0;
  double rowBytes = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Returns 0 for an empty list, unlike lxr::bench::Median.
  return values.empty() ? 0 : values[values.size() / 2];
}

// Bytes in use on the heap, so the cost of the cached rows is measured exactly.
double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  // glibc's bytes in use from ordinary allocations plus the bytes held in mmapped blocks.
  return double(info.uordblks + info.hblkhd);
}

Figures RunOnce(const QString& db, const QString& pdfPath) {
  Figures f;
  lxr::TSQLConnection connection(nullptr);
  connection.SetDatabaseName(db);
  lxr::TSQLQuery orders(nullptr);
  orders.SetConnection(&connection);
  orders.SQL()->SetText(QStringLiteral(
      "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
  // The heap is measured just around Open, so rowBytes counts what reading the rows keeps.
  const double heapBefore = HeapBytes();
  auto start = Clock::now();
  orders.Open();
  f.read = SecondsSince(start);
  f.rowBytes = HeapBytes() - heapBefore;

  TOrdersPages report(&orders);
  report.Prepare();
  // The guards leave a missing pass at 0 instead of reading past the list.
  f.pass1 = report.passSeconds.size() > 0 ? report.passSeconds[0] : 0;
  f.pass2 = report.passSeconds.size() > 1 ? report.passSeconds[1] : 0;
  f.pages = report.NumPages();
  for (const auto& page : report.Pages()) f.emfBytes += page->Data()->Data().size();

  start = Clock::now();
  {
    // painter is declared after pdf, so it ends first when the block closes. That finishes the
    // document before QPdfWriter is destroyed and before the file size is read.
    QPdfWriter pdf(pdfPath);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The painter's coordinates become 96 units per inch.
    pdf.setResolution(96);
    QPainter painter(&pdf);
    bool firstPage = true;
    for (const auto& page : report.Pages()) {
      // Each page after the first starts a new PDF page; the first page uses the one the painter
      // opened on.
      if (!firstPage) pdf.newPage();
      firstPage = false;
      lxr::PlayMetafile(*page->Data(), painter,
                        QRectF(0, 0, page->PageWidth(), page->PageHeight()));
    }
  }
  f.pdf = SecondsSince(start);
  f.pdfBytes = QFileInfo(pdfPath).size();
  return f;
}

// One row count, in this process: prints one line of figures.
int RunRows(int rows, int runs, const QString& dir) {
  const QString db = dir + QStringLiteral("/orders-%1.db").arg(rows);
  // Databases are named by row count and made only when missing, so later runs reuse them.
  if (!QFile::exists(db)) MakeDatabase(db, rows);
  std::vector<double> read, pass1, pass2, pdf;
  Figures last;
  for (int run = 0; run < runs; ++run) {
    // Every run writes the same PDF path. The printed pages, sizes and row bytes come from the
    // last run, while the times are medians.
    last = RunOnce(db, dir + QStringLiteral("/orders-%1.pdf").arg(rows));
    read.push_back(last.read);
    pass1.push_back(last.pass1);
    pass2.push_back(last.pass2);
    pdf.push_back(last.pdf);
  }
  const double total = Median(read) + Median(pass1) + Median(pass2) + Median(pdf);
  std::printf("%8d %6d %8.3f %8.3f %8.3f %8.3f %8.3f %9.0f %9.0f %8.1f %8.1f\n", rows, last.pages,
              Median(read), Median(pass1), Median(pass2), Median(pdf), total,
              double(last.emfBytes) / std::max(1, last.pages),
              double(last.pdfBytes) / std::max(1, last.pages), last.rowBytes / rows,
              ProcStatusMiB("VmHWM"));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<int> rows;
  int runs = 3;
  QString dir;
  bool child = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    // Every flag except --child needs a value. Anything else prints the usage, including a flag at
    // the end with no value after it.
    if (arg == "--rows" && i + 1 < argc)
      rows.push_back(std::max(1, atoi(argv[++i])));
    else if (arg == "--runs" && i + 1 < argc)
      runs = std::max(1, atoi(argv[++i]));
    else if (arg == "--dir" && i + 1 < argc)
      dir = QString::fromLocal8Bit(argv[++i]);
    else if (arg == "--child")
      child = true;
    else {
      std::fprintf(stderr, "usage: bench_pages [--rows N]... [--runs K] [--dir FOLDER]\n");
      return 2;
    }
  }
  // Default row counts for when no --rows was given.
  if (rows.empty()) rows = {1000, 10000, 100000};
  QTemporaryDir scratch;
  // Without --dir, the databases and PDFs go into a temporary folder that lasts only while this
  // process runs. The children get its path through --dir.
  if (dir.isEmpty()) dir = scratch.path();
  QDir().mkpath(dir);

  // A child runs only the first --rows value, and the parent passes exactly one.
  if (child) {
    lxr::TEngineScope engine;
    return RunRows(rows.front(), runs, dir);
  }
  std::printf("page road, median of %d runs; seconds per phase\n", runs);
  std::printf("%8s %6s %8s %8s %8s %8s %8s %9s %9s %8s %8s\n", "rows", "pages", "read", "pass1",
              "pass2", "pdf", "total", "emf_B/pg", "pdf_B/pg", "row_B", "peak_MiB");
  // Flushed before any child starts, so the header comes out ahead of the children's lines on the
  // shared output.
  std::fflush(stdout);
  for (int n : rows) {
    QProcess child;
    // Forwarded channels send each child's line and errors straight to this process's output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QStringLiteral("--rows"), QString::number(n),
                 QStringLiteral("--runs"), QString::number(runs), QStringLiteral("--dir"), dir});
    child.waitForFinished(-1);
    // A failing child stops the table, and its exit code is returned.
    if (child.exitCode() != 0) return child.exitCode();
  }
  return 0;
}
