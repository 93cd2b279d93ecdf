// The text form of component streams: writer and parser (the reader is in filer_reader.cpp).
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
// DefineProperties, then children. Reading parses everything first, so a truncated or
// malformed stream never reaches the target object.
#include "platform/core/filer.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/currency.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

namespace {

// Carries only a line number, for failures found where no parser position exists, such as
// undecodable bytes or a defined property's reader.
[[noreturn]] void ReadFail(int line, const QString& message) {
  throw ReadErrorAt({.Line = line}, message);
}

// The shortest text that reads back as the same value, with "." and an upper-case exponent;
// a whole number gets ".0" so it reads back as a float.
template <class F>
QString ShortestText(F v) {
  // The parser rejects non-finite numbers, so a NaN or infinity would write text that could not be
  // read back.
  if (std::isnan(v) || std::isinf(v))
    throw EWriteError(QStringLiteral("Invalid floating point value"));
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that round-trip, and 64 bytes holds
  // any of them.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, int(res.ptr - buf));
  // The "e+" replacement must run before the plain 'e' one, so a positive exponent loses its sign:
  // "1e+20" becomes "1E20", while "1e-05" becomes "1E-05".
  s.replace(QLatin1String("e+"), QLatin1String("E"));
  s.replace(QLatin1Char('e'), QLatin1Char('E'));
  // For example, 3.0 comes out of to_chars as "3", which the parser would take as an integer, so
  // it becomes "3.0".
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('E'))) s += QLatin1String(".0");
  return s;
}

QString FormatDouble(double v) {
  return ShortestText(v);
}
QString FormatSingle(float v) {
  return ShortestText(v);
}

