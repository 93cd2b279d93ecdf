/*
 * Turns expression text into a tree of TExprNode objects and fixes each node's data class, so that
 * evaluation compares and computes on matching kinds. NextToken lexes one token at a time from
 * FText into FToken and FTokenString; ParseExpr through ParseExpr7 descend by precedence (OR, AND,
 * NOT, comparisons, + and -, * and /, primaries) and ask TFilterExpr::NewNode to create and own
 * each node, binding names to dataset fields or report variables. Type checks run as each operator
 * or call is built, and CheckNode then walks the finished tree to convert constants to the class
 * they stand beside. NestingGuard and UpdateHeight bound both parse recursion and tree height.
 */
#include "engine/expr_parser.h"

#include <algorithm>
#include <array>

#include "engine/data_manager.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace lxr {

namespace {

// One entry per function: its name as written and how many arguments GetFuncResultInfo demands;
// more are accepted, and SUM, AVG, MIN and MAX read all of theirs.
struct FuncInfo {
  const char* Name;
  int Args;  // arguments read
};

// Order of TExprFunc.
constexpr std::array<FuncInfo, efFuncCount> kFuncs = {{
    {"UPPER", 1},     {"LOWER", 1},      {"SUBSTRING", 3}, {"IIF", 3},        {"TRIM", 1},
    {"TRIMLEFT", 1},  {"TRIMRIGHT", 1},  {"YEAR", 1},      {"MONTH", 1},      {"DAY", 1},
    {"HOUR", 1},      {"MINUTE", 1},     {"SECOND", 1},    {"GETDATE", 0},    {"DATE", 1},
    {"STRTODATE", 1}, {"TIME", 1},       {"SUM", 1},       {"MIN", 1},        {"MAX", 1},
    {"AVG", 1},       {"COUNT", 1},      {"SIN", 1},       {"ARCSIN", 1},     {"COS", 1},
    {"ARCCOS", 1},    {"TAN", 1},        {"ARCTAN", 1},    {"EXP", 1},        {"FRAC", 1},
    {"INT", 1},       {"ROUND", 1},      {"DIV", 2},       {"LN", 1},         {"LOG", 1},
    {"SQR", 1},       {"SQRT", 1},       {"ABS", 1},       {"POWER", 2},      {"RANDOM", 1},
    {"ORD", 1},       {"CHR", 1},        {"STRTOINT", 1},  {"STRTOFLOAT", 1}, {"INTTOSTR", 1},
    {"DATETOSTR", 1}, {"FLOATTOSTR", 1}, {"COUNT(*)", 0},
}};

// All parse and check errors leave as EDatabaseError, which ParseExpr7 catches around a name
// lookup to reword it.
[[noreturn]] void DatabaseError(const QString& message) {
  throw EDatabaseError(message);
}

[[noreturn]] void TypeMismatch() {
  DatabaseError(QStringLiteral("Type mismatch in expression"));
}

// What a constant of the data class has to be, for a message.
QString KindNeeded(int DataType) {
  switch (DataType) {
    case dcDate:
      return QStringLiteral("a date");
    case dcTime:
      return QStringLiteral("a time");
    case dcDateTime:
      return QStringLiteral("a date and time");
    case dcBoolean:
      return QStringLiteral("a Boolean (true or false)");
    case dcSmallint:
    case dcInteger:
      return QStringLiteral("a whole number");
    case dcBCD:
      return QStringLiteral("an amount");
    default:
      return QStringLiteral("a number");
  }
}

// The value of a name node is not of the kind the expression uses it as.
[[noreturn]] void RaiseNameValue(const TExprNode& Node) {
  // The error carries the name, its value as text, and the kind the node's data class needs.
  throw ENamedValueError(ENamedValueError::nkName, Node.FName, VarToStr(Node.FData),
                         KindNeeded(Node.FDataType));
}

// Control characters 1 to 32 count as blanks; a NUL character does not, and NextToken refuses it
// as invalid.
bool IsBlank(QChar c) {
  return c.unicode() >= 1 && c.unicode() <= 32;
}

// Characters that may continue a numeric literal; because signs and E qualify, a run such as 1e-5
// stays one token.
bool IsNumberChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'E' || u == 'e';
}

bool IsWordStart(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         (u >= 0x0403 && u <= 0x044E);
}

// A blank belongs to names, so "First Name" is one name and keywords stand alone.
bool IsNameChar(QChar c) {
  // Brackets and dots count as well, so a dataset-qualified name such as Orders.Total lexes as one
  // symbol.
  const char16_t u = c.unicode();
  return u == ' ' || u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '[' ||
         u == ']' || u == '_' || (u >= 'a' && u <= 'z');
}

// Numeric literals are read with '.' as the decimal separator whatever the default settings say;
// the lambda builds these settings once.
const TFormatSettings& DotSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = TFormatSettings::Default();
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    return s;
  }();
  return settings;
}

// Counts ParseExpr recursion depth in FNesting; on passing MaxExprNesting it restores the count
// before raising, and the destructor undoes each successful increment.
struct NestingGuard {
  explicit NestingGuard(int& n) : N(n) {
    if (++N > MaxExprNesting) {
      --N;
      DatabaseError(QStringLiteral("Expression nested too deeply"));
    }
  }
  ~NestingGuard() { --N; }
  int& N;
};

