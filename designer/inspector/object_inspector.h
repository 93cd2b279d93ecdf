#pragma once

// The object inspector: a tool window of the designer listing the report, its bands and their
// objects in a drop-down list and the published properties of the chosen one in a two-column
// grid, with in-place editors chosen by the property-editor registry.

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <vector>

#include "designer/inspector/inspector_rows.h"
#include "designer/model/designer_document.h"
#include "platform/ui/form.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace lxr {

class TCollection;
class TComponent;
class TLXColorsCombo;
class TLXRDataManager;
class TLXRPropertyEditor;
struct TLXRPropertyEditContext;
class TfrmLXROI;

// The inspector's grid: one fixed row, then a row per property; the form draws every cell and
// answers which cells may be selected. Rows of height 0 are hidden. Only the rows below the fixed
// row scroll.
class TInspectorGrid : public QAbstractScrollArea {
 public:
  static constexpr int FixedRowHeight = 6;
  static constexpr int DefaultRowHeight = 18;

  TInspectorGrid(TfrmLXROI* Form, QWidget* parent);

  TInspectorLines Lines;
  int RowCount() const { return int(Lines.size()); }
  int ColWidths(int ACol) const { return FColWidths[ACol == 0 ? 0 : 1]; }
  void SetColWidths(int ACol, int Width);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Makes the cell current when the form lets it be selected; the row scrolls into view.
  void SetCurrent(int ACol, int ARow);
  // The current row without asking the form (after a rebuild).
  void ResetCurrent(int ARow);

  // A cell in the viewport's coordinates; empty for a hidden row.
  QRect CellRect(int ACol, int ARow) const;
  // The row or column at a viewport point; -1 for none.
  int RowAt(int Y) const;
  int ColAt(int X) const;
  // The next visible data row above (Step -1) or below (Step 1) Row; Row itself when none.
  int NextVisibleRow(int ARow, int Step) const;

  // After Lines or a row height changed: the scroll range and a repaint.
  void LinesChanged();
  // Suspends painting while rows change.
  void BeginUpdate();
  void EndUpdate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The top of a row in content coordinates (below the fixed row).
  int RowTop(int ARow) const;
  void ScrollIntoView(int ARow);

  TfrmLXROI* FForm;
  int FColWidths[2] = {120, 120};
  int FCol = 1;
  int FRow = 1;
  int FUpdating = 0;
};

class TfrmLXROI : public TLXForm {
 public:
  explicit TfrmLXROI(QWidget* parent = nullptr);
  ~TfrmLXROI() override;

  // What a property editor's dialog opened from here gets: the inspector as its parent, its
  // language, and the data manager, variables and parameters of the document's report (none
  // without one).
  TLXRPropertyEditContext EditContext();

  // Sends a designer message to the window that owns the inspector (object chosen 0x2B15,
  // shown or hidden 0x2B17); the designer window sets it.
  std::function<int(int Msg, int WParam, int LParam)> OnOwnerMessage;
  // Told after the inspector changed the shown object (Object: the listed object whose rows
  // they are): a value committed, a property's dialog closed.
  std::function<void(TDesignChange Kind, TObject* Object)> OnChanged;

  // From now on follows every change Document tells: while shown, the list is read again from
  // the report after a structure change and the selection shown; the values and the list's
  // texts are read again after a geometry or property change; the first selected band or
  // object is shown on a selection change (unless the inspector chose it); everything is let go
  // before the report is replaced. Document outlives the inspector's use of it.
  void FollowDocument(TDesignerDocument& Document);
  void FollowChange(TDesignChange Kind, TObject* Object);
  // Commits what is being typed, then lists the document's report, its bands and objects and
  // shows the report's properties (empty without a report).
  void Refresh();
  // Refreshed and shown.
  void ShowReport();
  // Shows the document's first selected object; nothing when none is selected.
  void ShowFirstSelected();
  // The page view was rebuilt, perhaps from another report: refreshed while shown.
  void FollowRebuild();

