#pragma once

// An expression of a printable object, parsed once and evaluated for every record.

#include <QString>
#include <memory>
#include <vector>

#include "engine/expr_parser.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

class TComponent;
class TDataSet;
class TLXRDataManager;

// Keeps the parsed tree of one expression text. The tree is parsed again only when something
// it was built from changed: the text, the data manager, the manager's datasets (which, under
// which caption, open or closed, how many fields), a field the tree reads going away, or the
// value of a name the resolver answered (report variables, system data, parameters). Names are
// asked once per call, as a fresh parse would ask them, so the resolver sees the same calls.
class LXR_EXPORT TLXRParsedExpression {
 public:
  TLXRParsedExpression();
  ~TLXRParsedExpression();
  TLXRParsedExpression(const TLXRParsedExpression&) = delete;
  TLXRParsedExpression& operator=(const TLXRParsedExpression&) = delete;

  // The parser of Text, ready to evaluate on the current records. Parse errors propagate and
  // leave nothing behind, so the next call parses (and fails) again.
  TExprParser& Get(TLXRDataManager* ADataManager, const QString& Text,
                   const TGetVariableEvent& AGetVariableEvent);
  // Forgets the tree.
  void Clear();
  // How many times a tree was built (for tests and benchmarks).
  int ParseCount() const { return FParseCount; }

 private:
  class TWatch;
  struct TDatasetEntry {
    TDataSet* Dataset = nullptr;
    QString Caption;
    bool Active = false;
    int FieldCount = 0;
  };
  struct TName {
    QString Name;
    bool Accept = false;
    TFieldType Type = ftString;
    Variant Value;
  };

  bool SameDatasets(TLXRDataManager* ADataManager) const;
  bool NamesChanged(const TGetVariableEvent& AGetVariableEvent, std::vector<TName>& fresh) const;
  void Parse(TLXRDataManager* ADataManager, const QString& Text,
             const TGetVariableEvent& AGetVariableEvent, const std::vector<TName>& answered);

  std::unique_ptr<TExprParser> FParser;
  QString FText;
  TLXRDataManager* FManager = nullptr;
  std::vector<TDatasetEntry> FDatasets;
  std::vector<TName> FNames;
  std::unique_ptr<TWatch> FWatch;
  int FParseCount = 0;
};

}  // namespace lxr
