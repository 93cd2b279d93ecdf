#include "engine/report.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>

#include "engine/barcode.h"
#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/template_data.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/data/dataset.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/cursors.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXReport, TLXPrintComponent)

namespace {

std::unique_ptr<std::vector<TLXRRegisterControl>> gControls;
std::unique_ptr<TLXRDataManager> gSharedManager;

TFieldType FieldTypeOf(const Variant& v) {
  switch (v.VarType()) {
    case varSmallint:
    case varInteger:
      return ftInteger;
    case varSingle:
    case varDouble:
      return ftFloat;
    case varCurrency:
      return ftCurrency;
    case varDate:
      return ftDateTime;
    case varBoolean:
      return ftBoolean;
    default:
      return ftString;
  }
}

// The items of a collection stand aside while a template is read: a template stores a
// collection only when it has items, so one without them must not keep the previous template's.
// Freed once the template has been read; put back, the same items in their order, when it
// could not be.
class TItemsAside {
 public:
  explicit TItemsAside(TCollection& collection) : FCollection(collection) {
    while (collection.Count() > 0) {
      TCollectionItem* item = collection.Items(0);
      item->SetCollection(nullptr);
      FItems.push_back(item);
    }
  }
  TItemsAside(const TItemsAside&) = delete;
  TItemsAside& operator=(const TItemsAside&) = delete;
  ~TItemsAside() {
    for (TCollectionItem* item : FItems) delete item;
  }
  void PutBack() {
    FCollection.Clear();
    for (TCollectionItem* item : FItems) item->SetCollection(&FCollection);
    FItems.clear();
  }

