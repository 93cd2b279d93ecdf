/*
 * Tests the string tables: the embedded per-language files, GetString lookups by language shift
 * and id with fallback to English, system data names and default formats, texts kept in scrambled
 * form, choice of language from locale variables, and parsing and validation of the table file
 * format. GetString answers from the process-wide tables, except in
 * ABandThatLacksATextFallsBackToEnglish, where TStringTablesForTesting supplies the tables.
 * LocaleTest saves and restores the three locale variables around each test, and ValidateTest
 * builds a small set of table files that each case extends by a line and validates as a whole.
 */
#include "engine/texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/embedded.h"

namespace lxr {

// The embedded table files, one per language, as the count check in ShippedFilesAreClean requires.
extern const EmbeddedFile lxr_string_tables[];
extern const int lxr_string_tables_count;

namespace {

// Copies each embedded block into a QByteArray of its stated size and reads its name as UTF-8.
QList<TStringTableFile> EmbeddedTables() {
  QList<TStringTableFile> files;
  for (int i = 0; i < lxr_string_tables_count; ++i) {
    const EmbeddedFile& f = lxr_string_tables[i];
    files.append({QString::fromUtf8(f.name),
                  QByteArray(reinterpret_cast<const char*>(f.data), qsizetype(f.size))});
  }
  return files;
}

// With no argument, the validator checks the shipped tables. Any finding is printed, one per line,
// in the failure message.
TEST(StringTables, ShippedFilesAreClean) {
  const QStringList findings = ValidateStringTables();
  EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
  EXPECT_EQ(lxr_string_tables_count, LXRLanguageCount);
}

// Leading and trailing blanks, doubled ampersands, format placeholders and embedded newlines must
// reach the caller as written.
TEST(StringTables, EnglishTextsKeepTheirEdgesAndEscapes) {
  EXPECT_EQ(GetString(lnEnglish, 1103), "&OK");
  EXPECT_EQ(GetString(lnEnglish, 1805), "Scale: ");
  EXPECT_EQ(GetString(lnEnglish, 1096), " Object vertical position ");
  EXPECT_EQ(GetString(lnEnglish, 1441), " 24 Hour");
  EXPECT_EQ(GetString(lnEnglish, 1582), "&Font && Color Toolbar");
  EXPECT_EQ(GetString(lnEnglish, 2056), "All files (*.*)|*.*");
  EXPECT_EQ(GetString(lnEnglish, 2075), "Exporting %d page on the %dst bar...");
  EXPECT_TRUE(GetString(lnEnglish, 2149).contains("form.\n\nPress Create"));
}

struct TLookupCase {
  // Language index passed to GetString; 0 is English.
  int Shift;
  int Id;
  const char* Expected;
};

// Lets gtest show the shift and id of a failing parameter case.
void PrintTo(const TLookupCase& c, std::ostream* os) {
  *os << "shift " << c.Shift << ", id " << c.Id;
}

class GetStringCases : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(GetStringCases, AnswersTheDocumentedText) {
  const TLookupCase& c = GetParam();
  EXPECT_EQ(GetString(c.Shift, c.Id), QString::fromUtf8(c.Expected));
}

// Shift 9 and above falls back to English, a negative shift gives an empty string, and ids outside
// 1001..2197 or unused within it are empty in every language.
INSTANTIATE_TEST_SUITE_P(
    Lookup, GetStringCases,
    ::testing::Values(
        TLookupCase{lnSpanish, 1103, "&Aceptar"}, TLookupCase{lnGerman, 1040, "StreifenAnzahl"},
        // A band's own text wins over English.
        TLookupCase{lnRussian, 1082, "Генератор отчётов для Linux"},
        // Shifts past the last language address nothing and end up in English.
        TLookupCase{9, 1103, "&OK"}, TLookupCase{INT_MAX, 1103, "&OK"},
        // A negative shift gets no fallback.
        TLookupCase{-1, 1103, ""}, TLookupCase{INT_MIN, 1103, ""},
        // Unknown ids, in range and outside it, are empty in every band.
        TLookupCase{lnEnglish, 1022, ""}, TLookupCase{lnGerman, 1022, ""},
        TLookupCase{lnEnglish, 1000, ""}, TLookupCase{lnEnglish, 2198, ""},
        TLookupCase{lnEnglish, 0, ""}, TLookupCase{lnEnglish, INT_MIN, ""},
        TLookupCase{lnEnglish, INT_MAX, ""},
        // 3082 + 10000 is the resource number of Russian text 1082: no aliasing into another band.
        TLookupCase{lnEnglish, 3082, ""}, TLookupCase{lnRussian, -918, ""}));

// English has 1103, 1911 and 1040, Spanish has only 1911, and Dutch has only 1040. Each missing
// text comes from English. The BarCount name is text 1040, so Dutch gets its own name and Russian
// gets the English one.
TEST(StringTables, ABandThatLacksATextFallsBackToEnglish) {
  const TStringTablesForTesting tables(
      {{"en.txt", "1103\t&OK\n1911\tAdd text label\n1040\tBarCount\n"},
       {"es.txt", "1911\tAñadir etiqueta\n"},
       {"nl.txt", "1040\tStrookAantal\n"}});
  EXPECT_EQ(GetString(lnSpanish, 1103), "&OK");
  EXPECT_EQ(GetString(lnSpanish, 1911), "Añadir etiqueta");
  EXPECT_EQ(GetString(lnDutch, 1911), "Add text label");
  EXPECT_EQ(GetSysDataName(lnDutch, sdBarCount), "StrookAantal");
  EXPECT_EQ(GetSysDataName(lnRussian, sdBarCount), "BarCount");
  EXPECT_EQ(GetString(lnEnglish, 1912), "");  // missing in English too: empty, no error
}

TEST(SysData, NamesAndDefaultFormats) {
  const char* const names[] = {"Date",     "Time",     "DateTime",    "Author",    "ReportTitle",
                               "Subject",  "Keywords", "PageNo",      "PageCount", "BarNo",
                               "BarCount", "ColumnNo", "ColumnCount", "DetailNo",  "BandLineNo"};
  // Names follow the enum order, 0 to 14. Kind 15, one past the last, has no name.
  for (int k = 0; k < LXRSysDataTypeCount; ++k) {
    EXPECT_EQ(GetSysDataName(lnEnglish, TLXRSysDataType(k)), names[k]) << k;
  }
  EXPECT_EQ(GetSysDataName(0, sdBarCount), "BarCount");
  EXPECT_EQ(GetSysDataName(lnGerman, sdBarCount), GetString(lnGerman, 1040));
  EXPECT_FALSE(GetSysDataName(lnGerman, sdBarCount).isEmpty());
  EXPECT_EQ(GetSysDataName(lnEnglish, TLXRSysDataType(15)), "");

  EXPECT_EQ(arrSysDataFormat[sdColumnNo], "@N @ND0 @NR1 ");
  EXPECT_EQ(arrSysDataFormat[sdDate], "@D @DS ");
  EXPECT_EQ(arrSysDataFormat[sdTime], "@T @TS ");
  EXPECT_EQ(arrSysDataFormat[sdDateTime], "@D @DS @T @TS ");
  for (TLXRSysDataType k : {sdAuthor, sdReportTitle, sdSubject, sdKeywords})
    EXPECT_EQ(arrSysDataFormat[k], "@C ") << k;
  // Every counter kind from sdPageNo through sdBandLineNo shares the whole-number format.
  for (int k = sdPageNo; k <= sdBandLineNo; ++k) EXPECT_EQ(arrSysDataFormat[k], "@N @ND0 @NR1 ");
}

TEST(ScrambledTexts, ReadableInEveryBand) {
  const char* const descriptions[LXRLanguageCount] = {
      "Report generator for Linux",        "Генератор отчётов для Linux",
      "Генератор звітів для Linux",        "Berichtsgenerator für Linux",
      "Générateur de rapports pour Linux", "Generador de informes para Linux",
      "Rapportgenerator för Linux",        "Generátor sestav pro Linux",
      "Rapportgenerator voor Linux"};
  for (int shift = 0; shift < LXRLanguageCount; ++shift) {
    EXPECT_EQ(GetString(shift, 1080), "LXReport") << shift;
    EXPECT_EQ(GetString(shift, 1081), "1.0") << shift;
    EXPECT_EQ(GetString(shift, 1082), QString::fromUtf8(descriptions[shift])) << shift;
    const QString copyright = GetString(shift, 2064);
    EXPECT_TRUE(copyright.contains("2026") && copyright.contains("LXReport"))
        << shift << ": " << copyright.toStdString();
  }
  EXPECT_EQ(GetString(lnEnglish, 2064), "Copyright (c) 2026 the LXReport developers");
}

// Every id that IsScrambledTextId marks must be stored with the "~x" prefix and must not contain
// its readable text. For 1082 and 2064, that text must not appear anywhere in the file's bytes.
// Each file must hold exactly the four ids 1080, 1081, 1082 and 2064.
TEST(ScrambledTexts, NotStoredInTheClear) {
  for (const TStringTableFile& file : EmbeddedTables()) {
    const int shift = LangShiftFromFileName(file.Name);
    ASSERT_GE(shift, 0) << file.Name.toStdString();
    QSet<int> seen;
    for (const TStringTableEntry& e : ParseStringTable(file.Data)) {
      if (!IsScrambledTextId(e.Id)) continue;
      seen.insert(e.Id);
      const QString clear = GetString(shift, e.Id);
      EXPECT_TRUE(e.Text.startsWith("~x")) << file.Name.toStdString() << " " << e.Id;
      EXPECT_FALSE(e.Text.contains(clear)) << file.Name.toStdString() << " " << e.Id;
      if (e.Id == 1082 || e.Id == 2064) {
        EXPECT_FALSE(file.Data.contains(clear.toUtf8())) << file.Name.toStdString();
      }
    }
    EXPECT_EQ(seen, (QSet<int>{1080, 1081, 1082, 2064})) << file.Name.toStdString();
  }
}

// The repository script must produce the same stored form as ScrambleText for a text with
// non-ASCII characters and a placeholder, and that form must read back unchanged. A missing
// python3 is a failure, not a skip.
TEST(ScrambledTexts, ScriptAndLoaderAgree) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) FAIL() << "python3 not installed";
  const QString script = QDir::cleanPath(LXR_TEST_DATA_DIR "/../../scripts/scramble-text");
  const QString text = QString::fromUtf8("Généré — 報告 %d");
  QProcess p;
  p.start(python, {script, "2064", text});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString stored = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  EXPECT_EQ(stored, ScrambleText(2064, text));
  QString back;
  ASSERT_TRUE(UnscrambleText(2064, stored, &back));
  EXPECT_EQ(back, text);
}

