#pragma once

// Edit masks: the notation masked edits and display formats use to lay a value out in a fixed
// shape such as "(999) 000-0000".
//
// A mask has up to three fields separated by ";": the mask itself, whether the value carries
// the mask's literal characters ("0": no, anything else or nothing: yes), and the character
// that stands for a position nobody filled in. In the mask:
//   L l   letter (upper case letter: required, lower case: optional)
//   A a   letter or digit
//   C c   any character
//   0 9   digit (0 required, 9 optional)
//   #     digit or sign, optional
//   >     upper case for the characters that follow, until "<"
//   <     lower case for the characters that follow, until ">"; "<>" ends either
//   !     missing optional characters show as leading instead of trailing blanks
//   \     the next character is literal
//   /  :  the date and time separators of the settings
//   _     a blank
// Every other character is a literal shown as it is.

#include <QString>
#include <QStringView>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/sysutils.h"

namespace lxr {

// A mask read once, applied to any number of values.
class LXR_EXPORT TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(QStringView mask);

  // The value laid out in the mask. Characters go into the mask's character positions in
  // order; literals are put in between (a value that carries the literals may have them or
  // not). Characters are shown as they are, also where the position asks for another kind:
  // printing never drops what the data holds, except characters beyond the mask's positions.
  // Positions without a character, or with the mask's blank character, show a blank. An
  // empty mask leaves the value as it is.
  QString Format(QStringView value, const TFormatSettings& settings) const;

  bool SavesLiterals() const { return FSaveLiterals; }
  // The character marking an empty position in values; null when the mask names none.
  QChar Blank() const { return FBlank; }
  // Number of character positions.
  int Positions() const { return FPositions; }

 private:
  enum class Kind : char { Literal, DateSeparator, TimeSeparator, Slot };
  enum class Case : char { Keep, Upper, Lower };
  struct Element {
    Kind kind;
    Case letterCase;
    char16_t ch;  // the literal, or the position's mask character
  };
  std::vector<Element> FElements;
  int FPositions = 0;
  bool FSaveLiterals = true;
  bool FLeadingBlanks = false;
  QChar FBlank;
};

// The value laid out in the mask (see TEditMask::Format); the separators of FormatSettings()
// or of the settings given.
LXR_EXPORT QString FormatMaskText(const QString& editMask, const QString& value);
LXR_EXPORT QString FormatMaskText(const QString& editMask, const QString& value,
                       const TFormatSettings& settings);

}  // namespace lxr
