#pragma once

// The expression builder: a dialog in which the user writes an expression of the report
// language, with lists of dataset fields, system data, variables, parameters, constants,
// operators and functions to insert, and a Validate button that parses and evaluates the text
// against the current records. Every designer dialog with an expression field opens it here.

#include <QString>

#include "platform/core/export_macro.h"

namespace lxr {

class TCollection;
class TLXRDataManager;

// Shows the builder on Expression in LangShift's language. DataManager, Variables (a
// collection of TLXRVariable) and Parameters (of TLXRParameter) may be null. True and the new
// text in Expression on OK; false and Expression unchanged on Cancel.
LXR_EXPORT bool ExpressionBuilder(QString& Expression, int LangShift, TLXRDataManager* DataManager,
                                  TCollection* Variables, TCollection* Parameters);

}  // namespace lxr
