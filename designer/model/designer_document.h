#pragma once

// The report being designed, as the designer's views see it: the report, its selection and one
// road every edit ends on. A view subscribes once and hears each change with its kind and the
// object it concerns; whoever edits the report (a mouse handler, a tool bar, a dialog, a tool
// window, the wizard, a load) tells the document, never a view. The document knows no view.

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

class QObject;

namespace lxr {

class TLXRControl;
class TLXRDesigner;
class TLXReport;
class TObject;

// Object numbers of the designer messages and the explorer's nodes: band index * 1000 + object
// index.
constexpr int kBandFactor = 1000;

// What changed. Releasing comes before the report's bands, objects and collections are replaced
// as a whole (a load, a new report, the wizard): a view lets go of everything it holds of the
// report and waits for the Structure change that follows, also when the replacement failed.
enum class TDesignChange {
  Releasing,
  // Bands or objects came, went or changed their place or order; the report's variables,
  // parameters, datasets or groups changed; the report was replaced.
  Structure,
  // An object's or band's bounds.
  Geometry,
  // Any other property of an object, a band or the report.
  Property,
  // Which bands and objects are selected.
  Selection,
};

// Moves the object Source (band index * 1000 + object index) to position Target mod 1000 of band
// Target div 1000, the position counted in the target's list as it stands before the object
// leaves its old place (so within one band, object 0 to position 3 of four gives 1, 2, 0, 3).
// The target band takes the object over. False, with nothing changed, for an index out of range.
bool MoveReportObject(TLXReport& Report, int Source, int Target);
// Frees every selected object and every object of a selected band, then the selected bands
// themselves, from the last band and object to the first. Answers whether a band went.
bool DeleteSelectedElements(TLXReport& Report);

// The band or object of Report that Object points at, found by address alone (Object may be
// gone); null when it is none of them.
TLXRControl* LiveControl(const TLXReport& Report, const TObject* Object);
// What the tool windows show of the selection: Object when it is a selected band or object of
// the report, else the first selected object, else the first selected band; null for none.
TLXRControl* ShownSelection(const TLXReport& Report, const TObject* Object);

class TDesignerDocument {
 public:
  using TListener = std::function<void(TDesignChange Kind, TObject* Object)>;

  explicit TDesignerDocument(TLXRDesigner* Designer);
  TDesignerDocument(const TDesignerDocument&) = delete;
  TDesignerDocument& operator=(const TDesignerDocument&) = delete;

  TLXRDesigner* Designer() const { return FDesigner; }
  // The report designed; null without a designer or report.
  TLXReport* Report() const;

  // A view hears every change from now on, in the order the views subscribed.
  void Subscribe(TListener Listener);
  // The same for a view that may go first: once View is freed it hears nothing more.
  void Subscribe(QObject* View, TListener Listener);

  // Every edit ends here. Object is the band, object, variable or parameter concerned (the
  // report, or null, for the report as a whole). Outside a scope every view hears it at once;
  // inside one, once the outermost scope ends. Every kind but Selection marks the report
  // modified. Before the views hear of it, whatever the road was: bands whose types left them
  // out of print order are put back in it (a Structure change then), and the designer
  // component's selection list is brought in step with the bands' and objects' selection.
  void Changed(TDesignChange Kind, TObject* Object = nullptr);

  // Changes made while a scope lives reach the views once, when the outermost scope ends: each
  // kind that happened, Structure first, then Geometry, Property and Selection, with the object
  // its changes named (null when they named different objects, or none; after a Structure
  // change Geometry and Property name none, as the object may be gone). Source is the
  // view the edit came from (a tool window), which the views may leave alone.
  class TScope {
   public:
    explicit TScope(TDesignerDocument& Document, QObject* Source = nullptr);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TDesignerDocument& FDocument;
    QPointer<QObject> FOldSource;
    bool FHadSource;
  };
  // The view the change being told came from; null for the window's own edits.
  QObject* Source() const { return FSource; }

  // Told with the error of a view that failed to follow the changes a scope gathered (a scope
  // ends in a destructor, which raises nothing); the window shows it.
  std::function<void(std::exception_ptr Failure)> OnViewFailure;

  // Whether the report was changed since it was loaded, made new or saved.
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  // Told whenever Modified changes.
  std::function<void(bool Modified)> OnModifiedChanged;

  // --- The edits the designer's messages and commands ask for.
  // $2B12: moves object Source (band index * 1000 + object index) to position Target mod 1000
  // of band Target div 1000 (MoveReportObject). False, with nothing changed, when refused.
  bool MoveObject(int Source, int Target);
  // $2B15: selects band BandIndex itself (ObjectIndex negative) or its object ObjectIndex, the
  // rest unselected; an index out of range selects nothing. Answers what was selected.
  TLXRControl* SelectByIndex(int BandIndex, int ObjectIndex);
  // Selects Control alone, or with Add among the selected.
  void Select(TLXRControl* Control, bool Add = false);
  // $2B14 3: frees the selected objects and bands (DeleteSelectedElements); what was freed
  // before a failure stays freed and the views show what is left.
  void DeleteSelected();
  // The report's contents replaced by Replace (a load, a new report, the wizard's build): the
  // views let go first and show what the report holds afterwards, also when Replace raises
  // (which then goes on), before it returns even inside a scope. The selection is emptied.
  void Replace(const std::function<void(TLXReport& Report)>& Replace);
  // A new report (page header, detail, page footer); not modified.
  void NewReport();
  // Reads the template FileName (through the designer's OnLoadReport when it has one); one that
  // cannot be read leaves the report as it was and the error goes on, naming the file. Not
  // modified after a load that worked. Answers what OnLoadReport has to tell the user.
  QString LoadReport(const QString& FileName);
  // Writes the template FileName; not modified afterwards.
  void SaveReport(const QString& FileName);

 private:
  void Deliver(TDesignChange Kind, TObject* Object);
  void Flush();
  // Puts the bands in print order; true when they were not.
  bool KeepBandsInPrintOrder();
  // The component's list: the selected objects, the ones listed before keeping their places.
  void KeepSelectionListInStep();

  TLXRDesigner* FDesigner;
  struct TSubscriber {
    TListener Listener;
    bool Guarded = false;
    QPointer<QObject> View;
  };
  std::vector<TSubscriber> FListeners;
  int FScopes = 0;
  QPointer<QObject> FSource;
  // What a scope collected: per kind whether it happened, and its object.
  struct TPending {
    bool Happened = false;
    bool Mixed = false;
    TObject* Object = nullptr;
  };
  TPending FPending[5];
  bool FModified = false;
  bool FDelivering = false;
};

}  // namespace lxr
