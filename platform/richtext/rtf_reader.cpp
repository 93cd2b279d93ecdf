/*
 * Reads RTF bytes into a QTextDocument, and plain text too, and finds the pictures stored in such
 * a document again by name. TRtfParser::Parse scans the input once, sending braces to OpenGroup
 * and CloseGroup, control words and symbols to ControlWord and ControlSymbol, and other bytes to
 * Bytes. A stack of TGroupState holds the destination and the character and paragraph properties;
 * each group starts as a copy of its parent, so settings made inside a group end with it. Text
 * collects in FParagraph as segments of one character state until EndParagraph writes them through
 * FCursor as a block with the current formats. Picture bytes collect per \pict group and, when
 * that group closes, load into a TGraphic that is stored as a document image resource under a
 * generated name, which RtfPicture resolves. The font and colour tables fill FFonts and FColors,
 * which CharFormat and CodePage consult.
 */
#include "platform/richtext/rtf_reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVariant>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/checked.h"
#include "platform/core/stream.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/picture.h"

namespace lxr {

// The message starts with the byte offset; the offset and the control word involved are also kept
// as fields of the error.
ERtfError::ERtfError(const QString& message, qsizetype offset, const QString& field)
    : EReadError(QStringLiteral("RTF, byte %1: %2").arg(offset).arg(message),
                 {.Offset = offset, .Field = field}) {}

namespace {

// Prefix of every picture resource name; RtfPicture refuses names without it.
constexpr auto kPictureScheme = "lxr-picture";
constexpr int kMaxControlWordLetters = 32;
// Ten digits still fit in qint64, so the parameter cannot overflow before Checked narrows it.
constexpr int kMaxParameterDigits = 10;
constexpr int kDefaultHalfPoints = 24;  // 12 points when no \fs is given
constexpr int kTwipsPerPixel = 15;      // 1440 per inch, 96 pixels per inch

// 1440 twips give 96 pixels.
double TwipsToPixels(int twips) {
  return double(twips) / kTwipsPerPixel;
}

enum class TDest {
  Text,  // visible text
  Skip,  // a destination without visible text
  FontTable,
  ColorTable,
  Picture,
};

// Character properties, compared whole to decide where a run of one format ends.
struct TCharState {
  int Font = -1;  // -1: the default font
  int HalfPoints = kDefaultHalfPoints;
  int Color = 0;  // index in the colour table; 0 is the automatic colour
  bool Bold = false, Italic = false, Underline = false, Strike = false, Hidden = false;
  // Compares every field; Text starts a new segment whenever any of them differs.
  bool operator==(const TCharState&) const = default;
};

// Paragraph properties, in twips.
struct TParaState {
  Qt::Alignment Align = Qt::AlignLeft;
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0;
  int SpaceBefore = 0, SpaceAfter = 0;
  int LineSpacing = 0;  // \sl: > 0 at least, < 0 exactly, 0 single
  // With \slmult, LineSpacing is in 240ths of a single line, so \sl360 becomes 150 per cent.
  bool LineMultiple = false;
  std::vector<int> Tabs;
};

struct TPictState {
  QString Kind;                       // "png", "jpg", "emf"; empty for kinds we do not draw
  int GoalWidth = 0, GoalHeight = 0;  // twips
  int ScaleX = 100, ScaleY = 100;     // per cent
  QByteArray Data;
  // The first hex digit of a byte still waiting for its second; -1 when none is pending.
  int PendingNibble = -1;
};

struct TGroupState {
  TDest Dest = TDest::Text;
  TCharState Char;
  TParaState Para;
  int UnicodeSkip = 1;  // \uc: characters that follow \uN for readers without Unicode
};

struct TFontEntry {
  QString Name;
  // Stays DEFAULT_CHARSET until \fcharset, which makes names and text in this font use the
  // document's code page.
  int Charset = DEFAULT_CHARSET;
};

// One piece of a paragraph: text in one format, or a picture.
struct TSegment {
  QString Text;
  TCharState Char;
  QString Picture;  // the image name when this is a picture
  double PictureWidth = 0, PictureHeight = 0;
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  // Returns -1 for any byte that is not a hex digit, which callers use to reject or ignore it.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations that carry no text of the body. Unknown destinations marked with \* are skipped
// as well; other unknown groups are read as text, as their content is meant to be shown.
bool IsSkippedDestination(QByteArrayView word) {
  // Matched exactly and with case, word by word.
  static const char* const kSkipped[] = {"stylesheet",
                                         "info",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "footnote",
                                         "annotation",
                                         "fldinst",
                                         "objdata",
                                         "objclass",
                                         "filetbl",
                                         "listtable",
                                         "listoverridetable",
                                         "revtbl",
                                         "rsidtbl",
                                         "xe",
                                         "tc",
                                         "txe",
                                         "nonshppict",
                                         "comment",
                                         "private",
                                         "pgdsctbl",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "xmlnstbl",
                                         "generator",
                                         "template",
                                         "atnid",
                                         "atnauthor",
                                         "bkmkstart",
                                         "bkmkend",
                                         "pn",
                                         "userprops",
                                         "docvar"};
  for (const char* s : kSkipped)
    if (word == QByteArrayView(s)) return true;
  return false;
}

// Used once per read: Parse clears the document and fills it from FIn.
class TRtfParser {
 public:
  TRtfParser(QByteArrayView input, QTextDocument& document)
      : FIn(input), FDocument(document), FCursor(&document) {}

