#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/variant.h"

namespace lxr {

class TCollection;
class TCollectionItem;
class TComponent;
class TPersistent;
class TPropInfo;

// A value of the text form of component streams.
struct LXR_EXPORT TFilerValue {
  enum Kind {
    vaNull,        // Null (a variant)
    vaNil,         // nil (no component)
    vaInt,         // 123, -5, $FF; typed: LongWord(7), UInt64(18446744073709551615)
    vaFloat,       // 1.5, 2E10; a suffix marks single (s), currency (c) or date (d)
    vaString,      // 'text'#13#10'more'
    vaIdent,       // an identifier or a dotted path: True, clWhite, Form1.Query1
    vaSet,         // [fsBold, fsItalic]
    vaList,        // ( value value ... )
    vaCollection,  // < item ... end ... >
    vaBinary       // { 0A0B... }
  };
  enum FloatType { ftExtended, ftSingle, ftCurrency, ftDate };

  Kind kind = vaNil;
  int64_t integer = 0;  // a UInt64 keeps its bits here
  // The variant type a typed integer names (varLongWord for LongWord(7)); varEmpty for a plain
  // number, which reads back as an Integer or, outside its range, an Int64.
  TVarType intType = varEmpty;
  double real = 0;
  FloatType floatType = ftExtended;
  QString text;  // string contents or identifier
  QStringList setNames;
  std::vector<TFilerValue> list;
  struct Item;
  std::vector<Item> items;
  QByteArray binary;
  int line = 0;

  static TFilerValue String(const QString& s);
  static TFilerValue StringList(const QStringList& strings);
  static TFilerValue Binary(const QByteArray& bytes);
};

struct LXR_EXPORT TFilerProperty {
  QString name;  // may be dotted: Font.Name
  TFilerValue value;
  int line = 0;
};

struct LXR_EXPORT TFilerValue::Item {
  std::vector<TFilerProperty> properties;
  int line = 0;
};

// One `object Name: Class ... end` block.
struct LXR_EXPORT TFilerObject {
  QString name;
  QString className;
  std::vector<TFilerProperty> properties;
  std::vector<TFilerObject> children;
  int line = 0;
};

// What TPersistent::DefineProperties talks to: the writer asks for data, the reader hands it
// over. Custom data is for what published properties cannot express (string lists, pictures).
class LXR_EXPORT TFiler {
 public:
  virtual ~TFiler() = default;
  virtual void DefineProperty(const QString& name,
                              const std::function<void(const TFilerValue&)>& read,
                              const std::function<TFilerValue()>& write, bool hasData) = 0;
  void DefineBinaryProperty(const QString& name, const std::function<void(const QByteArray&)>& read,
                            const std::function<QByteArray()>& write, bool hasData);
};

// Limits of the reader: larger input is rejected as an oversized value.
struct LXR_EXPORT TFilerLimits {
  static constexpr int kMaxDepth = 64;
  static constexpr qsizetype kMaxString = 16 * 1024 * 1024;   // characters of one string
  static constexpr qsizetype kMaxBinary = 256 * 1024 * 1024;  // bytes of one binary value
  static constexpr qsizetype kMaxListItems = 4 * 1024 * 1024;
};

// The error every reading problem raises: EReadError "Line N: message", N being place.Line;
// the place also names the column, object and property where known.
LXR_EXPORT EReadError ReadErrorAt(TErrorPlace place, const QString& message);

// Parses the text form; raises EReadError naming the line on bytes that are not UTF-8, a syntax
// error, a truncated stream or an oversized value.
LXR_EXPORT TFilerObject ParseComponentText(const QByteArray& text);

// Applies a parsed stream to a component tree. Components call ReadData from ReadState.
//
// Reading into an existing component runs twice: first as a rehearsal on a fresh copy of its
// class, where names, classes and references are judged as they will be on the target and
// nothing is loaded (components stay csLoading, Loaded never runs); then on the target, where
// every change is recorded so that an error the rehearsal could not see (loading, a class that
// cannot be copied) puts the old values back.
class LXR_EXPORT TReader : public TFiler {
 public:
  void DefineProperty(const QString& name, const std::function<void(const TFilerValue&)>& read,
                      const std::function<TFilerValue()>& write, bool hasData) override;

