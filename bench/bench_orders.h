// The generated dataset the benchmarks walk: Orders with an id, a customer and an amount per
// row, open and listed in a data manager.
#pragma once

#include "engine/data_manager.h"
#include "platform/data/mem_dataset.h"

inline void FillOrders(lxr::TMemDataSet& orders, lxr::TLXRDataManager& manager, int rows) {
  orders.SetName(QStringLiteral("Orders"));
  orders.AddField(QStringLiteral("Id"), lxr::ftInteger);
  orders.AddField(QStringLiteral("Customer"), lxr::ftString, 30);
  orders.AddField(QStringLiteral("Amount"), lxr::ftFloat);
  for (int i = 0; i < rows; ++i)
    orders.AppendRow({i + 1, QStringLiteral("Customer %1").arg(i % 97), (i % 1000) * 0.25});
  orders.Open();
  manager.Datasets()->Add()->SetDataset(&orders);
}