// Printable runs go inside quotes with each quote doubled, and other characters become #code. For
// example, "it's" plus a line feed gives 'it''s'#10, and an empty string gives ''.
QString QuoteString(const QString& s) {
  QString out;
  bool inQuotes = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    bool plain = c.unicode() >= 32 && c.unicode() != 127;
    // A surrogate half counts as printable only beside its partner, so a pair stays inside one
    // quoted run while a lone half is written as its #code.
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
  // Closes an open run; for an empty string, both quotes are written here.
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
  // FRoot decides which children are listed and how component references are named.
  explicit TWriter(TComponent* root) : FRoot(root) {}

  QByteArray Text() const { return FOut.toUtf8(); }

  // The header is "object Name: Class", or "object Class" when unnamed. Properties are compared
  // with a fresh instance of the same class, then children are written one level deeper, and "end"
  // closes the object.
  void WriteComponent(TComponent* c, int indent) {
    Line(indent, c->Name().isEmpty()
                     ? QStringLiteral("object %1").arg(c->ClassName())
                     : QStringLiteral("object %1: %2").arg(c->Name(), c->ClassName()));
    WriteProperties(c, Fresh(c->ClassType()), QString(), indent + 1);
    std::vector<TComponent*> children;
    // Children are gathered first and written after all the object's properties, since the parser
    // rejects a property that follows a child object.
    c->GetChildren([&](TComponent* child) { children.push_back(child); }, FRoot);
    for (TComponent* child : children) WriteComponent(child, indent + 1);
    Line(indent, QStringLiteral("end"));
  }

  // The reader callback is ignored here. Defined data uses the FPrefix and FIndent that
  // WriteProperties set, so data defined by a nested persistent is written with its dotted path.
  void DefineProperty(const QString& name, const std::function<void(const TFilerValue&)>&,
                      const std::function<TFilerValue()>& write, bool hasData) override {
    if (!hasData || !write) return;
    WriteValue(FPrefix + name, write(), FIndent);
  }

 private:
  // A freshly constructed object of the class, to tell what reading would not restore.
  TObject* Fresh(const TClass& cls) {
    // Instances are cached per class, including a null result, so a class that cannot be created,
    // or whose constructor throws, is tried only once per writer.
    auto it = FFresh.find(&cls);
    if (it != FFresh.end()) return it->second.get();
    std::unique_ptr<TObject> obj;
    try {
      // With no fresh object, WriteProperties falls back on declared defaults alone.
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

  // Indents by two spaces per level.
  void Line(int indent, const QString& text) {
    FOut += QString(indent * 2, QLatin1Char(' '));
    FOut += text;
    FOut += QLatin1Char('\n');
  }

  // Floats compare by their bits, so 0.0 and -0.0 count as different and get written. Kinds not
  // listed count as equal, so the fresh comparison never forces them out.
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

  // FDepth bounds recursion through nested persistents and collection items, so a cycle of
  // sub-objects raises an error instead of overflowing the stack.
  void WriteProperties(TPersistent* obj, TObject* fresh, const QString& prefix, int indent) {
    if (++FDepth > TFilerLimits::kMaxDepth)
      throw EWriteError(QStringLiteral("Objects are nested too deeply to be written"));
    for (const TPropInfo* p : obj->ClassType().Properties()) {
      if (!p->CanRead() || p->Kind == tkMethod || !p->IsStored(*obj)) continue;
      const QString name = prefix + p->Name;
      // Owned sub-objects are written inline: collections as <...> blocks, others as dotted names
      // such as Font.Style.
      if (p->Kind == tkClass && !p->IsComponentRef()) {
        auto* sub = dynamic_cast<TPersistent*>(p->GetObj(*obj));
        if (!sub) continue;
        TObject* freshSub = fresh ? p->GetObj(*fresh) : nullptr;
        if (auto* coll = dynamic_cast<TCollection*>(sub)) {
          auto* freshColl = dynamic_cast<TCollection*>(freshSub);
          // An empty collection is still written as <> when a fresh instance has items, so reading
          // clears the items the constructor added.
          if (coll->Count() > 0 || (freshColl && freshColl->Count() > 0))
            WriteCollection(name, coll, indent);
        } else {
          WriteProperties(sub, freshSub, name + QLatin1Char('.'), indent);
        }
        continue;
      }
      // A property that reading could not set is left out.
      if (!p->CanWrite()) continue;
      // Written when IsDeclaredDefaultValue rejects the value, or when it differs from the fresh
      // object's value. This catches a constructor that sets something other than the declared
      // default.
      const bool differs =
          !IsDeclaredDefaultValue(*obj, *p) || (fresh && !SameValue(*p, *obj, *fresh));
      if (!differs) continue;
      WriteSimple(*p, *obj, name, indent);
    }
    // Data that published properties cannot express.
    const QString savedPrefix = FPrefix;
    const int savedIndent = FIndent;
    // The previous prefix and indent are restored afterwards, because DefineProperties of a
    // sub-object runs inside the outer object's WriteProperties.
    FPrefix = prefix;
    FIndent = indent;
    obj->DefineProperties(*this);
    FPrefix = savedPrefix;
    FIndent = savedIndent;
    --FDepth;
  }

  // Each item is compared with one fresh instance of the item class. The last item's "end>" also
  // closes the collection, and an empty one is written as "<>".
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

  // A component that is the root or owned by it is named bare. Otherwise it is named Owner.Name,
  // such as Form1.Query1. An empty result means no reference is written.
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
        // Integers with an identifier map are written as that identifier when one matches,
        // otherwise as digits.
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
        // Bit i stands for the enumeration's i-th name, and bits past its count are dropped. For
        // example, bits 101 over names a, b, c give [a, c].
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
        // A null reference is written as nil, which the parser reads as vaNil.
        value = ref ? ComponentPath(ref) : QStringLiteral("nil");
        if (value.isEmpty()) return;  // an unnamed component cannot be referred to
        break;
      }
      default:
        return;
    }
    Line(indent, name + QLatin1String(" = ") + value);
  }

  // The type name comes from VarTypeAsText, the same text IntegerTypeNamed matches when reading,
  // for example LongWord(7).
  static QString TypedInteger(TVarType type, const QString& digits) {
    return VarTypeAsText(type) + QLatin1Char('(') + digits + QLatin1Char(')');
  }

  // The suffixes s, c and d mark single, currency and date values, which ParseNumber reads back
  // into floatType.
  static QString VariantText(const Variant& v) {
    switch (VarType(v)) {
      case varEmpty:
        return QStringLiteral("Unassigned");
      case varNull:
        return QStringLiteral("Null");
      case varInteger:
        return QString::number(v.AsInt64());
      case varInt64: {
        // A plain number reads back as an Integer when it fits one.
        const qint64 i = v.AsInt64();
        // Within the 32-bit range, the value is wrapped in its type name so that its type survives
        // reading.
        if (i < INT32_MIN || i > INT32_MAX) return QString::number(i);
        return TypedInteger(varInt64, QString::number(i));
      }
      case varSmallint:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
        return TypedInteger(VarType(v), QString::number(v.AsInt64()));
      case varUInt64:
        return TypedInteger(varUInt64, QString::number(v.AsUInt64()));
      case varSingle:
        // Narrowed to float before formatting, so the shortest single text is used, for example
        // "0.1s" rather than the double's long expansion.
        return FormatSingle(float(v.AsDouble())) + QLatin1Char('s');
      case varDouble:
        return FormatDouble(v.AsDouble());
      case varCurrency: {
        // The magnitude is taken through unsigned negation so the most negative value does not
        // overflow. For example, scaled -12345 gives "-1.2345c" and scaled 50 gives "0.0050c".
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
        // Other variant types are written as quoted strings and read back as strings.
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
        // Each entry goes on its own line, and the last carries the closing ")". Entries that are
        // not strings, integers or floats are written as their raw text.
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
        // Written as upper-case hex, 64 digits (32 bytes) per line, with "}" on the last line. For
        // example, 40 bytes give one line of 64 digits and one of 16 followed by "}".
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
        // Sets, nil, Null and collections have no form here, so a DefineProperty write callback
        // must not return them.
        throw EWriteError(QStringLiteral("Cannot write the value of %1").arg(name));
    }
  }

  TComponent* FRoot;
  QString FOut;
  // FPrefix and FIndent are the context DefineProperty writes in, valid only during a
  // DefineProperties call.
  QString FPrefix;
  int FIndent = 0;
  // FDepth is the nesting depth checked against kMaxDepth.
  int FDepth = 0;
  // Owns the fresh instances, which live as long as the writer.
  std::map<const TClass*, std::unique_ptr<TObject>> FFresh;
};