  // Reads the current object's properties, then its children.
  void ReadData(TComponent* instance);
  TComponent* Root() const { return FRoot; }
  const TFilerObject& Current() const { return *FCurrent; }
  // Whether the component being read was created by this reader for the current object (not an
  // existing one read into), so no list of the tree holds it unless its constructor put it there.
  bool CurrentCreated() const { return FCurrentCreated; }

 private:
  // `target` is the component the stream is for; `undoable` records changes to take back.
  TReader(TComponent* target, bool undoable) : FTarget(target), FUndoable(undoable) {}
  bool Rehearsing() const { return FRoot != FTarget; }
  void ReadRoot(TComponent* root, const TFilerObject& node);
  void NameRoot(const TFilerObject& node);
  void ReadComponentState(TComponent* c, const TFilerObject& node, bool record, bool created);
  void ReadChild(TComponent* container, TComponent* owner, TComponent* parent,
                 const TFilerObject& node);
  void CheckNameOnTarget(TComponent* owner, TComponent* child, const QString& name);
  void ReadProperties(TPersistent* instance, const std::vector<TFilerProperty>& props, int depth);
  void ReadProperty(TPersistent* instance, const QString& path, const TFilerProperty& prop,
                    int depth);
  bool ReadDefined(TPersistent* instance, const QString& path, const TFilerProperty& prop);
  void ReadValue(TPersistent* instance, const TPropInfo& info, const TFilerProperty& prop,
                 int depth);
  static Variant VariantFromValue(const TFilerProperty& prop, const TErrorPlace& place);
  // Where `prop` of the object being read lies: for errors.
  TErrorPlace At(const TFilerProperty& prop) const;
  void ReadCollection(TCollection* coll, const TFilerValue& value, int depth);
  TComponent* Counterpart(TComponent* c) const;
  TComponent* FindOwned(TComponent* owner, const QString& name) const;
  TComponent* FindReference(const QString& path) const;
  void ResolveFixups();
  void LoadAll();
  void Remember(TPersistent* instance, const TPropInfo& info);
  void KeepItems(TCollection* coll);
  void DropFixupsInto(const TCollection* coll);
  void Forget(TComponent* c);
  void Undo();

  struct Fixup {
    TPersistent* instance;
    const TPropInfo* info;
    QString path;
    TErrorPlace place;
    // The collection items the instance lies in, outermost first: a collection given again
    // frees its items, and a reference into them must not be resolved then.
    std::vector<const TCollectionItem*> items;
  };
  struct Loading {
    TComponent* component;  // null once taken back
    int line;
  };
  TComponent* FTarget;
  bool FUndoable;
  TComponent* FRoot = nullptr;
  const TFilerObject* FCurrent = nullptr;
  const TFilerProperty* FPendingDefined = nullptr;
  QString FPendingName;
  bool FDefinedHandled = false;
  std::optional<TFilerValue> FDefinedOld;
  bool FRecord = false;          // changes to the object being read are recorded
  bool FCurrentCreated = false;  // the object being read was created for it
  std::vector<Fixup> FFixups;
  std::vector<const TCollectionItem*> FItemPath;  // the items being read, outermost first
  std::vector<Loading> FLoaded;
  QHash<TComponent*, qsizetype> FLoadedIndex;
  std::vector<std::function<void()>> FUndo;
  int FDepth = 0;

  friend void ReadComponentText(const QByteArray&, TComponent*);
  friend TComponent* CreateComponentFromText(const QByteArray&, TComponent*, const TClass*);
};

// The text form of `root`, its published properties and its children (UTF-8, deterministic).
LXR_EXPORT QByteArray ComponentToText(TComponent* root);

// Reads a stream into an existing component. The stream's class must be the component's class.
// On any error, also one raised while its components load, the component is left as it was
// (its published values, owned components and collection items) and EReadError names the line.
LXR_EXPORT void ReadComponentText(const QByteArray& text, TComponent* instance);

// Creates the root component named by the stream (a registered class, a descendant of
// `baseClass` when given) owned by `owner`, and reads it. Nothing is left behind on error.
LXR_EXPORT TComponent* CreateComponentFromText(const QByteArray& text, TComponent* owner,
                                               const TClass* baseClass = nullptr);

// Components that references in streams may name by their own name (top-level forms and
// data modules of a program): `Form1.Query1` is looked up here.
LXR_EXPORT void RegisterGlobalComponent(TComponent* component);
LXR_EXPORT void UnRegisterGlobalComponent(TComponent* component);
LXR_EXPORT TComponent* FindGlobalComponent(const QString& name);

}  // namespace lxr
