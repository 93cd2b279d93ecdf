#pragma once

// A band: a horizontal strip of a report printed as a whole (title, page and column headers and
// footers, group headers and footers, detail, sub-detail, summary). The band is a printable
// object itself and owns the objects printed in it; it measures and draws them at a vertical
// range of the current page, keeps the group value of a group band and measures a whole group
// in a dry run that leaves everything as it was.

#include <QString>
#include <functional>

#include "engine/control.h"
#include "engine/parsed_expression.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TDataSet;
class TLXReport;

using TDrawGridEvent = std::function<void(TObject* Sender, const TRect& R)>;

// The key the report keeps its bands sorted by: the type's ordinal, except that sub-detail
// bands follow the detail bands directly.
LXR_EXPORT int BandOrderKey(TBandType BandType);

class LXR_EXPORT TLXRBand : public TLXRControl, public TLXRBandLink {
  LXR_OBJECT(TLXRBand, TLXRControl)
 public:
  explicit TLXRBand(TComponent* AOwner);
  ~TLXRBand() override;
  static void DeclareProperties(TPropertyTable& table);

  // --- TLXRBandLink
  int LineNo() const override { return FLineNo; }
  void SetLineNo(int Value) { FLineNo = Value; }
  TLXRReportLink* Report() const override { return LXReport(); }
  // The report the band belongs to, as a report; null without one.
  TLXReport* OwnerReport() const;

  // --- Settings
  TBandType BandType() const { return FBandType; }
  // A changed type also renames the band: "Band" and the type's text, unique in the report.
  void SetBandType(TBandType Value);
  // The type's text in the report's language.
  QString GetBandName() const;
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; }
  bool NewPage() const { return FNewPage; }
  void SetNewPage(bool Value) { FNewPage = Value; }
  bool ReprintHeader() const { return FReprintHeader; }
  void SetReprintHeader(bool Value) { FReprintHeader = Value; }
  double LessThan() const { return FLessThan; }
  void SetLessThan(double Value) { FLessThan = Value; }
  bool NewPageIfNotFit() const { return FNewPageIfNotFit; }
  void SetNewPageIfNotFit(bool Value) { FNewPageIfNotFit = Value; }
  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& Value) { FExpression = Value; }
  const QString& OutlineExpression() const { return FOutlineExpression; }
  void SetOutlineExpression(const QString& Value) { FOutlineExpression = Value; }
  int LinkedBand() const { return FLinkedBand; }
  void SetLinkedBand(int Value) { FLinkedBand = Value; }
  // The band's own dataset, or the report's when it has none.
  TDataSet* GetDataset() const;
  TDataSet* OwnDataset() const { return FDataset; }
  // The report's own dataset is stored as none, so the band follows later changes of it.
  void SetDataset(TDataSet* Value);
  bool IsGroup() const { return FBandType == btGroupHeader || FBandType == btGroupFooter; }
  // Position in the report's band list; -1 when not listed.
  int GetBandIndex() const;
  int Index() const { return GetBandIndex(); }

  TDrawGridEvent OnDrawGrid;

  // --- Objects
  // The registered printable-object class of that name; null for none.
  static TLXRControlClass GetClassByName(const QString& strClassName);
  // Creates an object of the class in the band, named uniquely in the report; answers its
  // index, or -1 when naming or listing it failed.
  int AddElement(TLXRControlClass cntrlClass);
  int GetElement(const TLXRControl* Control) const { return Objects.IndexOf(Control); }
  void DeleteAllElements();
  // Moves the selected objects to the end of the list (drawn last, on top) or to its start.
  void ChangeOrder(bool BringToFront);
  // Width of one designed column in the report's page, columns and bars.
  int GetColumnWidth() const;

  // --- Groups
  // For a header its first footer with the same expression after it; for a footer the nearest
  // header with the same expression before it; -1 otherwise.
  int GetLinkedFooterIndex() const;
  // CurValue := the group expression's value; a header primes its footer's PrevValue.
  void UpdateGroupValue();
  // A footer also counts as changed when the group band after it changed, so an inner group
  // closes whenever an enclosing one does.
  bool ValueChanged() override;

  // --- Printing
  // Measures (LXRMeasureOnly) or draws the band between Top and Bottom on the report's current
  // page and answers its height.
  int PrintBand(int Top, int Bottom, unsigned Flags);
  // Whether a pass that records nothing may take the band at its designed height without
  // drawing its objects: it does not stretch, nothing watches its objects print, and each of
  // them may be left undrawn (CanPassUndrawn). Asked for every band on every record, so a
  // preparation asks its objects once a pass (NoteObjectsForPass).
  bool PassesUndrawn() const;
  void NoteObjectsForPass() { FObjectsPassUndrawn = ObjectsPassUndrawn(); }
  // The height of the whole group this header opens, measured by walking its records as
  // preparation would; every value, line number and the dataset position are restored.
  int GetFullGroupHeight(int Top, int Limit);

  // --- Design
  void Paint(TCanvas& ACanvas, int ParentHeight) override;

  // --- Streaming
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  TComponent* GetChildParent() override { return this; }
  bool CanReadChild(const TClass& cls) const override;
  void ReadState(TReader& reader) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  int FLinkedBand = 0;
  TBandType FBandType = btNone;
  bool FStretch = false;
  bool FNewPage = false;
  bool FReprintHeader = false;
  double FLessThan = 0;
  bool FNewPageIfNotFit = false;
  QString FExpression;
  int FLineNo = 0;
  QString FOutlineExpression;
  TDataSet* FDataset = nullptr;
  // The group expression, parsed once for all records.
  TLXRParsedExpression FGroupTree;
  // The outline expression, parsed once for all the band's prints.
  TLXRParsedExpression FOutlineTree;
  // Whether every object could be left undrawn when the pass began.
  bool FObjectsPassUndrawn = false;
  bool ObjectsPassUndrawn() const;
};

}  // namespace lxr
