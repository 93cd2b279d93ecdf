#include "designer/dialogs/groups_state.h"

#include <QLatin1Char>
#include <algorithm>
#include <set>
#include <utility>

#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"

namespace lxr {

namespace {

using TPairs = std::vector<std::pair<int, int>>;

// Pairs every item of Fewer with one of More, both in outer-first order, so that the pairs nest
// (their indexes rise together) and as many paired expressions as possible are equal; on a tie
// the outer items pair first. Answers (index in More, index in Fewer) pairs.
TPairs MatchNested(const QStringList& More, const QStringList& Fewer) {
  const int n = int(More.size());
  const int m = int(Fewer.size());
  // best[i][j]: the most equal pairs when Fewer[j..] pair with items of More[i..].
  constexpr int kNone = -1;
  std::vector<std::vector<int>> best(size_t(n) + 1, std::vector<int>(size_t(m) + 1, kNone));
  for (int i = n; i >= 0; --i) {
    for (int j = m; j >= 0; --j) {
      if (j == m) {
        best[size_t(i)][size_t(j)] = 0;
        continue;
      }
      if (n - i < m - j) continue;
      const int pair = (More[i] == Fewer[j] ? 1 : 0) + best[size_t(i) + 1][size_t(j) + 1];
      const int skip = best[size_t(i) + 1][size_t(j)];
      best[size_t(i)][size_t(j)] = std::max(pair, skip);
    }
  }
  TPairs pairs;
  for (int i = 0, j = 0; j < m; ++i) {
    const int pair = (More[i] == Fewer[j] ? 1 : 0) + best[size_t(i) + 1][size_t(j) + 1];
    if (pair >= best[size_t(i) + 1][size_t(j)]) pairs.emplace_back(i, j++);
  }
  return pairs;
}

TGroup GroupOf(std::vector<TLXRBand*> Bands) {
  const TLXRBand& b = *Bands.front();
  return {std::move(Bands), b.NewPage(),    b.ReprintHeader(),
          b.LessThan(),     b.Expression(), b.NewPageIfNotFit()};
}

void ApplyGroupSettings(const TGroup& Group, TLXRBand& Band) {
  Band.SetNewPage(Group.boolNewPage);
  Band.SetReprintHeader(Group.boolReprintHeader);
  Band.SetLessThan(Group.flLessThan);
  Band.SetExpression(Group.strExpression);
  Band.SetNewPageIfNotFit(Group.boolNewPageIfNotFit);
}

}  // namespace

TGroups ReadReportGroups(const TLXReport& Report) {
  // Headers run outside in along the band list, footers inside out.
  std::vector<TLXRBand*> headers, footers;
  for (TLXRBand* band : Report.Bands()) {
    if (band->BandType() == btGroupHeader) headers.push_back(band);
    if (band->BandType() == btGroupFooter) footers.insert(footers.begin(), band);
  }
  QStringList headerExpressions, footerExpressions;
  for (const TLXRBand* band : headers) headerExpressions << band->Expression();
  for (const TLXRBand* band : footers) footerExpressions << band->Expression();
  TPairs pairs;
  if (headers.size() >= footers.size()) {
    pairs = MatchNested(headerExpressions, footerExpressions);
  } else {
    for (const auto& [footer, header] : MatchNested(footerExpressions, headerExpressions))
      pairs.emplace_back(header, footer);
  }

  // The lone bands go in between the pairs where they nest; a lone header before a lone footer
  // of the same depth (which of them is the outer one does not change the band list).
  TGroups groups;
  size_t h = 0, f = 0;
  const auto lonesUpTo = [&](size_t headerEnd, size_t footerEnd) {
    for (; h < headerEnd; ++h) groups.push_back(GroupOf({headers[h]}));
    for (; f < footerEnd; ++f) groups.push_back(GroupOf({footers[f]}));
  };
  for (const auto& [header, footer] : pairs) {
    lonesUpTo(size_t(header), size_t(footer));
    groups.push_back(GroupOf({headers[h++], footers[f++]}));
  }
  lonesUpTo(headers.size(), footers.size());
  return groups;
}

void WriteReportGroups(TLXReport& Report, const TGroups& Groups) {
  std::set<const TLXRBand*> kept;
  for (const TGroup& group : Groups)
    for (const TLXRBand* band : group.lstBands) kept.insert(band);
  // The bands of deleted groups go first, so that only the kept ones are placed below.
  for (int i = Report.BandCount() - 1; i >= 0; --i) {
    const TLXRBand* band = Report.GetBand(i);
    if (band->IsGroup() && !kept.count(band)) Report.DeleteBand(i);
  }
  // Each header placed behind the group headers and each footer in front of the group footers:
  // after the last one the headers follow the list and the footers its reverse.
  const auto place = [&Report](const TGroup& group, TLXRBand* band) {
    ApplyGroupSettings(group, *band);
    Report.AppendBand(band, band->BandType() == btGroupHeader);
  };
  for (const TGroup& group : Groups) {
    if (group.lstBands.empty()) {
      place(group, Report.GetBand(Report.AddBand(btGroupHeader, true)));
      place(group, Report.GetBand(Report.AddBand(btGroupFooter, false)));
      continue;
    }
    for (TLXRBand* band : group.lstBands)
      // Only the report's own group bands: a band taken elsewhere meanwhile stays where it is.
      if (band->OwnerReport() == &Report && band->IsGroup()) place(group, band);
  }
}

QString GroupItemText(const TGroup& Group, int LangShift) {
  return GetString(LangShift, 1485) + QLatin1Char('/') + Group.strExpression;
}

int MoveGroup(TGroups& Groups, int From, int Target) {
  const int count = int(Groups.size());
  if (From < 0 || From >= count) return -1;
  TGroup moved = std::move(Groups[size_t(From)]);
  Groups.erase(Groups.begin() + From);
  const int at = Target < 0 || Target > count - 1 ? count - 1 : Target;
  Groups.insert(Groups.begin() + at, std::move(moved));
  return at;
}

}  // namespace lxr