// ---------------------------------------------------------------------------------------------
// Parser

class TParser {
 public:
  // The whole text is decoded up front, so bad UTF-8 fails before any parsing starts.
  explicit TParser(const QByteArray& text) : FText(DecodeUtf8(text)) {}

  // A stream holds exactly one root object; anything but blanks after its "end" is an error.
  TFilerObject ParseRoot() {
    SkipSpace();
    TFilerObject root = ParseObject(0);
    SkipSpace();
    if (FPos < FText.size()) Fail(QStringLiteral("Text after the end of the stream"));
    return root;
  }

 private:
  // The text of UTF-8 bytes (a leading byte-order mark dropped); other bytes are an error
  // naming their line, never replacement characters.
  static QString DecodeUtf8(const QByteArray& bytes) {
    // Stateless decoding of the whole buffer at once; the line search below runs only when it
    // reports an error.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) return text;
    // No sequence spans a line end, so the first line that does not decode holds the error.
    int line = 1;
    for (qsizetype start = 0;; ++line) {
      const qsizetype end = bytes.indexOf('\n', start);
      QStringDecoder lineDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
      const QByteArrayView view(bytes);
      const QString decoded =
          lineDecoder.decode(end < 0 ? view.sliced(start) : view.sliced(start, end - start));
      if (lineDecoder.hasError() || end < 0) break;
      start = end + 1;
    }
    ReadFail(line, QStringLiteral("Invalid UTF-8 text"));
  }

  // The error at the current character (of `line`, where a number that began there is judged
  // later), naming the object and property being parsed.
  [[noreturn]] void Fail(int line, const QString& message) const {
    // The column is 1-based and given only when the error lies on the current line. For example, a
    // line starting at 10 with the position at 14 gives column 5.
    throw ReadErrorAt({.Line = line,
                       .Column = line == FLine ? FPos - FLineStart + 1 : -1,
                       .Object = FObject,
                       .Field = FField},
                      message);
  }
  [[noreturn]] void Fail(const QString& message) const { Fail(FLine, message); }

