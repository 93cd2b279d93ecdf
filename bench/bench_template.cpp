// Times reading templates and printing CSV tables at growing sizes, so that a cost growing
// faster than the size shows as a rising time per item:
//
//   bench_template [--objects N1,N2,...] [--bands B] [--unnamed]
//                  [--csv COLSxROWS,...] [--pdf FOLDER] [--runs K]
//
// A template of N labels (named Label1..LabelN unless --unnamed) spread over B detail bands
// (default 1) is built in memory, saved to a template stream and read back into a new report,
// as `lxreport dump` and `export` read one. Each size prints the seconds to build, save and read
// it, the microseconds per object read, the owners' work per object read (notifications and
// names compared, platform/core/component.h) and the seconds to destroy the report read; the
// figures per object stay flat as the size grows. Default sizes: 5000, 20000 and 100000 objects.
//
// A CSV text of COLS columns and ROWS records (the first the titles) is read into a string
// grid, its columns fitted and printed by the string-grid printer, as `lxreport table --csv`
// does; with --pdf the pages are also exported to FOLDER/table-COLSxROWS.pdf. Default sizes:
// 2048x2048 and 100000x2. The last line of each size is
//
//   objects=N build_s=X save_s=Y read_s=Z us_per_object=U work_per_object=W destroy_s=D
//   csv=COLSxROWS cells=C read_s=X prepare_s=Y pages=P export_s=Z us_per_cell=U
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "autoprint/print_grid.h"
#include "autoprint/print_grid_csv.h"
#include "bench/bench_measure.h"
#include "bench/bench_pdf.h"
#include "engine/band.h"
#include "engine/export_base.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/utils.h"
#include "export/startup.h"
#include "platform/core/component.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/graphics/code_pages.h"
#include "platform/ui/string_grid.h"

namespace {

using lxr::bench::Clock;
using lxr::bench::Median;
using lxr::bench::PdfFilter;
using lxr::bench::SecondsSince;

struct TemplateRun {
  double build = 0, save = 0, read = 0, destroy = 0, work = 0;
};

// N labels in B detail bands, made as the reader makes them (created in their band, listed by
// it, named), then saved and read back.
TemplateRun TimeTemplate(int objects, int bands, bool named) {
  TemplateRun r;
  QByteArray bytes;
  {
    auto start = Clock::now();
    lxr::TLXReport report(nullptr);
    report.DeleteAllBands();
    std::vector<lxr::TLXRBand*> list;
    for (int b = 0; b < bands; ++b) {
      lxr::TLXRBand* band = report.GetBand(report.AddBand(lxr::btDetail, true));
      band->SetHeight(40);
      list.push_back(band);
    }
    for (int i = 0; i < objects; ++i) {
      lxr::TLXRBand* band = list[size_t(i % bands)];
      auto* label =
          static_cast<lxr::TLXRLabel*>(lxr::TLXRLabel::StaticClass().CreateComponent(band));
      if (named) label->SetName(QStringLiteral("Label%1").arg(i + 1));
      band->Objects.Add(label);
      label->SetParentBand(band);
      label->SetBounds((i * 37) % 600, (i * 11) % 30, 60, 12);
      label->SetDisplayName(QStringLiteral("Text %1").arg(i + 1));
    }
    r.build = SecondsSince(start);
    start = Clock::now();
    lxr::TMemoryStream stream;
    report.SaveReportToStream(stream);
    stream.SetPosition(0);
    bytes = stream.ReadBytes(stream.Size());
    r.save = SecondsSince(start);
  }
  lxr::TBytesStream stream(bytes);
  auto owned = std::make_unique<lxr::TLXReport>(nullptr);
  lxr::TLXReport& report = *owned;
  lxr::TComponentWork& work = lxr::ComponentWork();
  const auto workBefore = work.notifications.load() + work.nameComparisons.load();
  const auto start = Clock::now();
  report.LoadReportFromStream(stream);
  r.read = SecondsSince(start);
  r.work = double(work.notifications.load() + work.nameComparisons.load() - workBefore) / objects;
  int read = 0;
  for (int b = 0; b < report.BandCount(); ++b) read += report.GetBand(b)->Objects.Count();
  if (read != objects)
    std::fprintf(stderr, "bench_template: %d objects read back, not %d\n", read, objects);
  const auto destroyStart = Clock::now();
  owned.reset();
  r.destroy = SecondsSince(destroyStart);
  return r;
}

// Short cells of the width of a number, the first record the titles.
QByteArray CsvText(int columns, int records) {
  QByteArray text;
  text.reserve(qsizetype(columns) * records * 7);
  for (int r = 0; r < records; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c) text += ';';
      text += r == 0 ? "C" + QByteArray::number(c) : QByteArray::number((r * 131 + c) % 100000);
    }
    text += '\n';
  }
  return text;
}

