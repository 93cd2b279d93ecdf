#pragma once

// The public face of the expression language: a value, a bare-field test, and the display text
// of a value, optionally accumulated into a running count, sum, average, lowest or highest.

#include <QString>

#include "engine/expr_parser.h"
#include "engine/report_types.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

class TLXRDataManager;

// The value of Expression on the current records; Null for an empty text. Parse and
// evaluation errors propagate.
LXR_EXPORT Variant EvaluateValue(TLXRDataManager* ADataManager, const QString& Expression,
                      const TGetVariableEvent& AGetVariableEvent);

// Whether Expression is a bare dataset field; false for an empty text. Parse errors propagate.
LXR_EXPORT bool ValueIsField(TLXRDataManager* ADataManager, const QString& Expression,
                  const TGetVariableEvent& AGetVariableEvent);

// The value of Expression as display text (ctNothing), or the running value after this step
// written as float text. A parse error propagates. When the evaluation fails, a running
// calculation keeps CurValue, and ctNothing gives the empty text (never the previous record's
// text).
//
// ValueCount makes ctAverage the true mean of the values seen: the owner keeps the counter
// with its running value; it restarts at 1 whenever PrevValue is Null. Without a counter the
// average is the mean of the running value and the new value.
LXR_EXPORT Variant GetCalculatedValue(TLXRDataManager* ADataManager, const QString& Expression,
                           const QString& Format, TCalcType CalcType, const Variant& PrevValue,
                           const Variant& CurValue, const TGetVariableEvent& AGetVariableEvent,
                           int* ValueCount = nullptr);

// The same two on an expression parsed once and evaluated on the current records each call.
LXR_EXPORT bool ValueIsField(const TExprParser& Parser);
LXR_EXPORT Variant GetCalculatedValue(TExprParser& Parser, const QString& Format, TCalcType CalcType,
                           const Variant& PrevValue, const Variant& CurValue,
                           int* ValueCount = nullptr);

// GetCalculatedValue for an object that shows its value later through its display format: a
// number under a format and a running value come back as numbers (varDouble), the number
// their float text reads back as. VarToStr gives exactly the text GetCalculatedValue gives, a
// running value reads back from either form alike, and the text is made only when it is shown.
LXR_EXPORT Variant GetCalculatedNumber(TExprParser& Parser, const QString& Format,
                                       TCalcType CalcType, const Variant& PrevValue,
                                       const Variant& CurValue, int* ValueCount = nullptr);

// The process-wide random generator behind RANDOM. RandomizeOnce seeds it from the system's
// entropy the first time it is called (at engine start-up) and does nothing afterwards.
LXR_EXPORT void RandomizeOnce();
// A fixed seed, for tests.
LXR_EXPORT void SetRandomSeed(quint32 seed);
// A number from 0 to range - 1; range must be positive.
LXR_EXPORT int RandomInt(int range);

}  // namespace lxr
