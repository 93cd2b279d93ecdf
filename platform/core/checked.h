#pragma once

// One conversion for numbers read from files: a reader takes each value from outside input to
// the type it keeps it in through one of two functions, so that no reader compares or narrows
// on its own.
//
//   CheckedRead(value, low, high, fail)  a value outside [low, high] is refused: fail(value)
//                                        raises the reader's error naming the field and place.
//   ClampedRead(value, low, high)        a value outside is cut back to the nearer limit, for
//                                        values whose documented treatment is to saturate.
//
// Without limits both use the whole range of the target type. Comparisons are exact across
// signed, unsigned and floating-point types; a floating-point value going to an integer type is
// rounded to the nearest whole number, halves away from zero, before it is judged. NaN is out of
// every range: refused by CheckedRead, taken as `low` by ClampedRead.
#include <QString>
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/core/exceptions.h"

namespace lxr {

template <class T>
concept ReadNumber = (std::integral<T> && !std::same_as<T, bool>) || std::floating_point<T>;

namespace checked_detail {

// `value` rounded as it would be stored in a To: whole for an integer target.
template <class To, class From>
constexpr From Rounded(From value) {
  if constexpr (std::floating_point<From> && std::integral<To>)
    return std::round(value);
  else
    return value;
}

// Whether a <= b, exactly, for any two numbers (no NaN).
template <class A, class B>
constexpr bool LessEqual(A a, B b) {
  if constexpr (std::integral<A> && std::integral<B>)
    return std::cmp_less_equal(a, b);
  else
    // long double holds every 64-bit integer exactly on the platforms built for.
    return static_cast<long double>(a) <= static_cast<long double>(b);
}

template <class To, class From>
constexpr bool IsNaN(From value) {
  if constexpr (std::floating_point<From>)
    return value != value;
  else
    return false;
}

template <class T>
QString Text(T value) {
  if constexpr (std::floating_point<T>)
    return QString::number(double(value));
  else if constexpr (std::is_signed_v<T>)
    return QString::number(qint64(value));
  else
    return QString::number(quint64(value));
}

}  // namespace checked_detail

// `value` as a To when it lies in [low, high]; otherwise fail(value) raises the reader's error.
template <ReadNumber To, ReadNumber From, class Fail>
constexpr To CheckedRead(From value, std::type_identity_t<To> low, std::type_identity_t<To> high,
                         Fail&& fail) {
  using namespace checked_detail;
  const From v = Rounded<To>(value);
  if (IsNaN<To>(v) || !LessEqual(low, v) || !LessEqual(v, high)) {
    fail(value);
    // A fail that returns still refuses the value.
    throw ERangeError(QStringLiteral("Value %1 out of range").arg(Text(value)));
  }
  return static_cast<To>(v);
}

template <ReadNumber To, ReadNumber From, class Fail>
constexpr To CheckedRead(From value, Fail&& fail) {
  return CheckedRead<To>(value, std::numeric_limits<To>::lowest(), std::numeric_limits<To>::max(),
                         std::forward<Fail>(fail));
}

// `value` as a To, cut back into [low, high].
template <ReadNumber To, ReadNumber From>
constexpr To ClampedRead(From value, std::type_identity_t<To> low, std::type_identity_t<To> high) {
  using namespace checked_detail;
  const From v = Rounded<To>(value);
  if (IsNaN<To>(v) || !LessEqual(low, v)) return low;
  if (!LessEqual(v, high)) return high;
  return static_cast<To>(v);
}

template <ReadNumber To, ReadNumber From>
constexpr To ClampedRead(From value) {
  return ClampedRead<To>(value, std::numeric_limits<To>::lowest(), std::numeric_limits<To>::max());
}

}  // namespace lxr
