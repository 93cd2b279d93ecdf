/*
 * Implements the inspector window, TfrmLXROI. It holds a combo box listing a component tree, a
 * single "Properties" tab, and a grid whose rows come from BuildInspectorLines. One in-place
 * editor is placed over the current value cell: an edit box with an optional "..." button, a
 * drop-down list, or a colour combo. The listed components, the inspected object and every
 * component that owns sub-rows are each watched through a TRef. When one of them is freed,
 * RefFreed drops its entry or rows and parks the reference in FSpent rather than destroying it.
 * Edits go through cbInplaceEditorChange into Commit, which writes the property from text, rereads
 * every cell and reports through OnChanged; selection requests reach the owner through
 * OnOwnerMessage.
 */
#include "designer/inspector/object_inspector.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "designer/inspector/property_access.h"
#include "designer/inspector/property_editors.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/component_guard.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/designer_icons.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace lxr {

namespace {

// The width of the tree glyph; the name column indents each level by this much.
constexpr int kGlyphSize = 11;
// The width of the "..." button, which pnlInplaceEditorResize takes out of the edit box's width.
constexpr int kButtonWidth = 18;

// The list's text of an object: its display name (a printable object) or component name, ": "
// and its class.
QString ListEntryText(const TComponent& Component) {
  // Controls are named by DisplayName, and any other component by Name.
  const TLXRControl* control = ObjectAs<const TLXRControl>(&Component);
  return (control ? control->DisplayName() : Component.Name()) + QStringLiteral(": ") +
         Component.ClassName();
}

// What writing property Pi changed: the bounds, or another property.
TDesignChange PropertyChangeOf(const TPropInfo* Pi) {
  // Built once; QStringList::contains compares case-sensitively here, so only these exact names
  // count as geometry.
  static const QStringList bounds = {QStringLiteral("Left"), QStringLiteral("Top"),
                                     QStringLiteral("Width"), QStringLiteral("Height")};
  // A null Pi counts as a plain property change.
  return Pi && bounds.contains(Pi->Name) ? TDesignChange::Geometry : TDesignChange::Property;
}

QColor Rgb(TColor Color) {
  const TColor c = ColorToRGB(Color);
  // ColorToRGB resolves system colours before the channels are split.
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A colour cell's value as a colour; false when the text names none.
bool CellColor(const QString& Text, TColor* Color) {
  // StringToColor throws for text that names no colour; the throw becomes false, so callers keep
  // their clBlack fallback.
  try {
    *Color = StringToColor(Text.trimmed());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// References to the objects shown

// Tells the form when its component is freed, so that no entry or row keeps a freed object.
class TfrmLXROI::TRef : public TComponentRef {
 public:
  // FWatched is kept apart from the base's target so that Notification can compare it and clear
  // it.
  TRef(TfrmLXROI* Form, ::lxr::TComponent* Target)
      : TComponentRef(Target), FForm(Form), FWatched(Target) {}
  ::lxr::TComponent* Watched() const { return FWatched; }

 protected:
  void Notification(::lxr::TComponent* AComponent, TOperation Operation) override {
    TComponentRef::Notification(AComponent, Operation);
    // Only the removal of the watched component matters. FWatched is cleared before RefFreed runs,
    // so a second notification for it does nothing.
    if (Operation != opRemove || AComponent != FWatched || !FWatched) return;
    FWatched = nullptr;
    FForm->RefFreed(this);
  }

 private:
  TfrmLXROI* FForm;
  ::lxr::TComponent* FWatched;
};

// ---------------------------------------------------------------------------------------------
// The form

namespace {

// A tool window beside its owner. Without a screen (offscreen, minimal) a plain window: those
// platforms cannot raise a window and say so on stderr each time a tool window is shown.
Qt::WindowFlags InspectorWindowFlags() {
  // Chooses the window type from the Qt platform plugin's name at construction time.
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ? Qt::Window
                                                                                        : Qt::Tool;
}

}  // namespace

// Controls are created at fixed design positions; the FormResize call at the end fits them to the
// window's actual size.
TfrmLXROI::TfrmLXROI(QWidget* parent) : TLXForm(parent, InspectorWindowFlags()) {
  setObjectName(QStringLiteral("frmLXROI"));
  setWindowTitle(QStringLiteral("LXR Object Inspector"));
  setSizeGripEnabled(false);
  resize(267, 331);

  FUi.cbOI = CreateControl<QComboBox>(this, "cbOI", 1, 2, 265, 22);
  FUi.cbOI->setEditable(false);
  FUi.cbOI->setMaxVisibleItems(20);
  FUi.tcOI = CreateControl<QTabBar>(this, "tcOI", 1, 25, 265, 22);
  FUi.tcOI->setDrawBase(true);
  // Properties only: events are never listed, so there is no "Events" tab.
  FUi.tcOI->addTab(QStringLiteral("Properties"));
  FUi.sgOI = new TInspectorGrid(this, this);
  FUi.sgOI->setObjectName(QStringLiteral("sgOI"));

  // The panel holds the edit box and the "..." button; all in-place editors start at the grid's
  // default row height.
  FUi.pnlInplaceEditor =
      CreateControl<QFrame>(this, "pnlInplaceEditor", 0, 0, 100, TInspectorGrid::DefaultRowHeight);
  FUi.pnlInplaceEditor->setFrameStyle(QFrame::NoFrame);
  FUi.edInplaceEditor = CreateControl<QLineEdit>(FUi.pnlInplaceEditor, "edInplaceEditor", 0, 0, 80,
                                                 TInspectorGrid::DefaultRowHeight);
  FUi.edInplaceEditor->setFrame(false);
  FUi.btnInplaceEditor = CreateControl<QPushButton>(FUi.pnlInplaceEditor, "btnInplaceEditor", 80, 0,
                                                    kButtonWidth, TInspectorGrid::DefaultRowHeight);
  MakeEllipsisButton(FUi.btnInplaceEditor);
  FUi.btnInplaceEditor->setFocusPolicy(Qt::NoFocus);
  // Enter commits the row being edited; it never presses "..." as a dialog's default button.
  FUi.btnInplaceEditor->setAutoDefault(false);
  FUi.cbInplaceEditor = CreateControl<QComboBox>(this, "cbInplaceEditor", 0, 0, 100,
                                                 TInspectorGrid::DefaultRowHeight);
  FUi.cbInplaceEditor->setEditable(false);
  FUi.LXColorsCombo = CreateControl<TLXColorsCombo>(this, "LXColorsCombo", 0, 0, 100,
                                                    TInspectorGrid::DefaultRowHeight);
  FUi.LXColorsCombo->SetColorMode(
      {cmColor, cmName, cmStandardColors, cmSystemColors, cmCustomItem});
  // All three editors start hidden; PlaceInplaceEditorAt shows at most one of them at a time.
  for (QWidget* w : std::initializer_list<QWidget*>{FUi.pnlInplaceEditor, FUi.cbInplaceEditor,
                                                    FUi.LXColorsCombo})
    w->hide();

  // Only activated, a user's choice, reaches cbOIChange; programmatic index changes go through
  // SelectComponent instead.
  QObject::connect(FUi.cbOI, &QComboBox::activated, this,
                   [this] { RunGuarded(this, [this] { cbOIChange(); }); });
  QObject::connect(FUi.cbInplaceEditor, &QComboBox::activated, this, [this] {
    RunGuarded(this, [this] { cbInplaceEditorChange(FUi.cbInplaceEditor); });
  });
  FUi.LXColorsCombo->OnChange = [this](QWidget*) {
    // Setting the colour while placing the list commits nothing.
    if (FPlacing) return;
    RunGuarded(this, [this] { cbInplaceEditorChange(FUi.LXColorsCombo); });
  };
  QObject::connect(FUi.btnInplaceEditor, &QPushButton::clicked, this,
                   [this] { RunGuarded(this, [this] { btnInplaceEditorClick(); }); });
  // The filter gives these widgets commit-on-focus-out, commit-on-Enter and Up/Down row walking,
  // and lets the panel lay itself out on resize.
  for (QWidget* w : std::initializer_list<QWidget*>{FUi.edInplaceEditor, FUi.cbInplaceEditor,
                                                    FUi.LXColorsCombo, FUi.pnlInplaceEditor})
    w->installEventFilter(this);
  FormResize();
}

TfrmLXROI::~TfrmLXROI() {
  // No handler may run for a form going away.
  FUi.LXColorsCombo->OnChange = nullptr;
  OnOwnerMessage = nullptr;
}

// Without a document or report, the context carries null for the data manager, variables and
// parameters.
TLXRPropertyEditContext TfrmLXROI::EditContext() {
  TLXReport* report = FDocument ? FDocument->Report() : nullptr;
  if (!report) return {this, LangShift, nullptr, nullptr, nullptr};
  return {this, LangShift, report->GetDataManager(), report->Variables(), report->Parameters()};
}

TfrmLXROI::TRef* TfrmLXROI::NewRef(TComponent* Target, std::vector<std::unique_ptr<TRef>>& Into) {
  // The vector owns the reference, and the raw pointer is what combo items store as their data.
  Into.push_back(std::make_unique<TRef>(this, Target));
  return Into.back().get();
}

// FSpent is cleared last, which frees the references parked by earlier frees as well.
void TfrmLXROI::Clear() {
  FUi.cbOI->clear();
  FItems.clear();
  ClearGrid();
  FInspected.reset();
  FSpent.clear();
}

// Each child is inserted at its own sorted place. For example, "Band1: T" goes between "band0: X"
// and "Memo1: Y", because "Memo1…" is the first item that compares greater ignoring case.
void TfrmLXROI::AddComponent(TComponent* Root) {
  if (!Root) return;
  const QString text = ListEntryText(*Root);
  // Sorted by text, letter case aside; equal texts keep their order of adding.
  int at = FUi.cbOI->count();
  for (int i = 0; i < FUi.cbOI->count(); ++i)
    if (QString::compare(FUi.cbOI->itemText(i), text, Qt::CaseInsensitive) > 0) {
      at = i;
      break;
    }
  TRef* ref = NewRef(Root, FItems);
  // The item data is the TRef pointer as an integer; SelectedComponent, IndexOf, ShowValues and
  // RefFreed read it back.
  FUi.cbOI->insertItem(at, text, QVariant::fromValue(quintptr(ref)));
  // The children are added through this same method, so the whole tree below Root is listed.
  Root->GetChildren([this](TComponent* child) { AddComponent(child); }, Root);
}

TComponent* TfrmLXROI::SelectedComponent() const {
  const int i = FUi.cbOI->currentIndex();
  if (i < 0) return nullptr;
  auto* ref = reinterpret_cast<TRef*>(FUi.cbOI->itemData(i).value<quintptr>());
  return ref ? ref->Get() : nullptr;
}

TObject* TfrmLXROI::InspectedObject() const {
  return FInspected ? FInspected->Get() : nullptr;
}

int TfrmLXROI::IndexOf(const TComponent* comp) const {
  if (!comp) return -1;
  for (int i = 0; i < FUi.cbOI->count(); ++i) {
    auto* ref = reinterpret_cast<TRef*>(FUi.cbOI->itemData(i).value<quintptr>());
    if (ref && ref->Get() == comp) return i;
  }
  return -1;
}

// Does nothing while the window is hidden or when comp is not listed. setCurrentIndex does not
// emit activated, so cbOIChange is called directly.
void TfrmLXROI::SelectComponent(TComponent* comp) {
  if (!comp || !isVisible()) return;
  const int i = IndexOf(comp);
  if (i < 0) return;
  FUi.cbOI->setCurrentIndex(i);
  cbOIChange();
}

void TfrmLXROI::cbOIChange() {
  // Typed text is written to the previous object before the grid is rebuilt for the new one.
  CommitPending();
  TComponent* chosen = SelectedComponent();
  ObjectInspector(chosen, FUi.sgOI, InspectedKinds());
  // When the chosen control is not selected on the design surface, the owner is asked to select
  // it. A band is sent with its band index and -1; another control is sent with its parent band's
  // index and its own index. A control whose parent is not a TLXRBand sends nothing.
  if (auto* control = ObjectAs<TLXRControl>(chosen); control && !control->Selected()) {
    if (control->IsBand()) {
      Send(WM_LXRECHANGESELECTED, static_cast<TLXRBand*>(control)->GetBandIndex(), -1);
    } else if (auto* band = dynamic_cast<TLXRBand*>(control->ParentBand())) {
      Send(WM_LXRECHANGESELECTED, band->GetBandIndex(), control->GetControlIndex());
    }
  }
  if (isVisible()) {
    // The current cell moves to the first visible row after the fixed row.
    FUi.sgOI->ResetCurrent(FUi.sgOI->NextVisibleRow(0, 1));
    PlaceInplaceEditor();
  }
}

bool TfrmLXROI::ObjectInspector(TObject* Object, TInspectorGrid* Grid, TTypeKinds Kinds) {
  // Other grids only get their lines rebuilt; the editors, references and FShown belong to sgOI
  // alone.
  if (Grid == FUi.sgOI) {
    HideInplaceEditors();
    ClearGrid();
    FSpent.clear();
    // ObjectAs yields no component for other objects, and such a reference is dropped again once
    // the grid is built.
    FInspected = std::make_unique<TRef>(this, ObjectAs<TComponent>(Object));
  }
  Grid->BeginUpdate();
  bool listed = false;
  // EndUpdate is paired on a throw as well, so the grid never stays in update mode.
  try {
    listed = BuildInspectorLines(Grid->Lines, Object, Kinds, TInspectorGrid::FixedRowHeight,
                                 TInspectorGrid::DefaultRowHeight);
  } catch (...) {
    Grid->EndUpdate();
    throw;
  }
  Grid->ResetCurrent(1);
  Grid->EndUpdate();
  // A non-component object shown alone is not watched: the caller keeps it alive.
  if (Grid == FUi.sgOI) {
    if (!ObjectAs<TComponent>(Object)) FInspected.reset();
    FShown = Object;
    // GuardRows reads the rebuilt lines, so it must come after building.
    GuardRows();
  }
  return listed;
}

bool TfrmLXROI::ObjectInParentRow(const TObject* Object, int Row) const {
  return ::lxr::ObjectInParentRow(FUi.sgOI->Lines, Object, Row);
}

void TfrmLXROI::GuardRows() {
  // Makes one reference per distinct component found among the rows' ParentObjects; sub-objects
  // that are not components are not watched.
  FRowRefs.clear();
  std::vector<const TObject*> seen;
  for (const TInspectorLine& line : FUi.sgOI->Lines) {
    TComponent* c = ObjectAs<TComponent>(line.Row.ParentObject);
    if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    seen.push_back(c);
    NewRef(c, FRowRefs);
  }
}

void TfrmLXROI::ClearGrid() {
  // What was typed is dropped, not written: the row's object may be on its way out, and hiding
  // the box would otherwise commit into it.
  FUi.edInplaceEditor->setModified(false);
  HideInplaceEditors();
  // Only the fixed row is left.
  FUi.sgOI->Lines.resize(1);
  FUi.sgOI->ResetCurrent(1);
  FUi.sgOI->LinesChanged();
  FShown = nullptr;
}

// Three cases are checked in order: a listed entry, the inspected object, and an owner of
// sub-rows. A listed entry only loses its combo item.
void TfrmLXROI::RefFreed(TRef* Ref) {
  // Only moved here, never freed: the reference is still telling us.
  auto take = [&](std::vector<std::unique_ptr<TRef>>& from) {
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& r) { return r.get() == Ref; });
    if (it == from.end()) return false;
    FSpent.push_back(std::move(*it));
    from.erase(it);
    return true;
  };
  if (take(FItems)) {
    for (int i = 0; i < FUi.cbOI->count(); ++i)
      if (FUi.cbOI->itemData(i).value<quintptr>() == quintptr(Ref)) {
        // Removing the item changes the current index, and the blocker keeps that from firing any
        // handler while the component is being freed.
        const QSignalBlocker block(FUi.cbOI);
        FUi.cbOI->removeItem(i);
        break;
      }
    return;
  }
  if (FInspected.get() == Ref) {
    FSpent.push_back(std::move(FInspected));
    ClearGrid();
    FRowRefs.clear();
    return;
  }
  if (take(FRowRefs)) {
    // An object shown in sub-rows went: its rows go now, the inspected object's rows come
    // back once the deletion is over.
    for (auto& r : FRowRefs) FSpent.push_back(std::move(r));
    FRowRefs.clear();
    ClearGrid();
    // FRebuildPosted makes several frees during one deletion share a single posted rebuild.
    if (!FRebuildPosted) {
      FRebuildPosted = true;
      // A zero-time single shot runs after the current event is done. If the inspected object went
      // meanwhile, FInspected was moved to FSpent, InspectedObject gives null and nothing is
      // rebuilt.
      QTimer::singleShot(0, this, [this] {
        FRebuildPosted = false;
        RunGuarded(this, [this] {
          if (TObject* object = InspectedObject()) {
            ObjectInspector(object, FUi.sgOI, InspectedKinds());
            if (isVisible()) PlaceInplaceEditor();
          }
        });
      });
    }
  }
}

// --- Drawing

void TfrmLXROI::sgOIDrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect) {
  const TInspectorLines& lines = FUi.sgOI->Lines;
  if (ARow < 0 || ARow >= int(lines.size()) || Rect.isEmpty()) return;
  const TInspectorLine& line = lines[size_t(ARow)];
  // Hidden rows (height 0) and non-fixed rows without a record draw nothing.
  if (line.Height <= 0 || (ARow > 0 && !line.HasRecord)) return;
  const QColor fixed = Rgb(clBtnFace);
  const QColor ground = Rgb(clWindow);
  Painter.fillRect(Rect, ARow == 0 ? fixed : ground);

  // The dividing line two pixels above the bottom: solid in the fixed row, dotted elsewhere.
  const int lineY = Rect.top() + Rect.height() - 2;
  if (ARow == 0) {
    Painter.setPen(QColor(192, 192, 192));
    Painter.drawLine(Rect.left(), lineY, Rect.right(), lineY);
    return;
  }
  Painter.setPen(QColor(128, 128, 128));
  // Dots start on an even x, so cells line up; a left edge of 101 starts at 102.
  for (int x = Rect.left() + (Rect.left() & 1); x <= Rect.right(); x += 2)
    Painter.drawPoint(x, lineY);

  QFont font = FUi.sgOI->font();
  QRect text = Rect;
  QString caption;
  if (ACol == 0) {
    Painter.setPen(QColor(192, 192, 192));
    // The two vertical lines at the right edge form the column divider, so the caption stops 3 px
    // short of it.
    Painter.drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());
    Painter.drawLine(Rect.right() - 2, Rect.top(), Rect.right() - 2, Rect.bottom());
    text.setRight(Rect.right() - 3);
    // At Level 2 the indent is 24: the glyph slot covers 24–35 from the cell's left and the name
    // starts at 39.
    const int indent = kGlyphSize * line.Row.Level + 2;
    Painter.fillRect(QRect(Rect.left(), Rect.top(), indent + kGlyphSize, Rect.height() - 2), fixed);
    if (line.Row.HasChildren) {
      const QPixmap glyph = TreeGlyph(line.Row.Expanded);
      // Centres the glyph in its kGlyphSize slot, both across and down.
      const QPoint at(Rect.left() + indent + (kGlyphSize - glyph.width()) / 2,
                      Rect.top() + (Rect.height() - glyph.height()) / 2);
      Painter.drawPixmap(at, glyph);
    }
    text.setLeft(Rect.left() + indent + kGlyphSize + 4);
    caption = line.Row.pi ? line.Row.pi->Name : QString();
    Painter.setPen(Rgb(clWindowText));
  } else {
    const TPropInfo* pi = line.Row.pi;
    // Rows of the inspected object itself fall back to FShown.
    const TObject* object = RowObject(lines, ARow, FShown);
    // Bold marks values that are stored and differ from the property's default.
    if (pi && object && pi->IsStored(*object) && !PropertyHasDefaultValue(*object, *pi))
      font.setBold(true);
    Painter.setPen(Rgb(clHighlight));
    caption = QStringLiteral(" ") + line.Value;
    TColor color = clBlack;
    // A colour whose text parses gets a 20 px swatch, the caption moves to 26 px and shows the RGB
    // digits in place of the stored text.
    if (pi && IsColorProperty(*pi) && CellColor(line.Value, &color)) {
      const QRect box(Rect.left() + 2, Rect.top() + 2, 20, Rect.height() - 6);
      Painter.fillRect(box, Rgb(color));
      Painter.setPen(Rgb(clWindowText));
      Painter.drawRect(box.adjusted(0, 0, -1, -1));
      Painter.setPen(Rgb(clHighlight));
      text.setLeft(Rect.left() + 26);
      caption = ColorCellText(color);
    }
  }
  Painter.setFont(font);
  Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

// --- The in-place editor

TLXRPropertyEditor* TfrmLXROI::CurrentEditor() const {
  // Returns null for rows without an object; RowObject has checked the row's range before Lines is
  // indexed.
  const int row = FUi.sgOI->Row();
  TObject* object = RowObject(FUi.sgOI->Lines, row, FShown);
  if (!object) return nullptr;
  return GetLXRPropertyEditor(object, FUi.sgOI->Lines[size_t(row)].Row.pi);
}

void TfrmLXROI::HideInplaceEditors() {
  for (QWidget* w : std::initializer_list<QWidget*>{FUi.pnlInplaceEditor, FUi.cbInplaceEditor,
                                                    FUi.LXColorsCombo})
    w->hide();
}

bool TfrmLXROI::sgOISelectCell(int ACol, int ARow) {
  // Only the value column can be selected.
  if (ACol != 1) return false;
  // A text typed into the row being left belongs to that row.
  CommitPending();
  PlaceInplaceEditorAt(ACol, ARow);
  return true;
}

void TfrmLXROI::sgOITopLeftChanged() {
  PlaceInplaceEditor();
}

void TfrmLXROI::PlaceInplaceEditor() {
  PlaceInplaceEditorAt(FUi.sgOI->Col(), FUi.sgOI->Row());
}

void TfrmLXROI::PlaceInplaceEditorAt(int ACol, int ARow) {
  // Hiding first keeps at most one editor shown. Each early return leaves none shown: the name
  // column, a row without an object, or a cell not fully in view.
  HideInplaceEditors();
  const TInspectorLines& lines = FUi.sgOI->Lines;
  TObject* object = RowObject(lines, ARow, FShown);
  if (ACol != 1 || !object) return;
  QRect cell = FUi.sgOI->CellRect(ACol, ARow);
  // Only over a cell in full view, below the fixed row.
  if (cell.isEmpty() || cell.top() < TInspectorGrid::FixedRowHeight ||
      cell.bottom() >= FUi.sgOI->viewport()->height())
    return;
  // Cell coordinates are in the viewport, and the editors are children of the form, so the cell is
  // mapped across.
  cell.moveTopLeft(FUi.sgOI->viewport()->mapTo(this, cell.topLeft()));
  const TInspectorLine& line = lines[size_t(ARow)];
  // Every record row that BuildInspectorLines makes has its pi set.
  const TPropInfo& pi = *line.Row.pi;
  TLXRPropertyEditor* editor = GetLXRPropertyEditor(object, &pi);
  // A property without an editor gets the plain edit box.
  const TLXRPropertyEditorType type = editor ? editor->EditorType() : petEditbox;
  // FPlacing makes LXColorsCombo's OnChange ignore the SetColorValue below; it is reset on a throw
  // as well.
  FPlacing = true;
  try {
    QWidget* shown;
    if (type == petCombobox) {
      // The editor fills the drop-down itself, which keeps the order given (an enumeration's
      // names from its lowest value up).
      FUi.cbInplaceEditor->clear();
      TComboBoxItems values(FUi.cbInplaceEditor);
      editor->GetValues(values, pi);
      // findText gives -1 when the cell's text is not among the items, so nothing is selected.
      FUi.cbInplaceEditor->setCurrentIndex(
          FUi.cbInplaceEditor->findText(line.Value, Qt::MatchExactly));
      shown = FUi.cbInplaceEditor;
    } else if (IsColorProperty(pi)) {
      TColor color = clBlack;
      // Unparsable text leaves the combo's previous colour.
      if (CellColor(line.Value, &color)) FUi.LXColorsCombo->SetColorValue(ColorToRGB(color));
      shown = FUi.LXColorsCombo;
    } else {
      FUi.edInplaceEditor->setText(line.Value);
      FUi.edInplaceEditor->setModified(false);
      // Object-valued properties cannot be typed into; with petEditButton the "..." button still
      // edits them.
      FUi.edInplaceEditor->setReadOnly(pi.Kind == tkClass);
      FUi.btnInplaceEditor->setVisible(type == petEditButton);
      shown = FUi.pnlInplaceEditor;
    }
    shown->setGeometry(cell);
    // The panel is laid out after the button's visibility is set, because pnlInplaceEditorResize
    // reads isHidden.
    if (shown == FUi.pnlInplaceEditor) pnlInplaceEditorResize();
    shown->show();
    shown->raise();
    (shown == FUi.pnlInplaceEditor ? FUi.edInplaceEditor : shown)->setFocus();
  } catch (...) {
    FPlacing = false;
    throw;
  }
  FPlacing = false;
}

void TfrmLXROI::pnlInplaceEditorResize() {
  const int w = FUi.pnlInplaceEditor->width(), h = FUi.pnlInplaceEditor->height();
  if (!FUi.btnInplaceEditor->isHidden()) {
    // At width 120 the button covers 102–119 and the edit box is 101 wide, leaving a 1 px gap.
    FUi.btnInplaceEditor->setGeometry(w - kButtonWidth, 0, kButtonWidth, h);
    FUi.edInplaceEditor->setGeometry(0, 0, std::max(0, w - kButtonWidth - 1), h);
  } else {
    FUi.edInplaceEditor->setGeometry(0, 0, std::max(0, w - 2), h);
  }
}

// ValueText is what gets written and ShownText what the cell shows; the two differ for list items,
// where an enumeration writes an ordinal but shows the name.
void TfrmLXROI::Commit(const QString& ValueText, const QString& ShownText) {
  const int row = FUi.sgOI->Row();
  TObject* object = RowObject(FUi.sgOI->Lines, row, FShown);
  if (!object) return;
  const TPropInfo* pi = FUi.sgOI->Lines[size_t(row)].Row.pi;
  // A throw from the setter propagates before anything is reread or reported.
  SetPropertyFromText(object, pi->Name, ValueText);
  // A setter may change other properties too (a font's size its height): all cells are read
  // again, the committed one shows what was chosen.
  RereadValues();
  // Set after the reread, so it overrides the text the reread produced.
  FUi.sgOI->Lines[size_t(row)].Value = ShownText;
  FUi.sgOI->viewport()->update();
  if (OnChanged) OnChanged(PropertyChangeOf(pi), SelectedComponent());
}

void TfrmLXROI::RereadValues() {
  TInspectorLines& lines = FUi.sgOI->Lines;
  // Starts at 1 to skip the fixed row; rows with no object or no property keep their text.
  for (int r = 1; r < int(lines.size()); ++r) {
    TObject* object = RowObject(lines, r, FShown);
    if (!object || !lines[size_t(r)].Row.pi) continue;
    lines[size_t(r)].Value = PropertyCellText(object, lines[size_t(r)].Row.pi->Name);
  }
}

void TfrmLXROI::CommitPending() {
  // Only the edit box can hold uncommitted text; the combos commit as soon as an item is chosen.
  if (FUi.pnlInplaceEditor->isHidden()) return;
  cbInplaceEditorChange(FUi.edInplaceEditor);
}

void TfrmLXROI::cbInplaceEditorChange(QWidget* Sender) {
  // A call that arrives while a commit runs returns at once; ShowValues checks the same flag.
  if (FCommitting) return;
  FCommitting = true;
  try {
    const int row = FUi.sgOI->Row();
    if (Sender == FUi.LXColorsCombo) {
      // The colour combo's numeric value serves as both the written and the shown text.
      const QString text = QString::number(FUi.LXColorsCombo->ColorValue());
      Commit(text, text);
    } else if (Sender == FUi.cbInplaceEditor) {
      const int index = FUi.cbInplaceEditor->currentIndex();
      const TInspectorLines& lines = FUi.sgOI->Lines;
      // An index of -1 means nothing was chosen; the row is checked before Lines is indexed.
      if (index >= 0 && row >= 1 && row < int(lines.size()) && lines[size_t(row)].Row.pi) {
        const QString item = FUi.cbInplaceEditor->itemText(index);
        Commit(ValueListCommitText(*lines[size_t(row)].Row.pi, index, item), item);
      }
    } else if (Sender == FUi.edInplaceEditor && !FUi.edInplaceEditor->isReadOnly() &&
               FUi.edInplaceEditor->isModified()) {
      const QString text = FUi.edInplaceEditor->text();
      try {
        Commit(text, text);
        FUi.edInplaceEditor->setModified(false);
      } catch (...) {
        // The box shows the value the property kept, so leaving it again writes nothing.
        if (row >= 1 && row < FUi.sgOI->RowCount())
          FUi.edInplaceEditor->setText(FUi.sgOI->Lines[size_t(row)].Value);
        throw;
      }
    }
  } catch (...) {
    FCommitting = false;
    throw;
  }
  FCommitting = false;
}

void TfrmLXROI::btnInplaceEditorClick() {
  const int row = FUi.sgOI->Row();
  TObject* object = RowObject(FUi.sgOI->Lines, row, FShown);
  TLXRPropertyEditor* editor = CurrentEditor();
  if (!object || !editor) return;
  const TPropInfo* pi = FUi.sgOI->Lines[size_t(row)].Row.pi;
  // Edit may open a dialog, and the grid can change while it is open.
  editor->Edit(EditContext(), object, *pi);
  // The dialog may have freed what the grid showed.
  if (RowObject(FUi.sgOI->Lines, row, FShown) != object) return;
  // It may have changed more than the row's property (a font's every part).
  RereadValues();
  if (!FUi.pnlInplaceEditor->isHidden()) {
    FUi.edInplaceEditor->setText(FUi.sgOI->Lines[size_t(row)].Value);
    FUi.edInplaceEditor->setModified(false);
  }
  FUi.sgOI->viewport()->update();
  if (OnChanged) OnChanged(PropertyChangeOf(pi), SelectedComponent());
}

void TfrmLXROI::ShowValues() {
  // A value being committed shows what was chosen; the commit reads the others again itself.
  if (!FCommitting) RereadValues();
  // The list names each object by its display name.
  for (int i = 0; i < FUi.cbOI->count(); ++i) {
    auto* ref = reinterpret_cast<TRef*>(FUi.cbOI->itemData(i).value<quintptr>());
    if (TComponent* listed = ref ? ref->Get() : nullptr) {
      const QString text = ListEntryText(*listed);
      if (FUi.cbOI->itemText(i) != text) FUi.cbOI->setItemText(i, text);
    }
  }
  const int row = FUi.sgOI->Row();
  // Text the user is typing (isModified) is not overwritten.
  if (!FCommitting && !FUi.pnlInplaceEditor->isHidden() && !FUi.edInplaceEditor->isModified() &&
      row >= 1 && row < FUi.sgOI->RowCount())
    FUi.edInplaceEditor->setText(FUi.sgOI->Lines[size_t(row)].Value);
  FUi.sgOI->viewport()->update();
}

void TfrmLXROI::edInplaceEditorKeyPress(QKeyEvent* Event) {
  if (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter) return;
  Event->accept();
  cbInplaceEditorChange(FUi.edInplaceEditor);
}

void TfrmLXROI::sgOIMouseDown(Qt::MouseButton, int X, int Y) {
  const int row = FUi.sgOI->RowAt(Y);
  // A click anywhere in the name cell of a record row toggles it, not only a click on the glyph.
  if (row < 1 || FUi.sgOI->ColAt(X) != 0) return;
  FUi.sgOI->BeginUpdate();
  const bool toggled = ToggleInspectorRow(FUi.sgOI->Lines, row, TInspectorGrid::DefaultRowHeight);
  FUi.sgOI->EndUpdate();
  // The rows below moved: the editor follows its cell.
  if (toggled) PlaceInplaceEditor();
}

void TfrmLXROI::MoveRow(int Step) {
  const int next = FUi.sgOI->NextVisibleRow(FUi.sgOI->Row(), Step);
  // SetCurrent is called only when the row actually changes.
  if (next != FUi.sgOI->Row()) FUi.sgOI->SetCurrent(1, next);
}

void TfrmLXROI::Send(int Msg, int WParam, int LParam) {
  if (OnOwnerMessage) OnOwnerMessage(Msg, WParam, LParam);
}

// --- The form's own events

void TfrmLXROI::FormResize() {
  const int w = width(), h = height();
  // The combo box, tab bar and grid are stacked top to bottom with 1 px gaps. Each column gets
  // half the grid's contents width less 10, so 265 px gives 122 per column.
  FUi.cbOI->setGeometry(1, 2, std::max(0, w - 2), FUi.cbOI->height());
  const int tabTop = FUi.cbOI->y() + FUi.cbOI->height() + 1;
  FUi.tcOI->setGeometry(1, tabTop, std::max(0, w - 2), FUi.tcOI->sizeHint().height());
  const int gridTop = FUi.tcOI->y() + FUi.tcOI->height() + 1;
  FUi.sgOI->setGeometry(1, gridTop, std::max(0, w - 2), std::max(0, h - gridTop));
  const int half = FUi.sgOI->contentsRect().width() / 2 - 10;
  FUi.sgOI->SetColWidths(0, half);
  FUi.sgOI->SetColWidths(1, half);
  FUi.sgOI->LinesChanged();
  PlaceInplaceEditor();
}

void TfrmLXROI::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // Shows and hides that come from the window system are ignored; only programmatic ones place the
  // editor and tell the owner, with 1 for shown and 0 for hidden.
  if (event->spontaneous()) return;
  RunGuarded(this, [this] {
    PlaceInplaceEditor();
    Send(WM_SHOWLXROI, 1, 0);
  });
}

