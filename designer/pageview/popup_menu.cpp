/*
 * The context menu of the designer's bands and objects. A fixed item table drives everything:
 * InitItems builds the actions from it once, with the frame-line items in a submenu, and
 * FillStringsFromRes gives them captions and icons. Before each showing, Prepare sets every item's
 * enabled, checkable and checked state from the object the menu was opened on. A click runs
 * ExecuteItem inside a document scope. Selection items act on the report, clipboard items go
 * through OnClipboard, and the rest edit the object and report their change kind through
 * OnChanged. FollowDocument makes the menu drop its object when the report is released.
 */
#include "designer/pageview/popup_menu.h"

#include <QAction>
#include <optional>

#include "designer/dialogs/pen_size_dialogs.h"
#include "designer/editors/editor_registry.h"
#include "designer/widgets/designer_icons.h"
#include "engine/band.h"
#include "engine/frame.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/graphics/font.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Shortcuts of the table are built with this, e.g. Ctrl(Qt::Key_C) for Copy.
constexpr QKeyCombination Ctrl(Qt::Key Key) {
  return QKeyCombination(Qt::ControlModifier, Key);
}

}  // namespace

// Built on the first call and shared after. Separators have text id 0 and a numeric tag of their
// own. Entries whose ParentTag is ptFrame must come after the ptFrame entry, because InitItems
// adds them to the submenu it creates at that entry.
const std::vector<TPopupItemDef>& PopupMenuItems() {
  static const std::vector<TPopupItemDef> items = {
      {ptAbout, "miAbout", 1815, 0, {}, nullptr},
      {ptEditProperties, "miEditProperties", 1003, 0, {}, nullptr},
      {ptSizes, "miSizes", 1004, 0, {}, nullptr},
      {4, "miSeparator4", 0, 0, {}, nullptr},
      {ptBringToFront, "miBringToFront", 1001, 0, {}, "btnFront"},
      {ptSendToBack, "miSendToBack", 1002, 0, {}, "btnBack"},
      {7, "miSeparator7", 0, 0, {}, nullptr},
      {ptCut, "miCut", 1005, 0, Ctrl(Qt::Key_X), "btnCut"},
      {ptCopy, "miCopy", 1006, 0, Ctrl(Qt::Key_C), "btnCopy"},
      {ptPaste, "miPaste", 1007, 0, Ctrl(Qt::Key_V), "btnPaste"},
      {ptDelete, "miDelete", 1008, 0, QKeyCombination(Qt::Key_Delete), "btnClear"},
      {12, "miSeparator12", 0, 0, {}, nullptr},
      {ptSelectAll, "miSelectAll", 1009, 0, Ctrl(Qt::Key_A), "btnGroup"},
      {ptUnselectAll, "miUnselectAll", 1010, 0, Ctrl(Qt::Key_U), "btnUnGroup"},
      {ptInvertSelection, "miInvertSelection", 1011, 0, Ctrl(Qt::Key_I), "btnInvertGroup"},
      {16, "miSeparator16", 0, 0, {}, nullptr},
      {ptFont, "miFont", 1012, 0, Ctrl(Qt::Key_F), nullptr},
      {ptFrame, "miFrame", 1895, 0, Ctrl(Qt::Key_R), nullptr},
      {19, "miSeparator19", 0, 0, {}, nullptr},
      {ptStretch, "miStretch", 1132, 0, Ctrl(Qt::Key_S), nullptr},
      {ptTransparent, "miTransparent", 1101, 0, Ctrl(Qt::Key_T), nullptr},
      {ptFrameTop, "miFrameTop", 1890, ptFrame, {}, nullptr},
      {ptFrameLeft, "miFrameLeft", 1891, ptFrame, {}, nullptr},
      {ptFrameBottom, "miFrameBottom", 1892, ptFrame, {}, nullptr},
      {ptFrameRight, "miFrameRight", 1893, ptFrame, {}, nullptr},
      {ptFrameColor, "miFrameColor", 1879, ptFrame, {}, nullptr},
  };
  return items;
}

