#pragma once

// Reading SQL text without a parser: the parameters a statement names and whether it holds more
// than one command.

#include <QString>
#include <QStringList>

#include "platform/core/export_macro.h"
#include "platform/data/field.h"

namespace lxr {

// The parameter names of a statement (":name", outside quotes and comments), each once, in
// order of first use; and the statement with every parameter replaced by "?" together with the
// name of each placeholder in order.
QStringList ParamNamesOf(const QString& sql);
QString PositionalSql(const QString& sql, QStringList& order);

// Whether a statement holds more than one command (a ';' with more after it). Quotes and
// comments are passed over only where every dialect reads them alike; where the text could be
// read otherwise (a backslash, a '$', a '#'), any ';' before the end counts.
LXR_PROGRAM_EXPORT bool HoldsSeveralCommands(const QString& sql);

// The field type and size for a column's declared type text ("VARCHAR(40)", "DECIMAL(10,2)",
// "DATETIME"); ftUnknown when the text names no known type. TEXT without a size gives
// ftString with size 0 (the query then takes the longest value).
TFieldType FieldTypeFromDeclaredType(const QString& declared, int& size);
// The first word of a statement in capitals, past blanks and comments; empty when it starts
// otherwise.
QString LeadingKeyword(const QString& sql);
// Whether the text holds nothing but blanks and comments.
bool HoldsNoStatement(const QString& sql);

}  // namespace lxr
