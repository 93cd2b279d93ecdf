// The window's editing handlers, which its page editor (page_editor.h) carries out, and the keys:
// the one path of a key into the report.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_editor.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "designer/window/designer_status_line.h"
#include "designer/window/report_designer.h"
#include "engine/report.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Sees the keys of the whole program first and hands those meant for the designer window to it.
class TKeyPreview : public QObject {
 public:
  explicit TKeyPreview(TfrmReportDesigner* Form) : QObject(Form), FForm(Form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool used = false;
    RunGuarded(FForm, [&] {
      // What a key changed reaches the views once it has been handled.
      const TDesignerDocument::TScope scope(*FForm->Document());
      used = FForm->PreviewKey(watched, key->key(), key->modifiers());
    });
    if (used) key->accept();
    return used;
  }

 private:
  TfrmReportDesigner* FForm;
};

// The arrow keys (whatever the keypad says) and the modifiers that count for the designer.
Qt::KeyboardModifiers EditModifiers(Qt::KeyboardModifiers Modifiers) {
  return Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool IsArrow(int Key) {
  return Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wiring and the handlers of the page view, carried out by the page editor

void TfrmReportDesigner::WireEditing() {
  FEditor->OnPaletteTool = [this](int Tag) { SetPaletteTool(Tag); };
  FEditor->OnMousePos = [this](const QString& Text) { FStatusLine->ShowMousePos(Text); };
  FEditor->Wire(this);
  FKeyPreview = new TKeyPreview(this);
  qApp->installEventFilter(FKeyPreview);
}

void TfrmReportDesigner::ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                          int X, int Y) {
  FEditor->ControlMouseDown(Sender, Button, Shift, X, Y);
}

void TfrmReportDesigner::ControlMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  FEditor->ControlMouseMove(Sender, Shift, X, Y);
}

void TfrmReportDesigner::ControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                        int X, int Y) {
  FEditor->ControlMouseUp(Sender, Button, Shift, X, Y);
}

void TfrmReportDesigner::BandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       int X, int Y) {
  FEditor->BandMouseDown(Sender, Button, Shift, X, Y);
}

void TfrmReportDesigner::BandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  FEditor->BandMouseMove(Sender, Shift, X, Y);
}

void TfrmReportDesigner::BandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y) {
  FEditor->BandMouseUp(Sender, Button, Shift, X, Y);
}

void TfrmReportDesigner::BandDragOverEvent(TObject* Sender, TObject* Source, int X, int Y,
                                           TDragState State, bool& Accept) {
  FEditor->BandDragOverEvent(Sender, Source, X, Y, State, Accept);
}

void TfrmReportDesigner::BandDragDropEvent(TObject* Sender, TObject* Source, int X, int Y) {
  FEditor->BandDragDropEvent(Sender, Source, X, Y);
}

const TRubberBand& TfrmReportDesigner::RubberBand() const {
  return FEditor->RubberBand();
}

QRubberBand* TfrmReportDesigner::RubberBandOutline() const {
  return FEditor->RubberBandOutline();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfrmReportDesigner::IsTextEditor(const QWidget* Widget) {
  if (!Widget) return false;
  // A combo box's arrows choose its entries, also where no text is typed (the font names).
  return qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget) ||
         qobject_cast<const QTextEdit*>(Widget) || qobject_cast<const QPlainTextEdit*>(Widget) ||
         qobject_cast<const QComboBox*>(Widget);
}

bool TfrmReportDesigner::PreviewKey(QObject* Receiver, int Key, Qt::KeyboardModifiers Modifiers) {
  auto* widget = qobject_cast<QWidget*>(Receiver);
  // Keys of other windows (the tool windows, dialogs, menus) are theirs.
  if (!widget || widget->window() != this) return false;
  if (Key == Qt::Key_F11) return FormKeyDown(Key, Modifiers);
  // What is typed into a text field is the field's: Delete, the arrows, the clipboard keys.
  if (IsTextEditor(widget)) return false;
  // Also when the field let a key pass on to its parents (Escape, Ctrl+Down in a line edit):
  // the window's filter sees the key again at each of them.
  if (QWidget* focus = focusWidget();
      focus && IsTextEditor(focus) && (focus == widget || widget->isAncestorOf(focus)))
    return false;
  return FormKeyDown(Key, Modifiers) || CMDialogKey(Key, Modifiers);
}

bool TfrmReportDesigner::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  if (Key == Qt::Key_F11) {
    btnLXRObjectInspectorClick(nullptr);
    if (FUi.frmLXROI) FUi.frmLXROI->ShowFirstSelected();
    return true;
  }
  if (Key == Qt::Key_Escape && EditModifiers(Modifiers) == Qt::NoModifier) {
    FEditor->EndRubberBand();
    if (FLXRDesigner) FLXRDesigner->SelectElements(lxUnSelect);
    return true;
  }
  // The context menu's shortcuts act on what is selected now, never on the object an earlier
  // menu was opened on (it may be long unselected, or gone).
  if (const int tag = PopupItemForKey(Key, EditModifiers(Modifiers)); tag && FUi.pmLXRControl)
    return RunPopupShortcut(tag);
  return false;
}

bool TfrmReportDesigner::CMDialogKey(int Key, Qt::KeyboardModifiers Modifiers) {
  const Qt::KeyboardModifiers modifiers = EditModifiers(Modifiers);
  TLXReport* report = Report();
  if (!report) return false;
  if (Key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
    DeleteSelected();
    return true;
  }
  if (!IsArrow(Key) || (modifiers & Qt::AltModifier) ||
      !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
    return false;
  return FEditor->NudgeSelected(Key, modifiers);
}

}  // namespace lxr
