/*
 * Evaluates a parsed expression tree on the current records and turns the result into display text
 * or a running aggregate. TExprParser::Evaluate hands the root to EvalNode, which recurses through
 * operator nodes and passes function nodes to EvalFunc. Float results go through Checked or
 * CheckedVariant, so an infinity, a NaN or an out-of-range date raises an error instead of being
 * returned. RANDOM draws from one process-wide generator that RandomizeOnce or SetRandomSeed
 * reseeds. The entry points either build a parser from text on each call or reuse one parsed once,
 * and CalculatedValue folds each evaluated value into a running count, sum, average, lowest or
 * highest, read back from its float text.
 */
#include "engine/expr_eval.h"

#include <cmath>
#include <limits>
#include <random>

#include "engine/data_manager.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace lxr {

namespace {

// A function-local static, so every caller shares one generator; it starts from a fixed seed and
// repeats the same sequence until RandomizeOnce or SetRandomSeed reseeds it.
std::mt19937& Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}
// Set by both seeding functions, so a call to RandomizeOnce after SetRandomSeed keeps the fixed
// seed instead of replacing it.
bool gRandomized = false;

// Raised by functions whose argument lies outside their domain; the message names the function
// through ExprFuncName and gives the argument as FloatToStr text.
[[noreturn]] void DomainError(TExprFunc func, double x) {
  throw EInvalidOp(
      QStringLiteral("Invalid argument to %1: %2").arg(ExprFuncName(func), FloatToStr(x)));
}

// A float result of finite operands must be finite: overflow and undefined operations are
// errors, never an infinity or NaN printed on a page.
double Checked(double value) {
  // NaN is reported as an invalid operation and either infinity as an overflow; any finite value
  // comes back unchanged.
  if (std::isnan(value)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  if (std::isinf(value)) throw EOverflow(QStringLiteral("Floating point overflow"));
  return value;
}

// Dates also stay within the years 1 to 9999. A time on the first day lies below MinDateTime
// (before the first day, a date's time counts away from zero) and is a valid date as well.
Variant CheckedVariant(const Variant& v) {
  // Only float, single and date variants are checked; texts, integers, Booleans and Null pass
  // through untouched.
  if (v.VarType() == varDouble || v.VarType() == varDate || v.VarType() == varSingle) {
    const double d = Checked(v.AsDouble());
    if (v.VarType() == varDate && !(d > MinDateTime - 1 && d < MaxDateTime + 1e-8))
      throw EConvertError(
          QStringLiteral("'%1' is not a valid date and time").arg(QString::number(d, 'g', 15)));
  }
  return v;
}

double AsNumber(const Variant& v) {
  return Checked(v.AsDouble());
}

// Null and values that do not convert count as 0.
qint64 WholeNumber(const Variant& v) {
  // Any std::exception from AsInt64 is swallowed here, so callers such as SUBSTRING, CHR or RANDOM
  // see 0 instead of a conversion error.
  try {
    return v.AsInt64();
  } catch (const std::exception&) {
    return 0;
  }
}

Variant IntegerVariant(qint64 value) {
  // Values that fit an int stay int variants; a wider one, such as 3000000000, becomes a 64-bit
  // variant.
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
    return Variant(int(value));
  return Variant::FromInt64(value);
}

QString VarText(const Variant& v) {
  return VarToStr(v);
}

// "%" any run of characters, "_" one character; letters match in either case.
bool LikeMatch(const QString& text, const QString& pattern) {
  // Both texts are upper-cased first, so the comparison ignores case. The scan remembers the last
  // '%' (starP) and the text position it began absorbing from (starT); on a mismatch it lets that
  // '%' take one more character and tries again. Trace "ABC" against "A%C": A matches, '%' is
  // recorded at text position 1, B fails against C, so '%' absorbs B, and C then matches with the
  // pattern used up. There is no escape, so '%' and '_' cannot be matched literally.
  const QString t = text.toUpper();
  const QString p = pattern.toUpper();
  qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == u'_' || (p[pi] != u'%' && p[pi] == t[ti]))) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi] == u'%') {
      starP = pi++;
      starT = ti;
    } else if (starP >= 0) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'%') ++pi;
  // Trailing '%' signs, skipped just above, match nothing; the text matches only when the whole
  // pattern has been used, so an empty pattern matches only an empty text.
  return pi == p.size();
}

}  // namespace