  void Parse();

 private:
  [[noreturn]] void Fail(const QString& message, qsizetype offset) const {
    // The offset is the byte where the offending token starts.
    throw ERtfError(message, offset);
  }
  // A control word's parameter as the range its use allows.
  int Checked(qint64 value, int low, int high, QByteArrayView word) const {
    // An out-of-range value throws an ERtfError naming the control word, e.g. "\fs", at
    // FWordStart.
    return CheckedRead<int>(value, low, high, [&](qint64 v) {
      const QString field = QLatin1Char('\\') + QString::fromLatin1(word);
      throw ERtfError(QStringLiteral("the value %1 of %2 is out of range").arg(v).arg(field),
                      FWordStart, field);
    });
  }

  // Never empty while bytes are read: Parse requires the input to open with '{', and reading stops
  // once the outermost group closes.
  TGroupState& State() { return FStack.back(); }
  void OpenGroup(qsizetype at);
  void CloseGroup(qsizetype at);
  void ControlWord(QByteArrayView word, bool hasParam, qint64 param, qsizetype at);
  void ControlSymbol(char c);
  void Character(char16_t c);
  void Bytes(uchar byte);
  void HexDigit(int value);
  void BinaryData(QByteArrayView data);
  void Text(const QString& s);
  void Text(char16_t c) { Text(QString(QChar(c))); }
  void EndParagraph();
  void EndCell();
  void FinishPicture(const TPictState& pict);
  void FinishDocument();
  const TCodePage& CodePage() const;
  QTextCharFormat CharFormat(const TCharState& state) const;
  QTextBlockFormat BlockFormat(const TParaState& state) const;
  bool ConsumesSkippedChar();

