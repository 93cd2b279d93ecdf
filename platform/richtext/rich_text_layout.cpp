/*
 * Lays out a QTextDocument as lines of runs at a fixed pixel width, using the program's own font
 * metrics, and draws those lines on a canvas. The constructor lays the blocks out in document
 * order: each LayOutBlock call appends lines to FLines and advances FHeight, so each line's Top is
 * FHeight as it stands at that moment. StyleOf turns each document character format into an index
 * into FStyles (a font and its metrics), cached in FStyleOfFormat so each format is built once. A
 * block is first cut into pieces (text of one style, or one picture) and tokens (words, blank
 * runs, tabs, breaks), then tokens are placed greedily, wrapping before a word that does not fit.
 * Draw walks the stored lines and runs and changes the canvas font only when the style changes.
 */
#include "platform/richtext/rich_text_layout.h"

#include <QTextBlock>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

#include "platform/graphics/font_metrics.h"
#include "platform/graphics/graphic.h"
#include "platform/richtext/rtf_reader.h"

namespace lxr {

namespace {

// Past the stops a paragraph sets, tabs stop at every half inch.
constexpr int kDefaultTabPixels = 48;

// A word token breaks between characters only when it is wider than a whole line; blank tokens can
// hang past the limit; a tab or a break has no width of its own.
enum TTokenKind { tkWord, tkSpace, tkTab, tkBreak };

// A piece of a block's text in one style, or one picture.
struct TPiece {
  // Index into FStyles; the style the character format of this text maps to.
  int Style = 0;
  // Offset and length in UTF-16 units within the block's text, so a surrogate pair counts 2 in
  // Length.
  qsizetype Start = 0, Length = 0;
  int Width = 0;
  // Set only for a picture piece, which always covers the single object replacement character and
  // has Length 1.
  std::shared_ptr<const TGraphic> Picture;
  int PictureHeight = 0;
};

// A word (no break inside, possibly several styles), a run of blanks, a tab or a line break.
struct TToken {
  TTokenKind Kind = tkWord;
  int Width = 0;
  // First and Last form a half-open range of indices into the block's pieces, so First == Last
  // means the token has no piece yet.
  size_t First = 0, Last = 0;  // its pieces
};

// A piece as placed on the line being built, at X from the layout's left; Blank pieces come from
// blank tokens and are either dropped at the line's end or widened when justifying.
struct TPlaced {
  TPiece Piece;
  int X = 0;
  bool Blank = false;
};

TColor ColorOf(const QColor& c) {
  // Red goes in the lowest byte, green in the next and blue in the third, so (255, 0, 0) becomes
  // 0x0000FF.
  return TColor(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

bool IsBlank(QChar c) {
  // Only U+0020 counts, so a no-break space is part of a word and never lets a line break there.
  return c == u' ';
}

// One code point at i (a surrogate pair counts as one) and its length in UTF-16 units.
char32_t CodePointAt(QStringView text, qsizetype i, qsizetype& length) {
  const QChar c = text[i];
  // A high surrogate at the end of the text or not followed by a low one falls through and is
  // returned alone with length 1.
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    length = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  length = 1;
  return c.unicode();
}

}  // namespace

TRichTextLayout::TRichTextLayout(const QTextDocument& document, int width, const TFont& defaultFont)
    : FWidth(std::max(width, 1)) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    LayOutBlock(block, defaultFont);
}

int TRichTextLayout::StyleOf(int formatIndex, const QTextCharFormat& format,
                             const TFont& defaultFont) {
  // A linear search of the cache; the same format index always returns the style made for it the
  // first time.
  for (const auto& [index, style] : FStyleOfFormat)
    if (index == formatIndex) return style;
  auto font = std::make_shared<TFont>();
  // The new font starts as a copy of the default font; only properties the format actually carries
  // override it.
  font->Assign(&defaultFont);
  const QStringList families = format.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.front().isEmpty()) font->SetName(families.front());
  if (format.hasProperty(QTextFormat::FontPointSize)) {
    const double points = format.fontPointSize();
    // Sizes outside 0..2000 points are ignored and keep the default font's height; an accepted
    // size becomes at least 1 pixel and is stored negated.
    if (points > 0 && points < 2000)
      font->SetHeight(-std::max(1, int(std::lround(points * kScreenPixelsPerInch / 72))));
  }
  TFontStyles style = defaultFont.Style();
  auto set = [&](TFontStyle s, bool on) {
    if (on)
      style.Include(s);
    else
      style.Exclude(s);
  };
  // A weight counts as bold only at QFont::Bold or above, so a demi-bold weight shows as normal.
  if (format.hasProperty(QTextFormat::FontWeight)) set(fsBold, format.fontWeight() >= QFont::Bold);
  if (format.hasProperty(QTextFormat::FontItalic)) set(fsItalic, format.fontItalic());
  if (format.hasProperty(QTextFormat::TextUnderlineStyle) ||
      format.hasProperty(QTextFormat::FontUnderline))
    set(fsUnderline, format.fontUnderline());
  if (format.hasProperty(QTextFormat::FontStrikeOut)) set(fsStrikeOut, format.fontStrikeOut());
  font->SetStyle(style);
  // A colour is taken only from a foreground brush that has a style; otherwise the default font's
  // colour stays.
  if (format.hasProperty(QTextFormat::ForegroundBrush) &&
      format.foreground().style() != Qt::NoBrush)
    font->SetColor(ColorOf(format.foreground().color()));
  // FStyles and FStyleOfFormat only grow, so an index handed out here stays valid for the layout's
  // lifetime.
  FStyles.push_back({font, TFontMetrics::Of(*font)});
  const int result = int(FStyles.size()) - 1;
  FStyleOfFormat.emplace_back(formatIndex, result);
  return result;
}

void TRichTextLayout::LayOutBlock(const QTextBlock& block, const TFont& defaultFont) {
  const QTextBlockFormat format = block.blockFormat();
  const QString text = block.text();
  // The style of the block's own character format; it gives the height of a line that has no text.
  const int markStyle = StyleOf(block.charFormatIndex(), block.charFormat(), defaultFont);

  // Tokens of the block, measured once.
  std::vector<TPiece> pieces;
  std::vector<TToken> tokens;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat charFormat = fragment.charFormat();
    const int style = StyleOf(fragment.charFormatIndex(), charFormat, defaultFont);
    const TFontMetrics& metrics = *FStyles[size_t(style)].Metrics;
    // The fragment's start as an offset into the block text, which is the coordinate Start in
    // TPiece uses.
    const qsizetype begin = fragment.position() - block.position();
    const qsizetype end = begin + fragment.length();
    for (qsizetype i = begin; i < end; ++i) {
      const QChar c = text[i];
      // An object replacement character becomes a picture only when it has an image format,
      // RtfPicture resolves its name and both sizes are positive; otherwise it is dropped and
      // takes no room.
      if (c == QChar::ObjectReplacementCharacter) {
        std::shared_ptr<const TGraphic> picture;
        int w = 0, h = 0;
        if (charFormat.isImageFormat()) {
          const QTextImageFormat image = charFormat.toImageFormat();
          picture = RtfPicture(*block.document(), image.name());
          // Sizes are clamped to 0..100000 pixels before rounding so the int conversion cannot
          // overflow.
          w = int(std::lround(std::clamp(image.width(), 0.0, 100000.0)));
          h = int(std::lround(std::clamp(image.height(), 0.0, 100000.0)));
        }
        if (!picture || w <= 0 || h <= 0) continue;
        pieces.push_back({style, i, 1, w, picture, h});
        // A picture is a word token of its own; as the extend test rejects a picture as the
        // previous piece, text right after a picture starts a new token and a line may wrap
        // between them.
        tokens.push_back({tkWord, w, pieces.size() - 1, pieces.size()});
        continue;
      }
      // Tabs and breaks each become a token of their own; any character that is not a tab, a line
      // separator, a newline or a plain blank belongs to a word.
      const TTokenKind kind = c == u'\t'                                ? tkTab
                              : c == QChar::LineSeparator || c == u'\n' ? tkBreak
                              : IsBlank(c)                              ? tkSpace
                                                                        : tkWord;
      qsizetype length = 1;
      const char32_t code = CodePointAt(text, i, length);
      // Control characters inside words are dropped without a piece or width.
      if (kind == tkWord && QChar::category(code) == QChar::Other_Control) continue;
      // Tabs and breaks get their width from placement, not from the font.
      const int advance = kind == tkWord || kind == tkSpace ? metrics.CharWidth(code) : 0;
      // A character joins the previous token only if both are words or both blanks, the previous
      // piece is text, the text is contiguous (nothing skipped between) and that token owns the
      // latest piece; a word in two styles, e.g. bold "ab" then plain "c", stays one token with
      // two pieces.
      const bool extend = !tokens.empty() && tokens.back().Kind == kind &&
                          (kind == tkWord || kind == tkSpace) && !pieces.back().Picture &&
                          pieces.back().Start + pieces.back().Length == i &&
                          tokens.back().Last == pieces.size();
      if (!extend) tokens.push_back({kind, 0, pieces.size(), pieces.size()});
      TToken& token = tokens.back();
      // The piece grows only while the style stays the same and the token already has a piece; a
      // style change inside a word opens a new piece and moves Last.
      if (token.Last > token.First && pieces.back().Style == style) {
        pieces.back().Length += length;
        pieces.back().Width += advance;
      } else {
        pieces.push_back({style, i, length, advance, nullptr, 0});
        token.Last = pieces.size();
      }
      token.Width += advance;
      // Skips the low surrogate of a pair; together with the loop's own step, i advances by
      // length.
      i += length - 1;
    }
  }