// Separators get "-"; other items get the string-table text at LangShift, and the frame colour
// item gets "..." added.
QString PopupItemCaption(const TPopupItemDef& Item, int LangShift) {
  if (Item.TextId == 0) return QStringLiteral("-");
  QString caption = GetString(LangShift, Item.TextId);
  if (Item.Tag == ptFrameColor) caption += QStringLiteral("...");
  return caption;
}

// The line index that TLXRFrame::Line and SetLine take: top 0, bottom 1, left 2, right 3, and -1
// for any other tag. The menu lists left before bottom, so this index does not follow the menu
// order.
int FrameLineOfItem(int Tag) {
  switch (Tag) {
    case ptFrameTop:
      return 0;
    case ptFrameBottom:
      return 1;
    case ptFrameLeft:
      return 2;
    case ptFrameRight:
      return 3;
    default:
      return -1;
  }
}

// Tags missing from the map fall back to a default TPopupItemState in Prepare. Frame-line items
// are set only when the object has a frame; each is then enabled and checkable, and checked when
// its line is drawn. Stretch is checkable, read from a band or a label, and disabled for any other
// object.
std::map<int, TPopupItemState> PopupItemStates(const TLXRControl& Component) {
  std::map<int, TPopupItemState> states;
  states[ptSizes].Enabled = !Component.IsBand();
  states[ptFrameColor].Enabled = false;
  if (const TLXRFrame* frame = Component.Frame())
    for (int tag = ptFrameTop; tag <= ptFrameRight; ++tag)
      states[tag] = {true, true, frame->Line(FrameLineOfItem(tag))};
  states[ptTransparent] = {true, true, Component.Transparent()};
  TPopupItemState& stretch = states[ptStretch];
  stretch.Checkable = true;
  if (Component.IsBand())
    stretch.Checked = static_cast<const TLXRBand&>(Component).Stretch();
  else if (const auto* text = ObjectAs<const TLXRLabel>(&Component))
    stretch.Checked = text->Stretch();
  else
    stretch.Enabled = false;
  return states;
}

// The keypad modifier is dropped so keypad keys match too. Only top-level items with a shortcut
// are compared, so Ctrl+C gives ptCopy and an unknown key gives 0.
int PopupItemForKey(int Key, Qt::KeyboardModifiers Modifiers) {
  const QKeyCombination pressed(Modifiers & ~Qt::KeypadModifier, Qt::Key(Key));
  for (const TPopupItemDef& item : PopupMenuItems())
    if (item.ParentTag == 0 && item.Shortcut.key() != Qt::Key(0) && item.Shortcut == pressed)
      return item.Tag;
  return 0;
}

// Null gives null, and a band is its own band.
TLXRBand* PopupBandOf(TLXRControl* Component) {
  if (!Component) return nullptr;
  if (Component->IsBand()) return static_cast<TLXRBand*>(Component);
  // The band whose list holds it; the one it is shown on when it is in none.
  if (auto* band = dynamic_cast<TLXRBand*>(Component->ParentBand())) return band;
  return static_cast<TLXRBand*>(GetBandByControl(Component));
}

// The default OnClipboard sends WM_CLIPBOARD to the band with the item's offset from ptCut as
// WParam. The band's index goes with it only for WParam 2; otherwise 0 is sent.
TLXRPopupMenu::TLXRPopupMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("pmLXRControl"));
  OnClipboard = [](int WParam, TLXRBand* Band) {
    if (Band) UpdateDesigner(Band, WM_CLIPBOARD, WParam, WParam == 2 ? Band->GetBandIndex() : 0);
  };
}