// ---- Random numbers --------------------------------------------------------------------------

void RandomizeOnce() {
  // Seeds once from four random_device draws mixed by seed_seq; later calls, and calls after
  // SetRandomSeed, return without touching the generator.
  if (gRandomized) return;
  gRandomized = true;
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  Generator().seed(seq);
}

void SetRandomSeed(quint32 seed) {
  gRandomized = true;
  Generator().seed(seed);
}

int RandomInt(int range) {
  if (range <= 0) throw EConvertError(QStringLiteral("RANDOM needs a range above 0"));
  // Both bounds are inclusive: a range of 6 yields 0 through 5.
  return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}

// ---- Evaluation ------------------------------------------------------------------------------

Variant TExprParser::Evaluate() {
  // The constructor parses only non-empty text, so an empty text leaves FRoot null and the value
  // is Null.
  return FRoot ? EvalNode(FRoot) : Variant::Null();
}

Variant TExprParser::EvalNode(TExprNode* Node) {
  if (!Node) return Variant::Null();
  switch (Node->FKind) {
    case enField:
      // Fields are read at evaluation time, so each call sees the value on the field's dataset's
      // current record.
      return Node->FField->Value();
    case enConst:
      // Constants return FData as CheckConstant left it, so a text constant beside a date field
      // already holds a date.
      return Node->FData;
    case enFunc:
      return EvalFunc(Node);
    case enOperator:
      break;
  }
  switch (Node->FOperator) {
    case canISBLANK:
      return Variant(VarIsNull(EvalNode(Node->FLeft)));
    case canNOTBLANK:
      return Variant(!VarIsNull(EvalNode(Node->FLeft)));
    case canEQ:
    case canNE:
    case canGT:
    case canLT:
    case canGE:
    case canLE: {
      const Variant a = EvalNode(Node->FLeft);
      const Variant b = EvalNode(Node->FRight);
      // All six comparisons share one VarCompareValue call; GE and LE each accept two
      // relationships.
      const TVariantRelationship r = VarCompareValue(a, b);
      switch (Node->FOperator) {
        case canEQ:
          return Variant(r == vrEqual);
        case canNE:
          return Variant(r != vrEqual);
        case canGT:
          return Variant(r == vrGreaterThan);
        case canLT:
          return Variant(r == vrLessThan);
        case canGE:
          return Variant(r == vrGreaterThan || r == vrEqual);
        default:
          return Variant(r == vrLessThan || r == vrEqual);
      }
    }
    case canNOT:
      return Variant(!EvalNode(Node->FLeft).AsBoolean());
    case canAND:
    case canOR: {
      // Both sides are always evaluated.
      const bool a = EvalNode(Node->FLeft).AsBoolean();
      const bool b = EvalNode(Node->FRight).AsBoolean();
      return Variant(Node->FOperator == canAND ? (a && b) : (a || b));
    }
    case canADD:
    case canSUB:
    case canMUL:
    case canDIV: {
      const Variant a = EvalNode(Node->FLeft);
      const Variant b = EvalNode(Node->FRight);
      switch (Node->FOperator) {
        case canADD:
          // The Variant operators do the arithmetic; CheckedVariant then refuses a non-finite
          // float or a date pushed outside the years 1 to 9999.
          return CheckedVariant(a + b);
        case canSUB:
          return CheckedVariant(a - b);
        case canMUL:
          return CheckedVariant(a * b);
        default:
          return CheckedVariant(a / b);
      }
    }
    case canIN: {
      const Variant a = EvalNode(Node->FLeft);
      // Stops at the first list value equal to the left operand; the values after it are not
      // evaluated.
      for (TExprNode* arg : Node->FArgs)
        if (VarCompareValue(a, EvalNode(arg)) == vrEqual) return Variant(true);
      return Variant(false);
    }
    case canLIKE: {
      const Variant a = EvalNode(Node->FLeft);
      const Variant b = EvalNode(Node->FRight);
      // A Null on either side gives false rather than Null; otherwise both sides are matched
      // through their VarToStr text.
      if (VarIsNull(a) || VarIsNull(b)) return Variant(false);
      return Variant(LikeMatch(VarText(a), VarText(b)));
    }
    default:
      // Reached for any operator code no case above handles, canNOTDEFINED included.
      throw EInvalidOperation(QStringLiteral("Unknown operator in expression"));
  }
}