  // Lines.
  const int leftIndent = int(std::lround(format.leftMargin()));
  const int rightIndent = int(std::lround(format.rightMargin()));
  const int firstIndent = int(std::lround(format.textIndent()));
  // Left indents count from 0 and the right indent from FWidth; e.g. width 400 and right indent 20
  // give limit 380.
  const int limit = std::max(FWidth - rightIndent, 1);
  const Qt::Alignment align = format.alignment();
  std::vector<int> tabs;
  for (const QTextOption::Tab& tab : format.tabPositions())
    tabs.push_back(int(std::lround(tab.position)));
  // Sorted so the tab case can take the first stop past x by a forward scan.
  std::sort(tabs.begin(), tabs.end());

  // Space before the paragraph goes above its first line; a negative margin adds nothing.
  FHeight += std::max(0, int(std::lround(format.topMargin())));
  std::vector<TPlaced> placed;
  bool firstLine = true;
  // The first line starts at the left indent plus the first-line indent, kept inside [0, limit -
  // 1]; left 30 with indent -50 starts at 0.
  int lineStart = std::clamp(leftIndent + firstIndent, 0, limit - 1);
  int x = lineStart;
  bool lineOpen = true;  // the current line must be shown even when empty
  // A line with a tab is never justified, so text after a tab keeps to its stop.
  bool lineHasTab = false;