 private:
  TCollection& FCollection;
  std::vector<TCollectionItem*> FItems;
};

// The settings of the report a template stores: its published values and the objects it owns
// (printer settings, frame, language, document properties, font), copied from `from`. Not the
// component's name, the program's links to its dataset and data manager (a template sets them
// only when it names them), its event handlers, nor the name of its file (a load sets that).
// The variables and parameters stand aside as items (TItemsAside).
void CopyTemplateSettings(const TLXReport& from, TLXReport& to) {
  for (const TPropInfo* p : to.ClassType().Properties()) {
    if (p->Kind == tkMethod || !p->CanRead() || !p->CanWrite()) continue;
    if (p->Name == QLatin1String("Name") || p->Name == QLatin1String("FileName")) continue;
    switch (p->Kind) {
      case tkInteger:
      case tkInt64:
      case tkEnumeration:
      case tkSet:
        p->SetOrd(to, p->GetOrd(from));
        break;
      case tkFloat:
        p->SetFloat(to, p->GetFloat(from));
        break;
      case tkUString:
        p->SetStr(to, p->GetStr(from));
        break;
      case tkVariant:
        p->SetVar(to, p->GetVar(from));
        break;
      case tkClass:
        if (p->IsComponentRef() || ObjectAs<TCollection>(p->GetObj(to))) break;
        p->SetObj(to, p->GetObj(from));  // an owned object copies
        break;
      default:
        break;
    }
  }
}

// A relative database file of a template lies beside it, wherever the program runs.
void SetConnectionFolder(const TComponent& report, const QString& templateFile) {
  const QString folder = QFileInfo(templateFile).absolutePath();
  for (TSQLConnection* c : OwnedConnections(report)) c->SetBaseFolder(folder);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and streaming

void TLXReport::DeclareProperties(TPropertyTable& table) {
  using C = TLXReport;
  table.For<C>()
      .Component<TDataSet>("DataSet", &C::DataSet, &C::SetDataSet)
      .Component<TLXRDataManager>("DataManager", &C::DataManager, &C::SetDataManager)
      .Integer("BarNumber", &C::BarNumber, &C::SetBarNumber, 1)
      .Integer("ColumnSpace", &C::ColumnSpace, &C::SetColumnSpace, 0)
      .Integer("ColumnNumber", &C::ColumnNumber, &C::SetColumnNumber, 1)
      .String("FileName", &C::FileName, &C::SetFileName)
      .Integer("PageNoStartAt", &C::PageNoStartAt, &C::SetPageNoStartAt, 0)
      .Integer("PageNoCountBy", &C::PageNoCountBy, &C::SetPageNoCountBy, 1)
      .Object<TLXRVariables>("Variables", &C::Variables, &C::SetVariables)
      .Object<TLXRParameters>("Parameters", &C::Parameters, &C::SetParameters)
      .Event("OnBeginColumn", &C::OnBeginColumn, "TColumnEvent")
      .Event("OnEndColumn", &C::OnEndColumn, "TColumnEvent")
      .Event("BeforeControlPrint", &C::BeforeControlPrint, "TGenerateBeforeEvent")
      .Event("AfterControlPrint", &C::AfterControlPrint, "TGenerateAfterEvent")
      .Event("BeforeBandPrint", &C::BeforeBandPrint, "TGenerateBeforeEvent")
      .Event("AfterBandPrint", &C::AfterBandPrint, "TGenerateAfterEvent")
      .Boolean("AnimatedStatus", &C::AnimatedStatus, &C::SetAnimatedStatus, true)
      .Object<TLXRFrame>("Frame", &C::Frame, &C::SetFrame)
      .Object<TLXRPrinter>("PrinterSetting", &C::PrinterSetting, &C::SetPrinterSettings)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .Event("OnGetVariable", &C::OnGetVariable, "TGetVariableEvent")
      .Set("Options", &C::Options, &C::SetOptions, "TLXROptions");
}

TLXReport::TLXReport(TComponent* AOwner)
    : TLXPrintComponent(AOwner), FParameters(std::make_unique<TLXRParameters>(this)) {
  NewReport();
}

TLXReport::~TLXReport() {
  Destroying();
  DeleteAllBands();
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  if (FDataManager) FDataManager->RemoveFreeNotification(this);
}

void TLXReport::ChangeName(const QString& newName) {
  if (FInternalLoading) return;
  TLXPrintComponent::ChangeName(newName);
}

void TLXReport::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TLXPrintComponent::GetChildren(proc, root);
  // The connections the template carries come before the datasets that run on them, and those
  // before the bands that print them.
  for (TComponent* c : OwnedConnections(*this)) proc(c);
  for (TComponent* c : OwnedDatasets()) proc(c);
  for (TLXRBand* band : FBands) proc(band);
}

bool TLXReport::CanReadChild(const TClass& cls) const {
  return cls.InheritsFrom(TLXRBand::StaticClass()) || cls.InheritsFrom(TDataSet::StaticClass()) ||
         cls.InheritsFrom(TSQLConnection::StaticClass());
}

std::vector<TDataSet*> TLXReport::OwnedDatasets() const {
  std::vector<TDataSet*> sets;
  for (TComponent* c : ComponentList())
    if (auto* set = dynamic_cast<TDataSet*>(c)) sets.push_back(set);
  return sets;
}

void TLXReport::ReadState(TReader& reader) {
  // The stream's bands replace the report's.
  DeleteAllBands();
  TLXPrintComponent::ReadState(reader);
  // A template may come from anywhere: its connections only read, and none opens before the
  // program has checked what will run on it.
  for (TSQLConnection* c : OwnedConnections(*this)) c->ConfineToTemplate();
}

void TLXReport::Notification(TComponent* component, TOperation operation) {
  TLXPrintComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FDataSet) FDataSet = nullptr;
  if (component == FDataManager) FDataManager = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings

void TLXReport::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = Value;
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TLXReport::SetDataManager(TLXRDataManager* Value) {
  if (Value == FDataManager) return;
  if (FDataManager) FDataManager->RemoveFreeNotification(this);
  FDataManager = Value;
  if (FDataManager) FDataManager->FreeNotification(this);
}

void TLXReport::SetBarNumber(int Value) {
  if (Value < 1)
    throw EInvalidOperation(
        QStringLiteral("The number of bars must be at least 1, not %1").arg(Value));
  FBarNumber = Value;
}

void TLXReport::SetColumnSpace(int Value) {
  if (Value < 0)
    throw EInvalidOperation(QStringLiteral("The column space cannot be negative (%1)").arg(Value));
  FColumnSpace = Value;
}

void TLXReport::SetColumnNumber(int Value) {
  if (Value < 1)
    throw EInvalidOperation(
        QStringLiteral("The number of columns must be at least 1, not %1").arg(Value));
  FColumnNumber = Value;
}

QString TLXReport::GetFileName() const {
  return FFileName.isEmpty() ? QString::fromLatin1(LXRTemplateDefaultName) : FFileName;
}

// ---------------------------------------------------------------------------------------------
// Names and data

void TLXReport::LXRGetVariable(TObject* Sender, const QString& VariableName, bool& Accept,
                               TFieldType& VariableType, Variant& Value) {
  const QString name = UpperName(VariableName.trimmed());
  for (int i = 0; i < FParameters->Count(); ++i) {
    const TLXRParameter* p = (*FParameters)[i];
    if (IsUpperNameOf(name, p->Name()) || IsUpperNameOf(name, p->DisplayLabel())) {
      Accept = true;
      Value = p->Value();
      VariableType = FieldTypeOf(Value);
      break;
    }
  }
  TLXPrintComponent::LXRGetVariable(Sender, VariableName, Accept, VariableType, Value);
}

TLXRDataManager* TLXReport::GetDataManager() {
  TLXRDataManager* manager = FDataManager ? FDataManager : gSharedManager.get();
  if (!manager) return nullptr;
  const TLXRDatasets& list = *manager->Datasets();
  if (list.Count() > 0) {
    if (manager == FDataManager) return manager;
    if (list[0]->Dataset() == FDataSet) return manager;
  }
  // Outside the designer only the report's dataset (and what it owns) is taken: the program's
  // other datasets are no children of any one owner.
  manager->FillDatasetList(IsDesigning() ? Owner() : nullptr, FDataSet);
  // The datasets a template carries are the report's own: expressions may name every one.
  for (TDataSet* set : OwnedDatasets())
    if (!manager->Datasets()->ItemByDataset(set)) manager->Datasets()->Add()->SetDataset(set);
  return manager;
}

QString TLXReport::GetUniqueName(const QString& Base) {
  // The names that may be in the way are gathered in one pass: trying each number against
  // every object made naming the next of many objects cost their number squared.
  QSet<QString> taken;
  const auto gather = [&](const TLXRControl& control) {
    if (control.DisplayName().startsWith(Base)) taken.insert(control.DisplayName());
  };
  for (TLXRBand* band : FBands) {
    gather(*band);
    for (int i = 0; i < band->Objects.Count(); ++i) gather(*band->Object(i));
  }
  QString result = Base;
  for (int counter = 1; taken.contains(result); ++counter) result = Base + QString::number(counter);
  return result;
}

int TLXReport::GetBandLineNo(TBandType BandType) {
  const int i = GetIndexBand(BandType);
  return i < 0 ? -1 : FBands[size_t(i)]->LineNo();
}

void TLXReport::SelectElements(TLXRSelectMode SelectMode) {
  for (TLXRBand* band : FBands) SelectBandElements(*band, *band, SelectMode);
}

// ---------------------------------------------------------------------------------------------
// Bands

TLXRBand* TLXReport::GetBand(int i) const {
  return i >= 0 && i < int(FBands.size()) ? FBands[size_t(i)] : nullptr;
}

void TLXReport::ListBand(TLXRBand* Band) {
  if (std::find(FBands.begin(), FBands.end(), Band) == FBands.end()) FBands.push_back(Band);
}

void TLXReport::UnlistBand(TLXRBand* Band) {
  FBands.erase(std::remove(FBands.begin(), FBands.end(), Band), FBands.end());
}

void TLXReport::BandReOrder() {
  // Stable, so nested groups keep their order when a band's type changes.
  std::stable_sort(FBands.begin(), FBands.end(), [](const TLXRBand* a, const TLXRBand* b) {
    return BandOrderKey(a->BandType()) < BandOrderKey(b->BandType());
  });
}

int TLXReport::AppendBand(TLXRBand* Band, bool boolAppend) {
  UnlistBand(Band);
  const int key = BandOrderKey(Band->BandType());
  int at = int(FBands.size());
  if (key < BandOrderKey(btReportSummary)) {
    for (int i = 0; i < int(FBands.size()); ++i) {
      const int other = BandOrderKey(FBands[size_t(i)]->BandType());
      if (boolAppend ? other > key : other >= key) {
        at = i;
        break;
      }
    }
  }
  FBands.insert(FBands.begin() + at, Band);
  return at;
}

int TLXReport::AddBand(TBandType bt, bool boolAppend) {
  auto band = std::make_unique<TLXRBand>(this);
  band->SetBandType(bt);
  if (bt == btPageHeader || bt == btPageFooter) band->SetNewPage(true);
  return AppendBand(band.release(), boolAppend);
}

void TLXReport::DeleteBand(int i) {
  if (TLXRBand* band = GetBand(i)) delete band;  // the band leaves the list as it goes
}

void TLXReport::DeleteAllBands() {
  while (!FBands.empty()) DeleteBand(int(FBands.size()) - 1);
}

void TLXReport::AddGroup(int& intGroupHeader, int& intGroupFooter, bool boolNewPage,
                         bool boolReprintHeader, bool boolNewPageIfNotFit, double flLessThan,
                         const QString& strExpression) {
  const auto setUp = [&](TLXRBand* band) {
    band->SetNewPage(boolNewPage);
    band->SetReprintHeader(boolReprintHeader);
    band->SetLessThan(flLessThan);
    band->SetExpression(strExpression);
    band->SetNewPageIfNotFit(boolNewPageIfNotFit);
  };
  TLXRBand* header = GetBand(AddBand(btGroupHeader, true));
  setUp(header);
  TLXRBand* footer = GetBand(AddBand(btGroupFooter, false));
  setUp(footer);
  intGroupHeader = header->GetBandIndex();
  intGroupFooter = footer->GetBandIndex();
}

void TLXReport::DeleteGroup(const QString& strExpression) {
  for (int i = int(FBands.size()) - 1; i >= 0; --i) {
    TLXRBand* band = FBands[size_t(i)];
    if (band->IsGroup() && band->Expression().compare(strExpression, Qt::CaseInsensitive) == 0)
      DeleteBand(i);
  }
}

int TLXReport::GetIndexBand(TBandType bt) const {
  for (int i = 0; i < int(FBands.size()); ++i)
    if (FBands[size_t(i)]->BandType() == bt) return i;
  return -1;
}

TLXRControl* TLXReport::GetFirstSelected() const {
  for (TLXRBand* band : FBands)
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i)->Selected()) return band->Object(i);
  return nullptr;
}

