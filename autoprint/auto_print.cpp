/*
 * Implements the shared machinery of the table printers: the row colour style, the macro language
 * of header and footer lines, and the single text routine that every cell goes through. On each
 * new page, NewPage prints the header from the top, measures the footer, prints it against the
 * bottom and lowers MaxPageHeight so that rows stop above it. PrintStrings walks a line list,
 * EvaluateMacro expands each line and decides whether it prints in this pass, and LXRDrawText
 * draws or measures the text. LXRDrawText applies the first highlight whose expression holds,
 * using parsed expressions cached per highlight and cleared whenever the data manager is refilled.
 */
#include "autoprint/auto_print.h"

#include <QFileInfo>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/parsed_expression.h"
#include "engine/texts.h"
#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/text_layout.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRStyle, TPersistent)
LXR_IMPLEMENT_CLASS(TLXAutoPrint, TLXPrintComponent)

// ---- Style ------------------------------------------------------------------------------------

void TLXRStyle::DeclareProperties(TPropertyTable& table) {
  using C = TLXRStyle;
  table.For<C>()
      .Boolean("FixedCols", &C::FixedCols, &C::SetFixedCols, true)
      .Boolean("FixedRows", &C::FixedRows, &C::SetFixedRows, true)
      .Enum("RowStyle", &C::RowStyle, &C::SetRowStyle, rsNormal)
      .Integer("OddColor", &C::OddColor, &C::SetOddColor)
      .Type("TColor", &ColorIdents())
      .Integer("EvenColor", &C::EvenColor, &C::SetEvenColor)
      .Type("TColor", &ColorIdents());
}

// Copies the fields directly rather than through the setters, so copying RowStyle does not
// overwrite the copied colours with the style's pair.
void TLXRStyle::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TLXRStyle*>(source)) {
    FFixedCols = s->FFixedCols;
    FFixedRows = s->FFixedRows;
    FRowStyle = s->FRowStyle;
    FOddColor = s->FOddColor;
    FEvenColor = s->FEvenColor;
    return;
  }
  TPersistent::Assign(source);
}

void TLXRStyle::SetRowStyle(TLXRRowStyle v) {
  // Choosing the style already set returns here, so colours edited by hand after picking a style
  // stay until a different style is chosen.
  if (v == FRowStyle) return;
  FRowStyle = v;
  struct Pair {
    TColor Odd, Even;
  };
  // Indexed by the enum's value, so the rows must stay in the declaration order of TLXRRowStyle.
  static const Pair colours[] = {
      {clWhite, clWhite},        // rsNormal: not used
      {cl3DLight, clWhite},      // rsPriceList
      {0x00FFFBF0, clWindow},    // rsMSMoney
      {0x00CFDFDF, 0x00A0BFBF},  // rsBrick
      {0x00B8CCD8, 0x00688CA0},  // rsDesert
      {0x00A8B090, 0x00788058},  // rsEggplant
      {0x00D8A8B0, 0x00B05058},  // rsLilac
      {0x00A8D8EB, 0x0048A8C8},  // rsMaple
      {0x00B8C088, 0x00889048},  // rsMarine
      {0x00B8B0D0, 0x007060A0},  // rsRose
      {0x00A8C8A0, 0x00689858},  // rsSpruce
      {0x00A0E0E0, 0x0040BCC0},  // rsWheat
  };
  // rsNormal keeps whatever colours are set; its table row is never read.
  if (v == rsNormal) return;
  FOddColor = colours[int(v)].Odd;
  FEvenColor = colours[int(v)].Even;
}

// ---- Macros -----------------------------------------------------------------------------------

namespace {

// How many characters the macro starting at `i` (the macro character) takes; 1 when the code
// is unknown and only the macro character is dropped.
int MacroLength(const QString& line, int i) {
  // A macro character at the very end of the line has no code and counts alone. For example, "%DT"
  // gives 3, "%D" followed by anything else gives 2, and "%P" at the line's end gives min(3, 2) =
  // 2.
  if (i + 1 >= line.size()) return 1;
  if (line[i + 1] == line[i]) return 2;  // the macro character itself
  const int rest = int(line.size()) - i;
  switch (line[i + 1].unicode()) {
    case 'A':
    case 'O':
    case 'L':
    case 'R':
    case 'C':
    case 'T':
      return 2;
    case 'D':
      return rest >= 3 && line[i + 2] == QLatin1Char('T') ? 3 : 2;
    case 'P':
    case 'B':
    case 'F':
    case 'I':
      return std::min(3, rest);
    default:
      return 1;
  }
}

}  // namespace

