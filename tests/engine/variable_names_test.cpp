// Names of system data, variables and parameters are matched in upper case. The short cut for
// ASCII names must answer exactly what QString::toUpper answers, for every name.
#include <gtest/gtest.h>

#include <QString>

#include "engine/print_base.h"

namespace lxr::test {
namespace {

TEST(VariableNames, MatchAsToUpperDoes) {
  // Asked name, a candidate, whether they match in upper case.
  const struct {
    const char16_t* asked;
    const char16_t* candidate;
  } cases[] = {
      {u"PageNo", u"PAGENO"},
      {u"pageno", u"PageNo"},
      {u"Page_No1", u"PAGE_NO1"},
      {u"PageNo", u"PageNumber"},
      {u"Page", u"PageNo"},
      {u"", u""},
      {u"", u"x"},
      {u"a{z}", u"A{Z}"},
      {u"a[z]", u"A{Z}"},
      {u"@`", u"@`"},
      {u"straße", u"STRASSE"},
      {u"STRASSE", u"straße"},
      {u"ıd", u"ID"},
      {u"ID", u"ıd"},
      {u"Ärger", u"äRGER"},
      {u"Ärger", u"ARGER"},
      {u"ﬁle", u"FILE"},
      {u"kelvinK", u"KELVINK"},
  };
  for (const auto& c : cases) {
    const QString asked = QString::fromUtf16(c.asked);
    const QString candidate = QString::fromUtf16(c.candidate);
    SCOPED_TRACE(asked.toStdString() + " / " + candidate.toStdString());
    EXPECT_EQ(UpperName(asked), asked.toUpper());
    EXPECT_EQ(IsUpperNameOf(UpperName(asked), candidate), asked.toUpper() == candidate.toUpper());
  }
}

}  // namespace
}  // namespace lxr::test