void TLXReport::AssignGroups(bool boolClear, TStrings* sl) const {
  if (!sl) return;
  try {
    if (boolClear) sl->Clear();
    for (TLXRBand* band : FBands)
      if (band->BandType() == btGroupHeader) sl->Add(band->Expression());
  } catch (const Exception&) {
  }
}

void TLXReport::AssignDataSets(TStrings* sl) {
  if (!sl) return;
  try {
    sl->Clear();
    TLXRDataManager* manager = GetDataManager();
    if (!manager) return;
    const TLXRDatasets& list = *manager->Datasets();
    for (int i = 0; i < list.Count(); ++i) {
      TDataSet* ds = list[i]->Dataset();
      if (!ds) continue;
      for (TField* field : ds->FieldList())
        sl->Add(list[i]->Caption() + QLatin1Char('.') + field->FieldName());
    }
  } catch (const Exception&) {
  }
}

void TLXReport::NewReport() {
  DeleteAllBands();
  AddBand(btPageHeader, true);
  AddBand(btDetail, true);
  AddBand(btPageFooter, true);
  FReportState = rsNone;
}

// ---------------------------------------------------------------------------------------------
// Values during preparation

void TLXReport::UpdateControlStates() {
  // Asked on every record; most objects print without a condition, so the data manager and
  // the resolver are fetched only for the first object that has one.
  TLXRDataManager* manager = nullptr;
  TGetVariableEvent resolver;
  bool fetched = false;
  const auto update = [&](const TLXRBand& band, TLXRControl* control) {
    const TLXPrintWhen* when = control->LXPrintWhen();
    if (when->ShowIf().isEmpty() && when->HideWhen().isEmpty()) {
      control->SetCanBePrinted(true);
      return;
    }
    if (!fetched) {
      manager = GetDataManager();
      resolver = VariableResolver();
      fetched = true;
    }
    control->SetCanBePrinted(control->ConditionsHold(band, manager, resolver));
  };
  for (TLXRBand* band : FBands) {
    update(*band, band);
    for (int i = 0; i < band->Objects.Count(); ++i) update(*band, band->Object(i));
  }
}