QString ReplaceMacroChar(const QString& Line, QChar OldChar, QChar NewChar) {
  // With the same character, nothing needs rewriting; SetMacroChar also returns before calling in
  // that case.
  if (OldChar == NewChar) return Line;
  QString out;
  out.reserve(Line.size() + 4);
  for (int i = 0; i < Line.size();) {
    const QChar c = Line[i];
    if (c == OldChar) {
      // Example with '%' to '#': "%PN 50%%" becomes "#PN 50%": "%PN" moves to "#PN", and "%%"
      // turns into a plain '%'.
      const int n = MacroLength(Line, i);
      if (n >= 2) {
        const QChar code = Line[i + 1];
        if (code == OldChar) {
          out += OldChar;  // a plain character now
        } else if (code == QLatin1Char('I')) {
          // The rest of the line is the picture's file name, taken as it stands.
          out += NewChar;
          // Everything after the code is copied unscanned, so characters in the file name are
          // never doubled or dropped.
          out += Line.mid(i + 1);
          return out;
        } else {
          out += NewChar;
          out += Line.mid(i + 1, n - 1);
        }
      }
      // An unknown code (n of 1) drops the old macro character and appends nothing, and the
      // character after it is then read as plain text.
      i += n;
      continue;
    }
    // Doubling a plain occurrence of the new character keeps it from being read as a code once the
    // new character is in force.
    if (c == NewChar) out += NewChar;  // plain text that would read as a macro now
    out += c;
    ++i;
  }
  return out;
}

bool TLXAutoPrint::EvaluateMacro(QString& Line, TAlignment& Alignment, TBevels& Bevel,
                                 QString& ImageName, TImageAlign& ImageAlign, bool PagePass) {
  Alignment = taLeftJustify;
  Bevel = bvNone;
  // Lines without %A or %O print only in the once pass; the last %A or %O in the line wins.
  // Example, page pass: "%A%L%DT%FB" returns true, left alignment, date and time text, bottom-line
  // bevel.
  bool result = !PagePass;
  QString out;
  const QChar M = FMacroChar;
  for (int i = 0; i < Line.size();) {
    if (Line[i] != M) {
      out += Line[i++];
      continue;
    }
    const int n = MacroLength(Line, i);
    // An unknown code leaves code empty, so the switch below skips it and only the macro character
    // is dropped.
    const QChar code = n >= 2 ? Line[i + 1] : QChar();
    const QChar third = n >= 3 ? Line[i + 2] : QChar();
    // A doubled macro character prints as one plain macro character.
    if (n == 2 && code == M) {
      out += M;
      i += n;
      continue;
    }
    switch (code.unicode()) {
      case 'A':
        result = PagePass;
        break;
      case 'O':
        result = !PagePass;
        break;
      case 'L':
        Alignment = taLeftJustify;
        break;
      case 'R':
        Alignment = taRightJustify;
        break;
      case 'C':
        Alignment = taCenter;
        break;
      case 'D':
        out += n == 3 ? DateTimeToStr(Now()) : DateToStr(Now());
        break;
      case 'T':
        out += TimeToStr(Now());
        break;
      case 'P':
        // A third character other than 'C' gives the 1-based current page; that third character is
        // consumed and not printed.
        out += QString::number(third == QLatin1Char('C') ? NumPages() : Cursor().Page + 1);
        break;
      case 'B':
        out += QString::number(third == QLatin1Char('C') ? NumBars() : Cursor().Bar + 1);
        break;
      case 'F':
        switch (third.unicode()) {
          case 'T':
            Bevel = bvTopLine;
            break;
          case 'B':
            Bevel = bvBottomLine;
            break;
          case 'L':
            Bevel = bvLeftLine;
            break;
          case 'R':
            Bevel = bvRightLine;
            break;
          case 'C':
            Bevel = bvHCenterLine;
            break;
          case 'S':
            Bevel = bvVCenterLine;
            break;
          case 'F':
            Bevel = bvFrame;
            break;
          default:
            break;
        }
        break;
      case 'I':
        // The name is the trimmed rest of the line after the code. The loop still copies those
        // characters into the text, but PrintStrings skips any line once a name is set; a third
        // character other than T, B or P leaves ImageAlign as it was.
        ImageName = Trim(Line.mid(i + n));
        if (third == QLatin1Char('T')) ImageAlign = iaTopPage;
        if (third == QLatin1Char('B')) ImageAlign = iaBottomPage;
        if (third == QLatin1Char('P')) ImageAlign = iaWholePage;
        break;
      default:
        break;
    }
    i += n;
  }
  Line = out;
  return result;
}