  // `wrapped`: the line ends because the next word did not fit.
  auto finishLine = [&](bool wrapped) {
    // Trailing blanks hang past the end: neither drawn nor aligned.
    while (!placed.empty() && placed.back().Blank) placed.pop_back();
    // Pictures sit on the baseline and so raise only the ascent; text pieces add their font's
    // ascent and descent.
    int ascent = 0, descent = 0;
    // Taken after trailing blanks are removed, so they do not count toward alignment.
    const int contentEnd = placed.empty() ? lineStart : placed.back().X + placed.back().Piece.Width;
    for (const TPlaced& p : placed) {
      if (p.Piece.Picture) {
        ascent = std::max(ascent, p.Piece.PictureHeight);
      } else {
        const TFontMetrics& m = *FStyles[size_t(p.Piece.Style)].Metrics;
        ascent = std::max(ascent, m.Ascent());
        descent = std::max(descent, m.Descent());
      }
    }
    // A line with no pieces, or only pieces of zero height, takes its height from the paragraph
    // mark's style.
    if (placed.empty() || (ascent == 0 && descent == 0)) {
      const TFontMetrics& m = *FStyles[size_t(markStyle)].Metrics;
      ascent = std::max(ascent, m.Ascent());
      descent = std::max(descent, m.Descent());
    }
    int height = ascent + descent;
    int extra = 0;
    switch (format.lineHeightType()) {
      case QTextBlockFormat::ProportionalHeight:
        // Proportional spacing adds the percentage over 100: height 20 at 150 gives extra 10;
        // below 100 extra is negative.
        extra = int(std::lround(height * (format.lineHeight() - 100) / 100));
        break;
      case QTextBlockFormat::MinimumHeight:
        // Minimum height only ever adds space.
        extra = std::max(0, int(std::lround(format.lineHeight())) - height);
        break;
      case QTextBlockFormat::FixedHeight:
        // Fixed height may shrink the line; a negative extra does not move the baseline (see
        // below) and the height is clamped at 0.
        extra = int(std::lround(format.lineHeight())) - height;
        break;
      default:
        break;
    }
    height = std::max(height + extra, 0);
    int shift = 0;
    // A line whose content overflows the limit, such as a single character wider than the line,
    // gets no shift at all.
    const int room = limit - contentEnd;
    if (room > 0) {
      // Centring uses half the room, rounded down: room 41 shifts by 20; right alignment is
      // skipped when the justify bit is also set.
      if (align & Qt::AlignHCenter)
        shift = room / 2;
      else if ((align & Qt::AlignRight) && !(align & Qt::AlignJustify))
        shift = room;
    }
    // A justified line that wrapped spreads the room over its blanks (none past a tab, where
    // the text keeps to its stop); the last line of a paragraph stays as it is.
    int blanks = 0;
    // Only inner blanks count, as trailing ones were removed above; each UTF-16 unit of a blank
    // piece is one blank.
    if (wrapped && (align & Qt::AlignJustify) && !lineHasTab && room > 0)
      for (const TPlaced& p : placed)
        if (p.Blank) blanks += int(p.Piece.Length);
    // The remainder goes one pixel each to the first blanks: room 10 over 4 blanks gives 3, 3, 2,
    // 2.
    const int perBlank = blanks > 0 ? room / blanks : 0;
    int remainder = blanks > 0 ? room % blanks : 0;
    int added = 0;
    TRichLine line;
    line.Top = FHeight;
    line.Height = height;
    // Positive extra spacing goes above the text, so with extra 10 and ascent 15 the baseline is
    // 25 below the line's top.
    line.Baseline = FHeight + std::max(0, extra) + ascent;
    for (const TPlaced& p : placed) {
      // added holds the widening already given to earlier blanks, so everything after a widened
      // blank moves right by it.
      const int px = p.X + shift + added;
      const QStringView pieceText = QStringView(text).sliced(p.Piece.Start, p.Piece.Length);
      int width = p.Piece.Width;
      std::vector<int> dx;
      // On a justified line every text piece gets advances, not only blanks, so merged runs keep
      // Dx in step with their text.
      if (blanks > 0 && !p.Piece.Picture) {
        AppendAdvances(*FStyles[size_t(p.Piece.Style)].Metrics, pieceText, dx);
        if (p.Blank)
          for (int& d : dx) {
            const int more = perBlank + (remainder > 0 ? 1 : 0);
            if (remainder > 0) --remainder;
            d += more;
            width += more;
            added += more;
          }
      }
      // Adjacent text pieces of one style that touch exactly are merged into one run, so "a", " ",
      // "b" in one style become a single run "a b" and Draw makes one text call for it.
      TRichRun* last = line.Runs.empty() ? nullptr : &line.Runs.back();
      if (last && !last->Picture && !p.Piece.Picture && last->Style == p.Piece.Style &&
          last->X + last->Width == px) {
        last->Text += pieceText;
        last->Width += width;
        last->Dx.insert(last->Dx.end(), dx.begin(), dx.end());
        continue;
      }
      TRichRun run;
      run.X = px;
      run.Width = width;
      run.Style = p.Piece.Style;
      if (p.Piece.Picture) {
        run.Picture = p.Piece.Picture;
        run.PictureHeight = p.Piece.PictureHeight;
      } else {
        run.Text = pieceText.toString();
        run.Dx = std::move(dx);
      }
      line.Runs.push_back(std::move(run));
    }
    // A line of blanks only has nothing to draw but keeps its height.
    FHeight += height;
    FLines.push_back(std::move(line));
    placed.clear();
    firstLine = false;
    // Later lines of the paragraph start at the left indent alone, without the first-line indent.
    lineStart = std::clamp(leftIndent, 0, limit - 1);
    x = lineStart;
    // After a wrap the new line is not forced to exist; placing the next token reopens it.
    lineOpen = false;
    lineHasTab = false;
  };
  // Blanks alone are not content, so a word that does not fit after only blanks is placed on the
  // same line rather than leaving an empty line behind.
  auto hasContent = [&] {
    return std::any_of(placed.begin(), placed.end(), [](const TPlaced& p) { return !p.Blank; });
  };

