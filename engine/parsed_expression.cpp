/*
 * Caches one parsed expression tree and rebuilds it only when something it depends on changes. Get
 * compares the text, the data manager and a snapshot of the manager's datasets. It also checks a
 * watch component that turns Stale when any component it registered with is removed. When the tree
 * read names through the resolver, Get asks them again and reparses on the first differing answer.
 * Parse clears everything first and commits the new state only after the parser is built and
 * watched, so a throwing parse leaves nothing cached.
 */
#include "engine/parsed_expression.h"

#include "engine/data_manager.h"
#include "platform/core/component.h"
#include "platform/data/dataset.h"

namespace lxr {

// Hears when a component the tree depends on goes away.
class TLXRParsedExpression::TWatch : public TComponent {
 public:
  TWatch() : TComponent(nullptr) {}
  bool Stale = false;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Any removal marks the tree stale, whichever watched component it was: a field, a dataset or
    // the manager.
    if (operation == opRemove) Stale = true;
  }
};

namespace {

void WatchFields(const TExprNode* node, TComponent& watch) {
  if (!node) return;
  // Only field nodes with a resolved field are watched; the recursion visits the left, right and
  // argument subtrees.
  if (node->FKind == enField && node->FField) watch.FreeNotification(node->FField);
  WatchFields(node->FLeft, watch);
  WatchFields(node->FRight, watch);
  for (const TExprNode* arg : node->FArgs) WatchFields(arg, watch);
}

// Equal texts; a text compared with its own copy is found equal without reading it.
bool SameText(const QString& a, const QString& b) {
  // Texts sharing one buffer compare equal without scanning their characters.
  return a.isSharedWith(b) || a == b;
}

}  // namespace

TLXRParsedExpression::TLXRParsedExpression() = default;

TLXRParsedExpression::~TLXRParsedExpression() = default;

void TLXRParsedExpression::Clear() {
  FParser.reset();
  FWatch.reset();
  FNames.clear();
  FDatasets.clear();
  FManager = nullptr;
  FText.clear();
}

TExprParser& TLXRParsedExpression::Get(TLXRDataManager* ADataManager, const QString& Text,
                                       const TGetVariableEvent& AGetVariableEvent) {
  // Asked for every object on every record: the common case, a tree that reads only fields,
  // checks its sources and allocates nothing.
  const bool built = FParser && !FWatch->Stale && ADataManager == FManager &&
                     SameText(Text, FText) && SameDatasets(ADataManager);
  // A tree that asked no names is reused without calling the resolver at all.
  if (built && FNames.empty()) return *FParser;
  std::vector<TName> fresh;
  // When the tree is reused, fresh holds the answers already given in this call, and Parse replays
  // them so no name is asked twice. When the tree is not built, fresh is empty.
  if (!built || NamesChanged(AGetVariableEvent, fresh))
    Parse(ADataManager, Text, AGetVariableEvent, fresh);
  return *FParser;
}

bool TLXRParsedExpression::SameDatasets(TLXRDataManager* ADataManager) const {
  // With no manager, the tree matches only if it was built with no datasets.
  if (!ADataManager) return FDatasets.empty();
  const TLXRDatasets& list = *ADataManager->Datasets();
  if (list.Count() != int(FDatasets.size())) return false;
  for (int i = 0; i < list.Count(); ++i) {
    const TLXRDataset* entry = list[i];
    const TDatasetEntry& kept = FDatasets[size_t(i)];
    TDataSet* ds = entry->Dataset();
    if (ds != kept.Dataset || !SameText(entry->Caption(), kept.Caption)) return false;
    // A null dataset is compared by pointer and caption only.
    if (ds && (ds->Active() != kept.Active || ds->FieldCount() != kept.FieldCount)) return false;
  }
  return true;
}

bool TLXRParsedExpression::NamesChanged(const TGetVariableEvent& AGetVariableEvent,
                                        std::vector<TName>& fresh) const {
  if (FNames.empty()) return false;
  // Recorded names with no resolver to ask count as changed, forcing a parse.
  if (!AGetVariableEvent) return true;
  fresh.reserve(FNames.size());
  for (const TName& kept : FNames) {
    TName now{kept.Name, false, ftString, Variant()};
    AGetVariableEvent(nullptr, now.Name, now.Accept, now.Type, now.Value);
    const bool same =
        now.Accept == kept.Accept && now.Type == kept.Type && now.Value.Identical(kept.Value);
    fresh.push_back(std::move(now));
    // The check stops at the first difference, and fresh holds the answers up to and including it.
    // For names A, B, C with B changed, fresh holds A and B, and Parse asks the resolver only for
    // C.
    if (!same) return true;
  }
  return false;
}

void TLXRParsedExpression::Parse(TLXRDataManager* ADataManager, const QString& Text,
                                 const TGetVariableEvent& AGetVariableEvent,
                                 const std::vector<TName>& answered) {
  Clear();
  // Names already asked for this call are answered from those answers, so the resolver hears
  // each name once per call whether the tree is reused or built again.
  struct TRecording {
    std::vector<TName> Answered;
    size_t Next = 0;
    std::vector<TName> Names;
    TGetVariableEvent Resolver;
  };
  auto recording = std::make_shared<TRecording>();
  recording->Answered = answered;
  recording->Resolver = AGetVariableEvent;
  auto recorder = [recording](TObject* Sender, const QString& Name, bool& Accept, TFieldType& Type,
                              Variant& Value) {
    TRecording& r = *recording;
    // Answers are replayed only while names arrive in the recorded order. The first mismatch moves
    // Next past the end, so every later name goes to the resolver.
    if (r.Next < r.Answered.size() && r.Answered[r.Next].Name == Name) {
      const TName& a = r.Answered[r.Next++];
      Accept = a.Accept;
      Type = a.Type;
      Value = a.Value;
    } else {
      r.Next = r.Answered.size();
      if (r.Resolver) r.Resolver(Sender, Name, Accept, Type, Value);
    }
    r.Names.push_back({Name, Accept, Type, Value});
  };
  auto parser = std::make_unique<TExprParser>(ADataManager, Text, recorder);

  auto watch = std::make_unique<TWatch>();
  if (ADataManager) {
    watch->FreeNotification(ADataManager);
    const TLXRDatasets& list = *ADataManager->Datasets();
    FDatasets.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
      TDataSet* ds = list[i]->Dataset();
      if (ds) watch->FreeNotification(ds);
      // The snapshot records exactly what SameDatasets later compares.
      FDatasets.push_back({ds, list[i]->Caption(), ds && ds->Active(), ds ? ds->FieldCount() : 0});
    }
  }
  WatchFields(parser->Root(), *watch);

  // State is committed only after parsing and watching succeeded; Clear has already emptied it.
  FNames = std::move(recording->Names);
  FParser = std::move(parser);
  FWatch = std::move(watch);
  FManager = ADataManager;
  FText = Text;
  ++FParseCount;
}

}  // namespace lxr
