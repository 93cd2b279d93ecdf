// The text form of component streams: writer, parser and reader.
//
//   object Report1: TLXReport
//     Tag = 3
//     Font.Style = [fsBold]
//     Variables = <
//       item
//         Name = 'Total'
//       end>
//     object Band1: TLXRBand
//     end
//   end
//
// The writer is deterministic: published properties in declared order, then data defined by
// DefineProperties, then children. The reader parses everything first, so a truncated or
// malformed stream never reaches the target object.
#include "platform/core/filer.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/currency.h"
#include "platform/core/exceptions.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

namespace {

[[noreturn]] void ReadFail(int line, const QString& message) {
  throw EReadError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

// The shortest text that reads back as the same value, with "." and an upper-case exponent;
// a whole number gets ".0" so it reads back as a float.
template <class F>
QString ShortestText(F v) {
  if (std::isnan(v) || std::isinf(v))
    throw EWriteError(QStringLiteral("Invalid floating point value"));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, int(res.ptr - buf));
  s.replace(QLatin1String("e+"), QLatin1String("E"));
  s.replace(QLatin1Char('e'), QLatin1Char('E'));
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('E'))) s += QLatin1String(".0");
  return s;
}

QString FormatDouble(double v) {
  return ShortestText(v);
}
QString FormatSingle(float v) {
  return ShortestText(v);
}