  for (const TToken& token : tokens) {
    switch (token.Kind) {
      // A break ends the line unjustified and keeps the next line open, so text ending with a line
      // separator gets an empty last line.
      case tkBreak:
        finishLine(false);
        lineOpen = true;
        break;
      case tkTab: {
        // The first explicit stop strictly to the right of x wins; past them, stops fall on
        // multiples of kDefaultTabPixels: x 50 goes to 96, and x 48 also to 96.
        int stop = -1;
        for (int t : tabs)
          if (t > x) {
            stop = t;
            break;
          }
        if (stop < 0) stop = (std::max(x, 0) / kDefaultTabPixels + 1) * kDefaultTabPixels;
        // A stop past the limit wraps the line when it has content, and the tab is not carried
        // onto the new line; otherwise x stops at the limit.
        if (stop > limit && hasContent()) {
          finishLine(true);
        } else {
          x = std::min(stop, limit);
          lineHasTab = true;
        }
        lineOpen = true;
        break;
      }
      case tkSpace:
        // Blanks are placed even past the limit, where they hang and are trimmed when the line
        // ends.
        for (size_t i = token.First; i < token.Last; ++i) {
          placed.push_back({pieces[i], x, true});
          x += pieces[i].Width;
        }
        lineOpen = true;
        break;
      case tkWord: {
        // A word that does not fit moves to a new line first; if it still does not fit there it is
        // broken between characters below.
        if (x + token.Width > limit && hasContent()) finishLine(true);
        if (x + token.Width <= limit) {
          for (size_t i = token.First; i < token.Last; ++i) {
            placed.push_back({pieces[i], x, false});
            x += pieces[i].Width;
          }
        } else {
          // Wider than a whole line: as many characters as fit on each line, at least one.
          for (size_t i = token.First; i < token.Last; ++i) {
            // A picture inside a long word wraps before itself when it does not fit and the line
            // has content; it is never split.
            const TPiece& piece = pieces[i];
            if (piece.Picture) {
              if (x + piece.Width > limit && hasContent()) finishLine(true);
              placed.push_back({piece, x, false});
              x += piece.Width;
              continue;
            }
            const TFontMetrics& m = *FStyles[size_t(piece.Style)].Metrics;
            TPiece part = piece;
            part.Length = 0;
            part.Width = 0;
            // Measures one code point at a time so surrogate pairs are never split across lines.
            for (qsizetype j = piece.Start; j < piece.Start + piece.Length;) {
              qsizetype length = 1;
              const int advance = m.CharWidth(CodePointAt(text, j, length));
              // Wraps before a character that does not fit unless the line is still empty, so each
              // line gets at least one character.
              if (x + advance > limit && (hasContent() || part.Length > 0)) {
                // x has already advanced past the part, so the part begins at x minus its width.
                if (part.Length > 0) placed.push_back({part, x - part.Width, false});
                finishLine(true);
                part.Start = j;
                part.Length = 0;
                part.Width = 0;
              }
              part.Length += length;
              part.Width += advance;
              x += advance;
              j += length;
            }
            if (part.Length > 0) placed.push_back({part, x - part.Width, false});
          }
        }
        lineOpen = true;
        break;
      }
    }
  }
  // The last line is finished unjustified; a block with no tokens still gets one line, with the
  // height of its mark's style.
  if (lineOpen || !placed.empty() || firstLine) finishLine(false);
  // Space after the paragraph goes below its last line; a negative margin adds nothing.
  FHeight += std::max(0, int(std::lround(format.bottomMargin())));
}

