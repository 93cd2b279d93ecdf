#pragma once

// The report component: an ordered list of bands, each with its printable objects, bound to a
// dataset through a data manager, with parameters, page numbering, columns and bars; its name
// resolver, its template files, and the process-wide registry of printable-object classes.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "engine/band.h"
#include "engine/print_base.h"
#include "engine/report_types.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TDataSet;
class TLXRDataManager;
class TStream;
class TStrings;

using TColumnEvent = std::function<void(TObject* Sender, int Column)>;
using TGenerateBeforeEvent =
    std::function<void(TObject* Sender, TLXRControl* cntrl, bool IsPreCalc)>;
using TGenerateAfterEvent =
    std::function<void(TObject* Sender, TLXRControl* cntrl, bool IsPreCalc, bool& Abort)>;

// Which objects UpdateCurValues recomputes.
LXR_ENUM(TUpdateValue, uvAllBand, uvWithoutGroupFooter, uvOnlyGroupFooter, uvOnlyCustomVariables)

// The name a report without a file name saves under.
inline constexpr const char* LXRTemplateDefaultName = "Report.lxr";

class LXR_EXPORT TLXReport : public TLXPrintComponent, public TLXRReportLink {
  LXR_OBJECT(TLXReport, TLXPrintComponent)
 public:
  // A new report is not empty: it already holds a page header, a detail band and a page footer
  // (NewReport), each without objects. A program building a report in code adds its objects to
  // these bands (GetBand(GetIndexBand(btDetail))) or calls DeleteAllBands first; AddBand adds
  // a further band of the type.
  explicit TLXReport(TComponent* AOwner);
  ~TLXReport() override;
  static void DeclareProperties(TPropertyTable& table);

  // --- TLXRReportLink
  TLXPrintComponent* PrintComponent() override { return this; }
  TLXReportState ReportState() const override { return FReportState; }
  void SetReportState(TLXReportState Value) { FReportState = Value; }
  bool InternalLoading() const override { return FInternalLoading; }
  // The report's own data manager, or the shared one, filled with the report's dataset first,
  // the datasets of its owner while it is designed, then the datasets the report owns (its
  // template's queries, and those added to it in the designer).
  TLXRDataManager* GetDataManager() override;
  TDataSet* DataSet() const override { return FDataSet; }
  // Base, or Base followed by a number, so that no band or object of the report has it.
  QString GetUniqueName(const QString& Base) override;
  int GetBandLineNo(TBandType BandType) override;
  void SelectElements(TLXRSelectMode SelectMode) override;

  // --- Settings
  void SetDataSet(TDataSet* Value);
  TLXRDataManager* DataManager() const { return FDataManager; }
  void SetDataManager(TLXRDataManager* Value);
  int BarNumber() const { return FBarNumber; }
  // At least 1; a smaller number is refused (EInvalidOperation).
  void SetBarNumber(int Value);
  int ColumnSpace() const { return FColumnSpace; }
  // Not negative.
  void SetColumnSpace(int Value);
  int ColumnNumber() const { return FColumnNumber; }
  // At least 1.
  void SetColumnNumber(int Value);
  // FileName, or "Report.lxr" without one.
  QString GetFileName() const;
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  int PageNoStartAt() const { return FStartAt; }
  void SetPageNoStartAt(int Value) { FStartAt = Value; }
  int PageNoCountBy() const { return FCountBy; }
  void SetPageNoCountBy(int Value) { FCountBy = Value; }
  TLXRParameters* Parameters() const { return FParameters.get(); }
  void SetParameters(const TLXRParameters* Value) { FParameters->Assign(Value); }

  int GetPageNoCountBy() const override { return FCountBy; }
  int GetPageNoStartAt() const override { return FStartAt; }
  int GetCurColumn() const override { return Cursor().Column; }
  int GetColumnNumber() const override { return FColumnNumber; }

