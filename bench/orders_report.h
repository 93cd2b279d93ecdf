// The standard orders report bound to its query, as the benchmarks that prepare it set it up.
#pragma once

#include <QString>

#include "engine/report.h"
#include "platform/data/sql_query.h"

namespace lxr::bench {

// Opens the orders query and loads the template at `path` over it, without the progress window.
inline void LoadOrdersReport(TLXReport& report, TSQLQuery& orders, const QString& path) {
  orders.Open();
  report.LoadReport(path);
  report.SetAnimatedStatus(false);
  report.SetDataSet(&orders);
}

}  // namespace lxr::bench
