// Statements a connection must refuse, and what the refusal says.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"

namespace lxr {

struct TRefusal {
  QString Sql;
  const char* Says;  // a part of the message, in any case
};

// Runs each statement through the query, expecting EDatabaseError saying what the case says.
inline void ExpectRefused(TSQLQuery& query, std::initializer_list<TRefusal> refusals) {
  for (const TRefusal& r : refusals) {
    query.SQL()->SetText(r.Sql);
    try {
      query.ExecSQL();
      ADD_FAILURE() << "ran " << r.Sql.toStdString();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(r.Says), Qt::CaseInsensitive)) << e.what();
    }
  }
}

}  // namespace lxr
