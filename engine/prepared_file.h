#pragma once

// Prepared-report files (".lrp"): a prepared report stored without its data or layout, to be
// shown, printed or exported later. The TLXPrintBaseComponent methods that write and read them
// are declared in print_base.h and implemented in prepared_file.cpp.
//
// Every integer is a signed 32-bit little-endian number; a text is its byte count B followed by
// B bytes of UTF-16LE without a terminator. The file holds, in this order:
//   the signature text "LXRP" + ProductHeaderText; a reserved text of 200 blanks;
//   the texts Author, Keywords, Subject and Title; P, the number of pages; R, the number of bars;
//   P x R page records, page by page and within a page bar by bar, each: page number and bar
//   number (from 0), page width and height (screen pixels), offsets left, right, top and bottom,
//   then the page's enhanced metafile, whose header gives its length.
// A page and bar that the store lacks (a composite of reports with different bar counts) is
// written as a placeholder record: page and bar number -1 and an empty metafile. Readers skip it.

#include <QString>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"

namespace lxr {

inline constexpr char LXRPreparedExtension[] = ".lrp";
inline constexpr int LXRPreparedReservedLength = 200;
// The largest page side a file may give, in screen pixels (about 260 metres); a page is at
// least one pixel wide and high.
inline constexpr int LXRPreparedMaxPageSide = 1000000;

// A prepared-report file that cannot be read. Offset() is the byte where the faulty value (or
// page record) begins, counted from where reading began (the start of the file); Field() names
// the value ("page count", "page width"); Page() and Bar() are the page and bar of the faulty
// record as the file numbers them from 0, -1 before the record says.
class LXR_EXPORT EPreparedFileError : public EReadError {
 public:
  EPreparedFileError(QString message, TErrorPlace place, qint64 page = -1, qint64 bar = -1)
      : EReadError(std::move(message), std::move(place)), FPage(page), FBar(bar) {}
  qint64 Page() const { return FPage; }
  qint64 Bar() const { return FBar; }

 private:
  qint64 FPage;
  qint64 FBar;
};

}  // namespace lxr