  // --- The inspector's controls, by their names
  // The object list, the tab over the grid and the grid.
  QComboBox* cbOI() const { return FUi.cbOI; }
  QTabBar* tcOI() const { return FUi.tcOI; }
  TInspectorGrid* sgOI() const { return FUi.sgOI; }
  // The in-place editors of the current row: the text box with its "..." button on their panel,
  // the list, the colour list.
  QFrame* pnlInplaceEditor() const { return FUi.pnlInplaceEditor; }
  QLineEdit* edInplaceEditor() const { return FUi.edInplaceEditor; }
  QPushButton* btnInplaceEditor() const { return FUi.btnInplaceEditor; }
  QComboBox* cbInplaceEditor() const { return FUi.cbInplaceEditor; }
  TLXColorsCombo* LXColorsCombo() const { return FUi.LXColorsCombo; }

  // Empties the object list and the grid.
  void Clear();
  // Appends Root to the object list and recurses into its children.
  void AddComponent(TComponent* Root);
  // Shows an object of the list; nothing for null, an object not listed, or while hidden.
  void SelectComponent(TComponent* comp);
  // The object of the current list entry; null for none or when it was freed.
  TComponent* SelectedComponent() const;
  // The list entry of comp; -1 when it is not listed.
  int IndexOf(const TComponent* comp) const;
  // The object whose rows the grid shows; null when none or freed.
  TObject* InspectedObject() const;
  // Rebuilds Grid for Object with the properties of Kinds; true when it has at least one.
  bool ObjectInspector(TObject* Object, TInspectorGrid* Grid, TTypeKinds Kinds);
  bool ObjectInParentRow(const TObject* Object, int Row) const;

  // --- Handlers of the form's controls, run by the controls' events and by tests.
  void cbOIChange();
  void sgOIDrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect);
  bool sgOISelectCell(int ACol, int ARow);
  void sgOITopLeftChanged();
  void sgOIMouseDown(Qt::MouseButton Button, int X, int Y);
  void pnlInplaceEditorResize();
  // Commits the value of the in-place control Sender (the list, the colour list or the text box).
  void cbInplaceEditorChange(QWidget* Sender);
  void btnInplaceEditorClick();
  // Enter commits the text box.
  void edInplaceEditorKeyPress(QKeyEvent* Event);
  void FormResize();
  // Writes what was typed into the text box and not yet committed (before the report is saved
  // or another row is chosen).
  void CommitPending();
  // The shown object changed elsewhere: every value cell and every list entry's text read
  // again; the text box takes its row's value unless something is being typed there. While the
  // inspector commits a value itself, only the list's texts.
  void ShowValues();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape does not close the tool window as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class TRef;
  friend class TRef;
  TRef* NewRef(TComponent* Target, std::vector<std::unique_ptr<TRef>>& Into);
  // A listed or shown component is being freed: its entry leaves the list and the grid lets go
  // of every object it held; the grid is rebuilt later when its object lives on.
  void RefFreed(TRef* Ref);
  void ClearGrid();
  // Watches the components among the shown rows' objects.
  void GuardRows();
  // The property editor of the current row; null for a plain text box.
  TLXRPropertyEditor* CurrentEditor() const;
  void HideInplaceEditors();
  void PlaceInplaceEditor();
  void PlaceInplaceEditorAt(int ACol, int ARow);
  void Send(int Msg, int WParam, int LParam);
  // Writes ValueText to the current row's property and shows ShownText in its cell.
  void Commit(const QString& ValueText, const QString& ShownText);
  // Every value cell read again from its property.
  void RereadValues();
  // Moves to the next visible row above or below from an in-place control.
  void MoveRow(int Step);

  // The controls, built by the constructor.
  struct TControls {
    QComboBox* cbOI = nullptr;
    QTabBar* tcOI = nullptr;
    TInspectorGrid* sgOI = nullptr;
    QFrame* pnlInplaceEditor = nullptr;
    QLineEdit* edInplaceEditor = nullptr;
    QPushButton* btnInplaceEditor = nullptr;
    QComboBox* cbInplaceEditor = nullptr;
    TLXColorsCombo* LXColorsCombo = nullptr;
  };
  TControls FUi;
  std::vector<std::unique_ptr<TRef>> FItems;
  std::unique_ptr<TRef> FInspected;
  // The object whose rows the grid shows (watched through FInspected when a component).
  TObject* FShown = nullptr;
  std::vector<std::unique_ptr<TRef>> FRowRefs;
  // References whose component was freed while they told us: freed at the next refill.
  std::vector<std::unique_ptr<TRef>> FSpent;
  TDesignerDocument* FDocument = nullptr;
  bool FPlacing = false;
  bool FCommitting = false;
  bool FRebuildPosted = false;
};

}  // namespace lxr
