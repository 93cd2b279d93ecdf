#pragma once

// Small stateless helpers shared by the engine, the export filters and the dialogs: text
// padding and casing, tolerant number reading, the value-to-text rule of text objects, page-range
// texts, HTML/XML escaping, temporary file names, a raised border and the built-in icons. The
// helpers for widgets are in engine/ui/widget_utils.h.
// Character positions are 1-based, as in the report model.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include "platform/core/export_macro.h"
#include "platform/core/variant.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class QIcon;
class QImage;

namespace lxr {

class TCanvas;
class TStrings;

// --- Icons -----------------------------------------------------------------------------------

// An icon of our own drawing compiled into the program (resources/icons, e.g. "lxreport.xpm");
// a null icon outside a GUI application or for a name that is not there.
QIcon LXRBuiltInIcon(const char* FileName);
// The desktop theme's icon by its standard name where the theme has one (ThemeName may be
// null), else the built-in picture FileName: every button has a picture, with a theme or without.
QIcon LXRThemedIcon(const char* ThemeName, const char* FileName);
// The same picture as an image at its own size; a null image where the icon is null.
QImage LXRBuiltInImage(const char* FileName);

// --- Text ----------------------------------------------------------------------------------

// The text after the first "." ("Orders.Amount" -> "Amount"); empty without a ".".
QString GetFieldName(const QString& S);
// "DS.Field", or DS + Field when either is empty.
QString SetDSExpression(const QString& DS, const QString& Field);
// S right-aligned (blanks in front) / left-aligned (blanks behind) in N characters; longer
// texts unchanged.
QString PadLSpace(const QString& S, int N);
QString PadRSpace(const QString& S, int N);
QString ReplaceChr(const QString& S, QChar OldChar, QChar NewChar);
// Upper case for the first character and every character after a blank, lower case for the
// rest, by the locale's case rules, one character (code point) at a time.
QString Proper(const QString& S);
// The word of S starting at Index up to the next blank (a word running to the end of S keeps
// its last character); a single blank when that word is empty, also when Index is past the end.
QString GetNextSpace(const QString& S, int Index);
// "0" in front until S is N characters long; longer texts unchanged.
QString AddLeadingZeros(const QString& S, int N);

// --- Numbers -------------------------------------------------------------------------------

// StrToFloat with the locale's decimal separator; Default for a blank or unreadable text.
double StrToFloatDef(const QString& S, double Default);
// The default number of decimals offered for numbers in the user's locale.
int GetIDigits();
// How many "0" digits of the canvas font fit into Width pixels, rounded to the nearest integer
// with halves to the even neighbour; 0 when the font's "0" has no width.
int GetCharWidth(const TCanvas& ACanvas, int Width);

// The text of a value as text objects print it: with a display format, integers, floats,
// currency and dates (variant types 3 to 7) as float text (FloatToStr); everything else, and
// every value without a format, by the variant's own conversion (Null and Unassigned give "").
QString GetValueStr(const Variant& Value, const QString& Format);

// --- Page ranges ---------------------------------------------------------------------------

// The highest page number a page-range text can name. Higher numbers name no page a report
// can hold; a range that runs past it stops there.
inline constexpr int LXRMaxPageNumber = 100000;

// Fills List with the page numbers of a page-range text such as "1-3,5", ascending, each once,
// as decimal texts without blanks. Any character other than a digit or "-" ends a number;
// "5-3" gives 3 and 5, "3-" gives 3. Never raises for odd text. Null List does nothing.
LXR_PROGRAM_EXPORT void GetValidPages(const QString& Text, TStrings* List);

// --- Files ---------------------------------------------------------------------------------

// The text as UTF-16LE bytes without a terminator, two bytes per UTF-16 code unit, and back; a
// last odd byte is dropped. Template and prepared-report files store their texts so.
QByteArray TextToUtf16LE(const QString& S);
QString TextFromUtf16LE(QByteArrayView Bytes);

// S with the characters that HTML and XML files cannot hold as they are written as entities
// or character references; the result is valid in both.
QString ReplaceSystemChars(const QString& S);
// A name "LXR<unique part><Ext>" in the temporary directory that no file has at the moment of
// the call (Ext with its dot, as ".bmp"). The file is not created.
QString GetUniqueFileName(const QString& Ext);

// --- Drawing -------------------------------------------------------------------------------

// A one-pixel raised (or, with the colours swapped, sunken) border along R: left and top in
// TopLeftColor, right and bottom in BottomRightColor. Leaves the pen solid, one pixel wide and
// in BottomRightColor.
void DrawBorder(TCanvas& ACanvas, const TRect& R, TColor TopLeftColor, TColor BottomRightColor);

}  // namespace lxr