  QByteArrayView FIn;
  QTextDocument& FDocument;
  QTextCursor FCursor;
  std::vector<TGroupState> FStack;
  std::vector<TPictState> FPictures;  // one per open \pict group (nested ones are refused)
  std::map<int, TFontEntry> FFonts;
  int FFontEntry = 0;  // the font the font table describes now
  // The name of the current font table entry as it is being read.
  QString FFontName;
  // One entry per ';' in the colour table; nullopt for an entry with no components, the automatic
  // colour.
  std::vector<std::optional<QColor>> FColors;
  // Components of the colour table entry being read, reset after each ';'.
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorGiven = false;
  // The font of \deff, used when no \f is in effect; -1 until given.
  int FDefaultFont = -1;
  const TCodePage* FDocumentCodePage = &TCodePage::Ansi();
  int FSkipChars = 0;  // characters still to skip after \uN
  // Start of the current control word or symbol, used as the offset in range errors.
  qsizetype FWordStart = 0;
  bool FNextGroupIgnorable = false;  // the group began with \*
  bool FCellPending = false;         // a table cell ended; a tab goes before the next text
  // The current paragraph's segments, written to the document only at its end.
  std::vector<TSegment> FParagraph;
  // The first paragraph formats the document's existing empty block instead of inserting a new
  // one.
  bool FFirstBlock = true;
  // Counts pictures so each one gets a distinct resource name.
  int FPictureCount = 0;
  // Set once the outermost group closes; stops the read loop.
  bool FDone = false;
};

void TRtfParser::Parse() {
  // The input must begin with the exact bytes "{\rtf", so the first byte always opens a group.
  if (!IsRtf(FIn)) Fail(QStringLiteral("the text does not begin with {\\rtf"), 0);
  // The cursor is made again on the cleared document so it starts at its single empty block.
  FDocument.clear();
  FCursor = QTextCursor(&FDocument);
  qsizetype i = 0;
  const qsizetype n = FIn.size();
  // Reading stops at the end of the outermost group; bytes after it are never looked at.
  while (i < n && !FDone) {
    const char c = FIn[i];
    if (c == '{') {
      OpenGroup(i);
      ++i;
    } else if (c == '}') {
      CloseGroup(i);
      ++i;
    } else if (c == '\\') {
      const qsizetype at = i++;
      if (i >= n) Fail(QStringLiteral("the text ends after a backslash"), at);
      // A backslash before anything but a letter is a control symbol.
      if (!IsLetter(FIn[i])) {
        const char symbol = FIn[i++];
        if (symbol == '\'') {
          if (i + 2 > n) Fail(QStringLiteral("\\' is not followed by two hex digits"), at);
          const int hi = HexValue(FIn[i]), lo = HexValue(FIn[i + 1]);
          if (hi < 0 || lo < 0) Fail(QStringLiteral("\\' is not followed by two hex digits"), at);
          i += 2;
          if (!ConsumesSkippedChar()) Bytes(uchar(hi * 16 + lo));
        } else {
          FWordStart = at;
          ControlSymbol(symbol);
        }
        continue;
      }
      // Control words are letters only, at most kMaxControlWordLetters of them.
      const qsizetype wordStart = i;
      while (i < n && IsLetter(FIn[i])) {
        if (i - wordStart >= kMaxControlWordLetters)
          Fail(QStringLiteral("a control word is longer than %1 letters")
                   .arg(kMaxControlWordLetters),
               at);
        ++i;
      }
      const QByteArrayView word = FIn.sliced(wordStart, i - wordStart);
      bool hasParam = false;
      qint64 param = 0;
      bool negative = false;
      // A minus counts only when a digit follows it; otherwise the parameter is absent and the '-'
      // is read as the next character.
      if (i < n && FIn[i] == '-' && i + 1 < n && IsDigit(FIn[i + 1])) {
        negative = true;
        ++i;
      }
      const qsizetype digitsStart = i;
      while (i < n && IsDigit(FIn[i])) {
        if (i - digitsStart >= kMaxParameterDigits)
          Fail(QStringLiteral("the parameter of \\%1 has more than %2 digits")
                   .arg(QString::fromLatin1(word))
                   .arg(kMaxParameterDigits),
               at);
        param = param * 10 + (FIn[i] - '0');
        hasParam = true;
        ++i;
      }
      if (negative) param = -param;
      // One space after a word is its delimiter and not text, so "\b bold" shows "bold".
      if (i < n && FIn[i] == ' ') ++i;  // the delimiter belongs to the word
      FWordStart = at;
      // \bin is followed by exactly that many raw bytes, taken without any scanning; the whole
      // block counts as one skipped fallback character.
      if (word == "bin") {
        const qint64 length = hasParam ? param : 0;
        if (length < 0 || length > n - i)
          Fail(QStringLiteral("\\bin announces %1 bytes but %2 follow").arg(length).arg(n - i), at);
        if (!ConsumesSkippedChar()) BinaryData(FIn.sliced(i, qsizetype(length)));
        i += qsizetype(length);
        continue;
      }
      ControlWord(word, hasParam, param, at);
    } else if (c == '\r' || c == '\n' || c == '\0') {
      // Carriage returns, line feeds and NUL bytes in the input carry no text.
      ++i;
    } else {
      ++i;
      // Any other byte is text for the current destination unless it is a fallback character still
      // to be skipped.
      if (!ConsumesSkippedChar()) Bytes(uchar(c));
    }
  }
  if (!FDone) Fail(QStringLiteral("the text ends inside a group"), n);
}

bool TRtfParser::ConsumesSkippedChar() {
  // Each call while characters remain to skip consumes one of them.
  if (FSkipChars <= 0) return false;
  --FSkipChars;
  return true;
}

void TRtfParser::OpenGroup(qsizetype at) {
  FSkipChars = 0;
  if (int(FStack.size()) >= kRtfMaxGroupDepth)
    Fail(QStringLiteral("groups are nested deeper than %1").arg(kRtfMaxGroupDepth), at);
  // The outermost group starts from defaults; every other group copies its parent's state.
  if (FStack.empty()) {
    FStack.emplace_back();
  } else {
    FStack.push_back(State());
  }
  // \* applies only to a control word inside the group it opens, so a flag still set when a group
  // opens is dropped.
  FNextGroupIgnorable = false;
}

void TRtfParser::CloseGroup(qsizetype at) {
  // A closing brace also ends any pending fallback characters.
  FSkipChars = 0;
  if (FStack.empty()) Fail(QStringLiteral("a group is closed that was never opened"), at);
  // Closing the outermost group writes the last paragraph and ends the read.
  if (FStack.size() == 1) {
    // The end of the document: what follows the outermost group is not read.
    FinishDocument();
    FStack.clear();
    FDone = true;
    return;
  }
  const TDest dest = State().Dest;
  const TDest parent = FStack[FStack.size() - 2].Dest;
  // Groups inside a \pict group inherit its Picture destination; only the group that set it, whose
  // parent is not a picture, finishes the picture. It is popped first so that FinishPicture sees
  // the enclosing group's state.
  if (dest == TDest::Picture && parent != TDest::Picture) {
    const TPictState pict = std::move(FPictures.back());
    FPictures.pop_back();
    FStack.pop_back();
    FinishPicture(pict);
    return;
  }
  // A parent in the font table means this group was one font entry; its name is kept even without
  // the closing ';'.
  if (dest == TDest::FontTable && parent == TDest::FontTable && !FFontName.trimmed().isEmpty()) {
    // An entry closed without its ';'.
    FFonts[FFontEntry].Name = FFontName.trimmed();
    FFontName.clear();
  }
  FStack.pop_back();
}

const TCodePage& TRtfParser::CodePage() const {
  // Uses the run's font, or the \deff font when none is set; a font with ANSI or default charset
  // falls back to the document code page.
  const int font = FStack.back().Char.Font >= 0 ? FStack.back().Char.Font : FDefaultFont;
  const auto it = FFonts.find(font);
  if (it != FFonts.end() && it->second.Charset != ANSI_CHARSET &&
      it->second.Charset != DEFAULT_CHARSET)
    return TCodePage::OfCharset(it->second.Charset);
  return *FDocumentCodePage;
}

void TRtfParser::Bytes(uchar byte) {
  TGroupState& s = State();
  switch (s.Dest) {
    case TDest::Picture: {
      // Picture data is hex text; any byte that is not a hex digit, such as whitespace, is
      // ignored.
      const int v = HexValue(char(byte));
      if (v >= 0) HexDigit(v);
      return;
    }
    case TDest::ColorTable:
      // Only ';' matters in the colour table; it closes an entry, and all other bytes are ignored.
      if (byte == ';') {
        FColors.push_back(FColorGiven ? std::optional<QColor>(QColor(FRed, FGreen, FBlue))
                                      : std::nullopt);
        FRed = FGreen = FBlue = 0;
        FColorGiven = false;
      }
      return;
    case TDest::FontTable:
      // ';' ends a font table entry and stores its trimmed name.
      if (byte == ';') {
        FFonts[FFontEntry].Name = FFontName.trimmed();
        FFontName.clear();
      } else {
        // A name is written in its own font's character set.
        const int charset = FFonts[FFontEntry].Charset;
        FFontName += charset == ANSI_CHARSET || charset == DEFAULT_CHARSET
                         ? FDocumentCodePage->Decode(byte)
                         : TCodePage::OfCharset(charset).Decode(byte);
      }
      return;
    case TDest::Skip:
      return;
    case TDest::Text:
      // Bytes below 0x80 are taken as they are; others go through the code page of the current
      // font.
      Character(byte < 0x80 ? char16_t(byte) : CodePage().Decode(byte).unicode());
      return;
  }
}

void TRtfParser::Character(char16_t c) {
  TGroupState& s = State();
  if (s.Dest == TDest::FontTable) {
    FFontName += QChar(c);
    return;
  }
  if (s.Dest != TDest::Text) return;
  Text(c);
}

void TRtfParser::Text(const QString& s) {
  // Hidden text and text in a non-text destination are dropped.
  if (State().Dest != TDest::Text || State().Char.Hidden || s.isEmpty()) return;
  // A finished cell puts a tab before the next text; the inner call sees the flag already cleared,
  // so it does not recurse again.
  if (FCellPending) {
    FCellPending = false;
    Text(QStringLiteral("\t"));
  }
  const TCharState& ch = State().Char;
  // A new segment starts when there is none, the last one is a picture, or the character state
  // differs.
  if (FParagraph.empty() || !FParagraph.back().Picture.isEmpty() || !(FParagraph.back().Char == ch))
    FParagraph.push_back({QString(), ch, QString(), 0, 0});
  FParagraph.back().Text += s;
}

void TRtfParser::HexDigit(int value) {
  TPictState& p = FPictures.back();
  // Two digits make one byte, high digit first: '8' then '9' give 0x89; an odd last digit is never
  // appended.
  if (p.PendingNibble < 0) {
    p.PendingNibble = value;
  } else {
    p.Data.append(char(p.PendingNibble * 16 + value));
    p.PendingNibble = -1;
  }
}

void TRtfParser::BinaryData(QByteArrayView data) {
  // \bin data counts only inside a picture.
  if (State().Dest == TDest::Picture) FPictures.back().Data.append(data);
}

void TRtfParser::FinishPicture(const TPictState& pict) {
  // The group around the picture decides whether it is shown.
  if (State().Dest != TDest::Text || State().Char.Hidden) return;
  // Only kinds set by \pngblip, \jpegblip or \emfblip are loaded, and only when the first 64 bytes
  // show the same format.
  if (pict.Kind.isEmpty() || pict.Data.isEmpty()) return;
  if (DetectGraphicFormat(pict.Data.left(64)) != pict.Kind) return;
  std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(pict.Kind);
  if (!graphic) return;
  try {
    TBytesStream bytes(pict.Data);
    graphic->LoadFromStream(bytes);
  } catch (const Exception&) {
    return;  // a damaged picture is left out; the text around it still reads
  }
  if (graphic->Empty()) return;
  std::shared_ptr<const TGraphic> shared(std::move(graphic));
  // The goal size in twips wins over the picture's own size; the scale applies after it:
  // \picwgoal2880 with \picscalex50 gives 96 pixels.
  double width = pict.GoalWidth > 0 ? TwipsToPixels(pict.GoalWidth) : shared->Width();
  double height = pict.GoalHeight > 0 ? TwipsToPixels(pict.GoalHeight) : shared->Height();
  width = width * pict.ScaleX / 100;
  height = height * pict.ScaleY / 100;
  // Pictures under one pixel in either direction are left out.
  if (width < 1 || height < 1) return;
  // Names run "lxr-picture:1", "lxr-picture:2" and so on, and the document resource holds the
  // shared graphic under that name.
  const QString name =
      QStringLiteral("%1:%2").arg(QLatin1String(kPictureScheme)).arg(++FPictureCount);
  FDocument.addResource(QTextDocument::ImageResource, QUrl(name), QVariant::fromValue(shared));
  // A picture after a finished cell also gets the cell's tab before it.
  if (FCellPending) {
    FCellPending = false;
    Text(QStringLiteral("\t"));
  }
  // Stored with the enclosing group's character state, which CharFormat merges into the image
  // format.
  FParagraph.push_back({QString(), State().Char, name, width, height});
}

QTextCharFormat TRtfParser::CharFormat(const TCharState& state) const {
  QTextCharFormat f;
  // The font is the state's own or the \deff font; an entry with no name leaves the family unset.
  const int font = state.Font >= 0 ? state.Font : FDefaultFont;
  const auto it = FFonts.find(font);
  if (it != FFonts.end() && !it->second.Name.isEmpty())
    f.setFontFamilies(QStringList{it->second.Name});
  // \fs counts half points, so \fs24 is 12 points.
  f.setFontPointSize(state.HalfPoints / 2.0);
  // Every style is stated, so none is taken from the font the text is shown in.
  f.setFontWeight(state.Bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(state.Italic);
  f.setFontUnderline(state.Underline);
  f.setFontStrikeOut(state.Strike);
  // Index 0, an index beyond the table and an automatic entry set no colour, so the layout keeps
  // its default font's colour.
  if (state.Color > 0 && state.Color < int(FColors.size()) && FColors[state.Color])
    f.setForeground(*FColors[state.Color]);
  return f;
}

QTextBlockFormat TRtfParser::BlockFormat(const TParaState& state) const {
  // Indents, spacing and tab stops are converted from twips to pixels.
  QTextBlockFormat f;
  f.setAlignment(state.Align);
  f.setLeftMargin(TwipsToPixels(state.LeftIndent));
  f.setRightMargin(TwipsToPixels(state.RightIndent));
  f.setTextIndent(TwipsToPixels(state.FirstIndent));
  f.setTopMargin(TwipsToPixels(state.SpaceBefore));
  f.setBottomMargin(TwipsToPixels(state.SpaceAfter));
  // \slmult gives a percentage of a single line, a positive \sl a minimum height and a negative
  // one a fixed height in pixels.
  if (state.LineSpacing != 0) {
    if (state.LineMultiple)
      f.setLineHeight(std::abs(state.LineSpacing) * 100.0 / 240,
                      QTextBlockFormat::ProportionalHeight);
    else if (state.LineSpacing > 0)
      f.setLineHeight(TwipsToPixels(state.LineSpacing), QTextBlockFormat::MinimumHeight);
    else
      f.setLineHeight(TwipsToPixels(-state.LineSpacing), QTextBlockFormat::FixedHeight);
  }
  if (!state.Tabs.empty()) {
    QList<QTextOption::Tab> tabs;
    for (int t : state.Tabs) tabs.append(QTextOption::Tab(TwipsToPixels(t), QTextOption::LeftTab));
    f.setTabPositions(tabs);
  }
  return f;
}

void TRtfParser::EndParagraph() {
  // A tab pending from the last cell is dropped, so a row ends without a trailing tab.
  FCellPending = false;
  // Uses the paragraph and character state in force at the \par, not at the paragraph's start.
  const QTextBlockFormat block = BlockFormat(State().Para);
  const QTextCharFormat mark = CharFormat(State().Char);
  if (FFirstBlock) {
    FCursor.setBlockFormat(block);
    FCursor.setBlockCharFormat(mark);
    FFirstBlock = false;
  } else {
    FCursor.insertBlock(block, mark);
  }
  for (const TSegment& s : FParagraph) {
    if (s.Picture.isEmpty()) {
      FCursor.insertText(s.Text, CharFormat(s.Char));
    } else {
      QTextImageFormat image;
      image.merge(CharFormat(s.Char));
      image.setName(s.Picture);
      image.setWidth(s.PictureWidth);
      image.setHeight(s.PictureHeight);
      FCursor.insertImage(image);
    }
  }
  // Segments belong to one paragraph only; the next starts empty.
  FParagraph.clear();
}

// The last paragraph needs no \par; an empty one after the last \par adds no line, though a
// document with no paragraph still gets one block.
void TRtfParser::FinishDocument() {
  // The last paragraph needs no \par; an empty one after the last \par adds no line.
  if (!FParagraph.empty() || FFirstBlock) EndParagraph();
}

void TRtfParser::EndCell() {
  // The tab goes in only when more text or a picture follows in the row.
  FCellPending = true;
}

void TRtfParser::ControlSymbol(char c) {
  // \* only marks the next control word.
  if (c == '*') {
    FNextGroupIgnorable = true;
    return;
  }
  if (ConsumesSkippedChar()) return;
  switch (c) {
    case '\\':
    case '{':
    case '}':
      // Escaped backslashes and braces go through Bytes, so in text they show as those characters
      // and in picture data they are ignored.
      Bytes(uchar(c));
      break;
    case '~':
      Character(0x00A0);
      break;
    case '_':
      Character(0x2011);
      break;
    case '-':  // an optional hyphen: shown only where a word breaks, which we never do there
      break;
    case '\r':
    case '\n':
      // A backslash before a line break ends the paragraph, but only in text.
      if (State().Dest == TDest::Text) EndParagraph();
      break;
    case '\t':
      Character(u'\t');
      break;
    default:
      break;  // \| \: and the other symbols carry nothing we show
  }
}

void TRtfParser::ControlWord(QByteArrayView word, bool hasParam, qint64 param, qsizetype at) {
  // The flag is read and cleared on every control word, so it marks only the first word after \*.
  const bool ignorable = FNextGroupIgnorable;
  FNextGroupIgnorable = false;
  TGroupState& s = State();
  // A word without a parameter switches on; \b0 switches off and \b1 on.
  const int on = hasParam ? (param != 0) : 1;
  // A missing parameter gives the fallback; one out of range throws.
  auto value = [&](int low, int high, int fallback) {
    return hasParam ? Checked(param, low, high, word) : fallback;
  };
  constexpr int kTwipsLimit = 31680 * 4;  // 88 inches; far beyond any page

  // Destinations first: they decide what the rest of the group is.
  if (s.Dest == TDest::Skip) {
    // Nothing in a skipped group is shown; \u still takes its fallback characters along.
    if (word == "u") FSkipChars = s.UnicodeSkip;
    return;
  }
  // Destination words change the current group's destination; what follows until the group closes
  // is read in it.
  if (word == "fonttbl") {
    s.Dest = TDest::FontTable;
    return;
  }
  if (word == "colortbl") {
    s.Dest = TDest::ColorTable;
    return;
  }
  // A second \pict inside a picture fails; each \pict pushes the TPictState that CloseGroup pops.
  if (word == "pict") {
    if (s.Dest == TDest::Picture) Fail(QStringLiteral("a picture inside a picture"), at);
    s.Dest = TDest::Picture;
    FPictures.emplace_back();
    return;
  }
  // These leave the destination alone, so a field's result shows while its \fldinst is skipped.
  if (word == "field" || word == "fldrslt" || word == "shppict" || word == "result" ||
      word == "object" || word == "shp" || word == "shprslt")
    return;  // groups whose text is shown as it stands
  if (IsSkippedDestination(word) || ignorable) {
    // \* names a destination a reader may skip when it does not know it; the ones above are
    // known.
    s.Dest = TDest::Skip;
    return;
  }

  if (s.Dest == TDest::FontTable) {
    // \f starts a new font table entry and clears the name being read.
    if (word == "f") {
      FFontEntry = value(0, std::numeric_limits<qint32>::max(), 0);
      FFontName.clear();
    } else if (word == "fcharset") {
      FFonts[FFontEntry].Charset = value(0, 255, 0);
    } else if (word == "u") {
      const int code = value(-32768, 65535, 0);
      Character(char16_t(code < 0 ? code + 65536 : code));
      FSkipChars = s.UnicodeSkip;
    } else if (word == "uc") {
      s.UnicodeSkip = value(0, 255, 1);
    }
    return;
  }
  if (s.Dest == TDest::ColorTable) {
    // Any of the three components marks the entry as a given colour; missing ones stay 0.
    if (word == "red")
      FRed = value(0, 255, 0), FColorGiven = true;
    else if (word == "green")
      FGreen = value(0, 255, 0), FColorGiven = true;
    else if (word == "blue")
      FBlue = value(0, 255, 0), FColorGiven = true;
    return;
  }
  if (s.Dest == TDest::Picture) {
    TPictState& p = FPictures.back();
    // Kinds not drawn here clear Kind so FinishPicture leaves the picture out.
    if (word == "pngblip")
      p.Kind = QStringLiteral("png");
    else if (word == "jpegblip")
      p.Kind = QStringLiteral("jpg");
    else if (word == "emfblip")
      p.Kind = QStringLiteral("emf");
    else if (word == "wmetafile" || word == "macpict" || word == "dibitmap" || word == "wbitmap")
      p.Kind.clear();
    else if (word == "picwgoal")
      p.GoalWidth = value(0, kTwipsLimit, 0);
    else if (word == "pichgoal")
      p.GoalHeight = value(0, kTwipsLimit, 0);
    else if (word == "picscalex")
      p.ScaleX = value(1, 1000, 100);
    else if (word == "picscaley")
      p.ScaleY = value(1, 1000, 100);
    // Any other word inside a picture is ignored.
    return;
  }

  // The document's own settings.
  if (word == "rtf" || word == "ansi") return;
  // A code page with no parameter means 1252; an unknown number keeps the default ANSI page.
  if (word == "ansicpg") {
    const int number = value(0, 65535, 1252);
    const TCodePage* page = TCodePage::OfNumber(number);
    FDocumentCodePage = page ? page : &TCodePage::Ansi();
    return;
  }
  if (word == "mac") {
    FDocumentCodePage = &TCodePage::OfCharset(MAC_CHARSET);
    return;
  }
  if (word == "pc" || word == "pca") {
    FDocumentCodePage = &TCodePage::OfCharset(OEM_CHARSET);
    return;
  }
  if (word == "deff") {
    FDefaultFont = value(0, std::numeric_limits<qint32>::max(), 0);
    return;
  }
  if (word == "uc") {
    s.UnicodeSkip = value(0, 255, 1);
    return;
  }
  if (word == "u") {
    const int code = value(-32768, 65535, 0);
    Character(char16_t(code < 0 ? code + 65536 : code));
    FSkipChars = s.UnicodeSkip;
    return;
  }
  // Any other word arriving while fallback characters remain counts as one of them and has no
  // effect.
  if (ConsumesSkippedChar()) return;

  TCharState& ch = s.Char;
  TParaState& para = s.Para;
  // Characters.
  if (word == "plain") {
    // Resets to defaults, including Font -1, so the \deff font applies again.
    ch = TCharState();
  } else if (word == "b") {
    ch.Bold = on;
  } else if (word == "i") {
    ch.Italic = on;
  } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
             word == "ulth" || word == "ulwave" || word == "uldashd" || word == "uldashdd") {
    // Every underline kind becomes the same single underline.
    ch.Underline = on;
  } else if (word == "ulnone") {
    ch.Underline = false;
  } else if (word == "strike" || word == "striked") {
    ch.Strike = on;
  } else if (word == "v") {
    // Hidden text is dropped when it arrives in Text.
    ch.Hidden = on;
  } else if (word == "f") {
    ch.Font = value(0, std::numeric_limits<qint32>::max(), 0);
  } else if (word == "fs") {
    // Half points from 1 to 3276.
    ch.HalfPoints = value(1, 3276, kDefaultHalfPoints);
  } else if (word == "cf") {
    ch.Color = value(0, std::numeric_limits<qint32>::max(), 0);
  }
  // Paragraphs.
  else if (word == "par" || word == "sect" || word == "page") {
    // Section and page breaks also end only the paragraph.
    EndParagraph();
  } else if (word == "pard") {
    // Resets alignment, indents, spacing and tab stops to defaults.
    para = TParaState();
  } else if (word == "ql") {
    para.Align = Qt::AlignLeft;
  } else if (word == "qc") {
    para.Align = Qt::AlignHCenter;
  } else if (word == "qr") {
    para.Align = Qt::AlignRight;
  } else if (word == "qj") {
    para.Align = Qt::AlignJustify;
  } else if (word == "li") {
    para.LeftIndent = value(-kTwipsLimit, kTwipsLimit, 0);
  } else if (word == "ri") {
    para.RightIndent = value(-kTwipsLimit, kTwipsLimit, 0);
  } else if (word == "fi") {
    para.FirstIndent = value(-kTwipsLimit, kTwipsLimit, 0);
  } else if (word == "sb") {
    para.SpaceBefore = value(0, kTwipsLimit, 0);
  } else if (word == "sa") {
    para.SpaceAfter = value(0, kTwipsLimit, 0);
  } else if (word == "sl") {
    para.LineSpacing = value(-kTwipsLimit, kTwipsLimit, 0);
  } else if (word == "slmult") {
    para.LineMultiple = on;
  } else if (word == "tx" || word == "tb") {
    // Stops are kept sorted and at most 64 are kept; a repeated position is stored again.
    const int position = value(0, kTwipsLimit, 0);
    if (para.Tabs.size() < 64)
      para.Tabs.insert(std::upper_bound(para.Tabs.begin(), para.Tabs.end(), position), position);
  }
  // Special characters.
  else if (word == "line") {
    // A line break within the paragraph, which the layout treats as a break token.
    Character(QChar::LineSeparator);
  } else if (word == "tab") {
    Character(u'\t');
  } else if (word == "emdash") {
    Character(0x2014);
  } else if (word == "endash") {
    Character(0x2013);
  } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
    // These spaces become plain blanks and can break lines.
    Character(u' ');
  } else if (word == "bullet") {
    Character(0x2022);
  } else if (word == "lquote") {
    Character(0x2018);
  } else if (word == "rquote") {
    Character(0x2019);
  } else if (word == "ldblquote") {
    Character(0x201C);
  } else if (word == "rdblquote") {
    Character(0x201D);
  }
  // Tables: each row a line, its cells separated by tabs.
  else if (word == "cell" || word == "nestcell") {
    // Cells of a row become one paragraph with tabs between them.
    EndCell();
  } else if (word == "row" || word == "nestrow") {
    EndParagraph();
  }
}

}  // namespace

bool IsRtf(QByteArrayView bytes) {
  // Matched with case; any other opening is not RTF.
  return bytes.startsWith("{\\rtf");
}

void ReadRtf(QByteArrayView rtf, QTextDocument& document) {
  try {
    // Any exception clears the partly filled document before it is passed on.
    TRtfParser(rtf, document).Parse();
  } catch (...) {
    document.clear();
    throw;
  }
}

void ReadPlainText(const QString& text, QTextDocument& document, Qt::Alignment alignment) {
  document.clear();
  QString normal = text;
  // CRLF and lone CR become LF, so every line ending counts once.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QChar(u'\r'), QChar(u'\n'));
  // One trailing newline is dropped: "a\n" gives one block, "a\n\n" gives "a" and an empty block,
  // and "" gives one empty block.
  if (normal.endsWith(u'\n')) normal.chop(1);
  QTextCursor cursor(&document);
  QTextBlockFormat block;
  block.setAlignment(alignment);
  cursor.setBlockFormat(block);
  const QStringList lines = normal.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Each block, the first included, gets the given alignment.
    if (i > 0) cursor.insertBlock(block);
    cursor.insertText(lines[i]);
  }
}

std::shared_ptr<const TGraphic> RtfPicture(const QTextDocument& document, const QString& name) {
  // Names without the picture prefix are not looked up.
  if (!name.startsWith(QLatin1String(kPictureScheme) + u':')) return nullptr;
  const QVariant v = document.resource(QTextDocument::ImageResource, QUrl(name));
  // Null when the resource is missing or holds anything other than a shared graphic.
  if (!v.canConvert<std::shared_ptr<const TGraphic>>()) return nullptr;
  return v.value<std::shared_ptr<const TGraphic>>();
}

}  // namespace lxr
