/*
 * Loads the user-interface texts compiled into the program, looks them up by language and id, and
 * checks the string-table files. ParseStringTable turns each embedded file into entries line by
 * line, and LoadTables puts those entries into a hash keyed by resource number. Table parses each
 * language once, on its first use, unless a TStringTablesForTesting object has published its own
 * table in gReplacedTable. GetString reads the asked language, falls back to English, and
 * unscrambles the four product-identification texts, which are stored XORed with a per-id key
 * stream and written as hex after a marker. ValidateStringTables runs the same parser over whole
 * sets of files and compares every other language against English.
 */
#include "engine/texts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtGlobal>
#include <atomic>
#include <mutex>

#include "platform/core/embedded.h"

namespace lxr {

// Generated from resources/strings/*.txt (cmake/embed.cmake).
extern const EmbeddedFile lxr_string_tables[];
extern const int lxr_string_tables_count;

// Indexed by TLXRSysDataType: dates and times in the short locale form, document properties as
// plain text, counters as whole numbers.
const QString arrSysDataFormat[LXRSysDataTypeCount] = {
    QStringLiteral("@D @DS "),
    QStringLiteral("@T @TS "),
    QStringLiteral("@D @DS @T @TS "),
    QStringLiteral("@C "),
    QStringLiteral("@C "),
    QStringLiteral("@C "),
    QStringLiteral("@C "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
    QStringLiteral("@N @ND0 @NR1 "),
};

namespace {

constexpr int kResourceBase = 10000;
constexpr int kLanguageSpan = 2000;
// System-data kind k has text id 1030 + k, so the fifteen kinds use ids 1030 to 1044.
constexpr int kSysDataNameBase = 1030;

// The index is the language shift, so this order must follow TLXRLangID: "de.txt" sits at index 3,
// which is lnGerman.
const char* const kFileNames[LXRLanguageCount] = {"en.txt", "ru.txt", "uk.txt", "de.txt", "fr.txt",
                                                  "es.txt", "sv.txt", "cs.txt", "nl.txt"};

// UnscrambleText rejects any stored text without this prefix, which is how the validation notices
// a scrambled id stored in the clear.
const QString kScrambleMarker = QStringLiteral("~x");

// Example: id 1030 in German (shift 3) is 1030 + 10000 + 6000 = 17030. Ids span only 1197 values,
// less than the 2000 between languages, so the keys of two languages never collide.
int ResourceNumber(int LangShift, int Id) {
  return Id + kResourceBase + kLanguageSpan * LangShift;
}

bool IsTextId(int Id) {
  return Id >= LXRFirstTextId && Id <= LXRLastTextId;
}

// Key stream of the scrambled texts; scripts/scramble-text computes the same.
class TKeyStream {
 public:
  // The seed depends only on the id, so one id always yields the same byte sequence. Applying the
  // XOR twice with that sequence gives the input back, which is why ScrambleText and
  // UnscrambleText are inverses.
  explicit TKeyStream(int Id) : FState((quint32(Id) * 2654435761u) ^ 0x4C585221u) {}
  unsigned char Next() {
    // A linear congruential step that wraps modulo 2^32 through unsigned overflow. The top byte of
    // the new state is the next key byte.
    FState = FState * 1664525u + 1013904223u;
    return static_cast<unsigned char>(FState >> 24);
  }

 private:
  quint32 FState;
};

// Rebuilds Text from scratch and resolves one escape per backslash: "a\sb" becomes "a b". A
// trailing lone backslash or an unknown escape such as "\q" sets Problem and answers false,
// leaving a partial Text.
bool DecodeEscapes(QStringView Raw, QString* Text, QString* Problem) {
  Text->clear();
  Text->reserve(Raw.size());
  for (qsizetype i = 0; i < Raw.size(); ++i) {
    const QChar c = Raw[i];
    if (c != u'\\') {
      Text->append(c);
      continue;
    }
    // The pre-increment steps onto the escape letter; reaching the end means the backslash was the
    // last character.
    if (++i == Raw.size()) {
      *Problem = QStringLiteral("backslash at the end of the text");
      return false;
    }
    switch (Raw[i].unicode()) {
      case u'n':
        Text->append(u'\n');
        break;
      case u'r':
        Text->append(u'\r');
        break;
      case u't':
        Text->append(u'\t');
        break;
      case u's':
        Text->append(u' ');
        break;
      case u'\\':
        Text->append(u'\\');
        break;
      default:
        *Problem = QStringLiteral("unknown escape \\%1").arg(Raw[i]);
        return false;
    }
  }
  return true;
}

// Files whose names map to no language are skipped. The keys carry the shift, so several languages
// can share one hash without clashing.
QHash<int, QString> LoadTables(const QList<TStringTableFile>& Files) {
  QHash<int, QString> table;
  for (const TStringTableFile& file : Files) {
    const int shift = LangShiftFromFileName(file.Name);
    if (shift < 0) continue;
    for (const TStringTableEntry& entry : ParseStringTable(file.Data)) {
      // The first of duplicate lines wins; the validation reports the others.
      const int number = ResourceNumber(shift, entry.Id);
      // QHash::insert would overwrite an existing key, so the contains check keeps the first of
      // duplicate ids.
      if (!table.contains(number)) table.insert(number, entry.Text);
    }
  }
  // The table is only read after this point, so spare capacity is released.
  table.squeeze();
  return table;
}

// fromRawData wraps the static embedded bytes without copying them. Entries with null data are
// skipped.
QList<TStringTableFile> EmbeddedTables() {
  QList<TStringTableFile> files;
  for (int f = 0; f < lxr_string_tables_count; ++f) {
    const EmbeddedFile& file = lxr_string_tables[f];
    if (file.data == nullptr) continue;
    files.append({QString::fromUtf8(file.name),
                  QByteArray::fromRawData(reinterpret_cast<const char*>(file.data),
                                          static_cast<qsizetype>(file.size))});
  }
  return files;
}

// Non-null only while a TStringTablesForTesting object lives. Because its keys include the shift,
// one replaced table can answer every language.
std::atomic<const QHash<int, QString>*> gReplacedTable{nullptr};

// The texts of one language (its keys are those of the whole table), each language parsed on its
// first use: a run needs one or two of the nine, and parsing all of them was a good part of the
// program's start-up.
const QHash<int, QString>& Table(int LangShift) {
  // The pointer is read on every call, so installing or removing a test table takes effect on the
  // next lookup.
  if (const QHash<int, QString>* replaced = gReplacedTable.load()) return *replaced;
  // One once_flag per language means concurrent first lookups parse that language only once, and
  // later calls read it without locking. LangShift must be 0..8; GetString checks this before
  // calling.
  static std::once_flag parsed[LXRLanguageCount];
  static QHash<int, QString> tables[LXRLanguageCount];
  std::call_once(parsed[LangShift], [LangShift] {
    QList<TStringTableFile> files = EmbeddedTables();
    // Only the file of this shift is kept, so the other languages are not parsed.
    files.removeIf([LangShift](const TStringTableFile& file) {
      return LangShiftFromFileName(file.Name) != LangShift;
    });
    tables[LangShift] = LoadTables(files);
  });
  return tables[LangShift];
}

// The texts a language band holds for one file, first of duplicates kept.
struct TParsedFile {
  QString Name;
  int Shift = -1;
  QList<TStringTableEntry> Entries;
  QHash<int, QString> Texts;
};

// The kinds of the %-placeholders of a format text in order ("%-8.2f" counts as "f"); "%%" is a
// literal percent sign and a '%' that starts no placeholder ("100% done") is plain text.
QStringList Placeholders(const QString& Text) {
  // Matches an optional "index:" prefix, a left-justify '-', a width or '*', a precision, and a
  // conversion letter, ignoring case. Example: "%-8.2f of %d%%" yields "%f" and "%d".
  static const QRegularExpression re(
      QStringLiteral("%%|%(?:\\d+:)?-?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?[duefgnmpsx]"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList result;
  for (const QRegularExpressionMatch& m : re.globalMatch(Text)) {
    const QString placeholder = m.captured();
    // Only the last character, the conversion letter, is kept and lower-cased, so "%S" and "%5s"
    // compare equal.
    if (placeholder != QLatin1String("%%")) result.append(u'%' + placeholder.right(1).toLower());
  }
  return result;
}

}  // namespace

// The test tables take effect as soon as the object exists and stay in force until its destructor
// runs.
TStringTablesForTesting::TStringTablesForTesting(const QList<TStringTableFile>& Files)
    : FTable(new QHash<int, QString>(LoadTables(Files))) {
  gReplacedTable.store(FTable);
}

// The global pointer is cleared before the table is deleted, so a later lookup goes back to the
// compiled-in tables.
TStringTablesForTesting::~TStringTablesForTesting() {
  gReplacedTable.store(nullptr);
  delete FTable;
}

// Example: GetString(3, 1103) reads key 17103 from the German table; if that text is empty, it
// reads key 11103 from English. Shifts of 9 or more skip the first lookup. English itself gets no
// second try. A scrambled text that fails to unscramble counts as missing.
QString GetString(int LangShift, int Id) {
  try {
    if (LangShift < 0 || !IsTextId(Id)) return {};
    auto lookup = [&](int Shift) -> QString {
      const QString stored = Table(Shift).value(ResourceNumber(Shift, Id));
      if (stored.isEmpty() || !IsScrambledTextId(Id)) return stored;
      QString text;
      return UnscrambleText(Id, stored, &text) ? text : QString();
    };
    // Shifts past the last language address nothing, so they end up in English.
    QString text = LangShift < LXRLanguageCount ? lookup(LangShift) : QString();
    if (text.isEmpty() && LangShift > 0) text = lookup(lnEnglish);
    return text;
  } catch (...) {
    return {};
  }
}

// A missing part becomes an empty string, but the blanks around it stay.
QString ProductHeaderText(int LangShift) {
  return GetString(LangShift, 1080) + QLatin1Char(' ') + GetString(LangShift, 1081) +
         QLatin1Char(' ') + GetString(LangShift, 1082);
}

QString GetSysDataName(int LangShift, TLXRSysDataType Kind) {
  const int ordinal = static_cast<int>(Kind);
  // Guards against values cast into the enum from outside its range.
  if (ordinal < 0 || ordinal >= LXRSysDataTypeCount) return {};
  return GetString(LangShift, kSysDataNameBase + ordinal);
}

// Caches the upper-cased English names and rebuilds them whenever the English table's address
// changes, as happens when test tables come and go. The mutex guards only that cache.
int FindSysDataKind(const QString& UpperName) {
  struct TNames {
    const QHash<int, QString>* Table = nullptr;
    QString Upper[LXRSysDataTypeCount];
  };
  static std::mutex lock;
  static TNames names;
  // Table is called before the lock is taken, so a first parse of English does not run under this
  // mutex.
  const QHash<int, QString>* table = &Table(lnEnglish);
  std::lock_guard<std::mutex> guard(lock);
  if (names.Table != table) {
    for (int k = 0; k < LXRSysDataTypeCount; ++k)
      names.Upper[k] = GetSysDataName(lnEnglish, TLXRSysDataType(k)).toUpper();
    names.Table = table;
  }
  for (int k = 0; k < LXRSysDataTypeCount; ++k)
    if (UpperName == names.Upper[k]) return k;
  return -1;
}

// Examples: "de_DE@euro" gives "de" and lnGerman; "C" gives "c" and English; no variable set gives
// English. Only ASCII letters count toward the language code.
TLXRLangID LangIDFromLocale() {
  QString locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = qEnvironmentVariable(name);
    if (!locale.isEmpty()) break;
  }
  // "cs_CZ.UTF-8", "de_DE@euro", "sv": the language is the leading run of letters.
  qsizetype n = 0;
  while (n < locale.size() && locale[n].isLetter() && locale[n].unicode() < 128) ++n;
  const QString language = locale.left(n).toLower();
  static const struct {
    const char* Code;
    TLXRLangID Lang;
  } kLanguages[] = {{"cs", lnCzech},   {"de", lnGerman},  {"fr", lnFrench},   {"nl", lnDutch},
                    {"ru", lnRussian}, {"sv", lnSwedish}, {"uk", lnUkrainian}};
  for (const auto& entry : kLanguages) {
    if (language == QLatin1String(entry.Code)) return entry.Lang;
  }
  // Spanish has too few texts of its own to be chosen automatically.
  return lnEnglish;
}

// Line numbers are 1-based and count blank and comment lines, so problems point at the real line
// in the file.
QList<TStringTableEntry> ParseStringTable(const QByteArray& Data, QStringList* Problems) {
  QList<TStringTableEntry> entries;
  auto problem = [&](int Line, const QString& What) {
    if (Problems) Problems->append(QStringLiteral("%1: %2").arg(Line).arg(What));
  };
  const QList<QByteArray> lines = Data.split('\n');
  for (qsizetype index = 0; index < lines.size(); ++index) {
    const int lineNo = static_cast<int>(index + 1);
    QByteArray bytes = lines[index];
    // A UTF-8 byte-order mark is only expected on the first line.
    if (index == 0 && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (bytes.endsWith('\r')) bytes.chop(1);
    // Comment lines must have '#' in the first column; a '#' after blanks is treated as data.
    if (bytes.trimmed().isEmpty() || bytes.startsWith('#')) continue;

    // A fresh decoder per line keeps an encoding error in one line from carrying into the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decoder.decode(bytes);
    if (decoder.hasError()) {
      problem(lineNo, QStringLiteral("not valid UTF-8"));
      continue;
    }
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
      problem(lineNo, QStringLiteral("no TAB between id and text"));
      continue;
    }
    const QStringView idText = QStringView(line).left(tab);
    // At most nine digits keeps toInt inside int range (999999999 < 2^31 - 1). An empty id is
    // rejected.
    bool digits = !idText.isEmpty() && idText.size() <= 9;
    for (QChar c : idText) digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
      problem(lineNo, QStringLiteral("bad id \"%1\"").arg(idText.toString()));
      continue;
    }
    TStringTableEntry entry;
    entry.Id = idText.toInt();
    entry.Line = lineNo;
    if (!IsTextId(entry.Id)) {
      problem(lineNo, QStringLiteral("id %1 outside %2..%3")
                          .arg(entry.Id)
                          .arg(LXRFirstTextId)
                          .arg(LXRLastTextId));
      continue;
    }
    const QStringView raw = QStringView(line).mid(tab + 1);
    QString why;
    if (!DecodeEscapes(raw, &entry.Text, &why)) {
      problem(lineNo, why);
      continue;
    }
    if (entry.Text.isEmpty()) {
      problem(lineNo, QStringLiteral("empty text"));
      continue;
    }
    // Checked on the raw field before escapes are resolved, so a "\s" at an edge does not count;
    // only a literal blank does.
    entry.RawBlankAtEdge = raw.startsWith(u' ') || raw.endsWith(u' ');
    entries.append(entry);
  }
  return entries;
}

// The match is exact and case-sensitive: "DE.txt" gives -1.
int LangShiftFromFileName(const QString& FileName) {
  for (int shift = 0; shift < LXRLanguageCount; ++shift) {
    if (FileName == QLatin1String(kFileNames[shift])) return shift;
  }
  return -1;
}

bool IsScrambledTextId(int Id) {
  return Id == 1080 || Id == 1081 || Id == 1082 || Id == 2064;
}

// The UTF-8 bytes are XORed with the id's key stream and written as lowercase hex after the
// marker. A 3-byte text becomes the marker plus 6 hex digits.
QString ScrambleText(int Id, const QString& Text) {
  QByteArray bytes = Text.toUtf8();
  TKeyStream key(Id);
  for (char& b : bytes) b = static_cast<char>(static_cast<unsigned char>(b) ^ key.Next());
  return kScrambleMarker + QString::fromLatin1(bytes.toHex());
}

// Checks the marker, an even length and that every character is a hex digit, so only a well-formed
// hex string reaches fromHex. Text is left untouched whenever the answer is false.
bool UnscrambleText(int Id, const QString& Stored, QString* Text) {
  if (!Stored.startsWith(kScrambleMarker)) return false;
  const QStringView hex = QStringView(Stored).mid(kScrambleMarker.size());
  if (hex.size() % 2 != 0) return false;
  for (QChar c : hex) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      return false;
  }
  QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
  TKeyStream key(Id);
  for (char& b : bytes) b = static_cast<char>(static_cast<unsigned char>(b) ^ key.Next());
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return false;
  *Text = text;
  return true;
}

QStringList ValidateStringTables(const QList<TStringTableFile>& Files) {
  QStringList findings;
  auto report = [&](const QString& File, int Line, const QString& What) {
    findings.append(QStringLiteral("%1:%2: %3").arg(File).arg(Line).arg(What));
  };

  QList<TParsedFile> parsed;
  QSet<int> seenShifts;
  for (const TStringTableFile& file : Files) {
    TParsedFile p;
    p.Name = file.Name;
    p.Shift = LangShiftFromFileName(file.Name);
    if (p.Shift < 0) {
      report(file.Name, 0, QStringLiteral("not the file of a known language"));
      continue;
    }
    if (seenShifts.contains(p.Shift)) {
      report(file.Name, 0, QStringLiteral("file given twice"));
      continue;
    }
    seenShifts.insert(p.Shift);
    QStringList problems;
    p.Entries = ParseStringTable(file.Data, &problems);
    for (const QString& problem : problems) findings.append(file.Name + u':' + problem);
    QHash<int, int> firstLine;
    for (const TStringTableEntry& e : p.Entries) {
      // A later duplicate is reported against the first line that had the id and gets no further
      // checks.
      if (firstLine.contains(e.Id)) {
        report(file.Name, e.Line,
               QStringLiteral("id %1 already given in line %2").arg(e.Id).arg(firstLine[e.Id]));
        continue;
      }
      firstLine.insert(e.Id, e.Line);
      p.Texts.insert(e.Id, e.Text);
      if (e.RawBlankAtEdge) {
        report(file.Name, e.Line, QStringLiteral("leading or trailing blank not written as \\s"));
      }
      if (IsScrambledTextId(e.Id)) {
        QString clear;
        if (!UnscrambleText(e.Id, e.Text, &clear)) {
          report(
              file.Name, e.Line,
              QStringLiteral("text %1 is not in scrambled form (scripts/scramble-text)").arg(e.Id));
        }
      }
    }
    parsed.append(p);
  }
  for (int shift = 0; shift < LXRLanguageCount; ++shift) {
    if (!seenShifts.contains(shift)) {
      report(QLatin1String(kFileNames[shift]), 0, QStringLiteral("file missing"));
    }
  }

  // The pointer stays valid because parsed is not changed after the first loop.
  const TParsedFile* english = nullptr;
  for (const TParsedFile& p : parsed) {
    if (p.Shift == lnEnglish) english = &p;
  }
  // With no English file there is nothing to compare against, so the cross-language checks are
  // skipped.
  if (english == nullptr) return findings;
  // Placeholders of scrambled ids are compared on their clear text. If unscrambling fails, the
  // stored form is compared instead; that failure has already been reported.
  auto readable = [](int Id, const QString& Text) {
    QString clear;
    return IsScrambledTextId(Id) && UnscrambleText(Id, Text, &clear) ? clear : Text;
  };
  for (const TParsedFile& p : parsed) {
    if (p.Shift == lnEnglish) continue;
    QSet<int> done;
    for (const TStringTableEntry& e : p.Entries) {
      // Each id is compared only once, using its first entry in the file.
      if (done.contains(e.Id)) continue;
      done.insert(e.Id);
      if (!english->Texts.contains(e.Id)) {
        report(p.Name, e.Line, QStringLiteral("id %1 has no English text").arg(e.Id));
        continue;
      }
      const QStringList own = Placeholders(readable(e.Id, e.Text));
      const QStringList theirs = Placeholders(readable(e.Id, english->Texts[e.Id]));
      if (own != theirs) {
        report(p.Name, e.Line,
               QStringLiteral("placeholders \"%1\" differ from the English \"%2\"")
                   .arg(own.join(u' '), theirs.join(u' ')));
      }
    }
  }
  return findings;
}

// Unlike EmbeddedTables, this copies the embedded bytes into each QByteArray.
QStringList ValidateStringTables() {
  QList<TStringTableFile> files;
  for (int f = 0; f < lxr_string_tables_count; ++f) {
    const EmbeddedFile& file = lxr_string_tables[f];
    if (file.data == nullptr) continue;
    files.append({QString::fromUtf8(file.name), QByteArray(reinterpret_cast<const char*>(file.data),
                                                           static_cast<qsizetype>(file.size))});
  }
  return ValidateStringTables(files);
}

}  // namespace lxr