void TLXReport::UpdateVariables(int FromBand, int ToBand, const QString& AGroupChanged,
                                const QString& AVariableChanged, int Depth) {
  TLXRVariables& variables = *Variables();
  // A chain of changes longer than the list of variables has come round to a variable again:
  // they trigger each other in a ring and would never settle.
  if (Depth > variables.Count())
    throw EInvalidOperation(
        QStringLiteral("The report variables trigger each other without end (last changed: %1)")
            .arg(AVariableChanged));
  for (int i = 0; i < variables.Count(); ++i) {
    TLXRVariable* v = variables[i];
    if (!v->Calculation()->StateChanged(AGroupChanged, AVariableChanged)) continue;
    UpdateVariable(i);
    if (v->ValueChanged()) {
      UpdateVariables(FromBand, ToBand, QString(), v->Name(), Depth + 1);
      UpdateCurValues(FromBand, ToBand, uvAllBand, QString(), v->Name());
    }
  }
}

void TLXReport::UpdateVariable(int Index) {
  TLXRVariable& v = *(*Variables())[Index];
  if (FVariableTrees.size() <= size_t(Index)) FVariableTrees.resize(size_t(Index) + 1);
  std::unique_ptr<TLXRParsedExpression>& tree = FVariableTrees[size_t(Index)];
  if (!tree) tree = std::make_unique<TLXRParsedExpression>();
  TExprParser& parser = tree->Get(GetDataManager(), v.Expression(), VariableResolver());
  v.SetPrevValue(v.CurValue());
  v.SetCurValue(GetCalculatedValue(parser, QString(), v.Calculation()->CalcType(), v.PrevValue(),
                                   v.CurValue(), v.ValueCountRef()));
}

