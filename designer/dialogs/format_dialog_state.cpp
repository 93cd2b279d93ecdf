/*
 * Converts between a display-format text of "@" codes and the flat settings record the format
 * dialog shows, in both directions. ReadCodes scans the text once into a table that holds, for
 * each known code, its first argument, its first non-empty argument and whether it appears bare.
 * ReadFormatDialogState chooses the family from the bare C, N, D or T codes and fills in a copy of
 * a base state. WriteFormatDialogState writes the codes of the state's family, each followed by a
 * blank, in the form ReadCodes expects.
 */
#include "designer/dialogs/format_dialog_state.h"

#include <QHash>
#include <optional>

namespace lxr {

namespace {

// A code's letters as they follow the "@". CodeAt picks the longest letters that match, so "@NS"
// is never read as "@N" followed by text.
struct TCodeName {
  const char* Letters;
  bool Argument;  // takes an argument; the others stand alone before their blank
};

// The codes the display-format interpreter knows. "@NS" and "@TS" mean one thing with an argument
// and another without.
constexpr TCodeName kCodeNames[] = {
    {"C", false},   {"U", false},  {"L", false},  {"P", false}, {"T", false},  {"M", false},
    {"N", false},   {"NB", false}, {"ND", true},  {"NS", true}, {"NT", true},  {"NR", true},
    {"NL", false},  {"NN", true},  {"CT", false}, {"CS", true}, {"CP", true},  {"CN", true},
    {"D", false},   {"DL", false}, {"DS", false}, {"DR", true}, {"DD", true},  {"DM", true},
    {"DY", true},   {"DO", true},  {"DW", true},  {"DV", true}, {"TL", false}, {"TS", true},
    {"TD", true},   {"TA", true},  {"TP", true},  {"TH", true}, {"TM", true},  {"T12", false},
    {"T24", false}, {"TI", true},
};

// One code of a format: its first argument, its first argument that is not empty, and whether
// it stands anywhere without one.
struct TFound {
  // Stays the empty string for a bare code, so a set First does not prove an argument was given.
  // Filled is set only by a non-empty argument, and Bare by any empty one.
  std::optional<QString> First;
  std::optional<QString> Filled;
  bool Bare = false;
};

struct TCodes {
  // Keyed by the code's letters; a code absent from the text has no entry.
  QHash<QString, TFound> Found;
  // Everything after "@M" up to the end of the text, blanks included.
  std::optional<QString> Mask;