QString QuoteString(const QString& s) {
  QString out;
  bool inQuotes = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    bool plain = c.unicode() >= 32 && c.unicode() != 127;
    if (c.isHighSurrogate())
      plain = i + 1 < s.size() && s[i + 1].isLowSurrogate();
    else if (c.isLowSurrogate())
      plain = i > 0 && s[i - 1].isHighSurrogate();
    if (plain) {
      if (!inQuotes) out += QLatin1Char('\'');
      inQuotes = true;
      out += c;
      if (c == QLatin1Char('\'')) out += c;
    } else {
      if (inQuotes) out += QLatin1Char('\'');
      inQuotes = false;
      out += QLatin1Char('#') + QString::number(c.unicode());
    }
  }
  if (inQuotes || s.isEmpty()) {
    if (!inQuotes) out += QLatin1Char('\'');
    out += QLatin1Char('\'');
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Writer

class TWriter : public TFiler {
 public:
  explicit TWriter(TComponent* root) : FRoot(root) {}

  QByteArray Text() const { return FOut.toUtf8(); }

  void WriteComponent(TComponent* c, int indent) {
    Line(indent, c->Name().isEmpty()
                     ? QStringLiteral("object %1").arg(c->ClassName())
                     : QStringLiteral("object %1: %2").arg(c->Name(), c->ClassName()));
    WriteProperties(c, Fresh(c->ClassType()), QString(), indent + 1);
    std::vector<TComponent*> children;
    c->GetChildren([&](TComponent* child) { children.push_back(child); }, FRoot);
    for (TComponent* child : children) WriteComponent(child, indent + 1);
    Line(indent, QStringLiteral("end"));
  }

  void DefineProperty(const QString& name, const std::function<void(const TFilerValue&)>&,
                      const std::function<TFilerValue()>& write, bool hasData) override {
    if (!hasData || !write) return;
    WriteValue(FPrefix + name, write(), FIndent);
  }

 private:
  // A freshly constructed object of the class, to tell what reading would not restore.
  TObject* Fresh(const TClass& cls) {
    auto it = FFresh.find(&cls);
    if (it != FFresh.end()) return it->second.get();
    std::unique_ptr<TObject> obj;
    try {
      if (cls.CanCreate()) {
        if (cls.InheritsFrom(TComponent::StaticClass()))
          obj.reset(cls.CreateComponent(nullptr));
        else
          obj.reset(cls.CreateWithContext(nullptr));
      }
    } catch (const Exception&) {
      obj.reset();
    }
    TObject* raw = obj.get();
    FFresh.emplace(&cls, std::move(obj));
    return raw;
  }

  void Line(int indent, const QString& text) {
    FOut += QString(indent * 2, QLatin1Char(' '));
    FOut += text;
    FOut += QLatin1Char('\n');
  }

  static bool IsDeclaredDefault(const TPropInfo& p, const TObject& o) {
    switch (p.Kind) {
      case tkInt64:
        return p.GetOrd(o) == (p.HasDefault ? p.Default : 0);
      case tkInteger:
      case tkEnumeration:
      case tkSet:
        return p.HasDefault && p.GetOrd(o) == p.Default;
      case tkFloat:
        return p.GetFloat(o) == 0.0;
      case tkUString:
        return p.GetStr(o).isEmpty();
      case tkVariant: {
        const Variant v = p.GetVar(o);
        return v.IsEmpty() || v.IsNull();
      }
      case tkClass:
        return p.GetObj(o) == nullptr;
      default:
        return true;
    }
  }

  static bool SameValue(const TPropInfo& p, const TObject& a, const TObject& b) {
    switch (p.Kind) {
      case tkInteger:
      case tkInt64:
      case tkEnumeration:
      case tkSet:
        return p.GetOrd(a) == p.GetOrd(b);
      case tkFloat: {
        const double x = p.GetFloat(a), y = p.GetFloat(b);
        return std::memcmp(&x, &y, sizeof x) == 0;
      }
      case tkUString:
        return p.GetStr(a) == p.GetStr(b);
      case tkVariant:
        return p.GetVar(a).Identical(p.GetVar(b));
      case tkClass:
        return p.GetObj(a) == p.GetObj(b);
      default:
        return true;
    }
  }

  void WriteProperties(TPersistent* obj, TObject* fresh, const QString& prefix, int indent) {
    if (++FDepth > TFilerLimits::kMaxDepth)
      throw EWriteError(QStringLiteral("Objects are nested too deeply to be written"));
    for (const TPropInfo* p : obj->ClassType().Properties()) {
      if (!p->CanRead() || p->Kind == tkMethod || !p->IsStored(*obj)) continue;
      const QString name = prefix + p->Name;
      if (p->Kind == tkClass && !p->IsComponentRef()) {
        auto* sub = dynamic_cast<TPersistent*>(p->GetObj(*obj));
        if (!sub) continue;
        TObject* freshSub = fresh ? p->GetObj(*fresh) : nullptr;
        if (auto* coll = dynamic_cast<TCollection*>(sub)) {
          auto* freshColl = dynamic_cast<TCollection*>(freshSub);
          if (coll->Count() > 0 || (freshColl && freshColl->Count() > 0))
            WriteCollection(name, coll, indent);
        } else {
          WriteProperties(sub, freshSub, name + QLatin1Char('.'), indent);
        }
        continue;
      }
      if (!p->CanWrite()) continue;
      const bool differs = !IsDeclaredDefault(*p, *obj) || (fresh && !SameValue(*p, *obj, *fresh));
      if (!differs) continue;
      WriteSimple(*p, *obj, name, indent);
    }
    // Data that published properties cannot express.
    const QString savedPrefix = FPrefix;
    const int savedIndent = FIndent;
    FPrefix = prefix;
    FIndent = indent;
    obj->DefineProperties(*this);
    FPrefix = savedPrefix;
    FIndent = savedIndent;
    --FDepth;
  }

  void WriteCollection(const QString& name, TCollection* coll, int indent) {
    if (coll->Count() == 0) {
      Line(indent, name + QLatin1String(" = <>"));
      return;
    }
    Line(indent, name + QLatin1String(" = <"));
    TObject* freshItem = Fresh(coll->ItemClass());
    for (int i = 0; i < coll->Count(); ++i) {
      Line(indent + 1, QStringLiteral("item"));
      WriteProperties(coll->Items(i), freshItem, QString(), indent + 2);
      Line(indent + 1, i + 1 == coll->Count() ? QStringLiteral("end>") : QStringLiteral("end"));
    }
  }

  QString ComponentPath(TComponent* c) const {
    if (!c || c->Name().isEmpty()) return QString();
    if (c == FRoot || c->Owner() == FRoot) return c->Name();
    TComponent* owner = c->Owner();
    if (owner && !owner->Name().isEmpty()) return owner->Name() + QLatin1Char('.') + c->Name();
    return QString();
  }

  void WriteSimple(const TPropInfo& p, const TObject& o, const QString& name, int indent) {
    QString value;
    switch (p.Kind) {
      case tkInteger: {
        const int64_t v = p.GetOrd(o);
        std::optional<QString> ident;
        if (p.Idents) ident = p.Idents->ToIdent(int(v));
        value = ident ? *ident : QString::number(v);
        break;
      }
      case tkInt64:
        value = QString::number(p.GetOrd(o));
        break;
      case tkEnumeration:
        value = p.EnumType->ValueName(int(p.GetOrd(o)));
        if (value.isEmpty()) value = QString::number(p.GetOrd(o));  // out of range: keep number
        break;
      case tkSet: {
        QStringList names;
        const auto bits = uint64_t(p.GetOrd(o));
        for (int i = 0; i < p.EnumType->Count(); ++i)
          if (bits & (uint64_t(1) << i)) names << p.EnumType->ValueName(i);
        value = QLatin1Char('[') + names.join(QLatin1String(", ")) + QLatin1Char(']');
        break;
      }
      case tkFloat:
        value = FormatDouble(p.GetFloat(o));
        break;
      case tkUString:
        value = QuoteString(p.GetStr(o));
        break;
      case tkVariant:
        value = VariantText(p.GetVar(o));
        break;
      case tkClass: {
        auto* ref = dynamic_cast<TComponent*>(p.GetObj(o));
        value = ref ? ComponentPath(ref) : QStringLiteral("nil");
        if (value.isEmpty()) return;  // an unnamed component cannot be referred to
        break;
      }
      default:
        return;
    }
    Line(indent, name + QLatin1String(" = ") + value);
  }

  static QString VariantText(const Variant& v) {
    switch (VarType(v)) {
      case varEmpty:
        return QStringLiteral("Unassigned");
      case varNull:
        return QStringLiteral("Null");
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
        return QString::number(v.AsInt64());
      case varUInt64:
        return QString::number(v.AsInt64());
      case varSingle:
        return FormatSingle(float(v.AsDouble())) + QLatin1Char('s');
      case varDouble:
        return FormatDouble(v.AsDouble());
      case varCurrency: {
        const int64_t scaled = v.AsCurrency().Scaled();
        const uint64_t mag = scaled < 0 ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
        return QStringLiteral("%1%2.%3c")
            .arg(scaled < 0 ? QStringLiteral("-") : QString())
            .arg(mag / 10000)
            .arg(mag % 10000, 4, 10, QLatin1Char('0'));
      }
      case varDate:
        return FormatDouble(v.AsDateTime()) + QLatin1Char('d');
      case varBoolean:
        return v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
      default:
        return QuoteString(v.AsString());
    }
  }

  void WriteValue(const QString& name, const TFilerValue& value, int indent) {
    switch (value.kind) {
      case TFilerValue::vaList: {
        if (value.list.empty()) {
          Line(indent, name + QLatin1String(" = ()"));
          return;
        }
        Line(indent, name + QLatin1String(" = ("));
        for (size_t i = 0; i < value.list.size(); ++i) {
          const TFilerValue& e = value.list[i];
          QString text = e.kind == TFilerValue::vaString  ? QuoteString(e.text)
                         : e.kind == TFilerValue::vaInt   ? QString::number(e.integer)
                         : e.kind == TFilerValue::vaFloat ? FormatDouble(e.real)
                                                          : e.text;
          if (i + 1 == value.list.size()) text += QLatin1Char(')');
          Line(indent + 1, text);
        }
        return;
      }
      case TFilerValue::vaBinary: {
        const QByteArray hex = value.binary.toHex().toUpper();
        if (hex.isEmpty()) {
          Line(indent, name + QLatin1String(" = {}"));
          return;
        }
        Line(indent, name + QLatin1String(" = {"));
        for (qsizetype i = 0; i < hex.size(); i += 64) {
          QString chunk = QString::fromLatin1(hex.mid(i, 64));
          if (i + 64 >= hex.size()) chunk += QLatin1Char('}');
          Line(indent + 1, chunk);
        }
        return;
      }
      case TFilerValue::vaString:
        Line(indent, name + QLatin1String(" = ") + QuoteString(value.text));
        return;
      case TFilerValue::vaInt:
        Line(indent, name + QLatin1String(" = ") + QString::number(value.integer));
        return;
      case TFilerValue::vaFloat:
        Line(indent, name + QLatin1String(" = ") + FormatDouble(value.real));
        return;
      case TFilerValue::vaIdent:
        Line(indent, name + QLatin1String(" = ") + value.text);
        return;
      default:
        throw EWriteError(QStringLiteral("Cannot write the value of %1").arg(name));
    }
  }

  TComponent* FRoot;
  QString FOut;
  QString FPrefix;
  int FIndent = 0;
  int FDepth = 0;
  std::map<const TClass*, std::unique_ptr<TObject>> FFresh;
};

// ---------------------------------------------------------------------------------------------
// Parser

class TParser {
 public:
  explicit TParser(const QByteArray& text) : FText(QString::fromUtf8(text)) {}

  TFilerObject ParseRoot() {
    SkipSpace();
    TFilerObject root = ParseObject(0);
    SkipSpace();
    if (FPos < FText.size()) ReadFail(FLine, QStringLiteral("Text after the end of the stream"));
    return root;
  }

 private:
  bool AtEnd() const { return FPos >= FText.size(); }
  QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }

  void SkipSpace() {
    while (!AtEnd()) {
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\n')) {
        ++FLine;
        ++FPos;
      } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
        ++FPos;
      } else {
        break;
      }
    }
  }

  [[noreturn]] void Truncated() { ReadFail(FLine, QStringLiteral("Unexpected end of stream")); }

  void Expect(QChar c) {
    SkipSpace();
    if (AtEnd()) Truncated();
    if (FText[FPos] != c)
      ReadFail(FLine, QStringLiteral("'%1' expected but '%2' found").arg(c).arg(FText[FPos]));
    ++FPos;
  }

  static bool IsIdentStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
  }
  static bool IsIdentChar(QChar c) {
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  }

  // An identifier, dotted when allowed (Font.Name, Form1.Query1).
  QString Ident(bool dotted) {
    SkipSpace();
    if (AtEnd()) Truncated();
    if (!IsIdentStart(FText[FPos]))
      ReadFail(FLine, QStringLiteral("Identifier expected but '%1' found").arg(FText[FPos]));
    const qsizetype start = FPos;
    while (!AtEnd()) {
      if (IsIdentChar(FText[FPos])) {
        ++FPos;
      } else if (dotted && FText[FPos] == QLatin1Char('.') && FPos + 1 < FText.size() &&
                 IsIdentStart(FText[FPos + 1])) {
        ++FPos;
      } else {
        break;
      }
      if (FPos - start > 1024) ReadFail(FLine, QStringLiteral("Identifier too long"));
    }
    return FText.mid(start, FPos - start);
  }

  bool PeekKeyword(const char* word) {
    SkipSpace();
    const QLatin1String w(word);
    if (FPos + w.size() > FText.size()) return false;
    if (QStringView(FText).mid(FPos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    return FPos + w.size() == FText.size() || !IsIdentChar(FText[FPos + w.size()]);
  }

  // Skips blanks; true (and past it) when `close` ends the list being read.
  bool AtClose(QChar close) {
    SkipSpace();
    if (AtEnd()) Truncated();
    if (FText[FPos] != close) return false;
    ++FPos;
    return true;
  }

  void Enter() {
    if (++FDepth > TFilerLimits::kMaxDepth)
      ReadFail(FLine, QStringLiteral("Objects are nested too deeply"));
  }

  TFilerObject ParseObject(int) {
    Enter();
    TFilerObject obj;
    obj.line = FLine;
    if (!PeekKeyword("object")) {
      if (AtEnd()) Truncated();
      ReadFail(FLine, QStringLiteral("'object' expected"));
    }
    Ident(false);
    QString first = Ident(false);
    SkipSpace();
    if (Peek() == QLatin1Char(':')) {
      ++FPos;
      obj.name = first;
      obj.className = Ident(false);
    } else {
      obj.className = first;
    }
    // Properties first, then children, then `end`.
    while (true) {
      SkipSpace();
      if (AtEnd()) Truncated();
      if (PeekKeyword("end")) {
        Ident(false);
        break;
      }
      if (PeekKeyword("object")) {
        obj.children.push_back(ParseObject(0));
        continue;
      }
      if (!obj.children.empty()) ReadFail(FLine, QStringLiteral("Property after a child object"));
      obj.properties.push_back(ParseProperty());
    }
    --FDepth;
    return obj;
  }

  TFilerProperty ParseProperty() {
    TFilerProperty prop;
    SkipSpace();
    prop.line = FLine;
    prop.name = Ident(true);
    Expect(QLatin1Char('='));
    prop.value = ParseValue();
    return prop;
  }

  TFilerValue ParseValue() {
    SkipSpace();
    if (AtEnd()) Truncated();
    TFilerValue v;
    v.line = FLine;
    const QChar c = FText[FPos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      v.kind = TFilerValue::vaString;
      v.text = ParseString();
    } else if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$') ||
               c.isDigit()) {
      ParseNumber(v);
    } else if (c == QLatin1Char('[')) {
      ++FPos;
      v.kind = TFilerValue::vaSet;
      if (!AtClose(QLatin1Char(']'))) {
        while (true) {
          v.setNames << Ident(false);
          if (v.setNames.size() > 64) ReadFail(FLine, QStringLiteral("Set has too many elements"));
          if (AtClose(QLatin1Char(']'))) break;
          Expect(QLatin1Char(','));
        }
      }
    } else if (c == QLatin1Char('(')) {
      ++FPos;
      Enter();
      v.kind = TFilerValue::vaList;
      while (!AtClose(QLatin1Char(')'))) {
        if (qsizetype(v.list.size()) >= TFilerLimits::kMaxListItems)
          ReadFail(FLine, QStringLiteral("List has too many entries"));
        v.list.push_back(ParseValue());
      }
      --FDepth;
    } else if (c == QLatin1Char('<')) {
      ++FPos;
      Enter();
      v.kind = TFilerValue::vaCollection;
      while (!AtClose(QLatin1Char('>'))) {
        if (!PeekKeyword("item")) ReadFail(FLine, QStringLiteral("'item' expected"));
        TFilerValue::Item item;
        item.line = FLine;
        Ident(false);
        while (true) {
          SkipSpace();
          if (AtEnd()) Truncated();
          if (PeekKeyword("end")) {
            Ident(false);
            break;
          }
          item.properties.push_back(ParseProperty());
        }
        if (qsizetype(v.items.size()) >= TFilerLimits::kMaxListItems)
          ReadFail(FLine, QStringLiteral("Collection has too many items"));
        v.items.push_back(std::move(item));
      }
      --FDepth;
    } else if (c == QLatin1Char('{')) {
      ++FPos;
      v.kind = TFilerValue::vaBinary;
      QByteArray hex;
      while (true) {
        if (AtEnd()) Truncated();
        const QChar h = FText[FPos++];
        if (h == QLatin1Char('}')) break;
        if (h == QLatin1Char('\n')) {
          ++FLine;
          continue;
        }
        if (h == QLatin1Char(' ') || h == QLatin1Char('\r') || h == QLatin1Char('\t')) continue;
        if (!isxdigit(h.toLatin1())) ReadFail(FLine, QStringLiteral("Invalid binary data"));
        hex += h.toLatin1();
        if (hex.size() / 2 > TFilerLimits::kMaxBinary)
          ReadFail(FLine, QStringLiteral("Binary value too large"));
      }
      if (hex.size() % 2) ReadFail(FLine, QStringLiteral("Invalid binary data"));
      v.binary = QByteArray::fromHex(hex);
    } else if (IsIdentStart(c)) {
      v.text = Ident(true);
      if (v.text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        v.kind = TFilerValue::vaNil;
      else if (v.text.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        v.kind = TFilerValue::vaNull;
      else
        v.kind = TFilerValue::vaIdent;
    } else {
      ReadFail(FLine, QStringLiteral("Invalid property value"));
    }
    return v;
  }

  // 'abc''d'#13#10'more', optionally continued with + on the next line. Pieces join only when
  // they touch or stand on either side of a '+': in a list, strings on separate lines are
  // separate entries.
  QString ParseString() {
    QString out;
    SkipSpace();
    while (true) {
      if (AtEnd()) Truncated();
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\'')) {
        ++FPos;
        while (true) {
          if (AtEnd()) Truncated();
          const QChar d = FText[FPos++];
          if (d == QLatin1Char('\n')) ReadFail(FLine, QStringLiteral("Unterminated string"));
          if (d == QLatin1Char('\'')) {
            if (Peek() == QLatin1Char('\'')) {
              ++FPos;
              out += d;
              continue;
            }
            break;
          }
          out += d;
          if (out.size() > TFilerLimits::kMaxString)
            ReadFail(FLine, QStringLiteral("String too long"));
        }
      } else if (c == QLatin1Char('#')) {
        ++FPos;
        uint code = 0;
        int digits = 0;
        while (!AtEnd() && FText[FPos].isDigit() && FText[FPos].unicode() < 128) {
          code = code * 10 + uint(FText[FPos].unicode() - '0');
          ++FPos;
          if (++digits > 5 || code > 0xFFFF)
            ReadFail(FLine, QStringLiteral("Invalid character code"));
        }
        if (digits == 0) ReadFail(FLine, QStringLiteral("Invalid character code"));
        out += QChar(char16_t(code));
        if (out.size() > TFilerLimits::kMaxString)
          ReadFail(FLine, QStringLiteral("String too long"));
      } else {
        ReadFail(FLine, QStringLiteral("Invalid property value"));
      }
      const QChar next = Peek();
      if (next == QLatin1Char('\'') || next == QLatin1Char('#')) continue;
      const qsizetype savedPos = FPos;
      const int savedLine = FLine;
      SkipSpace();
      if (Peek() == QLatin1Char('+')) {
        ++FPos;
        SkipSpace();
        continue;
      }
      FPos = savedPos;
      FLine = savedLine;
      break;
    }
    return out;
  }

  void ParseNumber(TFilerValue& v) {
    const qsizetype start = FPos;
    const int line = FLine;
    if (Peek() == QLatin1Char('$')) {
      ++FPos;
      const qsizetype hexStart = FPos;
      while (!AtEnd() && isxdigit(FText[FPos].toLatin1())) ++FPos;
      bool ok = false;
      const QString digits = FText.mid(hexStart, FPos - hexStart);
      v.integer = digits.size() <= 16 ? qint64(digits.toULongLong(&ok, 16)) : 0;
      if (!ok) ReadFail(line, QStringLiteral("Invalid integer value"));
      v.kind = TFilerValue::vaInt;
      return;
    }
    if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')) ++FPos;
    bool isFloat = false;
    while (!AtEnd()) {
      const QChar c = FText[FPos];
      if (c.isDigit() && c.unicode() < 128) {
        ++FPos;
      } else if (c == QLatin1Char('.') || c == QLatin1Char('E') || c == QLatin1Char('e')) {
        isFloat = true;
        ++FPos;
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) &&
            (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')))
          ++FPos;
      } else {
        break;
      }
      if (FPos - start > 64) ReadFail(line, QStringLiteral("Number too long"));
    }
    const QByteArray text = FText.mid(start, FPos - start).toLatin1();
    if (!isFloat) {
      int64_t value = 0;
      const char* b = text.constData();
      if (*b == '+') ++b;
      auto res = std::from_chars(b, text.constData() + text.size(), value);
      if (res.ec == std::errc::result_out_of_range)
        ReadFail(line, QStringLiteral("Integer value out of range"));
      if (res.ec != std::errc() || res.ptr != text.constData() + text.size())
        ReadFail(line, QStringLiteral("Invalid integer value"));
      v.kind = TFilerValue::vaInt;
      v.integer = value;
      return;
    }
    double value = 0;
    const char* b = text.constData();
    if (*b == '+') ++b;
    auto res = std::from_chars(b, text.constData() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.constData() + text.size() || !std::isfinite(value))
      ReadFail(line, QStringLiteral("Invalid floating point value"));
    v.kind = TFilerValue::vaFloat;
    v.real = value;
    const QChar suffix = Peek().toLower();
    if (suffix == QLatin1Char('s') || suffix == QLatin1Char('c') || suffix == QLatin1Char('d')) {
      v.floatType = suffix == QLatin1Char('s')   ? TFilerValue::ftSingle
                    : suffix == QLatin1Char('c') ? TFilerValue::ftCurrency
                                                 : TFilerValue::ftDate;
      ++FPos;
      if (v.floatType == TFilerValue::ftCurrency) {
        // Currency is kept exact: parse the decimal text, not the double.
        bool neg = text.startsWith('-');
        QByteArray digits = text;
        if (neg || digits.startsWith('+')) digits.remove(0, 1);
        const qsizetype dot = digits.indexOf('.');
        QByteArray whole = dot < 0 ? digits : digits.left(dot);
        QByteArray frac = dot < 0 ? QByteArray() : digits.mid(dot + 1);
        if (digits.contains('E') || digits.contains('e') || frac.size() > 4)
          ReadFail(line, QStringLiteral("Invalid currency value"));
        frac = frac.leftJustified(4, '0');
        bool ok1 = false, ok2 = false;
        const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&ok1);
        const qint64 f = frac.toLongLong(&ok2);
        if ((!whole.isEmpty() && !ok1) || !ok2 || w > INT64_MAX / 10000 - 1)
          ReadFail(line, QStringLiteral("Invalid currency value"));
        v.integer = (w * 10000 + f) * (neg ? -1 : 1);
      }
    }
    if (!AtEnd() && IsIdentChar(Peek())) ReadFail(line, QStringLiteral("Invalid number"));
  }

  QString FText;
  qsizetype FPos = 0;
  int FLine = 1;
  int FDepth = 0;
};

