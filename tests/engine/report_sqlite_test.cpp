// The standard orders report, loaded from its template and prepared from an SQLite file, read
// back by outside programs: its page drawings converted to PDF by LibreOffice and read by
// pdftotext carry the headers, rows and totals of each customer, the grand total and
// "Page N of M" on the pages they belong to.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "bench/orders_template.h"
#include "engine/report.h"
#include "platform/core/datetime.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

const QString kTemplate = QStringLiteral(LXR_EXAMPLES_DIR "/orders.lxr");

QByteArray Saved(TLXReport& report) {
  TMemoryStream stream;
  report.SaveReportToStream(stream);
  return stream.Bytes();
}

struct Order {
  int id;
  const char* customer;
  const char* ordered;
  const char* item;
  int qty;
  int cents;
};

// 25 orders of three customers, stored out of customer order (the query sorts them). The
// customers' names are chosen so none is a part of another's.
const Order kOrders[] = {
    {1, "Cedar Ltd", "2024-03-01", "hex bolts M8", 10, 1250},
    {2, "Alder & Sons", "2024-03-02", "spring washers", 5, 99},
    {3, "Birch Works", "2024-03-02", "cable ties 200 mm", 20, 123456},
    {4, "Alder & Sons", "2024-03-04", "gasket set", 1, 4500},
    {5, "Cedar Ltd", "2024-03-05", "pulley 80 mm", 2, 3999},
    {6, "Birch Works", "2024-03-06", "valve, brass", 3, 2750},
    {7, "Alder & Sons", "2024-03-07", "lever arm", 7, 100},
    {8, "Cedar Ltd", "2024-03-08", "sensor bracket", 4, 19999},
    {9, "Birch Works", "2024-03-09", "hinge pair", 8, 1601},
    {10, "Alder & Sons", "2024-03-10", "panel clips", 50, 2500},
    {11, "Birch Works", "2024-03-11", "gear wheel 40 teeth", 1, 8800},
    {12, "Cedar Ltd", "2024-03-12", "nut M6", 40, 480},
    {13, "Alder & Sons", "2024-03-13", "washer assortment", 2, 1995},
    {14, "Birch Works", "2024-03-14", "sensor cable", 6, 3333},
    {15, "Cedar Ltd", "2024-03-15", "bolt M10 x 60", 12, 1440},
    {16, "Alder & Sons", "2024-03-16", "bracket, steel", 9, 7650},
    {17, "Birch Works", "2024-03-17", "pulley belt", 1, 2999},
    {18, "Cedar Ltd", "2024-03-18", "valve seal", 30, 600},
    {19, "Alder & Sons", "2024-03-19", "spring 20 mm", 15, 750},
    {20, "Birch Works", "2024-03-20", "hinge pin", 25, 1250},
    {21, "Cedar Ltd", "2024-03-21", "lever knob", 4, 1000},
    {22, "Alder & Sons", "2024-03-22", "gasket sheet", 1, 199999},
    {23, "Birch Works", "2024-03-23", "panel frame", 2, 15000},
    {24, "Cedar Ltd", "2024-03-24", "gear shaft", 1, 5001},
    {25, "Birch Works", "2024-03-25", "cable gland", 11, 1089},
};
const char* const kCustomers[] = {"Alder & Sons", "Birch Works", "Cedar Ltd"};

// Whole cents as the report writes them: two decimals, no thousands separator.
QString Money(qint64 cents) {
  return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
}

qint64 CustomerCents(const char* customer) {
  qint64 sum = 0;
  for (const Order& o : kOrders)
    if (QLatin1String(o.customer) == QLatin1String(customer)) sum += o.cents;
  return sum;
}

qint64 GrandCents() {
  qint64 sum = 0;
  for (const Order& o : kOrders) sum += o.cents;
  return sum;
}

// An ISO date in the short date format.
QString ShortDate(const char* iso) {
  return DateToStr(DateFromQDate(QDate::fromString(QLatin1String(iso), Qt::ISODate)));
}