void TRichTextLayout::Draw(TCanvas& canvas, int left, int top, std::optional<int> bottom) const {
  // A clear brush keeps text from painting a background; current -1 forces the first text run to
  // set its font.
  canvas.Brush()->SetStyle(bsClear);
  int current = -1;
  for (const TRichLine& line : FLines) {
    // Lines are stored top to bottom, so after the first line that ends below bottom no later line
    // can fit either.
    if (bottom && top + line.Top + line.Height > *bottom) break;
    for (const TRichRun& run : line.Runs) {
      if (run.Picture) {
        // The picture is stretched into its run's width and PictureHeight with its bottom on the
        // baseline.
        const TRect r{left + run.X, top + line.Baseline - run.PictureHeight,
                      left + run.X + run.Width, top + line.Baseline};
        canvas.StretchDraw(r, run.Picture.get());
        continue;
      }
      const TRichStyle& style = FStyles[size_t(run.Style)];
      // The font is set only when the style changes between runs.
      if (run.Style != current) {
        canvas.SetFont(style.Font.get());
        canvas.Brush()->SetStyle(bsClear);
        current = run.Style;
      }
      // Each run's top is its own ascent above the shared baseline, so runs of different sizes
      // line up on it.
      const int y = top + line.Baseline - style.Metrics->Ascent();
      // Runs without Dx are drawn with the font's own advances; justified runs go through
      // ExtTextOut with their explicit advances.
      if (run.Dx.empty()) {
        canvas.TextOut(left + run.X, y, run.Text);
        continue;
      }
      TTextOut out;
      out.X = left + run.X;
      out.Y = y;
      out.Text = run.Text;
      out.Dx = run.Dx;
      out.Font = style.Font.get();
      out.Metrics = style.Metrics;
      out.Color = style.Font->Color();
      canvas.ExtTextOut(out);
    }
  }
}

}  // namespace lxr