struct CsvRun {
  double read = 0, prepare = 0, exported = 0;
  int pages = 0;
};

CsvRun TimeCsv(int columns, int records, const QString& pdfFolder) {
  const QByteArray text = CsvText(columns, records);
  CsvRun r;
  lxr::TComponent owner(nullptr);
  auto start = Clock::now();
  auto* grid = new lxr::TStringGrid(&owner);
  lxr::LoadStringGridFromCsv(*grid, text, lxr::TCodePage::Ansi());
  lxr::FitStringGridColumns(*grid, 8, 250);
  r.read = SecondsSince(start);
  auto* table = new lxr::TLXPrintStringGrid(&owner);
  table->SetStringGrid(grid);
  table->SetWordWrap(true);
  table->SetAnimatedStatus(false);
  start = Clock::now();
  table->Prepare();
  r.prepare = SecondsSince(start);
  r.pages = int(table->Pages().size());
  if (!pdfFolder.isEmpty() && PdfFilter()) {
    lxr::TStringList pages;
    lxr::GetValidPages(QStringLiteral("1-%1").arg(table->NumPages()), &pages);
    start = Clock::now();
    table->ExportTo(
        QDir(pdfFolder).filePath(QStringLiteral("table-%1x%2.pdf").arg(columns).arg(records)),
        false, &pages, PdfFilter());
    r.exported = SecondsSince(start);
  }
  return r;
}

std::vector<int> IntList(const QString& text) {
  std::vector<int> list;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    list.push_back(part.toInt());
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  lxr::bench::UseBenchSurroundings();
  QApplication app(argc, argv);
  lxr::TExportScope exporters;
  const QStringList args = app.arguments();
  auto option = [&](const char* name, const char* fallback) {
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString::fromLatin1(fallback);
  };
  const std::vector<int> sizes = IntList(option("--objects", "5000,20000,100000"));
  const int bands = std::max(1, option("--bands", "1").toInt());
  const bool named = !args.contains(QStringLiteral("--unnamed"));
  const int runs = std::max(1, option("--runs", "1").toInt());
  const QString pdf = option("--pdf", "");

  for (int n : sizes) {
    if (n <= 0) continue;
    std::vector<double> build, save, read, destroy;
    double work = 0;
    for (int run = 0; run < runs; ++run) {
      const TemplateRun r = TimeTemplate(n, bands, named);
      build.push_back(r.build);
      save.push_back(r.save);
      read.push_back(r.read);
      destroy.push_back(r.destroy);
      work = r.work;
    }
    std::printf(
        "objects=%d build_s=%.3f save_s=%.3f read_s=%.3f us_per_object=%.2f "
        "work_per_object=%.2f destroy_s=%.3f\n",
        n, Median(build), Median(save), Median(read), Median(read) * 1e6 / n, work,
        Median(destroy));
    std::fflush(stdout);
  }

  for (const QString& size :
       option("--csv", "2048x2048,100000x2").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList parts = size.split(QLatin1Char('x'));
    if (parts.size() != 2) continue;
    const int columns = parts[0].toInt(), records = parts[1].toInt();
    if (columns <= 0 || records <= 0) continue;
    std::vector<double> read, prepare, exported;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
      const CsvRun r = TimeCsv(columns, records, pdf);
      read.push_back(r.read);
      prepare.push_back(r.prepare);
      exported.push_back(r.exported);
      pages = r.pages;
    }
    const double cells = double(columns) * records;
    std::printf(
        "csv=%dx%d cells=%.0f read_s=%.3f prepare_s=%.3f pages=%d export_s=%.3f "
        "us_per_cell=%.2f\n",
        columns, records, cells, Median(read), Median(prepare), pages, Median(exported),
        (Median(read) + Median(prepare) + Median(exported)) * 1e6 / cells);
    std::fflush(stdout);
  }
  return 0;
}