// A page's text with every run of blanks made one blank, line by line.
QString Normalised(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("[ \\t\\x{00a0}]+"));
  QStringList lines;
  for (QString line : text.split(QChar(u'\n'))) {
    line = line.replace(blanks, QStringLiteral(" ")).trimmed();
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(QChar(u'\n'));
}

class OrdersFromSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // An empty file is an empty SQLite database; the connection opens only files that exist.
    const QString db = dir.filePath(QStringLiteral("orders.db"));
    QFile empty(db);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    connection.SetDatabaseName(db);
    connection.SetReadOnly(false);  // fills the database itself
    connection.ExecuteDirect(
        QStringLiteral("CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, ordered DATE, "
                       "item TEXT, qty INTEGER, amount REAL)"));
    for (const Order& o : kOrders)
      connection.ExecuteDirect(
          QStringLiteral("INSERT INTO orders VALUES (%1, '%2', '%3', '%4', "
                         "%5, %6)")
              .arg(o.id)
              .arg(QLatin1String(o.customer), QLatin1String(o.ordered), QLatin1String(o.item))
              .arg(o.qty)
              .arg(Money(o.cents)));
    orders.SetName(QStringLiteral("Orders"));
    orders.SetConnection(&connection);
    orders.SQL()->SetText(QStringLiteral(
        "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
    orders.Open();
    ASSERT_EQ(orders.RecordCount(), 25);
  }

  // The report of the template over the orders.
  std::unique_ptr<TLXReport> Report() {
    auto report = std::make_unique<TLXReport>(nullptr);
    report->LoadReport(kTemplate);
    report->SetAnimatedStatus(false);
    report->SetDataSet(&orders);
    return report;
  }

  // Each page's drawing saved as `name`-N.emf.
  QStringList SavePages(const TLXReport& report, const QString& name) {
    QStringList files;
    for (const auto& page : report.Pages()) {
      files << dir.filePath(QStringLiteral("%1-%2.emf").arg(name).arg(files.size() + 1));
      page->Data()->SaveToFile(files.back());
    }
    return files;
  }

  // The text of each converted page, in order.
  QStringList PageTexts(const QStringList& emfs) {
    QStringList texts;
    for (const QString& emf : emfs) {
      const QString pdf =
          dir.filePath(QStringLiteral("pdf/") + QFileInfo(emf).baseName() + QStringLiteral(".pdf"));
      EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
      texts << Normalised(RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    }
    return texts;
  }

  QTemporaryDir dir;
  TSQLConnection connection{nullptr};
  TSQLQuery orders{nullptr};
};

// The file bench_report and the tests load is the report the template code builds.
TEST_F(OrdersFromSQLite, TheTemplateFileIsTheStandardReport) {
  TLXReport built(nullptr);
  orders::BuildTemplate(built);
  TLXReport loaded(nullptr);
  loaded.LoadReport(kTemplate);
  loaded.SetFileName(QString());
  const QList<QByteArray> want = Saved(built).split('\n'), got = Saved(loaded).split('\n');
  for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
    ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(loaded.TwoPass());
  EXPECT_EQ(loaded.DataSet(), nullptr);  // the program brings the data
}

TEST_F(OrdersFromSQLite, TotalsAndPageNumbersStandOnTheirPages) {
  if (!HaveTools({"soffice", "pdftotext"}))
    FAIL() << "LibreOffice or pdftotext is not installed";

  // Each customer on a page of its own: the texts of every page are known exactly.
  std::unique_ptr<TLXReport> byCustomer = Report();
  TLXRBand* group = orders::BandOf(*byCustomer, btGroupHeader);
  ASSERT_NE(group, nullptr);
  group->SetNewPage(true);
  byCustomer->Prepare();
  ASSERT_EQ(byCustomer->NumPages(), 3);
  // The same report flowing over pages of A5 across, too short for all of it: the third
  // customer's rows continue on a second page.
  std::unique_ptr<TLXReport> flowing = Report();
  flowing->PrinterSetting()->SetPaperSize(psA5);
  flowing->PrinterSetting()->SetOrientation(spoLandscape);
  flowing->Prepare();
  ASSERT_EQ(flowing->NumPages(), 2);
  EXPECT_EQ(orders.RecNo(), 1);  // preparing leaves the dataset where it was

  const QStringList customerPages = SavePages(*byCustomer, QStringLiteral("customer"));
  const QStringList flowPages = SavePages(*flowing, QStringLiteral("flow"));
  ConvertToPdfWithLibreOffice(customerPages + flowPages, dir.filePath(QStringLiteral("pdf")),
                              dir.filePath(QStringLiteral("profile")));

  const QStringList texts = PageTexts(customerPages);
  ASSERT_EQ(texts.size(), 3);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(texts[p].toStdString());
    const QString customer = QLatin1String(kCustomers[p]);
    EXPECT_EQ(texts[p].contains(QStringLiteral("Orders")), p == 0);  // the title, once
    EXPECT_TRUE(texts[p].contains(QStringLiteral("Id Customer Date Item Qty Amount")));
    EXPECT_TRUE(texts[p].contains(QStringLiteral("Customer: ") + customer));
    EXPECT_TRUE(texts[p].contains(QStringLiteral("Customer total: ") +
                                  Money(CustomerCents(kCustomers[p]))));
    EXPECT_EQ(texts[p].count(QStringLiteral("Customer total: ")), 1);
    EXPECT_TRUE(texts[p].contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
    EXPECT_EQ(texts[p].contains(QStringLiteral("Grand total: ") + Money(GrandCents())), p == 2);
    // Every row of the customer in full, and none of another customer.
    for (const Order& o : kOrders) {
      const QString row = QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(o.id)
                              .arg(QLatin1String(o.customer))
                              .arg(ShortDate(o.ordered))
                              .arg(QLatin1String(o.item))
                              .arg(o.qty)
                              .arg(Money(o.cents));
      EXPECT_EQ(texts[p].contains(row), QLatin1String(o.customer) == customer) << row.toStdString();
    }
  }

  // Flowing: every row exactly once and in order, each customer's total after its last row,
  // "Page N of M" on every page and the grand total on the last.
  const QStringList flow = PageTexts(flowPages);
  const int pages = int(flow.size());
  ASSERT_EQ(pages, flowing->NumPages());
  const QString all = flow.join(QChar(u'\n'));
  for (int p = 0; p < pages; ++p) {
    EXPECT_TRUE(flow[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)))
        << flow[p].toStdString();
    EXPECT_TRUE(flow[p].contains(QStringLiteral("Id Customer Date Item Qty Amount")));
    EXPECT_EQ(flow[p].startsWith(QStringLiteral("Orders\n")), p == 0);
  }
  EXPECT_TRUE(flow.back().contains(QStringLiteral("Grand total: ") + Money(GrandCents())));
  qsizetype at = 0;
  for (const char* customer : kCustomers) {
    const qsizetype header = all.indexOf(QStringLiteral("Customer: ") + QLatin1String(customer));
    ASSERT_GE(header, at) << customer;
    at = header;
    for (const Order& o : kOrders) {
      if (QLatin1String(o.customer) != QLatin1String(customer)) continue;
      const QRegularExpression row(QStringLiteral("^%1 %2 .* %3$")
                                       .arg(o.id)
                                       .arg(QRegularExpression::escape(QLatin1String(customer)))
                                       .arg(QRegularExpression::escape(Money(o.cents))),
                                   QRegularExpression::MultilineOption);
      const QRegularExpressionMatch m = row.match(all, at);
      ASSERT_TRUE(m.hasMatch()) << o.id << "\n" << all.toStdString();
      at = m.capturedStart();
      int times = 0;
      for (auto it = row.globalMatch(all); it.hasNext(); it.next()) ++times;
      EXPECT_EQ(times, 1) << o.id;
    }
    const qsizetype total =
        all.indexOf(QStringLiteral("Customer total: ") + Money(CustomerCents(customer)));
    ASSERT_GT(total, at) << customer;
    at = total;
  }
}

}  // namespace
}  // namespace lxr::test