  bool Has(const char* code) const { return Found.contains(QLatin1String(code)); }
  // A code that takes no argument, or one of those that mean something else without one.
  bool Bare(const char* code) const {
    auto it = Found.constFind(QLatin1String(code));
    return it != Found.cend() && it->Bare;
  }
  std::optional<QString> Arg(const char* code) const {
    auto it = Found.constFind(QLatin1String(code));
    return it == Found.cend() ? std::nullopt : it->First;
  }
  std::optional<QString> Filled(const char* code) const {
    auto it = Found.constFind(QLatin1String(code));
    return it == Found.cend() ? std::nullopt : it->Filled;
  }
  // The argument as the index of one of Count choices: Current when the code is absent,
  // Default when it is no number or out of range.
  int Choice(const char* code, int count, int current, int def) const {
    // For "@DO7" with Count 6, the value 7 is out of range, so the result is Default; with no
    // "@DO" at all, the result is Current.
    const std::optional<QString> arg = Arg(code);
    if (!arg) return current;
    return Index(*arg, count, def);
  }
  static int Index(const QString& arg, int count, int def) {
    bool ok = false;
    const int value = arg.toInt(&ok);
    return ok && value >= 0 && value < count ? value : def;
  }
  // The argument's first character; the blank for an empty argument.
  QString Char(const char* code) const {
    // Arg is dereferenced without a check, so the code must be present; each caller here tests for
    // it first.
    const std::optional<QString> arg = Arg(code);
    return arg->isEmpty() ? QStringLiteral(" ") : arg->left(1);
  }
};

// Returns the longest entry whose letters start at position i, or null. At "@T12" both "T" and
// "T12" match and "T12" wins; at "@NB", "NB" beats "N".
const TCodeName* CodeAt(const QString& s, qsizetype i) {
  const TCodeName* best = nullptr;
  qsizetype bestLength = 0;
  for (const TCodeName& name : kCodeNames) {
    const QLatin1String letters(name.Letters);
    if (letters.size() > bestLength && QStringView(s).mid(i).startsWith(letters)) {
      best = &name;
      bestLength = letters.size();
    }
  }
  return best;
}

TCodes ReadCodes(const QString& format) {
  TCodes codes;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (format[i] != u'@') continue;
    const TCodeName* name = CodeAt(format, i + 1);
    if (!name) continue;
    // For "@ND2 " at i = 0, Start is 3 and the argument is "2".
    const qsizetype start = i + 1 + qsizetype(qstrlen(name->Letters));
    // The mask takes the rest of the text, blanks and "@" included, so no code after it is read;
    // WriteFormatDialogState writes it last.
    if (QLatin1String(name->Letters) == QLatin1String("M")) {
      codes.Mask = format.mid(start);
      break;
    }
    // An argument runs to the next blank or to the end of the text.
    qsizetype end = format.indexOf(u' ', start);
    if (end < 0) end = n;
    const QString argument = format.mid(start, end - start);
    if (!name->Argument && !argument.isEmpty()) continue;  // not this code: "@Cx"
    // A repeated code merges into one entry: its first occurrence fixes First, and later
    // occurrences can still set Bare or Filled.
    TFound& found = codes.Found[QLatin1String(name->Letters)];
    if (!found.First) found.First = argument;
    if (argument.isEmpty())
      found.Bare = true;
    else if (!found.Filled)
      found.Filled = argument;
    // Skips the argument, so an "@" inside it is not scanned as a code; the loop's increment then
    // steps over the blank.
    i = end;
  }
  return codes;
}

// The index of Text among Items, -1 for none.
int ItemOf(const QStringList& items, const QString& text) {
  return int(items.indexOf(text));
}

const QStringList& DecimalsItems() {
  static const QStringList items = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  return items;
}

// Each explicit number argument clears DefaultNumber, and each explicit currency argument clears
// DefaultCurrency; absent codes keep the values already in S.
void ReadNumber(const TCodes& c, const TFormatSettings& settings, TFormatDialogState& s) {
  if (const auto arg = c.Arg("ND")) {
    // An argument outside "0" to "9", such as "12", gives -1, which is no selection.
    s.Decimals = ItemOf(DecimalsItems(), *arg);
    s.DefaultNumber = false;
  }
  if (c.Has("NN")) {
    s.Negatives = c.Choice("NN", 4, s.Negatives, s.Negatives);
    s.DefaultNumber = false;
  }
  // Only a non-empty "@NS" argument is a separator; a bare "@NS" is read below as scientific
  // notation.
  if (const auto arg = c.Filled("NS")) {
    s.DecimalSeparator = arg->left(1);
    s.DefaultNumber = false;
  }
  s.Thousands = c.Has("NT");
  if (s.Thousands) {
    // A bare "@NT" reads as a blank separator through Char.
    s.ThousandSeparator = c.Char("NT");
    s.DefaultNumber = false;
  }
  if (auto arg = c.Arg("NR")) {
    // The locale's decimal separator is turned into a point before the lookup. With ',' as the
    // separator, "0,01" becomes "0.01", which is index 5 of RoundByItems.
    s.RoundBy = ItemOf(RoundByItems(), arg->replace(settings.DecimalSeparator, u'.'));
    s.DefaultNumber = false;
  }
  s.BlankZero = c.Bare("NB");
  s.LeadingZeros = c.Bare("NL");
  s.Scientific = c.Bare("NS");
  s.CurrencySign = c.Bare("CT");
  // Currency codes count only when "@CT" stands bare; otherwise the currency fields keep their
  // base values.
  if (!s.CurrencySign) return;
  if (const auto arg = c.Arg("CS")) {
    s.CurrencySymbol = *arg;
    s.DefaultCurrency = false;
  }
  if (c.Has("CP")) {
    s.CurrencyPosition1 = c.Choice("CP", 4, s.CurrencyPosition1, s.CurrencyPosition1);
    s.DefaultCurrency = false;
  }
  if (c.Has("CN")) {
    s.CurrencyPosition2 = c.Choice("CN", 16, s.CurrencyPosition2, s.CurrencyPosition2);
    s.DefaultCurrency = false;
  }
}

void ReadDateTime(const TCodes& c, TFormatDialogState& s) {
  // Without a bare "@D" the date type is 3. A bare "@D" with none of DL, DS or DR also gives type
  // 3.
  if (!c.Bare("D")) {
    s.DateType = 3;
  } else if (c.Bare("DL")) {
    s.DateType = 0;
  } else if (c.Bare("DS")) {
    s.DateType = 1;
  } else if (c.Has("DR")) {
    s.DateType = 2;
    s.DateSeparator = c.Char("DR");
  } else {
    s.DateType = 3;
  }
  // The date details are read for any bare "@D", whatever type was chosen. Choice keeps the
  // current value for an absent code and falls back to index 0 or 1 for a bad one.
  if (c.Bare("D")) {
    s.DateOrder = c.Choice("DO", 6, s.DateOrder, 0);
    s.DateDay = c.Choice("DD", 3, s.DateDay, 1);
    s.DateMonth = c.Choice("DM", 5, s.DateMonth, 1);
    s.DateYear = c.Choice("DY", 3, s.DateYear, 1);
    s.DateDW = c.Choice("DW", 3, s.DateDW, 1);
    if (c.Has("DV")) s.DWSeparator = c.Char("DV");
  }

  // A bare "@TS" means type 1, while "@TS" with a number is the seconds choice read at the end. So
  // "@T @TS2" gives type 2 with TimeSecond 2.
  if (!c.Bare("T")) {
    s.TimeType = 3;
  } else if (c.Bare("TL")) {
    s.TimeType = 0;
  } else if (c.Bare("TS")) {
    s.TimeType = 1;
  } else {
    s.TimeType = 2;
    if (c.Bare("T24")) s.Hour12 = false;
    if (c.Bare("T12")) s.Hour12 = true;
    if (c.Has("TD")) s.TimeSeparator = c.Char("TD");
    if (const auto arg = c.Arg("TA")) s.StringAM = *arg;
    if (const auto arg = c.Arg("TP")) s.StringPM = *arg;
    s.AMPMPosition = c.Choice("TI", 2, s.AMPMPosition, 1);
    s.TimeHour = c.Choice("TH", 3, s.TimeHour, 1);
    s.TimeMinute = c.Choice("TM", 3, s.TimeMinute, 1);
    if (const auto arg = c.Filled("TS")) s.TimeSecond = TCodes::Index(*arg, 3, 1);
  }
}

// An argument ends at the first blank; what follows it would read as stray text.
QString UpToBlank(const QString& text) {
  // With no blank, indexOf gives -1 and left returns the whole text; "AM x" becomes "AM".
  return text.left(text.indexOf(u' '));
}

// A separator is one character; the interpreter reads only the first.
QString Separator(const QString& text) {
  return text.left(1);
}

// With DefaultNumber set, only "@N " and the flag codes are written. Otherwise "@NN" is always
// written, and the decimals and round-by codes are written only for a valid index.
void WriteNumber(const TFormatDialogState& s, QString& f) {
  f += "@N ";
  if (!s.DefaultNumber) {
    if (s.Decimals >= 0 && s.Decimals < DecimalsItems().size())
      f += "@ND" + DecimalsItems()[s.Decimals] + ' ';
    f += "@NN" + QString::number(s.Negatives) + ' ';
    // "@NS" with nothing after it is the scientific notation, so there is no empty or blank
    // decimal separator to write.
    if (const QString sep = Separator(s.DecimalSeparator); !sep.isEmpty() && sep != " ")
      f += "@NS" + sep + ' ';
    // An empty argument would stand for the blank: a blank is written that way, nothing at all
    // leaves the grouping out.
    if (s.Thousands && !s.ThousandSeparator.isEmpty())
      f += "@NT" +
           (s.ThousandSeparator.startsWith(u' ') ? QString() : Separator(s.ThousandSeparator)) +
           ' ';
    if (s.RoundBy >= 0 && s.RoundBy < RoundByItems().size())
      f += "@NR" + RoundByItems()[s.RoundBy] + ' ';
  }
  if (s.BlankZero) f += "@NB ";
  if (s.LeadingZeros) f += "@NL ";
  if (s.Scientific) f += "@NS ";
  if (s.CurrencySign) {
    f += "@CT ";
    if (!s.DefaultCurrency) {
      f += "@CS" + UpToBlank(s.CurrencySymbol) + ' ';
      f += "@CP" + QString::number(s.CurrencyPosition1) + ' ';
      f += "@CN" + QString::number(s.CurrencyPosition2) + ' ';
    }
  }
}

// Type 3 of either part writes nothing for that part, which ReadDateTime reads back as type 3.
void WriteDateTime(const TFormatDialogState& s, QString& f) {
  auto code = [&](const char* name, const QString& argument) {
    f += QLatin1Char('@') + QLatin1String(name) + argument + QLatin1Char(' ');
  };
  auto index = [&](const char* name, int value) { code(name, QString::number(value)); };
  switch (s.DateType) {
    case 0:
      f += "@D @DL ";
      break;
    case 1:
      f += "@D @DS ";
      break;
    case 2:
      f += "@D ";
      // A blank separator trims to an empty argument, giving "@DR ", which Char reads back as the
      // blank.
      code("DR", Separator(s.DateSeparator).trimmed());
      index("DO", s.DateOrder);
      index("DD", s.DateDay);
      index("DM", s.DateMonth);
      index("DY", s.DateYear);
      index("DW", s.DateDW);
      code("DV", Separator(s.DWSeparator).trimmed());
      break;
    default:
      break;
  }
  switch (s.TimeType) {
    case 0:
      f += "@T @TL ";
      break;
    case 1:
      f += "@T @TS ";
      break;
    case 2:
      f += "@T ";
      f += s.Hour12 ? "@T12 " : "@T24 ";
      code("TD", Separator(s.TimeSeparator).trimmed());
      code("TA", UpToBlank(s.StringAM));
      code("TP", UpToBlank(s.StringPM));
      index("TI", s.AMPMPosition);
      index("TH", s.TimeHour);
      index("TM", s.TimeMinute);
      // Written as a number, "@TS" is never bare here, so it is not read back as the short time
      // type; TimeSecond 2 gives "@TS2 ".
      index("TS", s.TimeSecond);
      break;
    default:
      break;
  }
}

}  // namespace

