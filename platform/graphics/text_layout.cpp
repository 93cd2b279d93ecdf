#include "platform/graphics/text_layout.h"

#include <algorithm>
#include <climits>

namespace lxr {

namespace {

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

struct TParagraph {
  QString Text;
  int Underline = -1;
};

// Splits at CR LF, CR and LF; a break at the very end starts no further line.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Most texts are one line: that line is the text itself, not a copy.
  if (start == 0) return {text};
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

// "&&" gives "&", "&x" shows x underlined (the last one wins), a lone final '&' vanishes.
TParagraph ResolvePrefixes(const QString& line) {
  TParagraph p;
  p.Text.reserve(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'&') {
      if (i + 1 >= line.size()) break;
      ++i;
      if (line[i] != u'&') p.Underline = int(p.Text.size());
    }
    p.Text += line[i];
  }
  return p;
}

class TLineMeasure {
 public:
  TLineMeasure(const TFontMetrics& m, bool expandTabs, int tabWidth)
      : FMetrics(m), FExpandTabs(expandTabs), FTabWidth(tabWidth) {}

  // x after the character at text[i] (advancing i past a surrogate pair), from line-relative x.
  int Advance(const QString& text, qsizetype& i, int x) const {
    QChar c = text[i];
    if (c == u'\t') {
      ++i;
      return FExpandTabs ? (x / FTabWidth + 1) * FTabWidth : x;
    }
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, text[i + 1]);
      ++i;
    }
    ++i;
    return x + FMetrics.CharWidth(cp);
  }

  int Width(const QString& text, qsizetype from, qsizetype to, int x = 0) const {
    for (qsizetype i = from; i < to;) x = Advance(text, i, x);
    return x;
  }

 private:
  const TFontMetrics& FMetrics;
  bool FExpandTabs;
  int FTabWidth;
};

struct TRange {
  qsizetype Start, End;
  int Width;
};

// Greedy word wrap: lines break between words at blanks; a word wider than the space stays
// whole on its own line; blanks at a wrap belong to no line. The lines go to `ranges`.
void WrapParagraph(const QString& p, int available, const TLineMeasure& measure,
                   std::vector<TRange>& ranges) {
  ranges.clear();
  const qsizetype n = p.size();
  qsizetype i = 0;
  while (true) {
    qsizetype start = i, end = i;
    int x = 0, width = 0;
    bool hasWord = false, done = false;
    while (true) {
      qsizetype j = i;
      int xb = x;
      while (j < n && IsBlank(p[j])) xb = measure.Advance(p, j, xb);
      if (j >= n) {
        // Blanks ending the text stay when they fit.
        if (xb <= available || !hasWord) {
          end = n;
          width = xb;
        }
        done = true;
        break;
      }
      qsizetype k = j;
      int xw = xb;
      while (k < n && !IsBlank(p[k])) xw = measure.Advance(p, k, xw);
      if (hasWord && xw > available) {
        i = j;
        break;
      }
      hasWord = true;
      end = k;
      width = x = xw;
      i = k;
    }
    ranges.push_back({start, end, width});
    if (done) break;
  }
}

}  // namespace

TTextLayout LayoutText(const QString& text, const TRect& rect, unsigned flags,
                       const TFontMetrics& metrics) {
  int tabChars = 8;
  if (flags & DT_TABSTOP) {
    // The high byte is the tab size, not flags.
    tabChars = int((flags >> 8) & 0xFF);
    if (tabChars == 0) tabChars = 8;
    flags &= 0xFF;
  }
  const bool singleLine = flags & DT_SINGLELINE;
  const bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
  const bool calcRect = flags & DT_CALCRECT;

  TTextLayout layout;
  layout.LineHeight =
      metrics.Height() + ((flags & DT_EXTERNALLEADING) ? metrics.ExternalLeading() : 0);
  layout.Bounds = {rect.Left, rect.Top, rect.Left, rect.Top};
  layout.Clip = !(flags & DT_NOCLIP) && !calcRect;
  layout.ClipRect = rect;
  if (text.isEmpty()) return layout;

  TLineMeasure measure(metrics, flags & DT_EXPANDTABS,
                       std::max(1, tabChars * metrics.AveCharWidth()));
  QStringList sources;
  if (singleLine) {
    QString joined = text;
    joined.remove(u'\r');
    joined.remove(u'\n');
    sources << joined;
  } else {
    sources = SplitLines(text);
  }

  const int available = wordBreak ? rect.Width() : INT_MAX;
  int maxWidth = 0;
  for (const QString& source : sources) {
    TParagraph para = (flags & DT_NOPREFIX) ? TParagraph{source, -1} : ResolvePrefixes(source);
    // The lines of one paragraph, in a list kept from call to call: most texts are laid out
    // without allocating for it.
    thread_local std::vector<TRange> ranges;
    WrapParagraph(para.Text, available, measure, ranges);
    for (const TRange& r : ranges) {
      TTextLine line;
      line.Text = para.Text.mid(r.Start, r.End - r.Start);
      line.Width = r.Width;
      if (para.Underline >= r.Start && para.Underline < r.End)
        line.UnderlineIndex = int(para.Underline - r.Start);
      maxWidth = std::max(maxWidth, line.Width);
      layout.Lines.push_back(std::move(line));
    }
  }

  const int count = int(layout.Lines.size());
  int top = rect.Top;
  if (singleLine && (flags & DT_VCENTER))
    top = rect.Top + (rect.Height() - layout.LineHeight) / 2;
  else if (singleLine && (flags & DT_BOTTOM))
    top = rect.Bottom - layout.LineHeight;

  for (int k = 0; k < count; ++k) {
    TTextLine& line = layout.Lines[k];
    if (flags & DT_CENTER)
      line.X = rect.Left + (rect.Width() - line.Width) / 2;
    else if (flags & DT_RIGHT)
      line.X = rect.Right - line.Width;
    else
      line.X = rect.Left;
    line.Y = top + k * layout.LineHeight;
    line.Baseline = line.Y + metrics.Ascent();
    if (line.UnderlineIndex < 0 && !line.Text.contains(u'\t')) {
      // Without tabs and underline the line is one run as wide as the line.
      if (!line.Text.isEmpty()) line.Runs.push_back({line.Text, line.X, line.Width});
      continue;
    }
    // Runs between tabs, and where the underlined character sits.
    qsizetype runStart = 0;
    int x = 0, runX = 0;
    for (qsizetype i = 0; i <= line.Text.size();) {
      if (i == line.Text.size() || line.Text[i] == u'\t') {
        if (i > runStart)
          line.Runs.push_back({line.Text.mid(runStart, i - runStart), line.X + runX, x - runX});
        if (i == line.Text.size()) break;
        x = measure.Advance(line.Text, i, x);
        runStart = i;
        runX = x;
        continue;
      }
      qsizetype at = i;
      int before = x;
      x = measure.Advance(line.Text, i, x);
      if (at == line.UnderlineIndex) {
        line.UnderlineX = line.X + before;
        line.UnderlineWidth = x - before;
      }
    }
  }

  layout.Height = count * layout.LineHeight;
  int right = wordBreak ? std::max(rect.Right, rect.Left + maxWidth) : rect.Left + maxWidth;
  layout.Bounds = {rect.Left, rect.Top, right, rect.Top + layout.Height};
  if (!calcRect && singleLine && (flags & (DT_VCENTER | DT_BOTTOM)))
    layout.Height = top + layout.LineHeight - rect.Top;
  return layout;
}

}  // namespace lxr
