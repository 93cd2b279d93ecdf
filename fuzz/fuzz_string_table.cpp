// Feeds arbitrary bytes to the string-table loader: the bytes up to the first form feed are the
// English table, the rest (or the same bytes when there is no form feed) the German one. Parsing,
// checking and looking texts up must never crash, hang or raise; parsed entries keep to the
// text ids and never hold an empty text.
#include <cstdint>

#include "engine/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype split = bytes.indexOf('\f');
  const QByteArray english = split < 0 ? bytes : bytes.left(split);
  const QByteArray german = split < 0 ? bytes : bytes.mid(split + 1);

  QStringList problems;
  const QList<lxr::TStringTableEntry> entries = lxr::ParseStringTable(english, &problems);
  for (const lxr::TStringTableEntry& e : entries)
    if (e.Id < lxr::LXRFirstTextId || e.Id > lxr::LXRLastTextId || e.Text.isEmpty())
      __builtin_trap();
  for (const lxr::TStringTableEntry& e : entries) {
    QString clear;
    if (lxr::IsScrambledTextId(e.Id)) (void)lxr::UnscrambleText(e.Id, e.Text, &clear);
  }

  const QList<lxr::TStringTableFile> files = {{QStringLiteral("en.txt"), english},
                                              {QStringLiteral("de.txt"), german}};
  (void)lxr::ValidateStringTables(files);
  const lxr::TStringTablesForTesting tables(files);
  for (const lxr::TStringTableEntry& e : entries)
    for (int shift : {-1, 0, 3, 5, 9}) (void)lxr::GetString(shift, e.Id);
  for (int id : {1080, 1081, 1082, 2064, 1000, 2198}) (void)lxr::GetString(lxr::lnGerman, id);
  return 0;
}
