#pragma once

// The expression language of reports: tokenizer, precedence parser, the node tree with its
// data classes and type rules, and the check walk. Evaluation lives in expr_eval.cpp.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"

namespace lxr {

class TLXRDataManager;

// A value a name holds that is not of the kind it is used as: an expression's name (a report
// parameter or variable) beside a date, or a text given for a report parameter. The fields
// carry the name, the value as text and what was needed ("a date", ...) for callers; the
// message names them in one line.
class LXR_EXPORT ENamedValueError : public EVariantTypeCastError {
 public:
  enum TNameKind { nkName, nkParameter };
  ENamedValueError(TNameKind Kind, QString Name, QString Value, QString Needs);
  TNameKind Kind() const { return FKind; }
  const QString& Name() const { return FName; }
  const QString& Value() const { return FValue; }
  const QString& Needs() const { return FNeeds; }

 private:
  TNameKind FKind;
  QString FName, FValue, FNeeds;
};

// Resolves a name that is no dataset field. Called with Sender null, Accept false and
// VariableType ftString preset; a handler that knows the name sets Accept, the value and its
// field type.
using TGetVariableEvent =
    std::function<void(TObject* Sender, const QString& VariableName, bool& Accept,
                       TFieldType& VariableType, Variant& Value)>;

enum TExprNodeKind { enField, enConst, enOperator, enFunc };

enum TExprToken {
  etEnd,
  etSymbol,
  etName,
  etLiteral,
  etLParen,
  etRParen,
  etEQ,
  etNE,
  etGE,
  etLE,
  etGT,
  etLT,
  etADD,
  etSUB,
  etMUL,
  etDIV,
  etComma,
  etLIKE,
  etISNULL,
  etISNOTNULL,
  etIN
};

enum LXCANOp {
  canNOTDEFINED,
  canISBLANK,
  canNOTBLANK,
  canEQ,
  canNE,
  canGT,
  canLT,
  canGE,
  canLE,
  canNOT,
  canAND,
  canOR,
  canFIELD2,
  canCONST2,
  canMINUS,
  canADD,
  canSUB,
  canMUL,
  canDIV,
  canMOD,
  canSUM,
  canCOUNT,
  canMIN,
  canMAX,
  canAVG,
  canLIKE,
  canIN,
  canFUNC2,
  canLISTELEM2,
  canASSIGN
};

// Data classes of nodes. The field types without a class of their own ("other") get numbers
// from dcFirstOther on, one each.
enum TExprDataClass : int {
  dcUnknown = 0,
  dcText = 1,
  dcDate = 2,
  dcBlob = 3,
  dcBoolean = 4,
  dcSmallint = 5,
  dcInteger = 6,
  dcFloat = 7,
  dcBCD = 8,
  dcBytes = 9,
  dcTime = 10,
  dcDateTime = 11,
  dcWord = 12,
  dcFirstOther = 13
};

LXR_EXPORT int FieldTypeDataClass(TFieldType type);
inline bool IsNumericClass(int c) {
  return c >= dcSmallint && c <= dcBCD;
}
inline bool IsDatedClass(int c) {
  return c == dcDate || c == dcTime || c == dcDateTime;
}

// The built-in functions, in the order of their names in ExprFuncName.
enum TExprFunc {
  efUPPER,
  efLOWER,
  efSUBSTRING,
  efIIF,
  efTRIM,
  efTRIMLEFT,
  efTRIMRIGHT,
  efYEAR,
  efMONTH,
  efDAY,
  efHOUR,
  efMINUTE,
  efSECOND,
  efGETDATE,
  efDATE,
  efSTRTODATE,
  efTIME,
  efSUM,
  efMIN,
  efMAX,
  efAVG,
  efCOUNT,
  efSIN,
  efARCSIN,
  efCOS,
  efARCCOS,
  efTAN,
  efARCTAN,
  efEXP,
  efFRAC,
  efINT,
  efROUND,
  efDIV,
  efLN,
  efLOG,
  efSQR,
  efSQRT,
  efABS,
  efPOWER,
  efRANDOM,
  efORD,
  efCHR,
  efSTRTOINT,
  efSTRTOFLOAT,
  efINTTOSTR,
  efDATETOSTR,
  efFLOATTOSTR,
  efCOUNTSTAR,  // count(*)
  efFuncCount
};
inline constexpr int ExprBuiltinFunctionCount = efCOUNTSTAR;
// Upper-case name; "COUNT(*)" for efCOUNTSTAR.
LXR_EXPORT QString ExprFuncName(TExprFunc func);
// The function of that name (any case), or -1.
LXR_EXPORT int ExprFuncByName(const QString& name);
// How many arguments the function reads.
LXR_EXPORT int ExprFuncArgCount(TExprFunc func);

// Deeper nesting (parentheses, function arguments, long operator chains) is refused with a
// parse error, so no expression text can exhaust the stack.
inline constexpr int MaxExprNesting = 200;

struct LXR_EXPORT TExprNode {
  TExprNodeKind FKind = enConst;
  LXCANOp FOperator = canNOTDEFINED;
  // Field name, constant value, or function name as written ("COUNT(*)" for count(*)).
  Variant FData;
  TExprNode* FLeft = nullptr;
  TExprNode* FRight = nullptr;
  int FDataType = dcUnknown;
  std::vector<TExprNode*> FArgs;
  // The field of an enField node, valid while the parser lives.
  TField* FField = nullptr;
  // An enConst node that came from the name callback (not a literal), and the name it came
  // from.
  bool FIsName = false;
  QString FName;
  // The built-in function of an enFunc node (index into the function table).
  int FFunc = -1;
  // Height of the subtree, bounded by MaxExprNesting.
  int FHeight = 1;
};

// Owns every node of one parse and resolves names.
class LXR_EXPORT TFilterExpr {
 public:
  TFilterExpr(TLXRDataManager* ADataManager, TGetVariableEvent AVariableEvent);
  ~TFilterExpr();
  TFilterExpr(const TFilterExpr&) = delete;
  TFilterExpr& operator=(const TFilterExpr&) = delete;

