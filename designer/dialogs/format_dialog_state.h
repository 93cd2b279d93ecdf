#pragma once

// What the display-format dialog shows, as plain values: the family, and the settings of its
// string, number, currency, date and time pages. Reading a format text into it and writing it back
// are pure functions, so the dialog only maps these values to its controls.
//
// Combo-box choices are item indexes, which are also the numbers the format codes carry; -1 is a
// combo box without a selection.

#include <QString>
#include <QStringList>

#include "platform/core/sysutils.h"

namespace lxr {

enum class TFormatFamily { Character = 1, Number = 2, DateTime = 3 };
enum class TFormatCase { None, Upper, Lower, Proper };

struct TFormatDialogState {
  TFormatFamily Family = TFormatFamily::Character;

  // Character.
  TFormatCase Case = TFormatCase::None;
  bool Trim = false;
  QString Mask;  // empty: no edit mask

  // Number.
  bool DefaultNumber = true;
  int Decimals = 2;  // item of "0".."9"
  int Negatives = 1;
  QString DecimalSeparator;
  bool Thousands = false;
  QString ThousandSeparator;
  int RoundBy = 7;  // item of RoundByItems(); 7 is "1"
  bool BlankZero = false;
  bool LeadingZeros = false;
  bool Scientific = false;
  bool CurrencySign = false;
  bool DefaultCurrency = true;
  QString CurrencySymbol;
  int CurrencyPosition1 = 0;  // positive amounts, 0..3
  int CurrencyPosition2 = 0;  // negative amounts, 0..15

  // Date: type 0 long, 1 short, 2 custom, 3 none.
  int DateType = 1;
  QString DateSeparator;
  int DateOrder = 0;  // DMY, DYM, MDY, MYD, YMD, YDM
  int DateDay = 1;    // "1", "01", none
  int DateMonth = 1;  // "1", "01", "Jan", "January", none
  int DateYear = 1;   // "99", "1999", none
  int DateDW = 2;     // short name, long name, none
  QString DWSeparator;

  // Time: type 0 long, 1 short, 2 custom, 3 none.
  int TimeType = 1;
  bool Hour12 = false;
  QString StringAM;
  QString StringPM;
  int AMPMPosition = 1;  // designator before, after
  QString TimeSeparator;
  int TimeHour = 1;    // "1", "01", none
  int TimeMinute = 1;  // "1", "01", none
  int TimeSecond = 1;  // "1", "01", none

  bool operator==(const TFormatDialogState&) const = default;
};

// The round-by steps the dialog offers, written with a point whatever the locale.
const QStringList& RoundByItems();

// The dialog's state before any format is read: the character family and, on the other pages,
// the conventions of Settings (decimals, separators, currency symbol and styles, designators).
TFormatDialogState DefaultFormatDialogState(const TFormatSettings& Settings, int Decimals);

// The state a format text shows: Base (the defaults) with what the format's codes set; what no
// code names keeps Base's value. Codes are read as the display-format interpreter reads them. An
// index argument that is no number or none of the choices gives that list's default (day, month,
// year, day of week and the time parts "1", order "DMY"; negatives and currency styles keep
// Base's); a decimals or round-by argument that matches no item leaves no selection. An empty
// format gives Base.
TFormatDialogState ReadFormatDialogState(const QString& Format, const TFormatDialogState& Base,
                                         const TFormatSettings& Settings);

// The format text of State. Every code ends with a blank except the edit mask, which runs to the
// end. An empty separator (or a blank decimal separator) leaves its code out, so the number
// never reads as scientific; symbols and designators are written up to their first blank, which
// would end them. Date and time types both none give an empty format.
QString WriteFormatDialogState(const TFormatDialogState& State);

}  // namespace lxr
