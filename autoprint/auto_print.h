#pragma once

// The common base of the table printers: header and footer lines with their macros, the row
// colour style, conditional highlights of cells and the one routine that draws every cell.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "engine/print_base.h"
#include "engine/report_types.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/data/field.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

class TLXRDataManager;
class TLXRParsedExpression;

LXR_ENUM(TImageAlign, iaTopPage, iaBottomPage, iaWholePage)
LXR_ENUM(TBevels, bvNone, bvTopLine, bvBottomLine, bvLeftLine, bvRightLine, bvHCenterLine,
         bvVCenterLine, bvFrame)
LXR_ENUM(TLXRRowStyle, rsNormal, rsPriceList, rsMSMoney, rsBrick, rsDesert, rsEggplant, rsLilac,
         rsMaple, rsMarine, rsRose, rsSpruce, rsWheat)

// How fixed rows and columns print and which colours fill alternate data rows.
class LXR_EXPORT TLXRStyle : public TPersistent {
  LXR_OBJECT(TLXRStyle, TPersistent)
 public:
  TLXRStyle() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  bool FixedCols() const { return FFixedCols; }
  void SetFixedCols(bool v) { FFixedCols = v; }
  bool FixedRows() const { return FFixedRows; }
  void SetFixedRows(bool v) { FFixedRows = v; }
  TLXRRowStyle RowStyle() const { return FRowStyle; }
  // A style other than rsNormal, and other than the one set, brings its pair of colours.
  void SetRowStyle(TLXRRowStyle v);
  TColor OddColor() const { return FOddColor; }
  void SetOddColor(TColor v) { FOddColor = v; }
  TColor EvenColor() const { return FEvenColor; }
  void SetEvenColor(TColor v) { FEvenColor = v; }

 private:
  bool FFixedCols = true;
  bool FFixedRows = true;
  TLXRRowStyle FRowStyle = rsNormal;
  TColor FOddColor = clWhite;
  TColor FEvenColor = clWhite;
};

// Lets the program change a cell's text and flags or draw the cell itself (DrawDefault false,
// ResultHeight its height).
using TOnDrawTextEvent = std::function<void(TCanvas& ACanvas, QString& Text, const TRect& ARect,
                                            unsigned& Flags, int& ResultHeight, bool& DrawDefault)>;

// The text flags of the table printers: no prefix characters, tabs expanded, the alignment,
// and word break when wrapping.
LXR_EXPORT unsigned AutoPrintTextFlags(TAlignment alignment, bool wordWrap);

class LXR_EXPORT TLXAutoPrint : public TLXPrintComponent {
  LXR_OBJECT(TLXAutoPrint, TLXPrintComponent)
 public:
  explicit TLXAutoPrint(TComponent* owner);
  ~TLXAutoPrint() override;
  static void DeclareProperties(TPropertyTable& table);

  TStringList* Header() const { return FHeader.get(); }
  void SetHeader(const TStrings* v) { FHeader->Assign(v); }
  TStringList* Footer() const { return FFooter.get(); }
  void SetFooter(const TStrings* v) { FFooter->Assign(v); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(const TFont* v) { FHeaderFont->Assign(v); }
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(const TFont* v) { FFooterFont->Assign(v); }
  TPen* GridLine() const { return FGridLine.get(); }
  void SetGridLine(const TPen* v) { FGridLine->Assign(v); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  QChar MacroChar() const { return FMacroChar; }
  // Rewrites the header and footer lines so that every line keeps its meaning.
  void SetMacroChar(QChar Value);
  TLXRStyle* Style() const { return FStyle.get(); }
  void SetStyle(const TLXRStyle* v) { FStyle->Assign(v); }
  TLXRHighLights* HighLights() const { return FHighLights.get(); }
  void SetHighLights(const TLXRHighLights* v) { FHighLights->Assign(v); }
  int MacroCharCode() const { return FMacroChar.unicode(); }
  void SetMacroCharCode(int v) { SetMacroChar(QChar(char16_t(v))); }

  // Expands the macros of one line in place; answers whether the line prints in this pass
  // (PagePass: the every-page pass, otherwise the once pass).
  bool EvaluateMacro(QString& Line, TAlignment& Alignment, TBevels& Bevel, QString& ImageName,
                     TImageAlign& ImageAlign, bool PagePass);
  // Prints, or only measures, a header or footer list at the current height; its height.
  int PrintStrings(const TStrings* Strings, const TFont* Font, bool MeasureOnly, bool PagePass);
  // Draws, or with DT_CALCRECT measures, one text in a rectangle through the highlights and
  // OnDrawText; the height of the text.
  int LXRDrawText(TCanvas& Canvas, const QString& Text, const TRect& Rect, unsigned Flags);
  void PrintBevel(TBevels Bevel, int Left, int Top, int Right, int Bottom);
  void NewPage(bool isNewBar) override;

  TOnDrawTextEvent OnDrawText;
  // Set by every new page: the table printers print their column titles when it is set.
  bool boolNeedPrintHeaderGrid = false;

 protected:
  TLXRDataManager* DataManager() const { return FDataManager.get(); }
  // Fills the private data manager with the datasets of the owner, `first` leading.
  void FillDataManager(TDataSet* first);
  // Forgets the parsed highlight expressions (a new preparation, other datasets).
  void ClearHighlightCache();

 private:
  std::unique_ptr<TStringList> FHeader;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TStringList> FFooter;
  std::unique_ptr<TFont> FFooterFont;
  std::unique_ptr<TPen> FGridLine;
  bool FWordWrap = false;
  QChar FMacroChar = QLatin1Char('%');
  std::unique_ptr<TLXRStyle> FStyle;
  std::unique_ptr<TLXRHighLights> FHighLights;
  std::unique_ptr<TLXRDataManager> FDataManager;
  // One parsed expression per highlight, so a table parses each once, not once per cell.
  std::vector<std::unique_ptr<TLXRParsedExpression>> FHighlightParsers;
  std::unique_ptr<TFont> FSavedFont;
};

// The line rewritten from one macro character to another with the same meaning: codes move
// to the new character, characters that were plain text stay plain text.
LXR_EXPORT QString ReplaceMacroChar(const QString& Line, QChar OldChar, QChar NewChar);

}  // namespace lxr