// The round-by choices in index order, written with a point; ReadNumber maps the locale separator
// to a point before searching here.
const QStringList& RoundByItems() {
  static const QStringList items = {"0.0000001", "0.000001", "0.00001", "0.0001", "0.001",
                                    "0.01",      "0.1",      "1",       "10",     "100",
                                    "1000",      "10000",    "100000",  "1000000"};
  return items;
}

// Builds the base state from the locale settings. Decimals outside 0 to 9 gives -1, so 10 gives
// -1; currency positions outside 0 to 3 and 0 to 15 fall back to 0.
TFormatDialogState DefaultFormatDialogState(const TFormatSettings& Settings, int Decimals) {
  TFormatDialogState s;
  s.Decimals = Decimals >= 0 && Decimals < DecimalsItems().size() ? Decimals : -1;
  s.DecimalSeparator = Settings.DecimalSeparator;
  s.ThousandSeparator = Settings.ThousandSeparator;
  s.CurrencySymbol = Settings.CurrencyString;
  s.CurrencyPosition1 =
      Settings.CurrencyFormat >= 0 && Settings.CurrencyFormat < 4 ? Settings.CurrencyFormat : 0;
  s.CurrencyPosition2 =
      Settings.NegCurrFormat >= 0 && Settings.NegCurrFormat < 16 ? Settings.NegCurrFormat : 0;
  s.DateSeparator = Settings.DateSeparator;
  s.TimeSeparator = Settings.TimeSeparator;
  s.StringAM = Settings.TimeAMString;
  s.StringPM = Settings.TimePMString;
  return s;
}

