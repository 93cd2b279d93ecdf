// The demo templates as files: each in the library's own written form (read and written again,
// byte for byte the same), carrying its queries, and a report that reads another template
// gives up the datasets of the one before.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/data/sql_query.h"

namespace lxr {
namespace {

QString Example(const QString& name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(name);
}

QStringList DemoTemplates() {
  QStringList names;
  QFile list(Example(QStringLiteral("demos.txt")));
  if (!list.open(QIODevice::ReadOnly)) return names;
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n'))
    if (line.trimmed().endsWith(QLatin1String(".lxr"))) names << line.trimmed();
  return names;
}

TEST(DemoTemplates, AreInTheWrittenFormAndCarryTheirQueries) {
  const QStringList names = DemoTemplates();
  ASSERT_GE(names.size(), 4);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(Example(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    TLXReport report_(nullptr);
    TLXReport* report = &report_;
    TMemoryStream in;
    in.WriteBytes(stored);
    in.SetPosition(0);
    report->LoadReportFromStream(in);
    TMemoryStream out;
    report->SaveReportToStream(out);
    EXPECT_EQ(out.Bytes(), stored) << "not as the library writes it";

    // The report's dataset is its own query; the program gives it its connection.
    auto* query = dynamic_cast<TSQLQuery*>(report->DataSet());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->Owner(), report);
    EXPECT_EQ(query->Connection(), nullptr);
    EXPECT_TRUE(query->SQL()->Text().startsWith(QLatin1String("SELECT ")));
    for (int i = 0; i < report->BandCount(); ++i) {
      if (report->GetBand(i)->BandType() == btGroupHeader) {
        EXPECT_TRUE(report->GetBand(i)->ReprintHeader()) << i;
      }
    }
  }
}

TEST(DemoTemplates, ReadingAnotherTemplateReplacesTheDatasetsOfTheLastOne) {
  TComponent owner(nullptr);
  auto* report = new TLXReport(&owner);
  report->LoadReport(Example(QStringLiteral("orders_by_category.lxr")));
  ASSERT_EQ(report->OwnedDatasets().size(), 1u);
  EXPECT_EQ(report->OwnedDatasets()[0]->Name(), "Orders");
  report->LoadReport(Example(QStringLiteral("customer_labels.lxr")));
  ASSERT_EQ(report->OwnedDatasets().size(), 1u);
  EXPECT_EQ(report->OwnedDatasets()[0]->Name(), "Customers");
  EXPECT_EQ(report->DataSet(), report->OwnedDatasets()[0]);

  // A damaged template leaves the report with the datasets it had.
  TMemoryStream damaged;
  damaged.WriteInt32(0);
  damaged.WriteBytes("object TLXReport\n  object Extra: TSQLQuery\n    Nonsense = 1\n  end\nend\n");
  damaged.SetPosition(0);
  EXPECT_THROW(report->LoadReportFromStream(damaged), EReadError);
  ASSERT_EQ(report->OwnedDatasets().size(), 1u);
  EXPECT_EQ(report->OwnedDatasets()[0]->Name(), "Customers");
  EXPECT_EQ(report->DataSet(), report->OwnedDatasets()[0]);
}

}  // namespace
}  // namespace lxr