void TfrmLXROI::hideEvent(QHideEvent* event) {
  TLXForm::hideEvent(event);
  if (event->spontaneous()) return;
  RunGuarded(this, [this] {
    // A pending edit is written before the window goes.
    CommitPending();
    Send(WM_SHOWLXROI, 0, 0);
  });
}

void TfrmLXROI::resizeEvent(QResizeEvent* event) {
  TLXForm::resizeEvent(event);
  RunGuarded(this, [this] { FormResize(); });
}

void TfrmLXROI::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here and never passed on to TLXForm's handler.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  TLXForm::keyPressEvent(event);
}

bool TfrmLXROI::eventFilter(QObject* watched, QEvent* event) {
  // For the panel, only the resize is handled, and the event still goes on to TLXForm.
  if (watched == FUi.pnlInplaceEditor) {
    if (event->type() == QEvent::Resize) pnlInplaceEditorResize();
    return TLXForm::eventFilter(watched, event);
  }
  // Leaving the edit box commits its text.
  if (event->type() == QEvent::FocusOut && watched == FUi.edInplaceEditor) {
    RunGuarded(this, [this] { cbInplaceEditorChange(FUi.edInplaceEditor); });
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt or Ctrl combinations pass through untouched.
    const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (watched == FUi.edInplaceEditor &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Returning true keeps Enter away from the box and the form once it has committed.
      RunGuarded(this, [&] { edInplaceEditorKeyPress(key); });
      return true;
    }
    // Up and down walk the rows instead of changing a listed value.
    if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      // Applies in any watched editor, including the drop-downs, where Up and Down would otherwise
      // change the selected item.
      RunGuarded(this, [&] { MoveRow(key->key() == Qt::Key_Up ? -1 : 1); });
      return true;
    }
  }
  return TLXForm::eventFilter(watched, event);
}

}  // namespace lxr