// Reads over a copy of Base, so settings the text does not mention keep their Base values. A text
// with none of C, N, D or T bare also keeps Base's family.
TFormatDialogState ReadFormatDialogState(const QString& Format, const TFormatDialogState& Base,
                                         const TFormatSettings& Settings) {
  TFormatDialogState s = Base;
  if (Format.isEmpty()) return s;
  const TCodes c = ReadCodes(Format);
  // C is tested first, so "@T" in a character format is the trim flag and never selects the time
  // family.
  if (c.Bare("C")) {
    s.Family = TFormatFamily::Character;
    s.Case = c.Bare("U")   ? TFormatCase::Upper
             : c.Bare("L") ? TFormatCase::Lower
             : c.Bare("P") ? TFormatCase::Proper
                           : TFormatCase::None;
    s.Trim = c.Bare("T");
    if (c.Mask) s.Mask = *c.Mask;
  } else if (c.Bare("N")) {
    s.Family = TFormatFamily::Number;
    ReadNumber(c, Settings, s);
  } else if (c.Bare("D") || c.Bare("T")) {
    s.Family = TFormatFamily::DateTime;
    ReadDateTime(c, s);
  }
  return s;
}

// Every code is followed by a blank except the mask. ReadCodes takes the mask to the end of the
// text, so it has to come last.
QString WriteFormatDialogState(const TFormatDialogState& State) {
  QString f;
  switch (State.Family) {
    case TFormatFamily::Character:
      f += "@C ";
      if (State.Case == TFormatCase::Upper) f += "@U ";
      if (State.Case == TFormatCase::Lower) f += "@L ";
      if (State.Case == TFormatCase::Proper) f += "@P ";
      if (State.Trim) f += "@T ";
      if (!State.Mask.isEmpty()) f += "@M" + State.Mask;
      break;
    case TFormatFamily::Number:
      WriteNumber(State, f);
      break;
    case TFormatFamily::DateTime:
      WriteDateTime(State, f);
      break;
  }
  return f;
}

}  // namespace lxr