  TColumnEvent OnBeginColumn;
  TColumnEvent OnEndColumn;
  TGenerateBeforeEvent BeforeControlPrint;
  TGenerateAfterEvent AfterControlPrint;
  TGenerateBeforeEvent BeforeBandPrint;
  TGenerateAfterEvent AfterBandPrint;

  // Parameters first (by name or label, any case), then system data, then variables, then the
  // program's OnGetVariable with the name as given.
  void LXRGetVariable(TObject* Sender, const QString& VariableName, bool& Accept,
                      TFieldType& VariableType, Variant& Value) override;

  // --- Bands
  const std::vector<TLXRBand*>& Bands() const { return FBands; }
  int BandCount() const { return int(FBands.size()); }
  // Null when out of range.
  TLXRBand* GetBand(int i) const;
  // Sorts the bands by type; bands of one type keep their order.
  void BandReOrder();
  // Inserts a band by its type: after the bands of its type (boolAppend) or before them. A
  // summary band always goes last. Answers its index.
  //
  // Every detail band moves the report's dataset on by one record once it has printed (or the
  // last sub-detail band after it does): two detail bands over one dataset print alternate
  // records, each half of them, and the group bands and totals see the records as they pass.
  // To print several lines per record, put them in one detail band, or follow the detail band
  // by sub-detail bands (which print the same record).
  int AppendBand(TLXRBand* Band, bool boolAppend);
  // A new band of the type, made by the report (page headers and footers with NewPage set, so
  // they print on the first page too); see AppendBand for detail bands.
  int AddBand(TBandType bt, bool boolAppend);
  void DeleteBand(int i);
  void DeleteAllBands();
  // A header made the innermost group header and a footer the innermost footer.
  void AddGroup(int& intGroupHeader, int& intGroupFooter, bool boolNewPage, bool boolReprintHeader,
                bool boolNewPageIfNotFit, double flLessThan, const QString& strExpression);
  // Deletes the group bands of that expression (any case).
  void DeleteGroup(const QString& strExpression);
  int GetIndexBand(TBandType bt) const;
  TLXRControl* GetFirstSelected() const;
  void AssignGroups(bool boolClear, TStrings* sl) const;
  void AssignDataSets(TStrings* sl);
  // Deletes every band and leaves a page header, a detail band and a page footer, as a new
  // report has.
  void NewReport();

  // --- Generation
  // Walks the dataset from its first record and makes the pages: bands due for each record are
  // measured, moved to a new page or column when they do not fit, and drawn. Raises when the
  // dataset is missing or closed, or when the columns leave no room; does nothing when the user
  // cancels the parameter dialog. However it ends, the dataset is back at its old position, its
  // controls are enabled again and ReportState is rsNone.
  void PrepareReport() override;
  // The next column, page, or first page of the next bar, with its title, headers and footers.
  // Column header and column footer bands print only when ColumnNumber is more than 1: a
  // one-column report prints nothing of them (its page header is the band for captions).
  // A group header with ReprintHeader is drawn again at the top of every page and column its
  // group goes on to, also when the group began at the foot of the page before.
  void NewPage(bool isNewBar) override;

  // --- Values during preparation
  // Asks the parameters that have to be asked through the run's asker (the parameter dialog
  // unless the run was given another); false when the user cancels, and the parameters are then
  // as they were.
  bool AskParameters();
  // Recomputes CurValue of every band and object (print conditions).
  void UpdateControlStates();
  void UpdateCurValues(int FromBand, int ToBand, TUpdateValue UpdateType,
                       const QString& AGroupChanged, const QString& AVariableChanged);
  void ResetPrintedValues(TResetType ResetType, const QString& GroupName);

  // --- Template files
  void SaveReportToStream(TStream& AStream);
  // A stream that cannot be read raises EReadError and leaves the report as it was.
  void LoadReportFromStream(TStream& AStream);
  void SaveReport(const QString& AFileName);
  void LoadReport(const QString& AFileName);

