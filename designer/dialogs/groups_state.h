#pragma once

// The report's grouping as the groups dialog edits it: one TGroup per group, a group being the
// pair of a group header and its own footer that share one break expression and one set of page
// rules, in nesting order (the outermost first). Reading builds the list from the report's band
// list; writing rebuilds the report's group bands from a list. Both are free of widgets.

#include <QString>
#include <vector>

namespace lxr {

class TLXRBand;
class TLXReport;

struct TGroup {
  // The report's group bands of this group in band-list order (its header, then its footer;
  // one of them for a lone band); empty for a group added in the dialog. Not owned.
  std::vector<TLXRBand*> lstBands;
  bool boolNewPage = false;
  bool boolReprintHeader = false;
  // Start the group on a new page when less than this remains; 0 is off.
  double flLessThan = 0;
  QString strExpression;
  bool boolNewPageIfNotFit = false;
  bool operator==(const TGroup&) const = default;
};
using TGroups = std::vector<TGroup>;

// The report's groups, the outermost first. Headers and footers pair by nesting, never by their
// settings: with as many footers as headers the k-th header from the outside pairs with the k-th
// footer from the outside, so two groups with equal settings stay two groups. Where the counts
// differ, the pairs still nest and as many as possible have equal expressions; a header or
// footer left without a partner is a group of its own. A group takes its header's settings
// (its footer's when it has no header).
TGroups ReadReportGroups(const TLXReport& Report);

// Rebuilds the report's group bands from Groups: the headers in list order, the footers in the
// reverse order (so the first group is the outermost), every band given its group's settings; a
// group without bands gets a new header and footer. The report's group bands that no group holds
// any more (their groups were deleted) leave the report and are freed with their objects. The
// other bands keep their places.
void WriteReportGroups(TLXReport& Report, const TGroups& Groups);

// The list text of a group: "Group/" and its expression, in LangShift's language.
QString GroupItemText(const TGroup& Group, int LangShift);

// Drag and drop in the list: the group at From is taken out and put in at Target (dragged down it
// lands after the target, dragged up before it); a Target of -1 or past the end moves it to the
// end. Answers the group's new index, -1 and nothing moved for a From outside the list.
int MoveGroup(TGroups& Groups, int From, int Target);

}  // namespace lxr
