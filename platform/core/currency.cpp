/*
 * Implements the fixed-point money arithmetic. Each operator and FromInt64 widens the scaled count
 * to a 128-bit integer, computes there, and narrows through Checked, which raises EOverflow
 * instead of wrapping. Products and quotients of two Currency values rescale by kScale and round
 * through DivRound. Doubles come in through TryFromDouble, which rounds on the shortest decimal
 * text of the double rather than on its binary value; FromDouble raises where that fails.
 */
#include "platform/core/currency.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

using Wide = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

[[noreturn]] void RaiseOverflow() {
  throw EOverflow(QStringLiteral("Floating point overflow"));
}

qint64 Checked(Wide value) {
  if (value > kMax || value < kMin) RaiseOverflow();
  return static_cast<qint64>(value);
}

// Quotient of n / d rounded half away from zero; d != 0.
Wide DivRound(Wide n, Wide d) {
  // Rounding works on magnitudes and the sign is put back afterwards. For example, n = -7 and d =
  // 2 give q = 3 with remainder 1; since 1 * 2 >= 2, q becomes 4, and the result is -4.
  const bool negative = (n < 0) != (d < 0);
  Wide an = n < 0 ? -n : n;
  Wide ad = d < 0 ? -d : d;
  Wide q = an / ad;
  if ((an % ad) * 2 >= ad) ++q;
  return negative ? -q : q;
}

}  // namespace

Currency Currency::FromInt64(qint64 units) {
  // The multiplication by kScale is done in 128 bits, so a unit count above about 9.22e14 raises
  // EOverflow instead of wrapping.
  return Currency(Checked(Wide(units) * kScale));
}

bool Currency::TryFromDouble(double value, Currency& out) {
  // Beyond this magnitude the scaled value cannot fit whatever the rounding.
  if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.6) return false;
  // Zero of either sign is answered directly and never reaches the text conversion.
  if (value == 0) {
    out = Currency();
    return true;
  }
  // Shortest round-trip text "d.ddddde+XX": the decimal the user sees, rounded exactly.
  char buf[64];
  // With no precision given, to_chars writes the shortest text that reads back to the same double.
  // Formatting the magnitude keeps a minus sign out of the digits.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const char* p = buf;
  Wide mantissa = 0;
  int digits = 0;
  // Collects every significant digit into one integer. For 1.00005 the text is "1.00005e+00",
  // giving mantissa 100005 and digits 6.
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p == '.') continue;
    mantissa = mantissa * 10 + (*p - '0');
    ++digits;
  }
  int exponent = 0;
  // Steps over the 'e' and an optional '+'. A '-' is left for from_chars to read as part of the
  // exponent.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
  // value = mantissa * 10^(exponent - digits + 1); scaled = value * 10^4.
  int shift = exponent - digits + 1 + 4;
  Wide scaled;
  if (shift >= 0) {
    scaled = mantissa;
    for (int i = 0; i < shift; ++i) scaled *= 10;
  } else if (shift < -20) {
    scaled = 0;
  } else {
    Wide divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    // Continuing 1.00005: shift = 0 - 6 + 1 + 4 = -1, and DivRound(100005, 10) gives 10001, which
    // is 1.0001.
    scaled = DivRound(mantissa, divisor);
  }
  // Rounding up near the magnitude limit can still pass kMax.
  if (scaled > kMax) return false;
  out = Currency(static_cast<qint64>(value < 0 ? -scaled : scaled));
  return true;
}

Currency Currency::FromDouble(double value) {
  Currency c;
  if (!TryFromDouble(value, c)) RaiseOverflow();
  return c;
}

double Currency::ToDouble() const {
  // Below 2^53 the scaled value is exact and one division rounds correctly; above, split so
  // that the whole part converts exactly.
  constexpr qint64 kExact = qint64(1) << 53;
  if (FScaled < kExact && FScaled > -kExact) return double(FScaled) / double(kScale);
  return double(FScaled / kScale) + double(FScaled % kScale) / double(kScale);
}

Currency Currency::operator-() const {
  // Negating the most negative scaled value does not fit and raises EOverflow.
  return Currency(Checked(-Wide(FScaled)));
}

Currency Currency::operator+(Currency other) const {
  return Currency(Checked(Wide(FScaled) + other.FScaled));
}

Currency Currency::operator-(Currency other) const {
  return Currency(Checked(Wide(FScaled) - other.FScaled));
}

Currency Currency::operator*(Currency other) const {
  // The product carries kScale twice, so one division restores four decimals. For 1.5 * 2.5: 15000
  // * 25000 / 10000 = 37500, which is 3.75.
  return Currency(Checked(DivRound(Wide(FScaled) * other.FScaled, kScale)));
}

Currency Currency::operator*(qint64 factor) const {
  return Currency(Checked(Wide(FScaled) * factor));
}

Currency Currency::operator/(Currency other) const {
  if (other.FScaled == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  // The dividend is scaled up first so the quotient keeps four decimals. For 1 / 3: 10000 * 10000
  // / 30000 rounds to 3333, which is 0.3333.
  return Currency(Checked(DivRound(Wide(FScaled) * kScale, other.FScaled)));
}

Currency Currency::operator/(qint64 divisor) const {
  if (divisor == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  // A plain integer divisor needs no rescaling.
  return Currency(Checked(DivRound(Wide(FScaled), divisor)));
}

}  // namespace lxr