TEST(ScrambledTexts, MalformedStoredFormsAreRejected) {
  // UnscrambleText must leave its output argument untouched when it rejects an input.
  QString out = "unchanged";
  for (const char* bad : {"LXReport", "~x0", "~xzz", "~x 41", "x~4142"}) {
    EXPECT_FALSE(UnscrambleText(1080, bad, &out)) << bad;
  }
  EXPECT_EQ(out, "unchanged");
  // The key depends on the id: another id's stored form does not read back as the same text.
  QString other;
  const bool ok = UnscrambleText(1081, ScrambleText(1080, "LXReport"), &other);
  EXPECT_FALSE(ok && other == "LXReport");
}

TEST(StringTables, ConcurrentFirstUseGivesTheSameTexts) {
  QStringList expected;
  // Each language's text for 1103, read once on this thread, is the reference for every thread.
  for (int shift = 0; shift < LXRLanguageCount; ++shift) expected << GetString(shift, 1103);
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong, &expected] {
      for (int i = 0; i < 200; ++i) {
        // Each thread counts mismatches in its own slot of wrong, so no counter is written by two
        // threads.
        if (GetString(t % LXRLanguageCount, 1103) != expected[t % LXRLanguageCount]) ++wrong[t];
        if (GetString(t % LXRLanguageCount, 1080) != "LXReport") ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

// --- Locale detection ---

class LocaleTest : public ::testing::Test {
 protected:
  // Checked in this order, the same order the locale cases use.
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Saves only the variables that are set, so TearDown can tell a variable to restore from one to
  // unset.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      if (qEnvironmentVariableIsSet(kVars[i])) FSaved[i] = qgetenv(kVars[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (FSaved[i])
        qputenv(kVars[i], *FSaved[i]);
      else
        qunsetenv(kVars[i]);
    }
  }
  static void Set(int i, const char* value) {
    if (value)
      qputenv(kVars[i], value);
    else
      qunsetenv(kVars[i]);
  }
  // Empty when the variable was unset before the test.
  std::optional<QByteArray> FSaved[3];
};