  bool AtEnd() const { return FPos >= FText.size(); }
  QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }

  // Line feeds are where the line count and line start advance, so errors after skipped blanks
  // still name the right line.
  void SkipSpace() {
    while (!AtEnd()) {
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\n')) {
        ++FLine;
        ++FPos;
        FLineStart = FPos;
      } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
        ++FPos;
      } else {
        break;
      }
    }
  }

  [[noreturn]] void Truncated() { Fail(QStringLiteral("Unexpected end of stream")); }

  void Expect(QChar c) {
    SkipSpace();
    if (AtEnd()) Truncated();
    if (FText[FPos] != c)
      Fail(QStringLiteral("'%1' expected but '%2' found").arg(c).arg(FText[FPos]));
    ++FPos;
  }

  // Identifiers are ASCII only; other letters cannot start or continue one.
  static bool IsIdentStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
  }
  static bool IsIdentChar(QChar c) {
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  }

  // An identifier, dotted when allowed (Font.Name, Form1.Query1).
  QString Ident(bool dotted) {
    // A dot is taken only when a name starts right after it, so a trailing dot is left for the
    // caller to reject.
    SkipSpace();
    if (AtEnd()) Truncated();
    if (!IsIdentStart(FText[FPos]))
      Fail(QStringLiteral("Identifier expected but '%1' found").arg(FText[FPos]));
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
      // The length cap stops a huge identifier from being copied.
      if (FPos - start > 1024) Fail(QStringLiteral("Identifier too long"));
    }
    return FText.mid(start, FPos - start);
  }

  // Does not consume the keyword. It matches case-insensitively and only as a whole word, so "END"
  // matches "end" but "endx" does not.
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
    // Running out of text inside an open list is reported as truncation.
    if (AtEnd()) Truncated();
    if (FText[FPos] != close) return false;
    ++FPos;
    return true;
  }

  // One depth counter covers objects, lists and collections alike. The caller decrements it when
  // the nested part closes.
  void Enter() {
    if (++FDepth > TFilerLimits::kMaxDepth) Fail(QStringLiteral("Objects are nested too deeply"));
  }

  TFilerObject ParseObject(int) {
    Enter();
    TFilerObject obj;
    obj.line = FLine;
    // The truncation check comes first so that an empty remainder reports "Unexpected end of
    // stream" rather than a missing keyword.
    if (!PeekKeyword("object")) {
      if (AtEnd()) Truncated();
      Fail(QStringLiteral("'object' expected"));
    }
    // Consumes the "object" keyword matched above.
    Ident(false);
    QString first = Ident(false);
    SkipSpace();
    // A colon means the first identifier was the name; without one, the object is unnamed.
    if (Peek() == QLatin1Char(':')) {
      ++FPos;
      obj.name = first;
      obj.className = Ident(false);
    } else {
      obj.className = first;
    }
    const QString outer = FObject;
    // Errors name the object by its name, or by its class when unnamed; the outer value is
    // restored on return.
    FObject = obj.name.isEmpty() ? obj.className : obj.name;
    // The properties gather in a list kept for this depth and move to the object in one piece
    // of their size: growing each object's own list step by step made as many allocations and
    // frees as reading the objects did, and the heap slowed down as they piled up.
    if (FScratch.size() < size_t(FDepth)) FScratch.resize(size_t(FDepth));
    // Depth 1 uses slot 0. The slot's capacity stays after clear(), so sibling objects at the same
    // depth reuse it.
    std::vector<TFilerProperty>& props = FScratch[size_t(FDepth) - 1];
    props.clear();
    // Properties first, then children, then `end`.
    while (true) {
      SkipSpace();
      if (AtEnd()) Truncated();
      // The "end" keyword closes this object's properties and children.
      if (PeekKeyword("end")) {
        Ident(false);
        break;
      }
      if (PeekKeyword("object")) {
        // Once a child appears, no more properties may follow, so the list is complete and moves
        // now.
        if (!props.empty()) TakeProperties(obj, props);
        obj.children.push_back(ParseObject(0));
        continue;
      }
      if (!obj.children.empty()) Fail(QStringLiteral("Property after a child object"));
      props.push_back(ParseProperty());
    }
    if (!props.empty()) TakeProperties(obj, props);
    --FDepth;
    FObject = outer;
    return obj;
  }

  // Assigning from move iterators allocates the object's list once at its final size. Clearing
  // keeps the scratch slot's capacity for the next object.
  static void TakeProperties(TFilerObject& obj, std::vector<TFilerProperty>& props) {
    obj.properties.assign(std::make_move_iterator(props.begin()),
                          std::make_move_iterator(props.end()));
    props.clear();
  }

  TFilerProperty ParseProperty() {
    TFilerProperty prop;
    SkipSpace();
    prop.line = FLine;
    prop.name = Ident(true);
    const QString outer = FField;
    // The property name is kept for error messages while its value is parsed, and restored
    // afterwards.
    FField = prop.name;
    Expect(QLatin1Char('='));
    prop.value = ParseValue();
    FField = outer;
    return prop;
  }

  TFilerValue ParseValue() {
    SkipSpace();
    if (AtEnd()) Truncated();
    TFilerValue v;
    v.line = FLine;
    const QChar c = FText[FPos];
    // The first character chooses the value's kind: quote or # for strings, sign, $ or digit for
    // numbers, then [ sets, ( lists, < collections, { binary, and identifiers.
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      v.kind = TFilerValue::vaString;
      v.text = ParseString();
    } else if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$') ||
               c.isDigit()) {
      ParseNumber(v);
    } else if (c == QLatin1Char('[')) {
      ++FPos;
      v.kind = TFilerValue::vaSet;
      // An empty [] is allowed. Names are separated by commas, and more than 64 are rejected, one
      // per bit of a set.
      if (!AtClose(QLatin1Char(']'))) {
        while (true) {
          v.setNames << Ident(false);
          if (v.setNames.size() > 64) Fail(QStringLiteral("Set has too many elements"));
          if (AtClose(QLatin1Char(']'))) break;
          Expect(QLatin1Char(','));
        }
      }
    } else if (c == QLatin1Char('(')) {
      ++FPos;
      // Lists and collections count toward the depth limit, so deeply nested values cannot exhaust
      // the stack.
      Enter();
      v.kind = TFilerValue::vaList;
      while (!AtClose(QLatin1Char(')'))) {
        if (qsizetype(v.list.size()) >= TFilerLimits::kMaxListItems)
          Fail(QStringLiteral("List has too many entries"));
        // List entries are separated only by blanks and may be values of any kind.
        v.list.push_back(ParseValue());
      }
      --FDepth;
    } else if (c == QLatin1Char('<')) {
      ++FPos;
      Enter();
      v.kind = TFilerValue::vaCollection;
      while (!AtClose(QLatin1Char('>'))) {
        // Each item is "item", then properties only, then "end"; the "end" closing the last item
        // may be followed directly by ">".
        if (!PeekKeyword("item")) Fail(QStringLiteral("'item' expected"));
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
          Fail(QStringLiteral("Collection has too many items"));
        v.items.push_back(std::move(item));
      }
      --FDepth;
    } else if (c == QLatin1Char('{')) {
      ++FPos;
      v.kind = TFilerValue::vaBinary;
      QByteArray hex;
      // Blanks and line feeds may fall between hex digits, and line feeds keep the line count. An
      // odd number of digits is rejected after the closing brace.
      while (true) {
        if (AtEnd()) Truncated();
        const QChar h = FText[FPos++];
        if (h == QLatin1Char('}')) break;
        if (h == QLatin1Char('\n')) {
          ++FLine;
          FLineStart = FPos;
          continue;
        }
        if (h == QLatin1Char(' ') || h == QLatin1Char('\r') || h == QLatin1Char('\t')) continue;
        if (!isxdigit(h.toLatin1())) Fail(QStringLiteral("Invalid binary data"));
        hex += h.toLatin1();
        // The limit counts bytes, two hex digits each.
        if (hex.size() / 2 > TFilerLimits::kMaxBinary)
          Fail(QStringLiteral("Binary value too large"));
      }
      if (hex.size() % 2) Fail(QStringLiteral("Invalid binary data"));
      v.binary = QByteArray::fromHex(hex);
    } else if (IsIdentStart(c)) {
      v.text = Ident(true);
      if (Peek() == QLatin1Char('(')) {
        // A typecast is recognised only when "(" follows the name directly with no blank, and the
        // name is one of the integer types.
        if (const TVarType type = IntegerTypeNamed(v.text); type != varEmpty) {
          ParseTypedInteger(v, type);
          return v;
        }
      }
      // Identifiers other than nil and Null are kept as vaIdent text, such as enumeration names or
      // True and False.
      if (v.text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        v.kind = TFilerValue::vaNil;
      else if (v.text.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        v.kind = TFilerValue::vaNull;
      else
        v.kind = TFilerValue::vaIdent;
    } else {
      Fail(QStringLiteral("Invalid property value"));
    }
    return v;
  }

  // 'abc''d'#13#10'more', optionally continued with + on the next line. Pieces join only when
  // they touch or stand on either side of a '+': in a list, strings on separate lines are
  // separate entries.
  QString ParseString() {
    // Quoted runs and #codes are joined into one string. The string's length is checked after each
    // character added.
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
          // A quoted run must end on its own line.
          if (d == QLatin1Char('\n')) Fail(QStringLiteral("Unterminated string"));
          if (d == QLatin1Char('\'')) {
            // Two quotes in a row stand for one quote character inside the run.
            if (Peek() == QLatin1Char('\'')) {
              ++FPos;
              out += d;
              continue;
            }
            break;
          }
          out += d;
          if (out.size() > TFilerLimits::kMaxString) Fail(QStringLiteral("String too long"));
        }
      } else if (c == QLatin1Char('#')) {
        ++FPos;
        uint code = 0;
        int digits = 0;
        // Only ASCII decimal digits are accepted, at most 5 and at most 0xFFFF, so each code is
        // one UTF-16 unit. For example, #13#10 gives a carriage return and a line feed.
        while (!AtEnd() && FText[FPos].isDigit() && FText[FPos].unicode() < 128) {
          code = code * 10 + uint(FText[FPos].unicode() - '0');
          ++FPos;
          if (++digits > 5 || code > 0xFFFF) Fail(QStringLiteral("Invalid character code"));
        }
        if (digits == 0) Fail(QStringLiteral("Invalid character code"));
        out += QChar(char16_t(code));
        if (out.size() > TFilerLimits::kMaxString) Fail(QStringLiteral("String too long"));
      } else {
        Fail(QStringLiteral("Invalid property value"));
      }
      const QChar next = Peek();
      // A quote or # touching the last piece continues the same string.
      if (next == QLatin1Char('\'') || next == QLatin1Char('#')) continue;
      // The lookahead past blanks for a "+" is undone when none follows, leaving the position and
      // line count just after the string.
      const qsizetype savedPos = FPos;
      const int savedLine = FLine;
      const qsizetype savedLineStart = FLineStart;
      SkipSpace();
      if (Peek() == QLatin1Char('+')) {
        ++FPos;
        SkipSpace();
        continue;
      }
      FPos = savedPos;
      FLine = savedLine;
      FLineStart = savedLineStart;
      break;
    }
    return out;
  }

  // The variant integer type a typecast names (`LongWord` in LongWord(7)); varEmpty for none.
  static TVarType IntegerTypeNamed(const QString& name) {
    // Matches case-insensitively against VarTypeAsText, the text the writer's TypedInteger emits.
    for (const TVarType type :
         {varShortInt, varSmallint, varInteger, varInt64, varByte, varWord, varLongWord, varUInt64})
      if (name.compare(VarTypeAsText(type), Qt::CaseInsensitive) == 0) return type;
    return varEmpty;
  }

  // Unsigned digits, decimal or $hex.
  uint64_t ParseMagnitude(int line) {
    // A leading $ selects hex. Out-of-range is checked before emptiness, so "$" alone is an
    // invalid integer, while seventeen hex digits are out of range. For example, $FFFFFFFFFFFFFFFF
    // gives 2^64-1.
    const bool hex = Peek() == QLatin1Char('$');
    if (hex) ++FPos;
    const qsizetype start = FPos;
    while (!AtEnd() && FText[FPos].unicode() < 128 &&
           (hex ? isxdigit(FText[FPos].toLatin1()) : FText[FPos].isDigit())) {
      ++FPos;
      if (FPos - start > 64) Fail(line, QStringLiteral("Number too long"));
    }
    const QByteArray digits = FText.mid(start, FPos - start).toLatin1();
    uint64_t value = 0;
    const auto res = std::from_chars(digits.constData(), digits.constData() + digits.size(), value,
                                     hex ? 16 : 10);
    if (res.ec == std::errc::result_out_of_range)
      Fail(line, QStringLiteral("Integer value out of range"));
    if (digits.isEmpty() || res.ec != std::errc())
      Fail(line, QStringLiteral("Invalid integer value"));
    return value;
  }

  // Digits must not run into a name: 5abc is no number.
  void CheckNumberEnd(int line) {
    // The check runs after the number, and for floats after any suffix, so "1.5sx" also fails.
    if (!AtEnd() && IsIdentChar(Peek())) Fail(line, QStringLiteral("Invalid number"));
  }

  // LongWord(4294967295): an integer that keeps its variant type. The range is the type's.
  void ParseTypedInteger(TFilerValue& v, TVarType type) {
    // Errors name the line where the typecast began.
    const int line = FLine;
    Expect(QLatin1Char('('));
    SkipSpace();
    if (AtEnd()) Truncated();
    const bool negative = Peek() == QLatin1Char('-');
    if (negative) ++FPos;
    const uint64_t magnitude = ParseMagnitude(line);
    // A typecast holds integers only, so a fraction or exponent is rejected.
    if (Peek() == QLatin1Char('.') || Peek() == QLatin1Char('E') || Peek() == QLatin1Char('e'))
      Fail(line, QStringLiteral("Invalid integer value"));
    CheckNumberEnd(line);
    Expect(QLatin1Char(')'));
    // A negative magnitude may reach 2^63, so the most negative 64-bit value is accepted.
    if (negative && magnitude > uint64_t(INT64_MAX) + 1)
      Fail(line, QStringLiteral("Integer value out of range"));
    // Unsigned negation wraps to the two's-complement value. An Exception from AsType is reported
    // as the value being out of the type's range.
    Variant value =
        negative ? Variant::FromInt64(qint64(0 - magnitude)) : Variant::FromUInt64(magnitude);
    try {
      value = value.AsType(type);
    } catch (const Exception&) {
      Fail(line, QStringLiteral("Integer value out of range"));
    }
    v.kind = TFilerValue::vaInt;
    v.intType = type;
    // An unsigned 64-bit value is stored as its bit pattern, and intType tells how to read it.
    v.integer = type == varUInt64 ? qint64(value.AsUInt64()) : value.AsInt64();
  }

  // 1234.5678c: currency is kept exact, read from the decimal text rather than a double.
  static bool ParseCurrency(const QByteArray& text, int64_t& scaled) {
    // For example, "-1.5" splits into whole 1 and fraction "5", which is padded to "5000" for a
    // magnitude of 15000 and a scaled value of -15000.
    const bool neg = text.startsWith('-');
    QByteArray digits = text;
    if (neg || digits.startsWith('+')) digits.remove(0, 1);
    const qsizetype dot = digits.indexOf('.');
    const QByteArray whole = dot < 0 ? digits : digits.left(dot);
    const QByteArray frac = dot < 0 ? QByteArray() : digits.mid(dot + 1);
    if (frac.size() > 4 || (whole.isEmpty() && frac.isEmpty())) return false;
    auto digitsValue = [](const QByteArray& d, uint64_t& out) {
      out = 0;
      if (d.isEmpty()) return true;
      const auto res = std::from_chars(d.constData(), d.constData() + d.size(), out);
      // The whole text must be consumed, so "1.2.3" fails: its fraction "2.3" stops at the second
      // dot.
      return res.ec == std::errc() && res.ptr == d.constData() + d.size();
    };
    uint64_t w = 0, f = 0;
    if (!digitsValue(whole, w) || !digitsValue(frac.leftJustified(4, '0'), f)) return false;
    // The range is that of the 64-bit scaled value: -922337203685477.5808 to .5807.
    const uint64_t limit = uint64_t(INT64_MAX) + (neg ? 1 : 0);
    // Whole units are checked against limit/10000 before multiplying, so the multiplication cannot
    // overflow.
    if (w > limit / 10000 || w * 10000 + f > limit) return false;
    const uint64_t magnitude = w * 10000 + f;
    scaled = neg ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
  }

  void ParseNumber(TFilerValue& v) {
    const qsizetype start = FPos;
    const int line = FLine;
    // Hex takes no sign, and values above INT64_MAX wrap, so $FFFFFFFFFFFFFFFF reads as -1.
    if (Peek() == QLatin1Char('$')) {
      // Hexadecimal gives the 64 bits as they stand.
      v.kind = TFilerValue::vaInt;
      v.integer = qint64(ParseMagnitude(line));
      CheckNumberEnd(line);
      return;
    }
    if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')) ++FPos;
    bool isFloat = false;
    // The scan only collects digits, dots and an exponent with its sign; from_chars then judges
    // whether they form a number.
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
      if (FPos - start > 64) Fail(line, QStringLiteral("Number too long"));
    }
    const QByteArray text = FText.mid(start, FPos - start).toLatin1();
    const char* b = text.constData();
    const char* e = text.constData() + text.size();
    // from_chars does not accept a leading '+', so it is skipped here.
    if (*b == '+') ++b;
    if (!isFloat) {
      int64_t value = 0;
      auto res = std::from_chars(b, e, value);
      if (res.ec == std::errc::result_out_of_range)
        Fail(line, QStringLiteral("Integer value out of range"));
      // A lone sign, such as "-", fails here as an invalid integer.
      if (res.ec != std::errc() || res.ptr != e)
        Fail(line, QStringLiteral("Invalid integer value"));
      CheckNumberEnd(line);
      v.kind = TFilerValue::vaInt;
      v.integer = value;
      return;
    }
    double value = 0;
    auto res = std::from_chars(b, e, value);
    // Overflow, such as "1E999", makes from_chars report an error, so it also fails here.
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(value))
      Fail(line, QStringLiteral("Invalid floating point value"));
    v.kind = TFilerValue::vaFloat;
    v.real = value;
    // The suffix must touch the number and may be either case.
    const QChar suffix = Peek().toLower();
    if (suffix == QLatin1Char('s') || suffix == QLatin1Char('c') || suffix == QLatin1Char('d')) {
      v.floatType = suffix == QLatin1Char('s')   ? TFilerValue::ftSingle
                    : suffix == QLatin1Char('c') ? TFilerValue::ftCurrency
                                                 : TFilerValue::ftDate;
      ++FPos;
      if (v.floatType == TFilerValue::ftSingle) {
        // Read as a single, not rounded twice through a double; its range is the single's.
        float single = 0;
        // The same text is parsed again as a float, so values beyond the float range fail.
        auto sres = std::from_chars(b, e, single);
        if (sres.ec != std::errc() || sres.ptr != e)
          Fail(line, QStringLiteral("Invalid floating point value"));
        v.real = single;
      } else if (v.floatType == TFilerValue::ftCurrency &&
                 (text.contains('E') || text.contains('e') || !ParseCurrency(text, v.integer))) {
        Fail(line, QStringLiteral("Invalid currency value"));
      }
    }
    CheckNumberEnd(line);
  }

  // The decoded text; positions and columns count UTF-16 units.
  QString FText;
  qsizetype FPos = 0;
  int FLine = 1;
  qsizetype FLineStart = 0;  // where FLine begins in FText
  // Shared by objects, lists and collections, and checked against kMaxDepth in Enter.
  int FDepth = 0;
  QString FObject;  // the object being parsed, for errors
  // By depth (see ParseObject); a deque, as growing it moves no list a caller holds.
  std::deque<std::vector<TFilerProperty>> FScratch;
  QString FField;  // the property being parsed
};

