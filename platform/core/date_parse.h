#pragma once

#include <QStringView>

#include "platform/core/datetime.h"
#include "platform/core/export_macro.h"

namespace lxr {

struct TFormatSettings;

// Dates and times kept as text by databases and data files. The text is the wall-clock value:
// no time zone takes part, so a value reads the same on every machine.

// The ISO forms "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with "T" between date and
// time) and "HH:MM[:SS[.fff]]". Every field has its fixed width; the fraction of the second may
// have any number of digits, those past the millisecond are dropped. Blanks around the text are
// ignored. False for any other text and for a date or time that does not exist.
bool TryParseIsoDateTime(QStringView text, TDateTime& out);

// A date or time stored as text: one of the ISO forms, or else a form StrToDateTime reads with
// `settings` (the locale's short date, with or without a time).
LXR_PROGRAM_EXPORT bool TryParseStoredDateTime(QStringView text, TDateTime& out, const TFormatSettings& settings);

// TryParseStoredDateTime for many values in a row, as a query reads a column: the current year,
// which two-digit years and dates without a year need, is read from the clock once.
class TStoredDateReader {
 public:
  explicit TStoredDateReader(const TFormatSettings& settings) : FSettings(settings) {}
  bool Read(QStringView text, TDateTime& out);

 private:
  const TFormatSettings& FSettings;
  int FCurrentYear = 0;
};

}  // namespace lxr
