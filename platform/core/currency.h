#pragma once

#include <QtGlobal>
#include <compare>

#include "platform/core/export_macro.h"

namespace lxr {

// Fixed-point money: a 64-bit integer counting ten-thousandths. Arithmetic is exact within the
// range of about +-922 337 203 685 477.5807; leaving that range raises EOverflow.
class LXR_EXPORT Currency {
 public:
  static constexpr qint64 kScale = 10000;

  constexpr Currency() = default;

  static constexpr Currency FromScaled(qint64 scaled) { return Currency(scaled); }
  // Whole units; raises EOverflow outside the range.
  static Currency FromInt64(qint64 units);
  // Rounds to four decimals, halves away from zero, judged on the shortest decimal text of
  // the double (so 1.00005 becomes 1.0001). NaN, infinities and values outside the range raise
  // EOverflow.
  static Currency FromDouble(double value);
  static bool TryFromDouble(double value, Currency& out);

  constexpr qint64 Scaled() const { return FScaled; }
  double ToDouble() const;
  // Whole units, towards zero.
  constexpr qint64 Trunc() const { return FScaled / kScale; }
  constexpr bool IsZero() const { return FScaled == 0; }

  Currency operator-() const;
  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  // Products and quotients are rounded to four decimals, halves away from zero.
  Currency operator*(Currency other) const;
  Currency operator*(qint64 factor) const;
  // Raises EZeroDivide for a zero divisor.
  Currency operator/(Currency other) const;
  Currency operator/(qint64 divisor) const;
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }
  Currency& operator*=(Currency other) { return *this = *this * other; }
  Currency& operator/=(Currency other) { return *this = *this / other; }

  constexpr bool operator==(const Currency&) const = default;
  constexpr std::strong_ordering operator<=>(const Currency&) const = default;

 private:
  constexpr explicit Currency(qint64 scaled) : FScaled(scaled) {}
  qint64 FScaled = 0;
};

}  // namespace lxr