// ---- Component --------------------------------------------------------------------------------

unsigned AutoPrintTextFlags(TAlignment alignment, bool wordWrap) {
  unsigned flags = DT_NOPREFIX | DT_EXPANDTABS;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  if (alignment == taCenter) flags |= DT_CENTER;
  if (wordWrap) flags |= DT_WORDBREAK;
  return flags;
}

TLXAutoPrint::TLXAutoPrint(TComponent* owner)
    : TLXPrintComponent(owner),
      FHeader(std::make_unique<TStringList>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooter(std::make_unique<TStringList>()),
      FFooterFont(std::make_unique<TFont>()),
      FGridLine(std::make_unique<TPen>()),
      FStyle(std::make_unique<TLXRStyle>()),
      FHighLights(std::make_unique<TLXRHighLights>(this)),
      FDataManager(std::make_unique<TLXRDataManager>(nullptr)),
      FSavedFont(std::make_unique<TFont>()) {
  // The grid pen is also the pen NewPage sets before header and footer bevels are drawn.
  FGridLine->SetColor(clBtnShadow);
  const int shift = GetLanguageShift();
  // By default, the header prints once (not on every page) with the date and time and a line under
  // it, followed by a blank line. The footer prints on every page, right aligned, with the page
  // and bar numbers between texts from the language string table.
  FHeader->Add(QStringLiteral("%A%L%DT%FB"));
  FHeader->Add(QStringLiteral(" "));
  FFooter->Add(QStringLiteral("%A%R") + GetString(shift, 1828) + QStringLiteral("%PN/") +
               GetString(shift, 1831) + QStringLiteral("%BN"));
}

TLXAutoPrint::~TLXAutoPrint() = default;

void TLXAutoPrint::DeclareProperties(TPropertyTable& table) {
  using C = TLXAutoPrint;
  table.For<C>()
      .Object<TLXRStyle>("Style", &C::Style, &C::SetStyle)
      .Integer("MacroChar", &C::MacroCharCode, &C::SetMacroCharCode, '%')
      .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap, false)
      .Object<TStrings>("Header", &C::Header, &C::SetHeader)
      .Object<TFont>("HeaderFont", &C::HeaderFont, &C::SetHeaderFont)
      .Object<TStrings>("Footer", &C::Footer, &C::SetFooter)
      .Object<TFont>("FooterFont", &C::FooterFont, &C::SetFooterFont)
      .Boolean("AnimatedStatus", &C::AnimatedStatus, &C::SetAnimatedStatus, true)
      .Object<TLXRFrame>("Frame", &C::Frame, &C::SetFrame)
      .Object<TLXRPrinter>("PrinterSetting", &C::PrinterSetting, &C::SetPrinterSettings)
      .Object<TLXRHighLights>("HighLights", &C::HighLights, &C::SetHighLights)
      .Event("OnGetVariable", &C::OnGetVariable, "TGetVariableEvent")
      .Event("OnDrawText", &C::OnDrawText, "TOnDrawTextEvent");
}

void TLXAutoPrint::SetMacroChar(QChar Value) {
  if (Value == FMacroChar) return;
  // Rewriting must happen before FMacroChar changes, because ReplaceMacroChar reads the old
  // character as the current macro character.
  for (TStringList* list : {FHeader.get(), FFooter.get()})
    for (int i = 0; i < list->Count(); ++i)
      list->Put(i, ReplaceMacroChar(list->Strings(i), FMacroChar, Value));
  FMacroChar = Value;
}

