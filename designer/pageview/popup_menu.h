#pragma once

// The context menu of the bands and objects in the designer's page view: properties, sizes,
// drawing order, the clipboard, selection, font, frame lines, Stretch and Transparent. The item
// table and the items' state for a band or object are pure functions; the menu shows them and
// runs the items' actions, from a click or from a key of the designer window.

#include <QKeyCombination>
#include <QMenu>
#include <QPoint>
#include <functional>
#include <map>
#include <vector>

#include "designer/model/designer_document.h"
#include "designer/widgets/component_guard.h"
#include "engine/control.h"

namespace lxr {

class TLXRBand;
class TLXReport;

// The items' tags that have an action.
enum TPopupItemTag {
  ptAbout = 1,
  ptEditProperties = 2,
  ptSizes = 3,
  ptBringToFront = 5,
  ptSendToBack = 6,
  ptCut = 8,
  ptCopy = 9,
  ptPaste = 10,
  ptDelete = 11,
  ptSelectAll = 13,
  ptUnselectAll = 14,
  ptInvertSelection = 15,
  ptFont = 17,
  ptFrame = 18,
  ptStretch = 20,
  ptTransparent = 21,
  ptFrameTop = 22,
  ptFrameLeft = 23,
  ptFrameBottom = 24,
  ptFrameRight = 25,
  ptFrameColor = 26,
};

// One item of the menu: tag (1 to 26), its action's objectName, its text (0 for a separator,
// caption "-"; the frame colour's text gets "..." added), the item it sits under (0 for the top
// level), its shortcut (none when the combination's key is 0) and the button whose picture it
// shows (null for none).
struct TPopupItemDef {
  int Tag = 0;
  const char* Name = nullptr;
  int TextId = 0;
  int ParentTag = 0;
  QKeyCombination Shortcut;
  const char* Glyph = nullptr;
};

// The 26 items in tag order: 21 at the top level, 22 to 26 under "Frame".
const std::vector<TPopupItemDef>& PopupMenuItems();
// The caption of an item in LangShift's language: "-" for a separator.
QString PopupItemCaption(const TPopupItemDef& Item, int LangShift);

// How an item is shown for one band or object.
struct TPopupItemState {
  bool Enabled = true;
  bool Checkable = false;
  bool Checked = false;
  bool operator==(const TPopupItemState&) const = default;
};
// The items' state for Component, by tag (items not listed are enabled and unchecked): "Sizes"
// only for an object; "Frame color" disabled; the frame's items checked as its lines;
// "Transparent" checked as it is; "Stretch" checked as it is for a band or text object, else
// disabled and unchecked.
std::map<int, TPopupItemState> PopupItemStates(const TLXRControl& Component);
// The frame line (0 top, 1 bottom, 2 left, 3 right) an item toggles; -1 for other items.
int FrameLineOfItem(int Tag);
// The top-level item whose shortcut a key press is (the keypad flag ignored); 0 for none.
int PopupItemForKey(int Key, Qt::KeyboardModifiers Modifiers);
// The band an item acts in: Component itself when it is a band, else the band that holds it.
TLXRBand* PopupBandOf(TLXRControl* Component);

class TLXRPopupMenu : public QMenu {
 public:
  explicit TLXRPopupMenu(QWidget* parent = nullptr);

  // Creates the items once (later calls do nothing): tags, names, shortcuts, "Edit properties"
  // the default item, the frame's items in their sub-menu.
  void InitItems();
  // Captions and pictures in LangShift's language; InitItems first when it has not run.
  void FillStringsFromRes(int LangShift);
  // The item of a tag; null before InitItems or for an unknown tag.
  QAction* Item(int Tag) const;

  // The band or object the menu was opened on; null once it is freed or cleared.
  TLXRControl* PopupComponent() const { return FPopupComponent.Get(); }
  void SetPopupComponent(TLXRControl* Component) { FPopupComponent.Set(Component); }
  // Shows the items' state for PopupComponent.
  void Prepare();
  // Prepares the items, then opens the menu at the screen position.
  void Popup(QPoint GlobalPos);

  // A clicked item acts on PopupComponent; nothing when there is none.
  void ItemClick(int Tag);
  // Runs an item's action on Component (a band or object) of Report. About and the three
  // selection items need no component; the others do nothing without one.
  void ExecuteItem(int Tag, TLXRControl* Component, TLXReport* Report);

  // The language of the dialogs the items open.
  int LangShift = 0;
  // Cut (0), copy (1), paste (2, into Band) and delete (3) of the selection; by default a
  // designer message to the window holding Band.
  std::function<void(int WParam, TLXRBand* Band)> OnClipboard;
  // Told after an item changed the band or object it was run on (its bounds, its order, a
  // property); the designer window sets it.
  std::function<void(TDesignChange Kind, TObject* Object)> OnChanged;
  // From now on lets go of the band or object it was opened on when Document's report is
  // replaced, and runs each item in one of Document's scopes.
  void FollowDocument(TDesignerDocument& Document);

 private:
  TDesignerDocument* FDocument = nullptr;
  TComponentGuard<TLXRControl> FPopupComponent;
  std::map<int, QAction*> FItems;
};

}  // namespace lxr