// ---------------------------------------------------------------------------------------------
// Global components

std::vector<TComponent*>& GlobalComponents() {
  static std::vector<TComponent*> list;
  return list;
}

}  // namespace

TFilerValue TFilerValue::String(const QString& s) {
  TFilerValue v;
  v.kind = vaString;
  v.text = s;
  return v;
}

TFilerValue TFilerValue::StringList(const QStringList& strings) {
  TFilerValue v;
  v.kind = vaList;
  v.list.reserve(size_t(strings.size()));
  for (const QString& s : strings) v.list.push_back(String(s));
  return v;
}

TFilerValue TFilerValue::Binary(const QByteArray& bytes) {
  TFilerValue v;
  v.kind = vaBinary;
  v.binary = bytes;
  return v;
}

void TFiler::DefineBinaryProperty(const QString& name,
                                  const std::function<void(const QByteArray&)>& read,
                                  const std::function<QByteArray()>& write, bool hasData) {
  DefineProperty(
      name,
      [&](const TFilerValue& v) {
        if (v.kind != TFilerValue::vaBinary)
          ReadFail(v.line, QStringLiteral("Invalid property value"));
        read(v.binary);
      },
      [&]() { return TFilerValue::Binary(write()); }, hasData);
}

TFilerObject ParseComponentText(const QByteArray& text) {
  return TParser(text).ParseRoot();
}