void TLXAutoPrint::FillDataManager(TDataSet* first) {
  // Parsed highlight expressions refer to the datasets of the previous fill, so they are dropped
  // with it.
  FDataManager->FillDatasetList(Owner(), first);
  ClearHighlightCache();
}

void TLXAutoPrint::ClearHighlightCache() {
  FHighlightParsers.clear();
}

int TLXAutoPrint::LXRDrawText(TCanvas& Canvas, const QString& Text, const TRect& Rect,
                              unsigned Flags) {
  // An empty data manager is filled on first use with the owner's datasets.
  if (FDataManager->Datasets()->Count() == 0) FillDataManager(nullptr);
  const bool measuring = (Flags & DT_CALCRECT) != 0;
  bool fontChanged = false;
  const int count = FHighLights->Count();
  // When the number of highlights changes, every cached parse is discarded, since the
  // index-to-highlight pairing may no longer hold.
  if (int(FHighlightParsers.size()) != count) {
    FHighlightParsers.clear();
    for (int i = 0; i < count; ++i)
      FHighlightParsers.push_back(std::make_unique<TLXRParsedExpression>());
  }
  // Only the first highlight whose expression holds applies; a failing expression is treated as
  // not holding.
  for (int i = 0; i < count; ++i) {
    const TLXRHighLight* h = FHighLights->GetHighLight(i);
    bool on = false;
    try {
      TExprParser& parser =
          FHighlightParsers[i]->Get(FDataManager.get(), h->Expression(), VariableResolver());
      on = parser.Evaluate().AsBoolean();
    } catch (const std::exception&) {
      continue;  // a highlight that cannot be judged is passed over
    }
    if (!on) continue;
    // The highlight's font lasts for this text only: the cells after it keep their own.
    FSavedFont->Assign(Canvas.Font());
    fontChanged = true;
    Canvas.SetFont(h->Font());
    // When only measuring, the font still changes so the height matches the drawn text, but
    // nothing is painted; white means no background fill.
    if (!measuring && h->Color() != clWhite) {
      Canvas.Brush()->SetColor(h->Color());
      Canvas.Brush()->SetStyle(bsSolid);
      Canvas.FillRect(Rect);
      // Resetting to a clear brush lets the text drawn next keep the filled background.
      Canvas.Brush()->SetStyle(bsClear);
    }
    break;
  }

  QString text = Text;
  unsigned flags = Flags;
  bool drawDefault = true;
  int resultHeight = 0;
  // The handler may change text and flags, or draw the cell itself by clearing drawDefault and
  // setting resultHeight.
  if (OnDrawText) OnDrawText(Canvas, text, Rect, flags, resultHeight, drawDefault);
  int height = resultHeight;
  if (drawDefault) {
    // Drawn on a copy because DrawText with DT_CALCRECT may change the rectangle.
    TRect r = Rect;
    height = Canvas.DrawText(text, r, flags);
  }
  // Restores the font saved before the highlight, so the next cell is unaffected.
  if (fontChanged) Canvas.SetFont(FSavedFont.get());
  return height;
}

void TLXAutoPrint::PrintBevel(TBevels Bevel, int Left, int Top, int Right, int Bottom) {
  // Draws with the canvas's current pen, the grid line pen set in NewPage. Centre lines use
  // integer halves, for example top 10 and bottom 25 give 17.
  TCanvas& c = *MFCanvas();
  switch (Bevel) {
    case bvNone:
      break;
    case bvTopLine:
      c.MoveTo(Left, Top);
      c.LineTo(Right, Top);
      break;
    case bvBottomLine:
      c.MoveTo(Left, Bottom);
      c.LineTo(Right, Bottom);
      break;
    case bvLeftLine:
      c.MoveTo(Left, Top);
      c.LineTo(Left, Bottom);
      break;
    case bvRightLine:
      c.MoveTo(Right, Top);
      c.LineTo(Right, Bottom);
      break;
    case bvHCenterLine:
      c.MoveTo(Left, (Top + Bottom) / 2);
      c.LineTo(Right, (Top + Bottom) / 2);
      break;
    case bvVCenterLine:
      c.MoveTo((Left + Right) / 2, Top);
      c.LineTo((Left + Right) / 2, Bottom);
      break;
    case bvFrame:
      c.Rectangle(Left, Top, Right, Bottom);
      break;
  }
}