struct TLocaleCase {
  const char* LcAll;  // nullptr: not set
  const char* LcMessages;
  const char* Lang;
  TLXRLangID Expected;
};

// The first non-empty variable decides, even when it is C. The language code is matched without
// regard to case, and anything after "." or "@" is ignored. The code must be the whole part before
// "_", so "csb" and "nds" fall back to English, and Spanish is never chosen this way.
TEST_F(LocaleTest, MapsTheFirstSetVariable) {
  const TLocaleCase cases[] = {
      {"cs_CZ.UTF-8", nullptr, nullptr, lnCzech},
      {nullptr, nullptr, "de_DE.UTF-8", lnGerman},
      {nullptr, "fr_FR", "de_DE", lnFrench},
      {"", "fr_FR", "de_DE", lnFrench},  // empty counts as not set
      {"", "", "nl_BE.UTF-8", lnDutch},
      {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", lnEnglish},  // LC_ALL wins even when it is C
      {"ru_RU.KOI8-R", "de_DE", nullptr, lnRussian},
      {nullptr, "sv_SE@euro", nullptr, lnSwedish},
      {nullptr, nullptr, "sv", lnSwedish},
      {nullptr, nullptr, "uk_UA.UTF-8", lnUkrainian},
      {"DE_de", nullptr, nullptr, lnGerman},
      {"es_ES.UTF-8", nullptr, nullptr, lnEnglish},  // Spanish is not chosen automatically
      {"es_MX", "de_DE", "de_DE", lnEnglish},
      {"en_GB.UTF-8", nullptr, nullptr, lnEnglish},
      {"POSIX", nullptr, nullptr, lnEnglish},
      {"C.UTF-8", nullptr, nullptr, lnEnglish},
      {"csb_PL", nullptr, nullptr, lnEnglish},  // Kashubian, not Czech
      {"nds_DE", nullptr, nullptr, lnEnglish},  // Low German, not Dutch or German
      {nullptr, nullptr, nullptr, lnEnglish},
      {"", "", "", lnEnglish},
  };
  for (const TLocaleCase& c : cases) {
    Set(0, c.LcAll);
    Set(1, c.LcMessages);
    Set(2, c.Lang);
    EXPECT_EQ(LangIDFromLocale(), c.Expected)
        << (c.LcAll ? c.LcAll : "-") << " / " << (c.LcMessages ? c.LcMessages : "-") << " / "
        << (c.Lang ? c.Lang : "-");
  }
}

// --- File format ---

TEST(StringTableFormat, SkipsMalformedLinesAndKeepsTheRest) {
  const QByteArray data =
      "\xEF\xBB\xBF# comment\n"
      "1001\tfirst\n"
      "\n"
      "   \n"
      "1002 no tab\n"
      "abc\ttext\n"
      "-1003\ttext\n"
      "1000\tbelow the range\n"
      "2198\tabove the range\n"
      "1004\tunknown \\q escape\n"
      "1005\tends in \\\n"
      "1006\t\n"
      "1007\t\xFF\xFE bytes\n"
      "1008\t\\sa\\tb\\nc\\rd\\\\e\\s\n"
      "1009\tWindows line end\r\n"
      "1010\t trailing blank \n"
      "2197\tlast";
  QStringList problems;
  const QList<TStringTableEntry> entries = ParseStringTable(data, &problems);
  ASSERT_EQ(entries.size(), 5);
  EXPECT_EQ(entries[0].Id, 1001);
  EXPECT_EQ(entries[0].Text, "first");
  EXPECT_EQ(entries[0].Line, 2);
  EXPECT_EQ(entries[1].Id, 1008);
  // "\s" becomes a space, and "\t", "\n", "\r" and "\\" become tab, newline, carriage return and
  // one backslash.
  EXPECT_EQ(entries[1].Text, " a\tb\nc\rd\\e ");
  // A blank written as "\s" does not count as a raw edge blank, unlike the real spaces of entry
  // 1010.
  EXPECT_FALSE(entries[1].RawBlankAtEdge);
  EXPECT_EQ(entries[2].Text, "Windows line end");
  EXPECT_EQ(entries[3].Text, " trailing blank ");
  EXPECT_TRUE(entries[3].RawBlankAtEdge);
  EXPECT_EQ(entries[4].Id, 2197);
  EXPECT_EQ(problems, (QStringList{"5: no TAB between id and text", "6: bad id \"abc\"",
                                   "7: bad id \"-1003\"", "8: id 1000 outside 1001..2197",
                                   "9: id 2198 outside 1001..2197", "10: unknown escape \\q",
                                   "11: backslash at the end of the text", "12: empty text",
                                   "13: not valid UTF-8"}));
}

class ValidateTest : public ::testing::Test {
 protected:
  // A clean set of nine files; tests append lines to one of them.
  void SetUp() override {
    const char* names[] = {"en.txt", "ru.txt", "uk.txt", "de.txt", "fr.txt",
                           "es.txt", "sv.txt", "cs.txt", "nl.txt"};
    for (const char* n : names) {
      QByteArray data = "# header\n1080\t" + ScrambleText(1080, "LXReport").toUtf8() + "\n";
      if (QByteArray(n) == "en.txt") data += "2051\tPage %d of bar %d...\n1103\t&OK\n";
      FFiles.append(TStringTableFile{n, data});
    }
  }
  // Appends the lines to one file, then validates the whole set, so English texts are available
  // for comparison.
  QStringList With(int File, const QByteArray& Lines) {
    FFiles[File].Data += Lines;
    return ValidateStringTables(FFiles);
  }
  QList<TStringTableFile> FFiles;
};

TEST_F(ValidateTest, CleanSetHasNoFindings) {
  EXPECT_EQ(ValidateStringTables(FFiles), QStringList());
}

// Each case must produce exactly one finding that starts with the expected text, which pins both
// the file and the line number.
TEST_F(ValidateTest, ReportsEachKindOfProblem) {
  struct TCase {
    int File;
    const char* Lines;
    const char* Finding;
  };
  const TCase cases[] = {
      {0, "1103\tOK again\n", "en.txt:5: id 1103 already given in line 4"},
      {0, "1200\tbad \\x\n", "en.txt:5: unknown escape \\x"},
      {0, "3000\tfar out\n", "en.txt:5: id 3000 outside 1001..2197"},
      {0, "1200\tLabel: \n", "en.txt:5: leading or trailing blank not written as \\s"},
      {0, "1082\tReport generator\n", "en.txt:5: text 1082 is not in scrambled form"},
      {3, "2051\tSeite %d, Streifen %s...\n",
       "de.txt:3: placeholders \"%d %s\" differ from the English \"%d %d\""},
      {3, "2051\tSeite %d...\n", "de.txt:3: placeholders \"%d\" differ"},
      {1, "1500\tнет\n", "ru.txt:3: id 1500 has no English text"},
  };
  for (const TCase& c : cases) {
    // Rebuilds the untouched set so one case's lines do not carry into the next.
    FFiles.clear();
    SetUp();
    const QStringList findings = With(c.File, c.Lines);
    ASSERT_EQ(findings.size(), 1) << c.Lines << findings.join(u'\n').toStdString();
    EXPECT_TRUE(findings[0].startsWith(QString::fromUtf8(c.Finding))) << findings[0].toStdString();
  }
}

// "%D" and "%2d" match English "%d %d", while "%%" and "% " are plain text. Likewise "100%%" adds
// no placeholder to 1103, whose English text has none.
TEST_F(ValidateTest, PlaceholdersCompareByKindAndOrder) {
  // "%%" and a lone percent sign are text; case and width do not matter.
  EXPECT_EQ(With(3, "2051\t%D%% von %2d, 100% fertig\n"), QStringList());
  FFiles.clear();
  SetUp();
  EXPECT_EQ(With(3, "1103\t100%% &OK\n"), QStringList());
}

TEST_F(ValidateTest, ReportsUnknownAndMissingFiles) {
  FFiles.removeAt(5);
  FFiles.append(TStringTableFile{"xx.txt", "1001\tx\n"});
  const QStringList findings = ValidateStringTables(FFiles);
  EXPECT_TRUE(findings.contains("xx.txt:0: not the file of a known language"));
  EXPECT_TRUE(findings.contains("es.txt:0: file missing"));
  EXPECT_EQ(findings.size(), 2);
}

}  // namespace
}  // namespace lxr