// ---------------------------------------------------------------------------------------------
// Global components

std::vector<TComponent*>& GlobalComponents() {
  // A function-local static, created on first use.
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

// Each string becomes one vaString entry, written as one quoted line of a list.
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
  // The reading wrapper rejects any other kind of value, naming the line the value sits on.
  DefineProperty(
      name,
      [&](const TFilerValue& v) {
        if (v.kind != TFilerValue::vaBinary)
          ReadFail(v.line, QStringLiteral("Invalid property value"));
        read(v.binary);
      },
      [&]() { return TFilerValue::Binary(write()); }, hasData);
}

EReadError ReadErrorAt(TErrorPlace place, const QString& message) {
  const QString text = QStringLiteral("Line %1: %2").arg(place.Line).arg(message);
  return EReadError(text, std::move(place));
}

TFilerObject ParseComponentText(const QByteArray& text) {
  // Parses only; the result is a tree of objects, properties and values, and nothing is applied to
  // any component here.
  return TParser(text).ParseRoot();
}

QByteArray ComponentToText(TComponent* root) {
  TWriter writer(root);
  writer.WriteComponent(root, 0);
  return writer.Text();
}

void RegisterGlobalComponent(TComponent* component) {
  auto& list = GlobalComponents();
  // Registering the same component twice keeps one entry.
  if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
}

void UnRegisterGlobalComponent(TComponent* component) {
  auto& list = GlobalComponents();
  // Removes every entry for the component; one that is not registered is ignored.
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

TComponent* FindGlobalComponent(const QString& name) {
  // Returns the first registered component whose name matches case-insensitively, in registration
  // order.
  for (TComponent* c : GlobalComponents())
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

}  // namespace lxr
