/*
 * Reads an edit mask once into a list of elements and lays values out in it. The constructor
 * splits off the optional second and third fields, then turns each mask character into a literal,
 * separator or slot element, carrying the current case switch and counting slots. Format collects
 * the value's characters for the slots, clears those equal to the blank character, shifts them
 * right when leading blanks apply, then walks the elements, writing literals and cased slot
 * characters.
 */
#include "platform/core/mask_format.h"

#include <QVarLengthArray>

namespace lxr {

namespace {

// True for the mask characters that take one character of the value; any other unescaped character
// becomes a literal.
bool IsSlotChar(QChar c) {
  switch (c.unicode()) {
    case u'L':
    case u'l':
    case u'A':
    case u'a':
    case u'C':
    case u'c':
    case u'0':
    case u'9':
    case u'#':
      return true;
    default:
      return false;
  }
}

// Index of the first ";" that is not escaped, or -1.
qsizetype FieldEnd(QStringView s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A backslash skips the next character, so an escaped ";" does not end the mask field.
    if (s[i] == u'\\')
      ++i;
    else if (s[i] == u';')
      return i;
  }
  return -1;
}

}  // namespace

TEditMask::TEditMask(QStringView mask) {
  QStringView body = mask;
  if (const qsizetype end = FieldEnd(mask); end >= 0) {
    body = mask.left(end);
    const QStringView rest = mask.mid(end + 1);
    const qsizetype second = rest.indexOf(u';');
    const QStringView save = second < 0 ? rest : rest.left(second);
    // For "(000);0;_" the second field is "0", so the value is taken without literals; an empty
    // second field keeps literals.
    FSaveLiterals = save.isEmpty() || save[0] != u'0';
    if (second >= 0 && second + 1 < rest.size()) FBlank = rest[second + 1];
  }

  Case letterCase = Case::Keep;
  FElements.reserve(body.size());
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    switch (c.unicode()) {
      case u'!':
        FLeadingBlanks = true;
        continue;
      case u'>':
        letterCase = Case::Upper;
        continue;
      case u'<':
        // "<>" returns to unchanged case and consumes both characters.
        if (i + 1 < body.size() && body[i + 1] == u'>') {
          letterCase = Case::Keep;
          ++i;
        } else {
          letterCase = Case::Lower;
        }
        continue;
      case u'\\':
        // A trailing backslash with nothing after it adds no element.
        if (++i < body.size()) FElements.push_back({Kind::Literal, letterCase, body[i].unicode()});
        continue;
      case u'/':
        FElements.push_back({Kind::DateSeparator, letterCase, u'/'});
        continue;
      case u':':
        FElements.push_back({Kind::TimeSeparator, letterCase, u':'});
        continue;
      case u'_':
        FElements.push_back({Kind::Literal, letterCase, u' '});
        continue;
      default:
        break;
    }
    if (IsSlotChar(c)) {
      FElements.push_back({Kind::Slot, letterCase, c.unicode()});
      ++FPositions;
    } else {
      FElements.push_back({Kind::Literal, letterCase, c.unicode()});
    }
  }
}

QString TEditMask::Format(QStringView value, const TFormatSettings& settings) const {
  if (FElements.empty()) return value.toString();
  auto literalOf = [&](const Element& e) -> QChar {
    switch (e.kind) {
      case Kind::DateSeparator:
        return settings.DateSeparator;
      case Kind::TimeSeparator:
        return settings.TimeSeparator;
      default:
        return QChar(e.ch);
    }
  };

  // The characters for the positions, in order; a null character where none was given.
  QVarLengthArray<QChar, 64> data;
  if (FSaveLiterals) {
    qsizetype i = 0;
    for (const Element& e : FElements) {
      if (e.kind == Kind::Slot) {
        // Once the value runs out, the remaining slots stay empty.
        if (i >= value.size()) break;
        data.append(value[i++]);
      } else if (i < value.size() && (value[i] == literalOf(e) || value[i] == QChar(e.ch))) {
        ++i;  // the value carries this literal
      }
    }
  } else {
    // Characters beyond the mask's positions are dropped.
    for (qsizetype i = 0; i < value.size() && data.size() < FPositions; ++i) data.append(value[i]);
  }
  if (!FBlank.isNull())
    for (QChar& c : data)
      if (c == FBlank) c = QChar();
  // Mask "!999;0" with value "7": data holds 1 character, offset is 2, so slots 0 and 1 show
  // blanks and slot 2 shows "7".
  const qsizetype offset =
      !FSaveLiterals && FLeadingBlanks && data.size() < FPositions ? FPositions - data.size() : 0;

  QString out;
  out.reserve(FElements.size());
  qsizetype slot = 0;
  for (const Element& e : FElements) {
    if (e.kind != Kind::Slot) {
      out += literalOf(e);
      continue;
    }
    const qsizetype k = slot++ - offset;
    QChar c = k >= 0 && k < data.size() ? data[k] : QChar();
    // Empty positions become a space; case changes apply only to real characters.
    if (c.isNull())
      c = u' ';
    else if (e.letterCase == Case::Upper)
      c = c.toUpper();
    else if (e.letterCase == Case::Lower)
      c = c.toLower();
    out += c;
  }
  return out;
}

QString FormatMaskText(const QString& editMask, const QString& value) {
  return FormatMaskText(editMask, value, FormatSettings());
}

QString FormatMaskText(const QString& editMask, const QString& value,
                       const TFormatSettings& settings) {
  // The mask is parsed again on every call; a caller formatting many values can keep one
  // TEditMask.
  return TEditMask(editMask).Format(value, settings);
}

}  // namespace lxr
