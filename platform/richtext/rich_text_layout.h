#pragma once

// Lays a rich-text document out at a width with the metrics of our own fonts, so that what is
// measured is what is drawn, and draws it on a canvas as one text call per run (a piece of a
// line in one format), which a metafile canvas records as one text record each.

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"

namespace lxr {

class TGraphic;

struct LXR_EXPORT TRichRun {
  int X = 0;      // left edge, from the layout's left
  int Width = 0;  // the sum of the characters' advances (or the picture's width)
  QString Text;   // empty for a picture
  // The advance of each UTF-16 unit where it differs from the font's (the blanks of a justified
  // line); empty otherwise.
  std::vector<int> Dx;
  int Style = 0;  // index into TRichTextLayout::Styles
  std::shared_ptr<const TGraphic> Picture;
  int PictureHeight = 0;
};

struct LXR_EXPORT TRichLine {
  int Top = 0;       // from the layout's top
  int Height = 0;    // with the line spacing, without the paragraph's space before and after
  int Baseline = 0;  // from the layout's top
  std::vector<TRichRun> Runs;
};

// A font of the document: what the canvas is given for a run, and its metrics.
struct LXR_EXPORT TRichStyle {
  std::shared_ptr<TFont> Font;
  std::shared_ptr<const TFontMetrics> Metrics;
};

class LXR_EXPORT TRichTextLayout {
 public:
  // What the document leaves open (the family of a run without one, its size, styles and colour,
  // and everything of plain text) comes from `defaultFont`. Lines wrap at blanks to `width`
  // pixels; a word longer than a line breaks between characters.
  TRichTextLayout(const QTextDocument& document, int width, const TFont& defaultFont);

  int Width() const { return FWidth; }
  // The height the whole document needs.
  int Height() const { return FHeight; }
  const std::vector<TRichLine>& Lines() const { return FLines; }
  const std::vector<TRichStyle>& Styles() const { return FStyles; }

  // Draws with the layout's top-left corner at (left, top). With `bottom`, only lines that end
  // at or above it are drawn, so a line is never cut through. The canvas's font and brush are
  // changed.
  void Draw(TCanvas& canvas, int left, int top, std::optional<int> bottom = std::nullopt) const;

 private:
  int StyleOf(int formatIndex, const QTextCharFormat& format, const TFont& defaultFont);
  void LayOutBlock(const QTextBlock& block, const TFont& defaultFont);

  int FWidth = 0;
  int FHeight = 0;
  std::vector<TRichLine> FLines;
  std::vector<TRichStyle> FStyles;
  std::vector<std::pair<int, int>> FStyleOfFormat;  // document format index -> style
};

}  // namespace lxr
