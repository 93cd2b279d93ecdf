// Times GetTextByFormat the way text objects use it: one call per printed value, a few formats
// over and over. Prints the median time per call of several runs for each format.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/display_format.h"
#include "platform/core/sysutils.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The first argument sets the calls per run, at least 1, and defaults to 100000.
  const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  // A second argument picks the formats that contain it.
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const int runs = 7;
  const char* formats[] = {"@N ",
                           "@N @CT ",
                           "@N @ND2 @NN1 @NS. @NT, @NR0.01 ",
                           "@N @ND2 @NN1 @NS. @NR0.01 @NL @CT @CS$ @CP3 ",
                           "@N @ND0 @NR1 ",
                           "@D @DS ",
                           "@D @DS @T @TS ",
                           "@D @DR- @DO4 @DD1 @DM1 @DY1 @DW2 @DV  ",
                           "@C @U ",
                           "@C @M(999) 000-0000;0;_"};

  std::vector<QString> numbers, dates;
  for (int i = 0; i < 1000; ++i) {
    // Example: i = 1 gives 7919 × 0.37 − 5000 = −2069.97. The numbers span about −5000 to 32000
    // and repeat every 1000 calls.
    numbers.push_back(lxr::FloatToStr((i * 7919 % 100000) * 0.37 - 5000));
    dates.push_back(lxr::FloatToStr(25000 + i * 3.1234567));
  }
  const QString phone = QStringLiteral("5551234567");

  std::printf("calls per run: %d, runs: %d\n", calls, runs);
  for (const char* text : formats) {
    const QString format = QString::fromLatin1(text);
    // An empty only is contained in every string, so every format runs when there is no second
    // argument.
    if (!format.contains(only)) continue;
    // Formats that start with @D get the date list, ones containing @M get the fixed phone digits,
    // and the rest get the numbers.
    const bool date = format.startsWith(QLatin1String("@D"));
    const bool mask = format.contains(QLatin1String("@M"));
    std::vector<double> seconds;
    qsizetype check = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) {
        const QString& value = mask ? phone : date ? dates[i % 1000] : numbers[i % 1000];
        // Summing the result lengths keeps each call's output in use, and it gives the per-run
        // character count that is printed.
        check += lxr::GetTextByFormat(value, format, 12).size();
      }
      const auto stop = std::chrono::steady_clock::now();
      seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    // With 7 sorted runs, index 3 is the middle one.
    const double median = seconds[seconds.size() / 2];
    std::printf("%-48s %7.3f us per call (%lld chars)\n",
                qPrintable(QLatin1Char('"') + format + QLatin1Char('"')), median * 1e6 / calls,
                static_cast<long long>(check / runs));
  }
  return 0;
}
