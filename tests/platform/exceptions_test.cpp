#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

namespace lxr {
namespace {

TEST(Exceptions, CarryTheirMessageAndHierarchy) {
  try {
    throw EReadError(QStringLiteral("Stream read error – ü"));
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error – ü"));
    EXPECT_STREQ(e.what(), "Stream read error – ü");
  }
  EXPECT_THROW(throw EFOpenError(QString()), EStreamError);
  EXPECT_THROW(throw EDivByZero(QString()), EIntError);
}

}  // namespace
}  // namespace lxr