  // --- Streaming
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  TComponent* GetChildParent() override { return this; }
  // Bands, and the datasets a template carries (queries with their SQL), are read as children.
  bool CanReadChild(const TClass& cls) const override;
  void ReadState(TReader& reader) override;
  // The datasets the report owns, in creation order: the template's own queries.
  std::vector<TDataSet*> OwnedDatasets() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void ChangeName(const QString& newName) override;

 private:
  friend class TLXRBand;
  // The band list only; ownership stays with the caller.
  void ListBand(TLXRBand* Band);
  void UnlistBand(TLXRBand* Band);
  void UpdateVariables(int FromBand, int ToBand, const QString& AGroupChanged,
                       const QString& AVariableChanged, int Depth);
  // Refuses column and bar layouts that leave no room, before any page is made.
  void CheckPageLayout() const;
  // One pass over the bands for the current record.
  void PrintRecord();
  void PrintSummary();
  // The band operations of generation on the current page or column.
  void MeasureBand(TLXRBand* Band);
  void DrawBandAtTop(TLXRBand* Band);
  void DrawBandAtBottom(TLXRBand* Band);
  void PrintBandInFlow(TLXRBand* Band);
  // Moves the report's dataset to its next record and shows the footers the new values.
  void AdvanceRecord(int FromBand);
  // After the dataset moved on: the objects (but the footers') take the new record, and the
  // group footers after FromBand its group values. The dry run of a group moves the same way.
  void TakeNextRecord(int FromBand);
  // The page totals restart at a new page, with the record that opens it.
  void RestartPageTotals();
  // The next value of the variable at Index: PrevValue := CurValue, CurValue := its
  // calculation's next step.
  void UpdateVariable(int Index);

  QString FFileName;
  int FStartAt = 0;
  int FCountBy = 1;
  int FBarNumber = 1;
  int FColumnSpace = 0;
  int FColumnNumber = 1;
  std::unique_ptr<TLXRParameters> FParameters;
  TDataSet* FDataSet = nullptr;
  TLXRDataManager* FDataManager = nullptr;
  bool FInternalLoading = false;
  TLXReportState FReportState = rsNone;
  std::vector<TLXRBand*> FBands;
  // The parameter dialog's answer, asked once per preparation (the first of two passes).
  bool FParametersAccepted = true;
  // The dataset moved on within a record's pass: the group footers and the variables take the
  // new record only at the pass's end.
  bool FFootersBehind = false;
  // The variables' expressions by their place in the list, each parsed once for all records
  // (parsed again when its text or its sources change).
  std::vector<std::unique_ptr<TLXRParsedExpression>> FVariableTrees;
};

// One registered printable-object class, in the order the designer offers them.
struct LXR_EXPORT TLXRRegisterControl {
  QString ControlClassName;
  int HintIndex = 0;
  QString Hint;
  int hInstance = 0;
  int intCursorIndex = 0;
};

// The registry of printable-object classes; null before start-up and after shut-down.
LXR_EXPORT std::vector<TLXRRegisterControl>* LXRControls();
// Registers the class (replacing an earlier registration) with a design cursor of its own and
// makes it readable from streams. A class without a name is ignored.
LXR_EXPORT void RegisterLXRControl(TLXRControlClass AClass, int HintIndex, const QString& Hint,
                                   int hInstance);
// Removes the class's entries, frees their cursors and takes the class off the stream registry.
LXR_EXPORT void UnRegisterLXRControl(TLXRControlClass AClass);

// The data manager shared by reports without one of their own; null outside start-up.
LXR_EXPORT TLXRDataManager* SharedDataManager();

// Start-up and shut-down of the report unit, called by the engine's start-up in order.
LXR_EXPORT void InitializeReportUnit();
LXR_EXPORT void FinalizeReportUnit();

}  // namespace lxr