bool IsNullConst(const TExprNode* n) {
  return n && n->FKind == enConst && VarIsNull(n->FData);
}

// Report variables hand their values over as text. A name whose text reads as a number counts
// as a number when every operand beside it is a number too, so V1 > V2, MAX(V1, V2) and V1 + V2
// work on the numbers, not on the texts ("100" < "15"). Literal texts keep the text rules.
bool IsNumericName(const TExprNode* n, double& value) {
  return n->FKind == enConst && n->FIsName && n->FDataType == dcText && VarIsStr(n->FData) &&
         TryStrToFloat(n->FData.AsString(), value);
}

// All or nothing: one operand whose class is not numeric and that is no numeric name stops the
// promotion, and at least one numeric name must be present; then each such name's text is replaced
// by its double and its class becomes dcFloat. With V1 = '100' and V2 = '15' both are promoted, so
// V1 > V2 compares 100 with 15.
template <class Nodes>
void PromoteNumericNames(const Nodes& nodes) {
  bool any = false;
  double value;
  for (const TExprNode* n : nodes) {
    if (IsNumericName(n, value))
      any = true;
    else if (!IsNumericClass(n->FDataType))
      return;
  }
  if (!any) return;
  for (TExprNode* n : nodes) {
    if (IsNumericName(n, value)) {
      n->FData = Variant(value);
      n->FDataType = dcFloat;
    }
  }
}

}  // namespace

// The message wording differs for parameters and for names; the name also goes into the base
// error's Field detail, and all three texts stay available as members.
ENamedValueError::ENamedValueError(TNameKind Kind, QString Name, QString Value, QString Needs)
    : EVariantTypeCastError(
          Kind == nkParameter
              ? QStringLiteral("Parameter '%1': '%2' is not %3").arg(Name, Value, Needs)
              : QStringLiteral("'%1' is '%2', which is not %3").arg(Name, Value, Needs),
          {.Field = Name}),
      FKind(Kind),
      FName(std::move(Name)),
      FValue(std::move(Value)),
      FNeeds(std::move(Needs)) {}

QString ExprFuncName(TExprFunc func) {
  return QString::fromLatin1(kFuncs[func].Name);
}

