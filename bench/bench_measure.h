// What every benchmark shares: its surroundings (no window system, the virtual printer unless
// told otherwise) and its figures (elapsed seconds, the process's peak memory).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <vector>

namespace lxr::bench {

// Call before the application object is made.
inline void UseBenchSurroundings() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("LXR_PRINTER_BACKEND")) qputenv("LXR_PRINTER_BACKEND", "virtual");
}

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle of Values (the upper one of an even count); Values must not be empty.
inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// The number after the argument Name, Default when there is none.
inline int IntArg(const QStringList& Args, const QString& Name, int Default) {
  const int at = int(Args.indexOf(Name));
  return at >= 0 && at + 1 < Args.size() ? Args[at + 1].toInt() : Default;
}

// The resident memory's high-water mark, in MiB (0 where the system does not say).
inline double PeakMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
  return 0;
}

}  // namespace lxr::bench