Variant TExprParser::EvalFunc(TExprNode* Node) {
  const auto func = TExprFunc(Node->FFunc);
  const std::vector<TExprNode*>& args = Node->FArgs;
  // arg evaluates on demand, so only the arguments a case reads are evaluated; IIF therefore
  // evaluates just its condition and the chosen branch.
  auto arg = [&](int i) { return EvalNode(args[i]); };
  auto num = [&](int i) { return AsNumber(arg(i)); };
  // Decodes the whole date and time of argument i and returns one part, in the order year, month,
  // day, hour, minute, second; milliseconds are never returned.
  auto decode = [&](int i, int part) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(num(i), y, mo, d, h, mi, s, ms);
    const int parts[] = {y, mo, d, h, mi, s};
    return Variant(parts[part]);
  };

  switch (func) {
    case efUPPER:
      return Variant(UpperCase(VarText(arg(0))));
    case efLOWER:
      return Variant(LowerCase(VarText(arg(0))));
    case efSUBSTRING: {
      const QString text = VarText(arg(0));
      // The start is 1-based and raised to 1 when lower; a start past the end gives the empty
      // text, and the count is capped at the text's length. SUBSTRING('Hello', 2, 3) gives "ell",
      // and SUBSTRING('Hello', -4, 2) gives "He" because raising the start does not shorten the
      // count.
      qint64 start = WholeNumber(arg(1));
      const qint64 count = WholeNumber(arg(2));
      if (count < 0)
        throw EConvertError(
            QStringLiteral("SUBSTRING needs a count of 0 or more, not %1").arg(count));
      if (start < 1) start = 1;
      if (start > text.size()) return Variant(QString());
      return Variant(text.mid(start - 1, qsizetype(std::min<qint64>(count, text.size()))));
    }
    case efIIF:
      return arg(0).AsBoolean() ? arg(1) : arg(2);
    case efTRIM:
      return Variant(Trim(VarText(arg(0))));
    case efTRIMLEFT:
      return Variant(TrimLeft(VarText(arg(0))));
    case efTRIMRIGHT:
      return Variant(TrimRight(VarText(arg(0))));
    case efYEAR:
      return decode(0, 0);
    case efMONTH:
      return decode(0, 1);
    case efDAY:
      return decode(0, 2);
    case efHOUR:
      return decode(0, 3);
    case efMINUTE:
      return decode(0, 4);
    case efSECOND:
      return decode(0, 5);
    case efGETDATE:
      return Variant::FromDate(Now());
    case efDATE:
      // Int drops the time fraction of the date number; TIME below keeps only that fraction.
      return Variant(Int(num(0)));
    case efSTRTODATE:
      return Variant::FromDate(StrToDate(VarText(arg(0))));
    case efTIME:
      return Variant(Frac(num(0)));
    case efSUM:
    case efAVG: {
      // The first argument starts the total and each further one is added through CheckedVariant;
      // AVG then divides by the number of arguments, so AVG(2, 4, 9) gives 15 / 3 = 5.
      Variant sum = arg(0);
      for (size_t i = 1; i < args.size(); ++i) sum = CheckedVariant(sum + EvalNode(args[i]));
      if (func == efSUM) return sum;
      return CheckedVariant(sum / Variant(int(args.size())));
    }
    case efMIN: {
      // Starts from the first argument and takes each later value that compares lower; a Null
      // running result is replaced by the next value whatever it is.
      Variant result = arg(0);
      for (size_t i = 1; i < args.size(); ++i) {
        Variant v = EvalNode(args[i]);
        if (VarIsNull(result) || VarCompareValue(result, v) == vrGreaterThan) result = v;
      }
      return result;
    }
    case efMAX: {
      // Starts from Null and takes each value that VarCompareValue ranks above the running result.
      Variant result = Variant::Null();
      for (TExprNode* a : args) {
        Variant v = EvalNode(a);
        if (VarCompareValue(result, v) == vrLessThan) result = v;
      }
      return result;
    }
    case efCOUNT:
      // COUNT counts the arguments written in the call; none of them is evaluated.
      return Variant(int(args.size()));
    case efCOUNTSTAR: {
      // The number of records of the first dataset.
      TDataSet* ds = FDataManager ? FDataManager->FirstDataset() : nullptr;
      // Gives 0 when there is no data manager, no first dataset, or an inactive dataset.
      return Variant(ds && ds->Active() ? ds->RecordCount() : 0);
    }
    case efSIN:
      return Variant(Checked(std::sin(num(0))));
    case efCOS:
      return Variant(Checked(std::cos(num(0))));
    case efTAN: {
      const double x = num(0);
      const double c = std::cos(x);
      // The tangent is taken as sine over cosine, so a cosine of exactly 0 is refused as a domain
      // error before the division.
      if (c == 0) DomainError(func, x);
      return Variant(Checked(std::sin(x) / c));
    }
    case efARCSIN:
    case efARCCOS: {
      const double x = num(0);
      // The inverse sine and cosine are defined only on [-1, 1]; anything outside raises
      // DomainError.
      if (x < -1 || x > 1) DomainError(func, x);
      return Variant(func == efARCSIN ? std::asin(x) : std::acos(x));
    }
    case efARCTAN:
      return Variant(std::atan(num(0)));
    case efEXP:
      return Variant(Checked(std::exp(num(0))));
    case efFRAC:
      return Variant(Frac(num(0)));
    case efINT:
      return Variant(Int(num(0)));
    case efROUND: {
      const double r = std::nearbyint(num(0));  // halves to even
      // The bounds keep the rounded value inside the qint64 range before the cast; ROUND(2.5)
      // gives 2 and ROUND(3.5) gives 4.
      if (!(r >= -9.2e18 && r <= 9.2e18)) throw EIntOverflow(QStringLiteral("Integer overflow"));
      return IntegerVariant(qint64(r));
    }
    case efDIV:
      return IntDiv(arg(0), arg(1));
    case efLN:
    case efLOG: {
      const double x = num(0);
      if (x <= 0) DomainError(func, x);
      // LOG is the base-10 logarithm by the change-of-base ratio, so LOG(100) gives 2 up to
      // rounding.
      return Variant(func == efLN ? std::log(x) : std::log(x) / std::log(10.0));
    }
    case efSQR: {
      const double x = num(0);
      return Variant(Checked(x * x));
    }
    case efSQRT: {
      const double x = num(0);
      if (x < 0) DomainError(func, x);
      return Variant(std::sqrt(x));
    }
    case efABS:
      return Variant(std::fabs(num(0)));
    case efPOWER: {
      const double base = num(0);
      const double exponent = num(1);
      // Any exponent of 0 gives 1, even for base 0; a zero base then gives 0 for positive
      // exponents and a division-by-zero error for negative ones.
      if (exponent == 0) return Variant(1.0);
      if (base == 0) {
        if (exponent > 0) return Variant(0.0);
        throw EZeroDivide(QStringLiteral("POWER of 0 to a negative exponent"));
      }
      // A fractional or very large exponent goes through exp(e * ln b), which needs a positive
      // base; integral exponents up to 2147483647 use the repeated squaring below, which also
      // handles negative bases.
      if (Frac(exponent) != 0 || std::fabs(exponent) > 2147483647.0) {
        if (base < 0) DomainError(func, base);
        return Variant(Checked(std::exp(exponent * std::log(base))));
      }
      // Binary exponentiation on the exponent's magnitude: POWER(3, 5) runs n = 5, result 3,
      // square 9; n = 2, square 81; n = 1, result 243. The square is skipped once no bits remain.
      // A negative exponent then takes the reciprocal, so POWER(2, -3) gives 1 / 8.
      quint64 n = quint64(std::fabs(exponent));
      double result = 1, square = base;
      while (n) {
        if (n & 1) result *= square;
        n >>= 1;
        if (n) square *= square;
      }
      if (exponent < 0) result = 1 / result;
      return Variant(Checked(result));
    }
    case efRANDOM: {
      // Null or unconvertible arguments read as 0 and are refused, as is any value that int cannot
      // hold.
      const qint64 n = WholeNumber(arg(0));
      if (n <= 0 || n > std::numeric_limits<int>::max())
        throw EConvertError(
            QStringLiteral("RANDOM needs a range from 1 to 2147483647, not %1").arg(n));
      return Variant(RandomInt(int(n)));
    }
    case efORD: {
      const QString text = VarText(arg(0));
      // ORD gives the first UTF-16 code unit of the text, and 0 for an empty text.
      return Variant::FromWord(text.isEmpty() ? 0 : text[0].unicode());
    }
    case efCHR:
      // CHR keeps only the low 16 bits, so CHR(65601) gives the same character as CHR(65).
      return Variant(QString(QChar(char16_t(WholeNumber(arg(0)) & 0xFFFF))));
    case efSTRTOINT:
      return Variant(StrToInt(VarText(arg(0))));
    case efINTTOSTR:
      return Variant(IntToStr(WholeNumber(arg(0))));
    case efSTRTOFLOAT:
      return Variant(StrToFloat(VarText(arg(0))));
    case efDATETOSTR: {
      const double x = num(0);
      int y, m, d;
      DecodeDate(x, y, m, d);  // refuses values outside the years 1 to 9999
      return Variant(DateToStr(x));
    }
    case efFLOATTOSTR:
      return Variant(FloatToStr(num(0)));
    // efFuncCount counts the functions and is no function itself, so it falls through to the error
    // below.
    case efFuncCount:
      break;
  }
  throw EInvalidOperation(QStringLiteral("Unknown function in expression"));
}