  // For kind enField the data is a name: it becomes a field node or, through the callback, a
  // constant; an unknown name raises "Field '%s' not found".
  TExprNode* NewNode(TExprNodeKind Kind, LXCANOp Operator, const Variant& Data, TExprNode* Left,
                     TExprNode* Right);
  // Recomputes the node's height after its arguments were added; raises when too deep.
  static void UpdateHeight(TExprNode* Node);

  TLXRDataManager* DataManager() const { return FDataManager; }

 private:
  std::vector<std::unique_ptr<TExprNode>> FNodes;
  TLXRDataManager* FDataManager;
  TGetVariableEvent FVariableEvent;
};

// One parse of one expression text; the tree is evaluated while the parser lives.
class LXR_EXPORT TExprParser {
 public:
  // Parses Text unless it is empty; parse errors (EDatabaseError, conversion errors) propagate.
  TExprParser(TLXRDataManager* ADataManager, const QString& Text,
              TGetVariableEvent AGetVariableEvent);
  ~TExprParser();
  TExprParser(const TExprParser&) = delete;
  TExprParser& operator=(const TExprParser&) = delete;

  void SetExprParams(const QString& Text);
  // The value of the tree on the current records; Null for an empty tree.
  Variant Evaluate();
  TExprNode* Root() const { return FRoot; }

 private:
  void NextToken();
  bool TokenSymbolIs(const char* word) const;
  bool TokenSymbolIsFunc(const QString& name) const;
  QString TokenText() const;
  [[noreturn]] void ExpectedError(const char* what) const;

  TExprNode* ParseExpr();
  TExprNode* ParseExpr2();
  TExprNode* ParseExpr3();
  TExprNode* ParseExpr4();
  TExprNode* ParseExpr5();
  TExprNode* ParseExpr6();
  TExprNode* ParseExpr7();
  void TypeCheckArithOp(TExprNode* Node);
  void TypeCheckCompareOp(TExprNode* Node);
  void GetFuncResultInfo(TExprNode* Node);
  void CheckNode(TExprNode* Node);
  void CheckConstant(TExprNode* Node);
  // A text constant beside a number must read as a date; raises saying what it is otherwise.
  void CheckDateBesideNumber(TExprNode* Node, LXCANOp Op);

  Variant EvalNode(TExprNode* Node);
  Variant EvalFunc(TExprNode* Node);

  std::unique_ptr<TFilterExpr> FFilter;
  QString FText;
  int FSourcePtr = 0;
  int FTokenPtr = 0;
  TExprToken FToken = etEnd;
  TExprToken FPrevToken = etEnd;
  QString FTokenString;
  bool FNumericLit = false;
  QString FStrTrue;
  QString FStrFalse;
  TLXRDataManager* FDataManager;
  TExprNode* FRoot = nullptr;
  int FNesting = 0;
};

// A field reference: "Dataset.Field" (dataset by component name or caption), "X.Dataset.Field"
// (X ignored) or a bare field name of the first dataset. Null when nothing matches.
LXR_EXPORT TField* GetFieldByName(TLXRDataManager* ADataManager, const QString& Name);

}  // namespace lxr