// Runs once: later calls return at once because FItems is filled. Captions are left empty here and
// come from FillStringsFromRes. Separators and the frame submenu's action get no click handler.
// Each click runs ItemClick through RunGuarded with the parent widget.
void TLXRPopupMenu::InitItems() {
  if (!FItems.empty()) return;
  QMenu* frameMenu = nullptr;
  for (const TPopupItemDef& def : PopupMenuItems()) {
    QMenu* menu = def.ParentTag == ptFrame ? frameMenu : this;
    QAction* item = nullptr;
    if (def.Tag == ptFrame) {
      frameMenu = new QMenu(this);
      frameMenu->setObjectName(QStringLiteral("miFrameMenu"));
      item = menu->addMenu(frameMenu);
    } else if (def.TextId == 0) {
      item = menu->addSeparator();
    } else {
      item = menu->addAction(QString());
    }
    item->setObjectName(QLatin1String(def.Name));
    item->setData(def.Tag);
    if (def.Shortcut.key() != Qt::Key(0)) {
      item->setShortcut(QKeySequence(def.Shortcut));
      // Only shown in the menu: the designer window runs these keys on its current selection.
      item->setShortcutContext(Qt::WidgetShortcut);
    }
    if (def.Tag == ptFrame || def.TextId == 0) {
      FItems[def.Tag] = item;
      continue;
    }
    const int tag = def.Tag;
    QObject::connect(item, &QAction::triggered, this,
                     [this, tag] { RunGuarded(parentWidget(), [this, tag] { ItemClick(tag); }); });
    FItems[def.Tag] = item;
  }
  setDefaultAction(Item(ptEditProperties));
}

// Also builds the items if needed. LangShift is kept because the sizes dialog is opened with it
// later.
void TLXRPopupMenu::FillStringsFromRes(int AShift) {
  InitItems();
  LangShift = AShift;
  for (const TPopupItemDef& def : PopupMenuItems()) {
    QAction* item = Item(def.Tag);
    if (def.TextId == 0) continue;
    item->setText(PopupItemCaption(def, AShift));
    if (def.Glyph) item->setIcon(DesignerButtonIcon(QLatin1String(def.Glyph)));
  }
}

QAction* TLXRPopupMenu::Item(int Tag) const {
  const auto found = FItems.find(Tag);
  return found == FItems.end() ? nullptr : found->second;
}

// With no popup object this returns before any state is set, so the states of the previous showing
// stay. The frame submenu's action is skipped and keeps its own state.
void TLXRPopupMenu::Prepare() {
  InitItems();
  TLXRControl* component = PopupComponent();
  if (!component) return;
  const std::map<int, TPopupItemState> states = PopupItemStates(*component);
  for (const auto& [tag, item] : FItems) {
    if (tag == ptFrame) continue;
    const auto found = states.find(tag);
    const TPopupItemState state = found == states.end() ? TPopupItemState{} : found->second;
    item->setEnabled(state.Enabled);
    item->setCheckable(state.Checkable);
    item->setChecked(state.Checked);
  }
}

// The document is kept so that ExecuteItem can open a change scope on it. Dropping the object on
// Releasing keeps items from acting on an object of the report being replaced.
void TLXRPopupMenu::FollowDocument(TDesignerDocument& Document) {
  FDocument = &Document;
  Document.Subscribe(this, [this](TDesignChange Kind, TObject*) {
    if (Kind == TDesignChange::Releasing) SetPopupComponent(nullptr);
  });
}

// States are set before showing so they match the current popup object.
void TLXRPopupMenu::Popup(QPoint GlobalPos) {
  Prepare();
  popup(GlobalPos);
}

// Report is null when the object's report is not a TLXReport; About and the selection items then
// do nothing.
void TLXRPopupMenu::ItemClick(int Tag) {
  TLXRControl* component = PopupComponent();
  if (!component) return;
  ExecuteItem(Tag, component, dynamic_cast<TLXReport*>(component->LXReport()));
}

