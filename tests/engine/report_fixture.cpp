/*
 * Builds the shared test setup: SetUp registers the probe class, fills and opens a five-row orders
 * dataset, and hands it to a data manager and a report. TearDown releases them in reverse order.
 * Band adds a sized band, OpenPage starts a document, and PageText gathers a page's drawn texts.
 */
#include "tests/engine/report_fixture.h"

#include "platform/graphics/emf_enumerator.h"

namespace lxr::test {

LXR_IMPLEMENT_CLASS(TProbe, TLXRControl)

QString PageText(const TPageInfo& page) {
  QString text;
  TEmfEnumerator(*page.Data()).Enumerate([&](const auto& record, const TEmfEnumerator&) {
    // Only extended text-out records add text, each followed by a space that trimmed() drops at
    // the end.
    if (record.Type() == EMR_EXTTEXTOUTW) text += TEmrExtTextOut::Read(record.View).Text + u' ';
    return true;
  });
  return text.trimmed();
}

void ReportFixture::SetUp() {
  // SetUp runs for every test, so the class is registered only the first time.
  if (!IsClassRegistered(TProbe::StaticClass())) RegisterClass(TProbe::StaticClass());
  Orders = std::make_unique<TMemDataSet>(nullptr);
  Orders->SetName(QStringLiteral("Orders"));
  Orders->AddField(QStringLiteral("Region"), ftString, 20);
  Orders->AddField(QStringLiteral("Amount"), ftFloat);
  Orders->AppendRow({"North", 3.0});
  Orders->AppendRow({"North", 4.0});
  Orders->AppendRow({"South", 5.0});
  Orders->AppendRow({"South", 6.0});
  Orders->AppendRow({"South", 7.0});
  Orders->Open();
  Manager = std::make_unique<TLXRDataManager>(nullptr);
  Manager->Datasets()->Add()->SetDataset(Orders.get());
  Report = std::make_unique<TLXReport>(nullptr);
  Report->SetAnimatedStatus(false);
  Report->SetDataSet(Orders.get());
  Report->SetDataManager(Manager.get());
}

void ReportFixture::TearDown() {
  // The report and manager hold raw pointers to the dataset, so they are released before it.
  Report.reset();
  Manager.reset();
  Orders.reset();
}

TLXRBand* ReportFixture::Band(TBandType type, int height, bool append) {
  TLXRBand* band = Report->GetBand(Report->AddBand(type, append));
  band->SetHeight(height);
  return band;
}

void ReportFixture::OpenPage() {
  Report->BeginDoc();
  Report->NewPage(false);
  Report->Cursor().BarWidth = 300;
  Report->Cursor().ColumnLeft = 7;
}

}  // namespace lxr::test
