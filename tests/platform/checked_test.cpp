/*
 * Tests CheckedRead and ClampedRead, which turn a number of one type into another type within
 * given limits. CheckedRead returns the value when it lies inside the limits and otherwise calls a
 * fail callback. The Checked helper turns that callback's thrown EReadError into an empty
 * optional, so each case is a plain comparison. ClampedRead never refuses and cuts the value back
 * to the nearer limit instead. For integer targets, floats are rounded before they are judged, and
 * mixed signed, unsigned and 64-bit values are compared exactly.
 */
#include "platform/core/checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace lxr {
namespace {

// What a reader's fail does: raises its own error naming the field and place.
[[noreturn]] void Refuse() {
  // The catch in Checked checks this offset and field, which shows that a refusal came through
  // this callback.
  throw EReadError(QStringLiteral("refused"), {.Offset = 7, .Field = QStringLiteral("width")});
}

template <class To, class From>
std::optional<To> Checked(From value, To low, To high) {
  try {
    // The callback never returns, so every refused input ends in the catch below.
    return CheckedRead<To>(value, low, high, [](From) { Refuse(); });
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Field(), QStringLiteral("width"));
    EXPECT_EQ(e.Offset(), 7);
    return std::nullopt;
  }
}

TEST(CheckedRead, TakesWhatLiesInsideAndRefusesTheRestExactly) {
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::optional<int> got;
    std::optional<int> expected;
  };
  // Each got value is computed while the array is built, so every conversion runs before the first
  // check.
  const Case cases[] = {
      {"inside", Checked<int>(int64_t(5), 1, 10), 5},
      {"the low limit", Checked<int>(int64_t(1), 1, 10), 1},
      {"the high limit", Checked<int>(int64_t(10), 1, 10), 10},
      {"below", Checked<int>(int64_t(0), 1, 10), std::nullopt},
      {"above", Checked<int>(int64_t(11), 1, 10), std::nullopt},
      {"wider than the target", Checked<int>(int64_t(1) << 32, INT32_MIN, INT32_MAX), std::nullopt},
      // Unsigned against a negative limit: a plain comparison would wrap.
      {"unsigned above a negative limit", Checked<int>(uint32_t(3), -5, 5), 3},
      {"huge unsigned", Checked<int>(kMaxU64, -5, 5), std::nullopt},
      {"negative against unsigned range", Checked<int>(int64_t(-1), 0, 5), std::nullopt},
      {"a float rounds before it is judged", Checked<int>(10.4, 1, 10), 10},
      {"a half rounds away from zero", Checked<int>(-2.5, -5, 5), -3},
      {"a float rounding past the limit", Checked<int>(10.5, 1, 10), std::nullopt},
      {"NaN", Checked<int>(nan, INT32_MIN, INT32_MAX), std::nullopt},
      {"infinity", Checked<int>(HUGE_VAL, INT32_MIN, INT32_MAX), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // The largest 64-bit values are compared exactly, not through a rounded double.
  EXPECT_EQ(Checked<int64_t>(kMax64, 0, kMax64), kMax64);
  // This is 2^63, one above kMax64, and kMax64 converted to double rounds to this same value, so
  // only an exact comparison refuses it.
  EXPECT_EQ(Checked<int64_t>(9223372036854775808.0, 0, kMax64), std::nullopt);
  EXPECT_EQ(Checked<uint64_t>(kMaxU64, 0, kMaxU64), kMaxU64);
  EXPECT_EQ(Checked<double>(int64_t(3), 0.5, 3.0), 3.0);
  // With a double target no rounding happens: 3.25 stays above 3.0 and is refused.
  EXPECT_EQ(Checked<double>(3.25, 0.5, 3.0), std::nullopt);
}

TEST(CheckedRead, AFailThatReturnsStillRefuses) {
  // 70000 is above the qint16 range of -32768..32767. Here the fail callback returns, yet
  // CheckedRead still throws ERangeError instead of returning a value.
  EXPECT_THROW(CheckedRead<qint16>(70000, [](int) {}), ERangeError);
  EXPECT_EQ(CheckedRead<qint16>(-32768, [](int) {}), -32768);
}

TEST(ClampedRead, CutsBackToTheNearerLimit) {
  struct Case {
    const char* what;
    int got;
    int expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"inside", ClampedRead<int>(int64_t(7), -10, 10), 7},
      {"below", ClampedRead<int>(int64_t(-11), -10, 10), -10},
      {"above", ClampedRead<int>(int64_t(1) << 40, -10, 10), 10},
      {"unsigned beyond every int", ClampedRead<int>(std::numeric_limits<uint64_t>::max(), -10, 10),
       10},
      {"a float rounds", ClampedRead<int>(-4.5, -10, 10), -5},
      {"a float above", ClampedRead<int>(1e300, -10, 10), 10},
      {"NaN takes the low limit", ClampedRead<int>(nan, -10, 10), -10},
      {"the type's own range", ClampedRead<qint16>(int64_t(-40000)), -32768},
      {"the type's own range, above", ClampedRead<qint16>(40000u), 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // 20 is above the high limit 16, so the result is 16, and the static_assert shows the call can
  // run at compile time.
  static_assert(ClampedRead<int>(20, 0, 16) == 16, "usable at compile time");
}

}  // namespace
}  // namespace lxr