int TLXAutoPrint::PrintStrings(const TStrings* Strings, const TFont* Font, bool MeasureOnly,
                               bool PagePass) {
  const TPageInfo* page = CurrentPage();
  if (!page) return 0;
  TCanvas& canvas = *MFCanvas();
  const int left = page->OffsetLeft;
  const int right = page->PageWidth() - page->OffsetRight;
  // Text may run down to the current page limit, which is the footer's top once NewPage has
  // lowered it.
  const int bottom = Cursor().MaxPageHeight;
  canvas.SetFont(Font);
  int height = 0;
  QString imageName;
  TImageAlign imageAlign = iaWholePage;
  for (int i = 0; i < Strings->Count(); ++i) {
    QString text = Strings->Strings(i);
    TAlignment alignment = taLeftJustify;
    TBevels bevel = bvNone;
    if (!EvaluateMacro(text, alignment, bevel, imageName, imageAlign, PagePass)) continue;
    // An empty line becomes a space so it still takes one line of height.
    if (text.isEmpty()) text = QStringLiteral(" ");
    // Once a line names a picture, imageName stays set, so that line and every later line of the
    // list print no text.
    if (!imageName.isEmpty()) continue;
    const unsigned flags =
        AutoPrintTextFlags(alignment, FWordWrap) | (MeasureOnly ? DT_CALCRECT : 0u);
    // Each line starts below the ones already laid out in this call, whether they were drawn or
    // only measured.
    const int top = Cursor().CurHeight + height;
    const int h = LXRDrawText(canvas, text, {left, top, right, bottom}, flags);
    Cursor().LastPageHeight = h;
    if (!MeasureOnly) PrintBevel(bevel, left, top, right, top + h);
    height += h;
  }
  if (!imageName.isEmpty() && QFileInfo(imageName).isFile()) {
    TPicture picture;
    picture.LoadFromFile(imageName);
    // Top and bottom pictures make the block at least as tall as the picture, while a whole-page
    // picture leaves the height to the text lines.
    if (imageAlign != iaWholePage) height = std::max(height, picture.Height());
    if (!MeasureOnly && picture.Graphic()) {
      TRect r{left, page->OffsetTop, right, page->OffsetTop + height};
      if (imageAlign == iaBottomPage)
        r = {left, page->PageHeight() - page->OffsetBottom - height, right, Cursor().MaxPageHeight};
      if (imageAlign == iaWholePage) r = {left, page->OffsetTop, right, Cursor().MaxPageHeight};
      canvas.StretchDraw(r, picture.Graphic());
    }
  }
  // Measuring leaves the cursor where it was, which NewPage relies on to size the footer.
  if (!MeasureOnly) Cursor().CurHeight += height;
  return height;
}

// Example: MaxPageHeight 1000, header ending at 120, footer 40 high: the footer prints from 960,
// MaxPageHeight becomes 960 and rows start at 120.
void TLXAutoPrint::NewPage(bool isNewBar) {
  TLXPrintComponent::NewPage(isNewBar);
  boolNeedPrintHeaderGrid = true;
  // The grid pen must be set before the header prints so that its bevel lines use it.
  MFCanvas()->SetPen(FGridLine.get());
  PrintStrings(FHeader.get(), FHeaderFont.get(), false, true);
  // Printing the footer advances CurHeight, so the height just below the header is kept and
  // restored at the end.
  const int kept = Cursor().CurHeight;
  const int f = PrintStrings(FFooter.get(), FFooterFont.get(), true, true);
  Cursor().CurHeight = Cursor().MaxPageHeight - f;
  const int f2 = PrintStrings(FFooter.get(), FFooterFont.get(), false, true);
  // Rows of the table stop above the footer from here on.
  Cursor().MaxPageHeight -= f2;
  Cursor().CurHeight = kept;
}

}  // namespace lxr
