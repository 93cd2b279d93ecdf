/*
 * Checks the error classes: a raised error keeps its message, as a QString and through what(), and
 * is caught through each of its base classes. It also checks how place details merge: WithFileName
 * and AddPlace fill only fields still unset, so what the raiser gave wins.
 */
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

#include "platform/graphics/emf_format.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

TEST(Exceptions, CarryTheirMessageAndHierarchy) {
  try {
    throw EReadError(QStringLiteral("Stream read error – ü"));
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error – ü"));
    EXPECT_STREQ(e.what(), "Stream read error – ü");
  }
  // EFOpenError is caught as EStreamError and EDivByZero as EIntError, even with an empty message.
  EXPECT_THROW(throw EFOpenError(QString()), EStreamError);
  EXPECT_THROW(throw EDivByZero(QString()), EIntError);
}

// What the code raising an error knows stays; a caller adds only what it did not know, and the
// error goes on as the class it was raised as.
TEST(Exceptions, AnOuterPlaceFillsOnlyWhatIsUnknown) {
  try {
    WithFileName(QStringLiteral("a.emf"), [] {
      throw EMetafileError(QStringLiteral("m"),
                           {.FileName = QString(), .Offset = 40, .Field = QStringLiteral("size")},
                           2, 14);
    });
    ADD_FAILURE() << "no error";
  } catch (const EMetafileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("m"));
    // The raiser gave an empty FileName, which counts as unknown, so the outer a.emf fills it.
    EXPECT_EQ(e.FileName(), QStringLiteral("a.emf"));
    EXPECT_EQ(e.Offset(), 40);
    EXPECT_EQ(e.Field(), QStringLiteral("size"));
    // No one gave a line, so Line stays -1.
    EXPECT_EQ(e.Line(), -1);
    EXPECT_EQ(e.RecordIndex(), 2);
    EXPECT_EQ(e.RecordType(), 14);
  }
  EReadError e(QStringLiteral("m"), {.FileName = QStringLiteral("inner"), .Line = 3});
  e.AddPlace({.FileName = QStringLiteral("outer"),
              .Line = 9,
              .Column = 4,
              .Object = QStringLiteral("Report1"),
              .Field = QStringLiteral("Tag")});
  // inner and 3 came from the constructor and win; Column, Object and Field were unset and come
  // from the outer place; Offset, set by neither, stays -1.
  EXPECT_EQ(e.FileName(), QStringLiteral("inner"));
  EXPECT_EQ(e.Line(), 3);
  EXPECT_EQ(e.Column(), 4);
  EXPECT_EQ(e.Offset(), -1);
  EXPECT_EQ(e.Object(), QStringLiteral("Report1"));
  EXPECT_EQ(e.Field(), QStringLiteral("Tag"));
}

}  // namespace
}  // namespace lxr
