#pragma once

// The workings the filters share in reading records and ordering items: not part of the
// library's public face (cmake/install.cmake).

#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

#include "export/export_attributes.h"

namespace lxr {

// Reading order: 0 for items within the tolerances of each other (one cell), otherwise by row
// (tops within LXR_EQUAL_Y) and then by left. Not transitive: sort with TolerantStableSort.
int CompareMFERecords(const TLXRMFERecord& A, const TLXRMFERecord& B);

// A merge sort that stays in bounds and keeps equal items in their order whatever the
// comparison answers; std::sort and std::stable_sort require a strict weak ordering.
void TolerantStableSort(std::vector<std::unique_ptr<TLXRMFERecord>>& items);

// The text record as the filters read it; nothing for other records and for glyph-index text,
// which has no characters.
std::optional<TLXRTextFragment> ReadTextFragment(const TEmfRecordView& r);

// A coordinate computed from record fields and page offsets, brought into the 32-bit range the
// items hold; hostile records cannot make it wrap.
int ExportCoordinate(qint64 value);

}  // namespace lxr