// ---- Entry points ----------------------------------------------------------------------------

Variant EvaluateValue(TLXRDataManager* ADataManager, const QString& Expression,
                      const TGetVariableEvent& AGetVariableEvent) {
  // A fresh parser on each call: the text is parsed and checked again every time, and parse errors
  // propagate.
  TExprParser parser(ADataManager, Expression, AGetVariableEvent);
  return parser.Evaluate();
}

bool ValueIsField(TLXRDataManager* ADataManager, const QString& Expression,
                  const TGetVariableEvent& AGetVariableEvent) {
  if (Expression.isEmpty()) return false;
  TExprParser parser(ADataManager, Expression, AGetVariableEvent);
  return ValueIsField(parser);
}

bool ValueIsField(const TExprParser& Parser) {
  // A name that resolved to a report variable becomes a constant node, so only a dataset field
  // counts.
  return Parser.Root() && Parser.Root()->FKind == enField;
}

Variant GetCalculatedValue(TLXRDataManager* ADataManager, const QString& Expression,
                           const QString& Format, TCalcType CalcType, const Variant& PrevValue,
                           const Variant& CurValue, const TGetVariableEvent& AGetVariableEvent,
                           int* ValueCount) {
  TExprParser parser(ADataManager, Expression, AGetVariableEvent);
  return GetCalculatedValue(parser, Format, CalcType, PrevValue, CurValue, ValueCount);
}

