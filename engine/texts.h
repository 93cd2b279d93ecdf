#pragma once

// The user-interface texts in nine languages. Text id N (1001 to 2197) of language shift S is
// resource number N + 10000 + 2000 * S; the tables are compiled in from resources/strings/*.txt,
// one file per language.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/core/export_macro.h"
#include "platform/core/typeinfo.h"

namespace lxr {

// The interface languages; the ordinal is the language shift.
LXR_ENUM(TLXRLangID, lnEnglish, lnRussian, lnUkrainian, lnGerman, lnFrench, lnSpanish, lnSwedish,
         lnCzech, lnDutch)

inline constexpr int LXRLanguageCount = 9;
inline constexpr int LXRFirstTextId = 1001;
inline constexpr int LXRLastTextId = 2197;

// Text Id in the language LangShift; a text missing from that language comes from English.
// Unknown ids and negative shifts give the empty text; shifts above 8 give English. Never throws.
LXR_EXPORT QString GetString(int LangShift, int Id);

// Texts 1080, 1081 and 1082 joined by single blanks: the product identification that opens
// template and prepared-report files.
LXR_EXPORT QString ProductHeaderText(int LangShift);

// The fifteen kinds of system data.
LXR_ENUM(TLXRSysDataType, sdDate, sdTime, sdDateTime, sdAuthor, sdReportTitle, sdSubject,
         sdKeywords, sdPageNo, sdPageCount, sdBarNo, sdBarCount, sdColumnNo, sdColumnCount,
         sdDetailNo, sdBandLineNo)

inline constexpr int LXRSysDataTypeCount = 15;

// Display name of a system-data kind (texts 1030 to 1044). The English names are also the names
// under which expressions reach the values.
LXR_EXPORT QString GetSysDataName(int LangShift, TLXRSysDataType Kind);
// The kind whose English name is UpperName (already upper-cased); -1 for none. Expressions ask
// for their names on every record, so the names are upper-cased once per string table.
LXR_EXPORT int FindSysDataKind(const QString& UpperName);

// The default display format of each system-data kind.
extern LXR_EXPORT const QString arrSysDataFormat[LXRSysDataTypeCount];

// The interface language of the user's locale: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, read anew on every call. Languages without their own texts are English.
LXR_EXPORT TLXRLangID LangIDFromLocale();

// --- The string-table files -------------------------------------------------------------------
//
// UTF-8, one text per line: "<id><TAB><text>". Lines starting with '#' and blank lines are
// ignored. In a text, \n, \r, \t, \\ and \s (a blank) are escapes; leading and trailing blanks
// are written as \s so that editors keep them. The product-identification texts are stored
// scrambled (see scripts/scramble-text).

struct LXR_EXPORT TStringTableEntry {
  int Id = 0;
  QString Text;  // escapes resolved; scrambled texts still scrambled
  int Line = 0;
  bool RawBlankAtEdge = false;  // a literal blank begins or ends the text field
};

// Parses one file. Malformed lines (no TAB, bad id, id outside 1001..2197, bad escape, empty
// text, invalid UTF-8) are skipped and, when Problems is given, described there as
// "<line>: <problem>". Duplicates are returned as they stand.
LXR_EXPORT QList<TStringTableEntry> ParseStringTable(const QByteArray& Data, QStringList* Problems = nullptr);

// The language shift a file name stands for ("de.txt" -> 3), or -1.
LXR_EXPORT int LangShiftFromFileName(const QString& FileName);

LXR_EXPORT bool IsScrambledTextId(int Id);
// The stored form of a scrambled text, and back. UnscrambleText answers false for a text that is
// not in the stored form or does not decode to UTF-8.
LXR_EXPORT QString ScrambleText(int Id, const QString& Text);
LXR_EXPORT bool UnscrambleText(int Id, const QString& Stored, QString* Text);

struct LXR_EXPORT TStringTableFile {
  QString Name;
  QByteArray Data;
};

// Checks string-table files: unknown or missing files, malformed lines, duplicate ids, ids
// outside 1001..2197, literal blanks at the edges of a text, scrambled texts stored in the
// clear, and, in the other languages, texts whose %-placeholders differ from the English text's
// or that have no English text. Answers one "<file>:<line>: <problem>" entry per finding.
LXR_EXPORT QStringList ValidateStringTables(const QList<TStringTableFile>& Files);
// The same for the tables compiled into the program.
LXR_EXPORT QStringList ValidateStringTables();

// For tests: GetString reads the given tables instead of the compiled-in ones while this lives.
class LXR_EXPORT TStringTablesForTesting {
 public:
  explicit TStringTablesForTesting(const QList<TStringTableFile>& Files);
  ~TStringTablesForTesting();
  TStringTablesForTesting(const TStringTablesForTesting&) = delete;
  TStringTablesForTesting& operator=(const TStringTablesForTesting&) = delete;

 private:
  const QHash<int, QString>* FTable;
};

}  // namespace lxr