// A case-insensitive linear search over the first ExprBuiltinFunctionCount entries; names longer
// than 10 characters, the longest in the table, fail at once, and -1 means no function.
int ExprFuncByName(const QString& name) {
  if (name.size() > 10) return -1;
  for (int i = 0; i < ExprBuiltinFunctionCount; ++i)
    if (name.compare(QLatin1String(kFuncs[i].Name), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int ExprFuncArgCount(TExprFunc func) {
  return kFuncs[func].Args;
}

// Maps a field type to the data class the type checks use: types without a class give dcUnknown,
// types beyond the named classes get consecutive codes from dcFirstOther, and values not listed
// also give dcUnknown.
int FieldTypeDataClass(TFieldType type) {
  switch (type) {
    case ftUnknown:
    case ftShortint:
    case ftByte:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject:
      return dcUnknown;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftVariant:
    case ftInterface:
    case ftIDispatch:
    case ftGuid:
      return dcText;
    case ftDate:
      return dcDate;
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
      return dcBlob;
    case ftBoolean:
      return dcBoolean;
    case ftSmallint:
      return dcSmallint;
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
      return dcInteger;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
      return dcFloat;
    case ftBCD:
      return dcBCD;
    case ftBytes:
      return dcBytes;
    case ftTime:
      return dcTime;
    case ftDateTime:
      return dcDateTime;
    case ftWord:
      return dcWord;
    case ftVarBytes:
      return dcFirstOther;
    case ftCursor:
      return dcFirstOther + 1;
    case ftLargeint:
      return dcFirstOther + 2;
    case ftADT:
      return dcFirstOther + 3;
    case ftArray:
      return dcFirstOther + 4;
    case ftReference:
      return dcFirstOther + 5;
    case ftDataSet:
      return dcFirstOther + 6;
    case ftTimeStamp:
      return dcFirstOther + 7;
    case ftFMTBcd:
      return dcFirstOther + 8;
    case ftFixedWideChar:
      return dcFirstOther + 9;
    case ftWideMemo:
      return dcFirstOther + 10;
    case ftOraTimeStamp:
      return dcFirstOther + 11;
    case ftOraInterval:
      return dcFirstOther + 12;
    case ftTimeStampOffset:
      return dcFirstOther + 13;
    case ftSingle:
      return dcFirstOther + 14;
  }
  return dcUnknown;
}

// ---- Field references ------------------------------------------------------------------------

TField* GetFieldByName(TLXRDataManager* ADataManager, const QString& Name) {
  // Without a dot the name is searched in the first dataset; with one dot it is Dataset.Field;
  // with two, the first part is skipped. For "Owner.Orders.Total", dot is 5, the rest is
  // "Orders.Total" with second at 6, so the dataset is "Orders" and the field starts at 5 + 1 + 6
  // + 1 = 13, "Total". Null when there are no datasets or nothing matches; field parts are cut to
  // 255 characters.
  if (!ADataManager || ADataManager->Datasets()->Count() == 0) return nullptr;
  const int dot = Name.indexOf(u'.');
  if (dot < 0) {
    TDataSet* first = ADataManager->FirstDataset();
    return first ? first->FindField(Name) : nullptr;
  }
  QString datasetName = Name.left(dot);
  QString fieldName = Name.mid(dot + 1, 255);
  const int second = fieldName.indexOf(u'.');
  if (second >= 0) {
    // "Owner.Dataset.Field": the owner's name is not needed.
    datasetName = fieldName.left(second);
    fieldName = Name.mid(dot + 1 + second + 1, 255);
  }
  TDataSet* ds = ADataManager->FindDataset(datasetName);
  return ds ? ds->FindField(fieldName) : nullptr;
}

// ---- Node store ------------------------------------------------------------------------------

TFilterExpr::TFilterExpr(TLXRDataManager* ADataManager, TGetVariableEvent AVariableEvent)
    : FDataManager(ADataManager), FVariableEvent(std::move(AVariableEvent)) {}

TFilterExpr::~TFilterExpr() = default;

// A node's height is one more than its tallest child, so leaves have height 1. EvalNode and
// CheckNode recurse along the tree, so bounding the height bounds their depth, including
// left-leaning chains such as a + b + c that the parser builds in a loop without recursing.
void TFilterExpr::UpdateHeight(TExprNode* Node) {
  int h = 0;
  if (Node->FLeft) h = Node->FLeft->FHeight;
  if (Node->FRight) h = std::max(h, Node->FRight->FHeight);
  for (const TExprNode* a : Node->FArgs) h = std::max(h, a->FHeight);
  Node->FHeight = h + 1;
  if (Node->FHeight > MaxExprNesting) DatabaseError(QStringLiteral("Expression nested too deeply"));
}

TExprNode* TFilterExpr::NewNode(TExprNodeKind Kind, LXCANOp Operator, const Variant& Data,
                                TExprNode* Left, TExprNode* Right) {
  auto owned = std::make_unique<TExprNode>();
  TExprNode* node = owned.get();
  // FNodes owns every node; nodes refer to one another through raw pointers that stay valid as
  // long as this TFilterExpr lives.
  FNodes.push_back(std::move(owned));
  node->FKind = Kind;
  node->FOperator = Operator;
  node->FData = Data;
  node->FLeft = Left;
  node->FRight = Right;
  // Height is computed before any FArgs exist, so callers that add arguments later call
  // UpdateHeight again.
  UpdateHeight(node);
  if (Kind != enField) return node;

  // Resolution order: a dataset field first, then the variable event; a name neither one accepts
  // raises "not found".
  const QString name = Data.AsString();
  if (TField* field = GetFieldByName(FDataManager, name)) {
    node->FField = field;
    node->FDataType = FieldTypeDataClass(field->DataType());
    return node;
  }
  if (FVariableEvent) {
    bool accept = false;
    TFieldType type = ftString;
    Variant value;
    // The event gets the name and may set accept, a field type and a value; an accepted name
    // becomes a named constant whose class comes from that type, ftString unless the event changes
    // it.
    FVariableEvent(nullptr, name, accept, type, value);
    if (accept) {
      node->FKind = enConst;
      node->FData = value;
      node->FDataType = FieldTypeDataClass(type);
      node->FIsName = true;
      node->FName = name;
      return node;
    }
  }
  DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// ---- Parser ----------------------------------------------------------------------------------

TExprParser::TExprParser(TLXRDataManager* ADataManager, const QString& Text,
                         TGetVariableEvent AGetVariableEvent)
    : FFilter(std::make_unique<TFilterExpr>(ADataManager, std::move(AGetVariableEvent))),
      FStrTrue(QStringLiteral("True")),
      FStrFalse(QStringLiteral("False")),
      FDataManager(ADataManager) {
  // Empty text leaves FRoot null, which Evaluate turns into Null.
  if (!Text.isEmpty()) SetExprParams(Text);
}

TExprParser::~TExprParser() = default;

// Resets the lexer state, reads the first token, parses, and demands that the whole text was used;
// a trailing token, such as a second comparison, ends here as "incorrectly terminated".
void TExprParser::SetExprParams(const QString& Text) {
  FText = Text;
  FSourcePtr = 0;
  FTokenPtr = 0;
  FToken = etEnd;
  FNesting = 0;
  FRoot = nullptr;
  NextToken();
  TExprNode* root = ParseExpr();
  if (FToken != etEnd) DatabaseError(QStringLiteral("Expression incorrectly terminated"));
  // FRoot is set only after the parse succeeds, and before CheckNode converts constants in the
  // tree.
  FRoot = root;
  CheckNode(FRoot);
}

// Reads one token from FSourcePtr, after blanks and at most one comment; FTokenPtr marks where the
// token starts and FSourcePtr where it ends, for TokenText. FPrevToken keeps the previous token,
// which decides whether '-' subtracts or starts a number.
void TExprParser::NextToken() {
  FPrevToken = FToken;
  FTokenString.clear();
  const QChar* p = FText.constData();
  const int n = int(FText.size());
  int i = FSourcePtr;
  auto invalidChar = [](const QString& c) {
    DatabaseError(QStringLiteral("Invalid expression character: '%1'").arg(c));
  };

  while (i < n && IsBlank(p[i])) ++i;
  if (i + 1 < n && p[i] == u'/' && p[i + 1] == u'*') {
    i += 2;
    while (i < n && p[i] != u'*') ++i;
    // A comment ends at its first '*', which must be followed by '/'; a comment with no '*'
    // reports an empty invalid character, and a lone '*' reports that '*'.
    if (i >= n) invalidChar(QString());
    if (i + 1 >= n || p[i + 1] != u'/') invalidChar(QString(p[i]));
    i += 2;
    while (i < n && IsBlank(p[i])) ++i;
  }
  FTokenPtr = i;

  if (i >= n) {
    FToken = etEnd;
    FSourcePtr = i;
    return;
  }
  const QChar c = p[i];
  switch (c.unicode()) {
    // In a quoted literal, two quotes in a row stand for one, so 'it''s' reads as it's. Characters
    // beyond 512 are dropped without an error, and the text must close before the end.
    case u'\'': {
      ++i;
      for (;;) {
        if (i >= n) DatabaseError(QStringLiteral("Unterminated string constant"));
        if (p[i] == u'\'') {
          if (i + 1 < n && p[i + 1] == u'\'') {
            if (FTokenString.size() < 512) FTokenString += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (FTokenString.size() < 512) FTokenString += p[i];
        ++i;
      }
      FToken = etLiteral;
      FNumericLit = false;
      break;
    }
    case u'(':
      FToken = etLParen;
      ++i;
      break;
    case u')':
      FToken = etRParen;
      ++i;
      break;
    case u'*':
      FToken = etMUL;
      ++i;
      break;
    case u'+':
      FToken = etADD;
      ++i;
      break;
    case u',':
      FToken = etComma;
      ++i;
      break;
    case u'/':
      FToken = etDIV;
      ++i;
      break;
    case u'=':
      FToken = etEQ;
      ++i;
      break;
    case u'<':
      ++i;
      if (i < n && p[i] == u'=') {
        FToken = etLE;
        ++i;
      } else if (i < n && p[i] == u'>') {
        FToken = etNE;
        ++i;
      } else {
        FToken = etLT;
      }
      break;
    case u'>':
      ++i;
      if (i < n && p[i] == u'=') {
        FToken = etGE;
        ++i;
      } else {
        FToken = etGT;
      }
      break;
    case u'[': {
      // A bracketed name runs to the next ']' with no escape, so it cannot contain ']'; the
      // brackets are not part of FTokenString.
      const int close = int(FText.indexOf(u']', i + 1));
      if (close < 0) DatabaseError(QStringLiteral("Unterminated field name"));
      FTokenString = FText.mid(i + 1, close - i - 1);
      FToken = etName;
      i = close + 1;
      break;
    }
    default:
      // After a value token (literal, name, symbol or ')') a '-' subtracts; anywhere else it
      // starts a negative number, so 5 - -3 subtracts the literal -3.
      if (c == u'-' && (FPrevToken == etLiteral || FPrevToken == etName || FPrevToken == etSymbol ||
                        FPrevToken == etRParen)) {
        FToken = etSUB;
        ++i;
      } else if (c == u'-' || (c >= u'0' && c <= u'9')) {
        // A sign or exponent sign inside the run belongs to the number: 3-1 is one literal.
        int j = i + 1;
        while (j < n && IsNumberChar(p[j])) ++j;
        // FNumericLit tells ParseExpr7 to read the run as a number rather than as quoted text.
        FTokenString = FText.mid(i, j - i);
        FToken = etLiteral;
        FNumericLit = true;
        i = j;
      } else if (IsWordStart(c)) {
        int j = i + 1;
        while (j < n && IsNameChar(p[j])) ++j;
        // Trailing blanks are trimmed from the run, so "Total  " and "Total" name the same thing;
        // a run equal to LIKE, IN, IS NULL or IS NOT NULL becomes that keyword token, while AND,
        // OR and NOT stay symbols that the parser tests by their text.
        int b = i, e = j;
        while (e > b && p[e - 1] == u' ') --e;
        FTokenString = FText.mid(b, e - b);
        i = j;
        FToken = etSymbol;
        if (FTokenString.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0)
          FToken = etLIKE;
        else if (FTokenString.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0)
          FToken = etIN;
        else if (FTokenString.compare(QLatin1String("IS NULL"), Qt::CaseInsensitive) == 0)
          FToken = etISNULL;
        else if (FTokenString.compare(QLatin1String("IS NOT NULL"), Qt::CaseInsensitive) == 0)
          FToken = etISNOTNULL;
      } else {
        invalidChar(QString(c));
      }
  }
  FSourcePtr = i;
}

bool TExprParser::TokenSymbolIs(const char* word) const {
  return FToken == etSymbol && FTokenString.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Looks only at name, not at the current token: true when name is a built-in function name.
bool TExprParser::TokenSymbolIsFunc(const QString& name) const {
  return ExprFuncByName(name) >= 0;
}

// The source text of the current token in quotes, for messages; "nothing" once the text has ended.
QString TExprParser::TokenText() const {
  if (FSourcePtr == FTokenPtr) return QStringLiteral("nothing");
  return u'\'' + FText.mid(FTokenPtr, FSourcePtr - FTokenPtr) + u'\'';
}

void TExprParser::ExpectedError(const char* what) const {
  DatabaseError(QStringLiteral("%1 expected but %2 found").arg(QLatin1String(what), TokenText()));
}

// Lowest precedence: ORs of AND terms, built left-associatively, so a OR b OR c is (a OR b) OR c.
// Only this level carries NestingGuard, and each parenthesis, call argument and IN value enters
// again here, so the guard counts that nesting.
TExprNode* TExprParser::ParseExpr() {
  NestingGuard guard(FNesting);
  TExprNode* left = ParseExpr2();
  while (TokenSymbolIs("OR")) {
    NextToken();
    TExprNode* right = ParseExpr2();
    left = FFilter->NewNode(enOperator, canOR, Variant(), left, right);
    left->FDataType = dcBoolean;
  }
  return left;
}

TExprNode* TExprParser::ParseExpr2() {
  TExprNode* left = ParseExpr3();
  while (TokenSymbolIs("AND")) {
    NextToken();
    TExprNode* right = ParseExpr3();
    left = FFilter->NewNode(enOperator, canAND, Variant(), left, right);
    left->FDataType = dcBoolean;
  }
  return left;
}

TExprNode* TExprParser::ParseExpr3() {
  // NOT takes a single comparison-level operand, so it binds tighter than AND and OR but looser
  // than comparisons and arithmetic.
  if (TokenSymbolIs("NOT")) {
    NextToken();
    TExprNode* operand = ParseExpr4();
    TExprNode* node = FFilter->NewNode(enOperator, canNOT, Variant(), operand, nullptr);
    node->FDataType = dcBoolean;
    return node;
  }
  return ParseExpr4();
}

TExprNode* TExprParser::ParseExpr4() {
  TExprNode* left = ParseExpr5();
  LXCANOp op;
  // Comparisons do not chain: after one operator and its right side this returns, and any further
  // comparison token is left for the caller to reject.
  switch (FToken) {
    case etEQ:
      op = canEQ;
      break;
    case etNE:
      op = canNE;
      break;
    case etGE:
      op = canGE;
      break;
    case etLE:
      op = canLE;
      break;
    case etGT:
      op = canGT;
      break;
    case etLT:
      op = canLT;
      break;
    case etLIKE:
      op = canLIKE;
      break;
    case etISNULL:
      op = canISBLANK;
      break;
    case etISNOTNULL:
      op = canNOTBLANK;
      break;
    case etIN:
      op = canIN;
      break;
    default:
      return left;
  }
  NextToken();
  // IS NULL and IS NOT NULL take no right operand.
  if (op == canISBLANK || op == canNOTBLANK) {
    TExprNode* node = FFilter->NewNode(enOperator, op, Variant(), left, nullptr);
    TypeCheckCompareOp(node);
    return node;
  }
  if (op == canIN) {
    if (FToken != etLParen) ExpectedError("'('");
    NextToken();
    // An empty list is refused; each value in the list is a full expression.
    if (FToken == etRParen) DatabaseError(QStringLiteral("IN predicate list may not be empty"));
    TExprNode* node = FFilter->NewNode(enOperator, canIN, Variant(), left, nullptr);
    for (;;) {
      TExprNode* value = ParseExpr();
      // Values beside an operand of a dated class take that class, so CheckConstant later converts
      // text constants among them to dates.
      if (IsDatedClass(left->FDataType)) value->FDataType = left->FDataType;
      node->FArgs.push_back(value);
      if (FToken == etComma) {
        NextToken();
        continue;
      }
      if (FToken != etRParen) ExpectedError("')' or ','");
      break;
    }
    if (FToken != etRParen) ExpectedError("')'");
    NextToken();
    // The IN node was created before its list, so its height is updated once the list is complete.
    TFilterExpr::UpdateHeight(node);
    std::vector<TExprNode*> operands{left};
    operands.insert(operands.end(), node->FArgs.begin(), node->FArgs.end());
    // Promotion weighs the left operand and every list value together.
    PromoteNumericNames(operands);
    node->FDataType = dcBoolean;
    return node;
  }
  TExprNode* right = ParseExpr5();
  TExprNode* node = FFilter->NewNode(enOperator, op, Variant(), left, right);
  TypeCheckCompareOp(node);
  return node;
}

// Addition and subtraction, left-associative; each new node is type-checked at once, so a mismatch
// is raised at the operator where it occurs.
TExprNode* TExprParser::ParseExpr5() {
  TExprNode* left = ParseExpr6();
  while (FToken == etADD || FToken == etSUB) {
    const LXCANOp op = FToken == etADD ? canADD : canSUB;
    NextToken();
    TExprNode* right = ParseExpr6();
    left = FFilter->NewNode(enOperator, op, Variant(), left, right);
    TypeCheckArithOp(left);
  }
  return left;
}

// Multiplication and division bind tighter than + and -, since ParseExpr5 reads its operands from
// here.
TExprNode* TExprParser::ParseExpr6() {
  TExprNode* left = ParseExpr7();
  while (FToken == etMUL || FToken == etDIV) {
    const LXCANOp op = FToken == etMUL ? canMUL : canDIV;
    NextToken();
    TExprNode* right = ParseExpr7();
    left = FFilter->NewNode(enOperator, op, Variant(), left, right);
    TypeCheckArithOp(left);
  }
  return left;
}

TExprNode* TExprParser::ParseExpr7() {
  TExprNode* node = nullptr;
  switch (FToken) {
    case etSymbol: {
      int k = FSourcePtr;
      while (k < FText.size() && FText[k].unicode() <= 32) ++k;
      // A symbol is a call only when its next non-blank character is '(' and its name is a
      // built-in function; the two NextToken calls below step over the '(' and onto the first
      // argument.
      const bool call = k < FText.size() && FText[k] == u'(';
      const int func = call ? ExprFuncByName(FTokenString) : -1;
      if (func >= 0) {
        QString name = FTokenString;
        int id = func;
        NextToken();  // "("
        NextToken();
        // COUNT followed directly by '*' becomes COUNT(*), a separate function id that takes no
        // arguments.
        if (id == efCOUNT && FToken == etMUL) {
          name = QStringLiteral("COUNT(*)");
          id = efCOUNTSTAR;
          NextToken();
        }
        node = FFilter->NewNode(enFunc, canNOTDEFINED, Variant(name), nullptr, nullptr);
        node->FFunc = id;
        // Arguments are parsed with ParseExpr up to ')' or the end of the text; the closing ')' is
        // consumed by the NextToken at the end of this method.
        if (FToken != etRParen) {
          for (;;) {
            node->FArgs.push_back(ParseExpr());
            if (FToken == etComma) {
              NextToken();
              continue;
            }
            // A call left open at the very end of the text is accepted.
            if (FToken == etRParen || FToken == etEnd) break;
            ExpectedError("')' or ','");
          }
        }
        TFilterExpr::UpdateHeight(node);
        // Arity and result class are checked only once all arguments are known.
        GetFuncResultInfo(node);
      } else if (FTokenString.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        // NULL gets no class here; a comparison beside a field gives it the field's class.
        node = FFilter->NewNode(enConst, canNOTDEFINED, Variant::Null(), nullptr, nullptr);
        node->FDataType = dcUnknown;
      } else if (FTokenString.compare(FStrTrue, Qt::CaseInsensitive) == 0 ||
                 FTokenString.compare(FStrFalse, Qt::CaseInsensitive) == 0) {
        // A Boolean, not the number 1: a true Boolean field holds -1 as a number.
        const bool value = FTokenString.compare(FStrTrue, Qt::CaseInsensitive) == 0;
        node = FFilter->NewNode(enConst, canNOTDEFINED, Variant(value), nullptr, nullptr);
        node->FDataType = dcBoolean;
      } else {
        try {
          node = FFilter->NewNode(enField, canNOTDEFINED, Variant(FTokenString), nullptr, nullptr);
        } catch (const EDatabaseError&) {
          // A name called like a function that is no field or variable either: the function is
          // what is missing.
          if (call) DatabaseError(QStringLiteral("Unknown function '%1'").arg(FTokenString));
          throw;
        }
      }
      break;
    }
    case etName:
      node = FFilter->NewNode(enField, canNOTDEFINED, Variant(FTokenString), nullptr, nullptr);
      break;
    case etLiteral:
      if (FNumericLit) {
        const double value = StrToFloat(FTokenString, DotSettings());
        node = FFilter->NewNode(enConst, canNOTDEFINED, Variant(value), nullptr, nullptr);
        node->FDataType = dcFloat;
      } else {
        node = FFilter->NewNode(enConst, canNOTDEFINED, Variant(FTokenString), nullptr, nullptr);
        node->FDataType = dcText;
      }
      break;
    case etLParen:
      NextToken();
      // The closing ')' must follow the inner expression; it is consumed by the NextToken below.
      node = ParseExpr();
      if (FToken != etRParen) ExpectedError("')'");
      break;
    default:
      ExpectedError("Expression");
  }
  // Every primary ends by stepping past its last token: the literal, the name, the symbol, or the
  // closing parenthesis.
  NextToken();
  return node;
}

void TExprParser::GetFuncResultInfo(TExprNode* Node) {
  const auto func = TExprFunc(Node->FFunc);
  const int argc = int(Node->FArgs.size());
  // Only GETDATE and COUNT(*) may be called with no arguments; any other function with none is a
  // type mismatch before the arity check.
  if (argc == 0 && func != efGETDATE && func != efCOUNTSTAR) TypeMismatch();
  // Every argument a function reads must be there.
  if (argc < ExprFuncArgCount(func))
    DatabaseError(QStringLiteral("Function %1 needs %2 arguments but %3 given")
                      .arg(ExprFuncName(func))
                      .arg(ExprFuncArgCount(func))
                      .arg(argc));
  switch (func) {
    case efUPPER:
    case efLOWER:
    case efSUBSTRING:
    case efTRIM:
    case efTRIMLEFT:
    case efTRIMRIGHT:
    case efINTTOSTR:
    case efFLOATTOSTR:
    case efDATETOSTR:
    case efCHR:
      Node->FDataType = dcText;
      break;
    case efYEAR:
    case efMONTH:
    case efDAY:
    case efHOUR:
    case efMINUTE:
    case efSECOND:
    case efINT:
    case efSTRTOINT:
    case efROUND:
    case efDIV:
    case efCOUNT:
    case efCOUNTSTAR:
      Node->FDataType = dcInteger;
      break;
    case efSTRTODATE:
    case efDATE:
      Node->FDataType = dcDate;
      break;
    case efTIME:
      Node->FDataType = dcTime;
      break;
    case efGETDATE:
      Node->FDataType = dcDateTime;
      break;
    // MIN and MAX take the class of their first argument after promotion, so MIN of numeric names
    // is a float.
    case efMIN:
    case efMAX:
      PromoteNumericNames(Node->FArgs);
      Node->FDataType = Node->FArgs[0]->FDataType;
      break;
    case efSUM:
    case efAVG:
      PromoteNumericNames(Node->FArgs);
      Node->FDataType = dcFloat;
      break;
    // IIF takes the class of its true branch only.
    case efIIF:
      Node->FDataType = Node->FArgs[1]->FDataType;
      break;
    default:
      Node->FDataType = dcFloat;
  }
}

void TExprParser::TypeCheckCompareOp(TExprNode* Node) {
  TExprNode* left = Node->FLeft;
  TExprNode* right = Node->FRight;
  const LXCANOp op = Node->FOperator;
  // LIKE compares texts, so its operands are never promoted to numbers.
  if (right && op != canLIKE) PromoteNumericNames(std::array{left, right});
  // A constant beside a field takes the field's class, so CheckNode converts it to what the field
  // holds; the text '3/20/2020' beside a date field becomes a date.
  if (right) {
    if (left->FKind == enField && right->FKind == enConst)
      right->FDataType = left->FDataType;
    else if (right->FKind == enField && left->FKind == enConst)
      left->FDataType = right->FDataType;
  }
  auto binary = [](const TExprNode* n) {
    return n && (n->FDataType == dcBlob || n->FDataType == dcBytes);
  };
  // A blob may be matched with LIKE, with a constant pattern treated as text; blobs and bytes are
  // refused in every other comparison except IS NULL and IS NOT NULL.
  if (left->FDataType == dcBlob && op == canLIKE) {
    if (right && right->FKind == enConst) right->FDataType = dcText;
  } else if (op != canISBLANK && op != canNOTBLANK) {
    if (binary(left) || binary(right)) TypeMismatch();
  }
  Node->FDataType = dcBoolean;
  // A text beside a dated operand takes that class, so CheckConstant turns it into a date.
  if (right) {
    if (IsDatedClass(left->FDataType) && right->FDataType == dcText)
      right->FDataType = left->FDataType;
    else if (IsDatedClass(right->FDataType) && left->FDataType == dcText)
      left->FDataType = right->FDataType;
  }
}

// Result classes by operand class: number with number gives a float; text + text a text; dated +
// number a date-time; dated - number keeps the dated class; dated - dated gives a float, and text
// - dated does too after the text takes the date's class. Every pair not listed is a type
// mismatch.
void TExprParser::TypeCheckArithOp(TExprNode* Node) {
  TExprNode* left = Node->FLeft;
  TExprNode* right = Node->FRight;
  const LXCANOp op = Node->FOperator;

  PromoteNumericNames(std::array{left, right});

  const int lc = left->FDataType;
  const int rc = right->FDataType;
  if (IsNumericClass(lc) && IsNumericClass(rc)) {
    Node->FDataType = dcFloat;
  } else if (lc == dcText && rc == dcText && op == canADD) {
    Node->FDataType = dcText;
  } else if (IsDatedClass(lc) && IsNumericClass(rc) && op == canADD) {
    Node->FDataType = dcDateTime;
  } else if (IsDatedClass(lc) && IsNumericClass(rc) && op == canSUB) {
    Node->FDataType = lc;
  } else if (IsDatedClass(lc) && IsDatedClass(rc) && op == canSUB) {
    Node->FDataType = dcFloat;
  } else if (lc == dcText && IsDatedClass(rc) && op == canSUB) {
    left->FDataType = rc;
    Node->FDataType = dcFloat;
  } else if (lc == dcText && IsNumericClass(rc) && left->FKind == enConst) {
    // A text beside a number is a date moved by days ('2024-03-01' + 7); any other text is
    // refused here, saying what it would have to be.
    left->FDataType = dcDateTime;
    // The text constant is converted now, and a text that is no date raises a message saying what
    // was wrong.
    CheckDateBesideNumber(left, op);
  } else {
    TypeMismatch();
  }
}

void TExprParser::CheckNode(TExprNode* Node) {
  if (!Node) return;
  switch (Node->FKind) {
    case enField: {
      // Only data fields and internally calculated fields may appear; other field kinds are
      // refused after parsing.
      const TFieldKind kind = Node->FField->FieldKind();
      if (kind != fkData && kind != fkInternalCalc)
        DatabaseError(QStringLiteral("Field '%1' cannot be used in an expression")
                          .arg(Node->FField->FieldName()));
      return;
    }
    case enConst: {
      // A name's value that is not of the kind the expression uses it as names the name.
      if (Node->FIsName) {
        try {
          CheckConstant(Node);
        } catch (const EVariantError&) {
          RaiseNameValue(*Node);
        } catch (const EConvertError&) {
          RaiseNameValue(*Node);
        }
        return;
      }
      CheckConstant(Node);
      return;
    }
    case enOperator: {
      TExprNode* left = Node->FLeft;
      TExprNode* right = Node->FRight;
      const bool fieldAndNull =
          (left && right) && ((left->FKind == enField && IsNullConst(right)) ||
                              (right->FKind == enField && IsNullConst(left)));
      // Beside a field under = or <>, the NULL constant is not checked, so the field class it
      // borrowed never makes CheckConstant convert Null; only the field is checked. LIKE with NULL
      // is refused, and other operators fall through to the normal checks.
      if (fieldAndNull) {
        // [F] = NULL and [F] <> NULL stand for IS NULL and IS NOT NULL.
        if (Node->FOperator == canEQ || Node->FOperator == canNE) {
          CheckNode(left->FKind == enField ? left : right);
          return;
        }
        if (Node->FOperator == canLIKE)
          DatabaseError(QStringLiteral("NULL only allowed with '=' and '<>'"));
      }
      // Otherwise every child is checked the same way, IN list values included.
      CheckNode(left);
      CheckNode(right);
      for (TExprNode* a : Node->FArgs) CheckNode(a);
      return;
    }
    case enFunc:
      for (TExprNode* a : Node->FArgs) CheckNode(a);
      return;
  }
}

// Tries CheckConstant first, which for dcDateTime converts the text to a date and returns. If that
// conversion raises, the error names the variable for a named value, or for a literal explains
// whether adding or subtracting was meant; any other operator, such as * or /, says the text is
// not a number.
void TExprParser::CheckDateBesideNumber(TExprNode* Node, LXCANOp Op) {
  try {
    CheckConstant(Node);
    return;
  } catch (const EVariantError&) {
  } catch (const EConvertError&) {
  }
  const bool addsOrSubtracts = Op == canADD || Op == canSUB;
  // A name's value (a parameter without a kind of its own) may be meant as either.
  if (Node->FIsName)
    throw ENamedValueError(
        ENamedValueError::nkName, Node->FName, VarToStr(Node->FData),
        addsOrSubtracts ? QStringLiteral("a number or a date") : QStringLiteral("a number"));
  // A conversion error still, as a constant's check raises elsewhere, but saying what to do.
  const QString text = VarToStr(Node->FData);
  if (Op == canADD)
    throw EVariantTypeCastError(
        QStringLiteral("The text '%1' is not a date, so no number can be added to it (to join a "
                       "text and a number, write IntToStr or FloatToStr around the number)")
            .arg(text));
  if (Op == canSUB)
    throw EVariantTypeCastError(
        QStringLiteral("The text '%1' is not a date, so no number can be subtracted from it")
            .arg(text));
  throw EVariantTypeCastError(QStringLiteral("The text '%1' is not a number").arg(text));
}

// Converts a constant beside a date, a Boolean or a number to that kind (see CheckNode).
void TExprParser::CheckConstant(TExprNode* Node) {
  // Dated and Boolean classes replace FData with the converted value; small integers are
  // range-checked as -32768 to 32767; integer, float and BCD classes only test that the conversion
  // succeeds and leave FData as it was; dcText is left untouched, and any other class, dcUnknown
  // included, is refused. Callers catch EVariantError and EConvertError from here to reword them.
  const Variant v = Node->FData;
  switch (Node->FDataType) {
    case dcText:
      return;
    // A constant beside a date or a Boolean holds that kind from here on, so evaluation
    // subtracts dates ('3/20/2020' - [Day]) and TRUE equals a true field.
    case dcDate:
    case dcTime:
    case dcDateTime:
      Node->FData = Variant::FromDate(v.AsDateTime());
      return;
    case dcBoolean:
      Node->FData = Variant(v.AsBoolean());
      return;
    case dcSmallint: {
      const double d = v.AsDouble();
      if (!(d >= -32768 && d <= 32767)) DatabaseError(QStringLiteral("Constant out of range"));
      return;
    }
    case dcInteger:
      (void)v.AsInteger();
      return;
    case dcFloat:
      (void)v.AsDouble();
      return;
    case dcBCD:
      (void)v.AsCurrency();
      return;
    default:
      DatabaseError(QStringLiteral("Constant is not correct type %1").arg(VarToStr(v)));
  }
}

}  // namespace lxr