namespace {

// A value's float text, or that text read back as a number (TryFloatTextValue), which
// VarToStr writes as the same text.
Variant FloatText(double value, bool asNumber) {
  // With asNumber, gives the double that TryFloatTextValue reads back from the float text; when
  // that fails, or without asNumber, gives the text itself.
  double number;
  if (asNumber && TryFloatTextValue(value, number)) return Variant(number);
  return Variant(FloatToStr(value));
}

// What StrToFloatDef(FloatToStr(value), 0) gives.
double FloatTextOrZero(double value) {
  double number;
  return TryFloatTextValue(value, number) ? number : 0;
}

// The number a running calculation reads from a value: what StrToFloatDef(text, 0) gives for
// its text (GetValueStr), found without the text for doubles and integers. Empty is set for a
// blank text, which has no number to offer.
double RunningOperand(const Variant& value, const QString& Format, bool& empty) {
  empty = false;
  const TVarType type = value.VarType();
  // Written by FloatToStr with a format and without one.
  if (type == varDouble) return FloatTextOrZero(value.AsDouble());
  // Integers are written digit for digit (below 10^15 by FloatToStr too) and read back to the
  // nearest double.
  if (type != varBoolean && VarIsOrdinal(value)) return value.AsDouble();
  // Booleans, texts, dates and all other kinds go through GetValueStr under the format; Null reads
  // as the empty text and so counts as empty.
  const QString text = VarIsNull(value) ? QString() : GetValueStr(value, Format);
  empty = Trim(text).isEmpty();
  return StrToFloatDef(text, 0);
}

// The running value a step starts from: the number its text reads back as.
double RunningStart(const Variant& current) {
  // Doubles use their float text's number, so a running value kept as text or as
  // GetCalculatedNumber's double reads back alike; other kinds go through VarToStr.
  if (current.VarType() == varDouble) return FloatTextOrZero(current.AsDouble());
  return StrToFloatDef(VarToStr(current), 0);
}

// GetCalculatedValue, and with Numbers GetCalculatedNumber.
Variant CalculatedValue(TExprParser& Parser, const QString& Format, TCalcType CalcType,
                        const Variant& PrevValue, const Variant& CurValue, int* ValueCount,
                        bool Numbers) {
  // The parser was built by the caller, so parse errors are raised before this point; only
  // evaluation and the running calculation run inside this try.
  try {
    const Variant value = Parser.Evaluate();
    // ctNothing returns the value's display text; under a format, numeric and date variants give
    // the float text, or its number when Numbers is set.
    if (CalcType == ctNothing) {
      if (VarIsNull(value)) return Variant(QString());
      const TVarType type = value.VarType();
      // GetValueStr writes these as float text under a format.
      if (!Format.isEmpty() && type >= varInteger && type <= varDate)
        return FloatText(value.AsDouble(), Numbers);
      return Variant(GetValueStr(value, Format));
    }

    // An empty value has no number to offer: the count counts it and the sum adds nothing,
    // but it must not pull the lowest, highest or average towards 0.
    bool empty = false;
    const double add = RunningOperand(value, Format, empty);
    // The early return leaves CurValue and the counter untouched, so an empty value neither moves
    // the running value nor adds to the mean's divisor.
    if (empty && (CalcType == ctAverage || CalcType == ctLowest || CalcType == ctHighest))
      return CurValue;
    const double cur = RunningStart(CurValue);
    // A Null PrevValue marks the first step of a run; CurValue supplies the number each later step
    // builds on.
    const bool first = VarIsNull(PrevValue);
    double running = 0;
    switch (CalcType) {
      case ctCount:
        // Count adds 1 for every evaluated value, empty ones included.
        running = cur + 1;
        break;
      case ctSum:
        running = cur + add;
        break;
      case ctAverage:
        if (ValueCount) {
          // The mean of all values seen, kept incrementally.
          const int count = first || *ValueCount < 1 ? 1 : *ValueCount + 1;
          // Incremental mean: with values 4, 8 and 6 the counter steps 1, 2, 3 and the running
          // value 4, then 4 + (8 - 4) / 2 = 6, then 6 + (6 - 6) / 3 = 6, which is (4 + 8 + 6) / 3.
          // A counter below 1 restarts the mean as on a first step.
          running = Checked(count == 1 ? add : cur + (add - cur) / count);
          *ValueCount = count;
        } else {
          // Without a counter each new value is averaged with the running one, so 4, 8, 0 give 4,
          // 6, 3 rather than the mean of all three.
          running = first ? add : (cur + add) / 2;
        }
        break;
      case ctLowest:
        // The first step takes the value itself; later steps keep the smaller, or below the
        // larger, of running value and new value.
        running = first ? add : std::min(cur, add);
        break;
      case ctHighest:
        running = first ? add : std::max(cur, add);
        break;
      case ctNothing:
        break;
    }
    // The result goes through Checked, so an overflowing sum raises, is caught below, and leaves
    // CurValue in place.
    return FloatText(Checked(running), Numbers);
  } catch (const std::exception&) {
    // A failed record must not show the text of the record before it.
    if (CalcType == ctNothing) return Variant(QString());
    return CurValue;
  }
}

}  // namespace

Variant GetCalculatedValue(TExprParser& Parser, const QString& Format, TCalcType CalcType,
                           const Variant& PrevValue, const Variant& CurValue, int* ValueCount) {
  // GetCalculatedValue returns text for every result; GetCalculatedNumber below differs only in
  // asking for the number form.
  return CalculatedValue(Parser, Format, CalcType, PrevValue, CurValue, ValueCount, false);
}

Variant GetCalculatedNumber(TExprParser& Parser, const QString& Format, TCalcType CalcType,
                            const Variant& PrevValue, const Variant& CurValue, int* ValueCount) {
  return CalculatedValue(Parser, Format, CalcType, PrevValue, CurValue, ValueCount, true);
}

}  // namespace lxr