QByteArray ComponentToText(TComponent* root) {
  TWriter writer(root);
  writer.WriteComponent(root, 0);
  return writer.Text();
}

void RegisterGlobalComponent(TComponent* component) {
  auto& list = GlobalComponents();
  if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
}

void UnRegisterGlobalComponent(TComponent* component) {
  auto& list = GlobalComponents();
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

TComponent* FindGlobalComponent(const QString& name) {
  for (TComponent* c : GlobalComponents())
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reader

void TReader::DefineProperty(const QString& name,
                             const std::function<void(const TFilerValue&)>& read,
                             const std::function<TFilerValue()>&, bool) {
  if (!FPendingDefined || FDefinedHandled || !read) return;
  if (FPendingName.compare(name, Qt::CaseInsensitive) != 0) return;
  FDefinedHandled = true;
  read(FPendingDefined->value);
}

void TReader::ReadData(TComponent* instance) {
  const TFilerObject& node = *FCurrent;
  ReadProperties(instance, node.properties, FDepth);
  // Children are owned and parented as the instance says.
  TComponent* owner = instance->GetChildOwner();
  if (!owner) owner = FRoot;
  TComponent* parent = instance->GetChildParent();
  for (const TFilerObject& child : node.children) ReadChild(instance, owner, parent, child);
}

void TReader::ReadChild(TComponent* container, TComponent* owner, TComponent* parent,
                        const TFilerObject& node) {
  const TClass* cls = GetClass(node.className);
  if (!cls) ReadFail(node.line, QStringLiteral("Class %1 not found").arg(node.className));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate() ||
      !container->CanReadChild(*cls))
    ReadFail(node.line, QStringLiteral("A %1 cannot be placed in a %2")
                            .arg(cls->ClassName(), container->ClassName()));
  TComponent* child = nullptr;
  if (!node.name.isEmpty()) {
    TComponent* existing = owner->FindComponent(node.name);
    if (existing && &existing->ClassType() == cls) child = existing;
  }
  const bool created = !child;
  // What this child and its own children add to the loaded list goes with it on failure.
  const size_t loadedBefore = FLoaded.size();
  if (created) {
    child = cls->CreateComponent(owner);
    try {
      child->SetName(node.name);
    } catch (const Exception& e) {
      delete child;
      ReadFail(node.line, e.Message());
    }
  }
  try {
    if (parent) child->SetParentComponent(parent);
    ReadComponentState(child, node);
  } catch (...) {
    if (created) {
      FLoaded.resize(loadedBefore);
      delete child;
    }
    throw;
  }
}

void TReader::ReadComponentState(TComponent* c, const TFilerObject& node) {
  const TFilerObject* saved = FCurrent;
  FCurrent = &node;
  if (++FDepth > TFilerLimits::kMaxDepth)
    ReadFail(node.line, QStringLiteral("Objects are nested too deeply"));
  c->SetComponentState(csLoading, true);
  c->SetComponentState(csReading, true);
  FLoaded.push_back(c);
  try {
    c->ReadState(*this);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    ReadFail(node.line, e.Message());
  }
  c->SetComponentState(csReading, false);
  --FDepth;
  FCurrent = saved;
}

void TReader::ReadProperties(TPersistent* instance, const std::vector<TFilerProperty>& props,
                             int depth) {
  for (const TFilerProperty& prop : props) ReadProperty(instance, prop.name, prop, depth);
}

void TReader::ReadProperty(TPersistent* instance, const QString& path, const TFilerProperty& prop,
                           int depth) {
  if (depth > TFilerLimits::kMaxDepth)
    ReadFail(prop.line, QStringLiteral("Properties are nested too deeply"));
  const qsizetype dot = path.indexOf(QLatin1Char('.'));
  const QString head = dot < 0 ? path : path.left(dot);
  const TPropInfo* info = instance->ClassType().FindProperty(head);
  if (info && dot >= 0) {
    // A property of an owned sub-object: Font.Name.
    auto* sub = info->Kind == tkClass && !info->IsComponentRef() && info->GetObj
                    ? dynamic_cast<TPersistent*>(info->GetObj(*instance))
                    : nullptr;
    if (!sub) ReadFail(prop.line, QStringLiteral("Property %1 has no sub-properties").arg(head));
    ReadProperty(sub, path.mid(dot + 1), prop, depth + 1);
    return;
  }
  if (info && info->Kind != tkMethod) {
    ReadValue(instance, *info, prop, depth);
    return;
  }
  // Not published: maybe data the object defines itself.
  const TFilerProperty* savedProp = FPendingDefined;
  const QString savedName = FPendingName;
  const bool savedHandled = FDefinedHandled;
  FPendingDefined = &prop;
  FPendingName = path;
  FDefinedHandled = false;
  try {
    instance->DefineProperties(*this);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    ReadFail(prop.line, QStringLiteral("Error reading %1: %2").arg(path, e.Message()));
  }
  const bool handled = FDefinedHandled;
  FPendingDefined = savedProp;
  FPendingName = savedName;
  FDefinedHandled = savedHandled;
  if (!handled)
    ReadFail(prop.line,
             QStringLiteral("Property %1 does not exist in %2").arg(path, instance->ClassName()));
}

namespace {
[[noreturn]] void BadValue(const TFilerProperty& prop) {
  ReadFail(prop.line, QStringLiteral("Invalid property value for %1").arg(prop.name));
}
}  // namespace

void TReader::ReadValue(TPersistent* instance, const TPropInfo& info, const TFilerProperty& prop,
                        int depth) {
  const TFilerValue& v = prop.value;
  const bool ownedObject = info.Kind == tkClass && !info.IsComponentRef();
  if (!ownedObject && !info.CanWrite())
    ReadFail(prop.line, QStringLiteral("Property %1 is read-only").arg(prop.name));
  try {
    switch (info.Kind) {
      case tkInteger:
      case tkInt64: {
        int64_t value = 0;
        if (v.kind == TFilerValue::vaInt) {
          value = v.integer;
        } else if (v.kind == TFilerValue::vaIdent && info.Idents) {
          auto ident = info.Idents->FromIdent(v.text);
          if (!ident) BadValue(prop);
          value = *ident;
        } else {
          BadValue(prop);
        }
        if (value < info.MinValue || value > info.MaxValue)
          ReadFail(prop.line,
                   QStringLiteral("Value %1 out of range for %2").arg(value).arg(prop.name));
        info.SetOrd(*instance, value);
        return;
      }
      case tkEnumeration: {
        if (v.kind != TFilerValue::vaIdent) BadValue(prop);
        const int ord = info.EnumType->ValueOf(v.text);
        if (ord < 0) BadValue(prop);
        info.SetOrd(*instance, ord);
        return;
      }
      case tkSet: {
        if (v.kind != TFilerValue::vaSet) BadValue(prop);
        int64_t bits = 0;
        for (const QString& name : v.setNames) {
          const int ord = info.EnumType->ValueOf(name);
          if (ord < 0 || ord >= 32) BadValue(prop);
          bits |= int64_t(1) << ord;
        }
        info.SetOrd(*instance, bits);
        return;
      }
      case tkFloat:
        if (v.kind == TFilerValue::vaFloat && v.floatType != TFilerValue::ftCurrency)
          info.SetFloat(*instance, v.real);
        else if (v.kind == TFilerValue::vaFloat)
          info.SetFloat(*instance, double(v.integer) / 10000.0);
        else if (v.kind == TFilerValue::vaInt)
          info.SetFloat(*instance, double(v.integer));
        else
          BadValue(prop);
        return;
      case tkUString:
        if (v.kind != TFilerValue::vaString) BadValue(prop);
        info.SetStr(*instance, v.text);
        return;
      case tkVariant:
        info.SetVar(*instance, VariantFromValue(prop));
        return;
      case tkClass:
        if (info.IsComponentRef()) {
          if (v.kind == TFilerValue::vaNil) {
            info.SetObj(*instance, nullptr);
          } else if (v.kind == TFilerValue::vaIdent) {
            FFixups.push_back({instance, &info, v.text, prop.line});
          } else {
            BadValue(prop);
          }
          return;
        }
        if (auto* coll = dynamic_cast<TCollection*>(info.GetObj(*instance))) {
          if (v.kind != TFilerValue::vaCollection) BadValue(prop);
          ReadCollection(coll, v, depth + 1);
          return;
        }
        BadValue(prop);
      default:
        BadValue(prop);
    }
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    ReadFail(prop.line, QStringLiteral("Error reading %1: %2").arg(prop.name, e.Message()));
  }
}

Variant TReader::VariantFromValue(const TFilerProperty& prop) {
  const TFilerValue& v = prop.value;
  switch (v.kind) {
    case TFilerValue::vaNull:
      return Variant::Null();
    case TFilerValue::vaInt:
      if (v.integer >= INT32_MIN && v.integer <= INT32_MAX) return Variant(int(v.integer));
      return Variant(qint64(v.integer));
    case TFilerValue::vaFloat:
      switch (v.floatType) {
        case TFilerValue::ftSingle:
          return Variant::FromSingle(float(v.real));
        case TFilerValue::ftCurrency:
          return Variant(Currency::FromScaled(v.integer));
        case TFilerValue::ftDate:
          return Variant::FromDate(v.real);
        default:
          return Variant(v.real);
      }
    case TFilerValue::vaString:
      return Variant(v.text);
    case TFilerValue::vaIdent:
      if (v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return Variant(true);
      if (v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return Variant(false);
      if (v.text.compare(QLatin1String("Unassigned"), Qt::CaseInsensitive) == 0) return Variant();
      BadValue(prop);
    default:
      BadValue(prop);
  }
}

void TReader::ReadCollection(TCollection* coll, const TFilerValue& value, int depth) {
  coll->BeginUpdate();
  try {
    coll->Clear();
    for (const TFilerValue::Item& item : value.items) {
      TCollectionItem* target = coll->Add();
      for (const TFilerProperty& prop : item.properties)
        ReadProperty(target, prop.name, prop, depth + 1);
    }
  } catch (...) {
    coll->EndUpdate();
    throw;
  }
  coll->EndUpdate();
}

TComponent* TReader::FindReference(const QString& path) const {
  const QStringList parts = path.split(QLatin1Char('.'));
  const QString& first = parts.first();
  TComponent* c = nullptr;
  if (FRoot->Name().compare(first, Qt::CaseInsensitive) == 0 && !first.isEmpty()) c = FRoot;
  if (!c) c = FRoot->FindComponent(first);
  if (!c && FRoot->Owner()) {
    TComponent* o = FRoot->Owner();
    if (o->Name().compare(first, Qt::CaseInsensitive) == 0)
      c = o;
    else
      c = o->FindComponent(first);
  }
  if (!c) c = FindGlobalComponent(first);
  for (qsizetype i = 1; c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

void TReader::ResolveFixups() {
  for (const Fixup& f : FFixups) {
    TComponent* target = FindReference(f.path);
    // A reference to a component this program does not have is left empty.
    if (target && !target->InheritsFrom(*f.info->PropClass))
      ReadFail(f.line,
               QStringLiteral("%1 is not a %2").arg(f.path, f.info->PropClass->ClassName()));
    try {
      f.info->SetObj(*f.instance, target);
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      ReadFail(f.line, QStringLiteral("Error reading %1: %2").arg(f.info->Name, e.Message()));
    }
  }
  FFixups.clear();
}

void TReader::ReadRoot(TComponent* root, const TFilerObject& node) {
  FRoot = root;
  if (root->Name().isEmpty() && !node.name.isEmpty()) {
    try {
      root->SetName(node.name);
    } catch (const Exception& e) {
      ReadFail(node.line, e.Message());
    }
  }
  try {
    ReadComponentState(root, node);
    ResolveFixups();
  } catch (...) {
    for (TComponent* c : FLoaded) {
      c->SetComponentState(csReading, false);
      c->SetComponentState(csLoading, false);
    }
    throw;
  }
  for (TComponent* c : FLoaded) c->Loaded();
}

namespace {
void CheckRootClass(const TFilerObject& node, const TClass& expected) {
  if (node.className.compare(expected.ClassName(), Qt::CaseInsensitive) != 0)
    ReadFail(node.line, QStringLiteral("Stream holds a %1 where a %2 was expected")
                            .arg(node.className, expected.ClassName()));
}
}  // namespace

void ReadComponentText(const QByteArray& text, TComponent* instance) {
  const TFilerObject node = ParseComponentText(text);
  CheckRootClass(node, instance->ClassType());
  // Rehearse on a scratch instance first, so an error that only shows while applying the
  // values leaves the real target untouched.
  if (instance->ClassType().CanCreate()) {
    std::unique_ptr<TComponent> scratch(instance->ClassType().CreateComponent(nullptr));
    TReader rehearsal;
    rehearsal.ReadRoot(scratch.get(), node);
  }
  TReader reader;
  reader.ReadRoot(instance, node);
}

TComponent* CreateComponentFromText(const QByteArray& text, TComponent* owner,
                                    const TClass* baseClass) {
  const TFilerObject node = ParseComponentText(text);
  const TClass* cls = GetClass(node.className);
  if (!cls) ReadFail(node.line, QStringLiteral("Class %1 not found").arg(node.className));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate() ||
      (baseClass && !cls->InheritsFrom(*baseClass)))
    ReadFail(node.line, QStringLiteral("A %1 cannot be read here").arg(cls->ClassName()));
  // Created inside its owner, so references to the owner's other components resolve; an error
  // frees it again, which also takes it out of the owner.
  std::unique_ptr<TComponent> root(cls->CreateComponent(owner));
  TReader reader;
  reader.ReadRoot(root.get(), node);
  return root.release();
}

}  // namespace lxr
