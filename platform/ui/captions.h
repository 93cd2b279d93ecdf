#pragma once

// Captions by control name: a form lists once which text of the string table each of its
// controls shows, and one call fills them in a language. The string table itself is the engine's
// (engine/texts.h); a form hands its lookup in.

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "platform/core/export_macro.h"

class QWidget;

namespace lxr {

// Reads text Id in the language LangShift.
using TTextLookup = QString (*)(int LangShift, int Id);

enum TCaptionPart {
  // The control's own text: a button's or a label's text, a group box's title; the form's
  // window title when the name is the form's own.
  cpText,
  // The control's tool tip.
  cpToolTip,
  // The text of item Item of a combo box or a list.
  cpItem
};

struct LXR_EXPORT TCaption {
  const char* ObjectName;
  int TextId;
  TCaptionPart Part = cpText;
  int Item = 0;
};

// Sets each listed caption of Form and its children to its text in LangShift's language. A name
// that no control of Form bears, a control that has no such part or an item out of range is a
// fault of the form's list: it throws, naming the form and the control.
LXR_EXPORT void FillCaptions(QWidget* Form, int LangShift, std::initializer_list<TCaption> Captions,
                  TTextLookup Text);

}  // namespace lxr