void TLXReport::UpdateCurValues(int FromBand, int ToBand, TUpdateValue UpdateType,
                                const QString& AGroupChanged, const QString& AVariableChanged) {
  if (UpdateType == uvOnlyCustomVariables) {
    UpdateVariables(FromBand, ToBand, AGroupChanged, AVariableChanged, 0);
    return;
  }
  const int from = std::max(FromBand, 0);
  const int to = ToBand < 0 ? BandCount() - 1 : std::min(ToBand, BandCount() - 1);
  // A pass that records nothing leaves out the values only drawing reads: those of the
  // expressions in bands it does not draw, unless they run on from record to record or the
  // program may watch them being worked out.
  const bool unwatched = !OnGetVariable && !BeforeBandPrint && !AfterBandPrint;
  const bool onlyDrawingReads = Measuring() && unwatched;
  // A program handed the objects as they print may read any of them.
  const bool objectsUnwatched = unwatched && !BeforeControlPrint && !AfterControlPrint;
  for (int b = from; b <= to; ++b) {
    TLXRBand* band = FBands[size_t(b)];
    const TBandType type = band->BandType();
    const bool footer = type == btGroupFooter;
    if ((UpdateType == uvWithoutGroupFooter && footer) ||
        (UpdateType == uvOnlyGroupFooter && !footer))
      continue;
    const bool undrawn = onlyDrawingReads && band->PassesUndrawn();
    // Page headers and footers draw only when a page starts, and a page start works out the
    // texts that name the page position just before: working them out on every record
    // would be overwritten unread.
    const bool pageFurniture = objectsUnwatched && (type == btPageHeader || type == btPageFooter);
    for (int i = 0; i < band->Objects.Count(); ++i) {
      TLXRControl* object = band->Object(i);
      const TLXRControl::TRecordValue role = object->RecordValue();
      if (role == TLXRControl::rvExpression) {
        auto* expression = static_cast<TLXRExpression*>(object);
        const bool once = expression->Calculation()->CalcType() == ctNothing;
        if (once && (undrawn || (pageFurniture && expression->NamesPagePosition()))) continue;
        if (expression->Calculation()->StateChanged(AGroupChanged, AVariableChanged))
          WithExpressionContext(*band, *expression, expression->Expression(),
                                [&] { expression->UpdateCurValue(); });
      } else if (role == TLXRControl::rvOwn) {
        object->UpdateCurValue();
      }
    }
  }
}

