// Prepares one page through the installed library, headless with a progress sink and a
// parameter asker of its own, and says what came out; streams a template holding an object
// class of this program; catches the library's errors by their class.
#include <QGuiApplication>
#include <cstdio>

#include "autoprint/auto_print_startup.h"
#include "autoprint/print_data.h"
#include "engine/band.h"
#include "engine/print_base.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/run_context.h"
#include "engine/shapes.h"
#include "engine/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/data/mem_dataset.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

class THelloPages : public lxr::TLXPrintComponent {
 public:
  using TLXPrintComponent::TLXPrintComponent;
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    if (Canceled()) {
      EndDoc();
      return;
    }
    NewPage(false);
    MFCanvas()->TextOut(100, 100, QStringLiteral("Hello"));
    EndDoc();
  }
};

// A printable object of the program's own, with a published property of its own.
class TNotedShape : public lxr::TLXRShape {
  LXR_OBJECT(TNotedShape, lxr::TLXRShape)
 public:
  using TLXRShape::TLXRShape;
  static void DeclareProperties(lxr::TPropertyTable& table) {
    table.For<TNotedShape>().String("Note", &TNotedShape::Note, &TNotedShape::SetNote);
  }
  QString Note() const { return FNote; }
  void SetNote(const QString& v) { FNote = v; }

 private:
  QString FNote;
};
LXR_IMPLEMENT_CLASS(TNotedShape, lxr::TLXRShape)

// The library creates the program's class by name while reading, and its own classes come out
// as the program knows them.
static bool TemplateRoundTrip() {
  lxr::RegisterLXRControl(&TNotedShape::StaticClass(), 0, QString(), 0);
  lxr::TLXReport report(nullptr);
  lxr::TLXRBand* band = report.GetBand(report.AddBand(lxr::btDetail, true));
  auto* shape =
      dynamic_cast<TNotedShape*>(band->Object(band->AddElement(&TNotedShape::StaticClass())));
  if (!shape) return false;
  shape->SetNote(QStringLiteral("kept"));
  lxr::TMemoryStream stream;
  report.SaveReportToStream(stream);
  stream.SetPosition(0);
  lxr::TLXReport copy(nullptr);
  copy.LoadReportFromStream(stream);
  // The bands, made by the library's factory, are known by their class here.
  int bands = 0;
  QString note;
  for (lxr::TComponent* c : copy.ComponentList()) {
    auto* b = dynamic_cast<lxr::TLXRBand*>(c);
    if (!b) continue;
    ++bands;
    for (int i = 0; i < b->Objects.Count(); ++i)
      if (auto* s = dynamic_cast<TNotedShape*>(b->Object(i))) note = s->Note();
  }
  std::printf("bands=%d object read back=%s\n", bands, qPrintable(note));
  lxr::UnRegisterLXRControl(&TNotedShape::StaticClass());
  return bands == copy.BandCount() && bands > 0 && note == QStringLiteral("kept");
}

// Errors raised inside the library are caught here by their class.
static bool ErrorsCaughtByClass() {
  try {
    lxr::FindClass(QStringLiteral("TNoSuchClass"));
  } catch (const lxr::EClassNotFound&) {
    lxr::TLXReport report(nullptr);
    lxr::TMemoryStream garbage;
    garbage.WriteBytes(QByteArrayLiteral("not a template"));
    garbage.SetPosition(0);
    try {
      report.LoadReportFromStream(garbage);
    } catch (const lxr::EReadError& read) {
      std::printf("caught=%s\n", qPrintable(read.Message()));
      return true;
    }
  }
  return false;
}

// Where this program's runs report their progress: it counts what it is told.
class TCountingSink : public lxr::TProgressSink {
 public:
  void Begin(const lxr::TProgressStart&) override { ++begun; }
  void Step(const QString&, int) override {}
  void End() override { ++ended; }
  int begun = 0, ended = 0;
};

// Answers the parameters a report asks with what this program decides, and counts the questions.
class TFixedAnswers : public lxr::TParameterAsker {
 public:
  bool Ask(lxr::TLXRParameters& params, int) override {
    ++asked;
    for (int i = 0; i < params.Count(); ++i)
      if (lxr::MustAskParameter(*params.GetParameter(i)))
        params.GetParameter(i)->SetValue(lxr::Variant(QStringLiteral("North")));
    return true;
  }
  int asked = 0;
};

// A report with a parameter to ask, prepared headless: the program's asker answers it and the
// program's sink hears the run.
static bool ReportAskedByTheProgram() {
  lxr::TComponent owner(nullptr);
  auto* rows = new lxr::TMemDataSet(&owner);
  rows->AddField(QStringLiteral("Name"), lxr::ftString, 10);
  rows->AppendRow({QStringLiteral("one")});
  rows->Open();
  lxr::TLXReport report(nullptr);
  report.SetDataSet(rows);
  report.AddBand(lxr::btReportTitle, true);
  lxr::TLXRParameter* region = report.Parameters()->Add();
  region->SetName(QStringLiteral("Region"));
  region->SetParameterMode(lxr::pmAskAlways);
  TCountingSink sink;
  TFixedAnswers answers;
  report.Prepare({&sink, &answers, nullptr});
  std::printf("report pages=%d asked=%d region=%s progress=%d/%d\n", report.NumPages(),
              answers.asked, qPrintable(region->Value().AsString()), sink.begun, sink.ended);
  return report.Prepared() && report.NumPages() == 1 && answers.asked == 1 &&
         region->Value().AsString() == QStringLiteral("North") && sink.begun > 0 &&
         sink.begun == sink.ended;
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  lxr::TEngineScope engine;
  THelloPages pages(nullptr);
  TCountingSink sink;
  lxr::THeadlessParameterAsker asker;
  asker.SetValue(QStringLiteral("Unused"), lxr::Variant(1));
  lxr::TCancelToken token;
  pages.Prepare({&sink, &asker, &token});
  const lxr::TPageInfo* page = pages.GetPage(0, 0);
  std::printf("pages=%d records=%d progress=%d/%d\n", pages.NumPages(),
              page ? page->Data()->RecordCount() : 0, sink.begun, sink.ended);
  if (pages.NumPages() != 1 || page->Data()->RecordCount() <= 2) return 1;
  if (sink.begun == 0 || sink.begun != sink.ended) return 1;
  // A run cancelled before it begins is reported as cancelled, and its pages are marked so.
  token.Cancel();
  bool aborted = false;
  try {
    pages.Prepare({&sink, &asker, &token});
  } catch (const lxr::EAbort&) {
    aborted = true;
  }
  std::printf("cancelled pages=%d aborted=%d\n", pages.NumPages(), int(aborted));
  if (!aborted || !pages.PreparationCanceled()) return 1;

  // The table printer is in the library too.
  lxr::TAutoPrintScope tables;
  lxr::TComponent owner(nullptr);
  auto* data = new lxr::TMemDataSet(&owner);
  data->AddField(QStringLiteral("Name"), lxr::ftString, 10);
  data->AppendRow({QStringLiteral("first")});
  data->AppendRow({QStringLiteral("second")});
  data->Open();
  auto* table = new lxr::TLXPrintData(&owner);
  table->SetAnimatedStatus(false);
  table->SetColumnSource(lxr::csDataSet);
  table->SetDataSet(data);
  table->Prepare();
  std::printf("table pages=%d\n", table->NumPages());
  if (table->NumPages() != 1) return 1;
  if (!ReportAskedByTheProgram()) return 1;
  return TemplateRoundTrip() && ErrorsCaughtByClass() ? 0 : 1;
}
