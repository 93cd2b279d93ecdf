// Times the text-file printer on one long line: over bars, and wrapped.
//
//   bench_text_line [--kib N]
//
// Writes a file of one line of N KiB (1024 by default) and prints it both ways; the last line
// is `kib=N bar_pages=P bar_s=X wrap_pages=Q wrap_s=Y peak_mib=M`.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "autoprint/auto_print_startup.h"
#include "autoprint/print_text.h"
#include "bench/bench_measure.h"
#include "engine/startup.h"

using namespace lxr::bench;

int main(int argc, char** argv) {
  UseBenchSurroundings();
  QApplication app(argc, argv);
  lxr::TEngineScope engine;
  lxr::RegisterAutoPrintClasses();
  int kib = 1024;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2)
    if (args[i] == QLatin1String("--kib")) kib = std::max(1, args[i + 1].toInt());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("line.txt"));
  {
    QByteArray line;
    for (int i = 0; line.size() < qsizetype(kib) * 1024; ++i) line += QByteArray::number(i) + ',';
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(line) != line.size()) return 1;
  }
  double seconds[2] = {};
  int pages[2] = {};
  for (int wrap = 0; wrap < 2; ++wrap) {
    lxr::TComponent owner(nullptr);
    auto* printer = new lxr::TLXPrintText(&owner);
    printer->SetAnimatedStatus(false);
    printer->SetFileName(file);
    printer->SetWordWrap(wrap == 1);
    printer->Font()->SetName(QStringLiteral("Courier New"));
    printer->Font()->SetSize(10);
    const auto start = Clock::now();
    printer->Prepare();
    seconds[wrap] = SecondsSince(start);
    pages[wrap] = printer->NumPages() * printer->NumBars();
  }
  std::printf("  line             %d KiB\n", kib);
  std::printf("  over bars        %d pages in %.3f s\n", pages[0], seconds[0]);
  std::printf("  wrapped          %d pages in %.3f s\n", pages[1], seconds[1]);
  std::printf("  peak memory      %.1f MiB\n", PeakMiB());
  std::printf("kib=%d bar_pages=%d bar_s=%.3f wrap_pages=%d wrap_s=%.3f peak_mib=%.1f\n", kib,
              pages[0], seconds[0], pages[1], seconds[1], PeakMiB());
  return 0;
}