void TLXReport::ResetPrintedValues(TResetType ResetType, const QString& GroupName) {
  const auto clear = [](auto* item) {
    item->SetPrevValue(Variant::Null());
    item->SetCurValue(Variant::Null());
  };
  TLXRVariables& variables = *Variables();
  for (TLXRBand* band : FBands) {
    if (ResetType == rtEndReport) {
      clear(band);
      band->SetLineNo(1);
    } else if (ResetType == rtEndGroup &&
               band->Expression().compare(GroupName, Qt::CaseInsensitive) == 0) {
      clear(band);
    }
    for (int i = 0; i < band->Objects.Count(); ++i) {
      auto* expression = ObjectAs<TLXRExpression>(band->Object(i));
      // A new run has printed nothing yet: a text printed once in an earlier run or pass,
      // and not to be repeated, prints again.
      if (!expression && ResetType == rtEndReport) band->Object(i)->SetPrevValue(Variant::Null());
      if (!expression) continue;
      const TLXRCalculation* calc = expression->Calculation();
      if (ResetType == rtEndReport ||
          (calc->ResetType() == ResetType && calc->ResetGroup() == GroupName)) {
        clear(expression);
        expression->SetValueCount(0);
      }
    }
  }
  for (int i = 0; i < variables.Count(); ++i) {
    TLXRVariable* v = variables[i];
    const TLXRCalculation* calc = v->Calculation();
    if (ResetType == rtEndReport ||
        (calc->ResetType() == ResetType && calc->ResetGroup() == GroupName)) {
      clear(v);
      v->SetValueCount(0);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Template files

void TLXReport::SaveReportToStream(TStream& AStream) {
  const QByteArray header = TextToUtf16LE(ProductHeaderText(GetLanguageShift()));
  const QByteArray body = ComponentToText(this);
  AStream.WriteInt32(qint32(header.size()));
  AStream.WriteBytes(header);
  AStream.WriteBytes(body);
}

void TLXReport::LoadReportFromStream(TStream& AStream) {
  const qint64 available = AStream.Size() - AStream.Position();
  if (available < 4)
    throw EReadError(QStringLiteral("Not a template: too short to hold a header length"),
                     {.Offset = 0, .Field = QStringLiteral("header length")});
  const qint32 length = AStream.ReadInt32();
  if (length < 0 || length > available - 4 || length % 2 != 0)
    throw EReadError(
        QStringLiteral("Not a template: its header length %1 is not valid (%2 bytes follow)")
            .arg(length)
            .arg(available - 4),
        {.Offset = 0, .Field = QStringLiteral("header length")});
  AStream.Seek(length, soFromCurrent);
  const QByteArray body = AStream.ReadBytes(available - 4 - length);

  // The old bands stand aside while the template is read and come back if it cannot be.
  std::vector<TLXRBand*> old = std::move(FBands);
  FBands.clear();
  for (TLXRBand* band : old) RemoveComponent(band);
  // So do the connections and datasets the old template carried: the new one brings its own.
  std::vector<TComponent*> oldData;
  for (TSQLConnection* c : OwnedConnections(*this)) oldData.push_back(c);
  for (TDataSet* set : OwnedDatasets()) oldData.push_back(set);
  TDataSet* const oldDataSet = FDataSet;  // a component leaving its owner clears it
  for (TComponent* c : oldData) RemoveComponent(c);
  TItemsAside oldVariables(*Variables());
  TItemsAside oldParameters(*Parameters());
  // A template stores only what differs from a new report: what it leaves out is a new report's,
  // never what the template read before set.
  TLXReport oldSettings(nullptr);
  CopyTemplateSettings(*this, oldSettings);
  FInternalLoading = true;
  try {
    CopyTemplateSettings(TLXReport(nullptr), *this);
    ReadComponentText(body, this);
  } catch (...) {
    FInternalLoading = false;
    oldVariables.PutBack();
    oldParameters.PutBack();
    CopyTemplateSettings(oldSettings, *this);
    DeleteAllBands();
    for (TLXRBand* band : old) InsertComponent(band);
    FBands = std::move(old);
    for (TComponent* c : oldData) InsertComponent(c);
    SetDataSet(oldDataSet);
    throw;
  }
  FInternalLoading = false;
  // The shared list of datasets named the old template's: the next use fills it anew.
  if (!FDataManager && gSharedManager) gSharedManager->Datasets()->Clear();
  // The datasets go before the connections they run on.
  for (auto it = oldData.rbegin(); it != oldData.rend(); ++it) delete *it;
  for (TLXRBand* band : old) {
    band->SetLXReport(nullptr);
    delete band;
  }
}

void TLXReport::SaveReport(const QString& AFileName) {
  FFileName = AFileName;
  // A database file named relative to where the report was read from is named as the new
  // template finds it.
  PlaceConnectionsBesideTemplate(*this, AFileName);
  // Through a temporary file renamed on success: a failed save never destroys the old template.
  SaveToFileAtomically(AFileName, [this](TStream& file) { SaveReportToStream(file); });
}

void TLXReport::LoadReport(const QString& AFileName) {
  // A file that cannot be read leaves the report as it was, its name too.
  const QString previous = FFileName;
  try {
    FFileName = AFileName;
    TFileStream file(AFileName, fmOpenRead);
    WithFileName(AFileName, [&] { LoadReportFromStream(file); });
  } catch (...) {
    FFileName = previous;
    throw;
  }
  // The report is the file it was read from, whatever name it was saved under.
  FFileName = AFileName;
  SetConnectionFolder(*this, AFileName);
}

// ---------------------------------------------------------------------------------------------
// Object registry and start-up

std::vector<TLXRRegisterControl>* LXRControls() {
  return gControls.get();
}

TLXRDataManager* SharedDataManager() {
  return gSharedManager.get();
}

void RegisterLXRControl(TLXRControlClass AClass, int HintIndex, const QString& Hint,
                        int hInstance) {
  if (!gControls) gControls = std::make_unique<std::vector<TLXRRegisterControl>>();
  if (!AClass || AClass->ClassName().isEmpty()) return;
  UnRegisterLXRControl(AClass);
  TLXRRegisterControl entry;
  entry.ControlClassName = AClass->ClassName();
  entry.HintIndex = HintIndex;
  entry.Hint = Hint;
  entry.hInstance = hInstance;
  // Every class gets a slot of its own for its design cursor (the cross, as no class ships
  // a picture of its own).
  const int slot = GetUnsignedCursor();
  if (slot <= LXRMaxCursorIndex) {
    SetScreenCursors(slot, ScreenCursors(crCross));
    entry.intCursorIndex = slot;
  }
  if (!IsClassRegistered(*AClass)) RegisterClass(*AClass);
  gControls->push_back(entry);
}

void UnRegisterLXRControl(TLXRControlClass AClass) {
  if (!AClass) return;
  if (gControls) {
    auto& list = *gControls;
    for (auto it = list.begin(); it != list.end();) {
      if (it->ControlClassName == AClass->ClassName()) {
        if (it->intCursorIndex > crHandPoint) SetScreenCursors(it->intCursorIndex, nullptr);
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (IsClassRegistered(*AClass)) UnRegisterClass(*AClass);
}

void InitializeReportUnit() {
  gSharedManager = std::make_unique<TLXRDataManager>(nullptr);
  if (!gControls) gControls = std::make_unique<std::vector<TLXRRegisterControl>>();
  RegisterClasses({&TLXReport::StaticClass(), &TLXRBand::StaticClass()});
  RegisterLXRControl(&TLXRLabel::StaticClass(), 1911, QString(), 0);
  RegisterLXRControl(&TLXRExpression::StaticClass(), 1912, QString(), 0);
  RegisterLXRControl(&TLXRSysData::StaticClass(), 1913, QString(), 0);
  RegisterLXRControl(&TLXRImage::StaticClass(), 1914, QString(), 0);
  RegisterLXRControl(&TLXRLine::StaticClass(), 1915, QString(), 0);
  RegisterLXRControl(&TLXRRectangle::StaticClass(), 1916, QString(), 0);
  RegisterLXRControl(&TLXREllipse::StaticClass(), 1917, QString(), 0);
  RegisterBarCodeClasses();
}

void FinalizeReportUnit() {
  gSharedManager.reset();
  if (IsClassRegistered(TLXReport::StaticClass())) UnRegisterClass(TLXReport::StaticClass());
  if (IsClassRegistered(TLXRBand::StaticClass())) UnRegisterClass(TLXRBand::StaticClass());
  UnRegisterLXRControl(&TLXRLabel::StaticClass());
  UnRegisterLXRControl(&TLXRExpression::StaticClass());
  UnRegisterLXRControl(&TLXRSysData::StaticClass());
  UnRegisterLXRControl(&TLXRImage::StaticClass());
  UnRegisterLXRControl(&TLXRLine::StaticClass());
  UnRegisterLXRControl(&TLXRRectangle::StaticClass());
  UnRegisterLXRControl(&TLXREllipse::StaticClass());
  UnRegisterBarCodeClasses();
  gControls.reset();
}

}  // namespace lxr
