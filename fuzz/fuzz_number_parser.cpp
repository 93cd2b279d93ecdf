// Feeds arbitrary text to the number parsers (integers, floats, money, Booleans) with the usual
// settings and with a decimal comma: each must answer or refuse, never crash or hang, the Try
// forms must agree with the raising ones, and every value read must read again from the text it
// prints as.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {

// Traps when the raising form returns but Try failed or read a different value, and when it raises
// EConvertError after Try succeeded; exceptions of other types are not caught here.
template <typename T, typename Try, typename Raise>
void Agree(const QString& text, Try tryParse, Raise raise) {
  T value{};
  const bool ok = tryParse(text, value);
  try {
    const T raised = raise(text);
    if (!ok || !(raised == value)) __builtin_trap();
  } catch (const lxr::EConvertError&) {
    if (ok) __builtin_trap();
  }
}

QString CurrencyText(lxr::Currency c, QChar separator) {
  const qint64 scaled = c.Scaled();
  // Negating in unsigned keeps the most negative scaled value from overflowing. For example, a
  // scaled value of -12345 with a comma separator gives "-1,2345".
  const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
  return (scaled < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
         separator + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

// Each int that reads must read again from the text IntToStr gives for it, and the same holds for
// 64-bit values.
void CheckIntegers(const QString& text) {
  int i = 0;
  if (lxr::TryStrToInt(text, i)) {
    int back = 0;
    if (!lxr::TryStrToInt(lxr::IntToStr(i), back) || back != i) __builtin_trap();
  }
  qint64 i64 = 0;
  if (lxr::TryStrToInt64(text, i64)) {
    qint64 back = 0;
    if (!lxr::TryStrToInt64(lxr::IntToStr(i64), back) || back != i64) __builtin_trap();
  }
  Agree<int>(
      text, [](const QString& t, int& v) { return lxr::TryStrToInt(t, v); },
      [](const QString& t) { return lxr::StrToInt(t); });
  Agree<qint64>(
      text, [](const QString& t, qint64& v) { return lxr::TryStrToInt64(t, v); },
      [](const QString& t) { return lxr::StrToInt64(t); });
}

void CheckDecimals(const QString& text, const lxr::TFormatSettings& fs) {
  double d = 0;
  if (lxr::TryStrToFloat(text, d, fs)) {
    if (!std::isfinite(d)) __builtin_trap();
    // Seventeen significant digits name a double exactly, so the text must read back to the same
    // value; 'g' may choose an exponent form, which the parser must then accept.
    QString exact = QString::number(d, 'g', 17);
    // QString::number always writes a dot, so the settings' decimal separator replaces it.
    exact.replace(u'.', fs.DecimalSeparator);
    double back = 0;
    if (!lxr::TryStrToFloat(exact, back, fs) || back != d) __builtin_trap();
  }
  Agree<double>(
      text, [&](const QString& t, double& v) { return lxr::TryStrToFloat(t, v, fs); },
      [&](const QString& t) { return lxr::StrToFloat(t, fs); });

  lxr::Currency c;
  if (lxr::TryStrToCurr(text, c, fs)) {
    lxr::Currency back;
    if (!lxr::TryStrToCurr(CurrencyText(c, fs.DecimalSeparator), back, fs) || !(back == c))
      __builtin_trap();
  }
  Agree<lxr::Currency>(
      text, [&](const QString& t, lxr::Currency& v) { return lxr::TryStrToCurr(t, v, fs); },
      [&](const QString& t) { return lxr::StrToCurr(t, fs); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  static const lxr::TFormatSettings usual = lxr::TFormatSettings::Default();
  // A decimal comma with dots between thousands; every other setting stays as the TFormatSettings
  // constructor leaves it.
  static const lxr::TFormatSettings comma = [] {
    lxr::TFormatSettings fs;
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    return fs;
  }();
  CheckIntegers(text);
  CheckDecimals(text, usual);
  CheckDecimals(text, comma);
  // Booleans read numbers with the process-wide settings.
  const lxr::TFormatSettingsGuard guard(usual);
  Agree<bool>(
      text, [](const QString& t, bool& v) { return lxr::TryStrToBool(t, v); },
      [](const QString& t) { return lxr::StrToBool(t); });
  return 0;
}