// The first switch covers items that need only the report, so they work even with a null
// Component. The second switch needs the object and its band.
void TLXRPopupMenu::ExecuteItem(int Tag, TLXRControl* Component, TLXReport* Report) {
  // The views hear of what the item changed once it is done.
  std::optional<TDesignerDocument::TScope> scope;
  if (FDocument) scope.emplace(*FDocument);
  switch (Tag) {
    case ptAbout:
      if (Report) Report->About();
      return;
    case ptSelectAll:
    case ptUnselectAll:
    case ptInvertSelection:
      // Told as a selection change, so the designer's list of selected objects follows.
      if (Report) {
        Report->SelectElements(Tag == ptSelectAll     ? lxSelect
                               : Tag == ptUnselectAll ? lxUnSelect
                                                      : lxRevert);
        if (OnChanged) OnChanged(TDesignChange::Selection, nullptr);
      }
      return;
    default:
      break;
  }
  if (!Component) return;
  TLXRBand* band = PopupBandOf(Component);
  // What the item changed, told once it is done.
  auto changed = [this](TDesignChange Kind, TObject* Object) {
    if (OnChanged) OnChanged(Kind, Object);
  };
  switch (Tag) {
    case ptEditProperties: {
      // The dialog may free the object.
      TComponentGuard<TLXRControl> edited(Component);
      // edited.Get() is null if the dialog freed the object, so the change is then reported
      // without it.
      if (EditLXRControl(Component)) changed(TDesignChange::Property, edited.Get());
      return;
    }
    case ptSizes: {
      // Bands have no sizes dialog. The dialog edits a copy of the bounds, which is applied only
      // when accepted.
      if (Component->IsBand()) return;
      TControlBounds bounds{Component->Left(), Component->Top(), Component->Width(),
                            Component->Height()};
      if (EditControlSizes(LangShift, bounds, parentWidget())) {
        Component->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        changed(TDesignChange::Geometry, Component);
      }
      return;
    }
    case ptBringToFront:
    case ptSendToBack:
      if (band) {
        // The change is reported on the band as a structure change, so the page view can see the
        // new object order and rebuild.
        band->ChangeOrder(Tag == ptBringToFront);
        changed(TDesignChange::Structure, band);
      }
      return;
    case ptCut:
    case ptCopy:
    case ptPaste:
    case ptDelete:
      // Component may be freed by now (a cut or delete): nothing of it is read after this.
      if (band && OnClipboard) OnClipboard(Tag - ptCut, band);
      return;
    case ptFont: {
      // The dialog works on a copy of the object's font; the object is changed only when the
      // dialog is accepted.
      TFont font;
      font.Assign(Component->Font());
      if (!Dialogs().ChooseFont(parentWidget(), &font)) return;
      Component->SetFont(&font);
      Component->Invalidate();
      changed(TDesignChange::Property, Component);
      return;
    }
    case ptStretch:
      // Prepare disables this item for objects that are neither bands nor labels, so only those
      // two are toggled here.
      if (Component->IsBand())
        static_cast<TLXRBand*>(Component)->SetStretch(
            !static_cast<TLXRBand*>(Component)->Stretch());
      else if (auto* text = ObjectAs<TLXRLabel>(Component))
        text->SetStretch(!text->Stretch());
      changed(TDesignChange::Property, Component);
      return;
    case ptTransparent:
      Component->SetTransparent(!Component->Transparent());
      changed(TDesignChange::Property, Component);
      return;
    case ptFrameTop:
    case ptFrameLeft:
    case ptFrameBottom:
    case ptFrameRight:
      // For an object with no frame nothing is toggled and no change is reported.
      if (TLXRFrame* frame = Component->Frame()) {
        const int line = FrameLineOfItem(Tag);
        frame->SetLine(line, !frame->Line(line));
        changed(TDesignChange::Property, Component);
      }
      return;
    // ptFrameColor and any other tag do nothing here.
    default:
      return;
  }
}

}  // namespace lxr
