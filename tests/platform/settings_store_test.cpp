// The user's settings store: where the file lies, how values are kept and read back, what cannot
// be read, and that a write which fails says so and leaves the old file.
#include "platform/ui/settings_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/env_scope.h"
#include "tests/file_size_limit.h"

namespace lxr {
namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\Varnholt\\LXReport\\Designer");

using test::TEnvScope;

class SettingsStore : public ::testing::Test {
 protected:
  QString File() const { return Dir.filePath(QStringLiteral("lxreport/settings.ini")); }
  void WriteFile(const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(File()).absolutePath());
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QByteArray FileBytes() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir Dir;
};

TEST_F(SettingsStore, TheFileLiesInTheUsersConfigurationFolder) {
  const QByteArray home = QFile::encodeName(Dir.filePath(QStringLiteral("home")));
  const TEnvScope homeScope("HOME", home);
  const QString fallback =
      QString::fromLocal8Bit(home) + QStringLiteral("/.config/lxreport/settings.ini");
  {
    const TEnvScope config("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
    EXPECT_EQ(TSettingsStore::DefaultFileName(), File());
  }
  // Unset, empty or relative: the XDG rules say to use the default.
  for (const QByteArray& value : {QByteArray(), QByteArray(""), QByteArray("relative/config")}) {
    const TEnvScope config("XDG_CONFIG_HOME", value);
    EXPECT_EQ(TSettingsStore::DefaultFileName(), fallback) << value.constData();
  }
}

TEST_F(SettingsStore, ValuesAreKeptAsTheirTypeAndReadBack) {
  TSettingsStore store(kKey, File());
  EXPECT_EQ(store.Group(), QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  const QString text = QStringLiteral("LXReport 1.0, \"quoted\" @at ; semi \u00e9\u4e2d");
  store.WriteBool(QStringLiteral("On"), true);
  store.WriteBool(QStringLiteral("Off"), false);
  store.WriteInteger(QStringLiteral("Negative"), -5);
  store.WriteBits(QStringLiteral("Color"), 0xFF00000Fu);
  store.WriteString(QStringLiteral("Version"), text);
  store.WriteString(QStringLiteral("Empty"), QString());
  EXPECT_FALSE(QFile::exists(File()));  // nothing before the flush
  store.Flush();

  const QString written = QString::fromUtf8(FileBytes());
  for (const char* line : {"On=1", "Off=0", "Negative=-5", "Color=4278190095"})
    EXPECT_TRUE(written.contains(QLatin1String(line))) << line << "\n" << written.toStdString();

  const TSettingsStore again(kKey, File());
  EXPECT_EQ(again.ReadBool(QStringLiteral("On")).Value, true);
  EXPECT_EQ(again.ReadBool(QStringLiteral("Off")).State, ssPresent);
  EXPECT_EQ(again.ReadBool(QStringLiteral("Off")).Value, false);
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Negative")).Value, -5);
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Color")).Value, int(0xFF00000Fu));
  EXPECT_EQ(again.ReadString(QStringLiteral("Version")).Value, text);
  EXPECT_EQ(again.ReadString(QStringLiteral("Empty")).State, ssPresent);
  // Names are found in any case; a missing one is missing.
  EXPECT_EQ(again.ReadInteger(QStringLiteral("nEGATIVE")).Value, -5);
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Absent")).State, ssMissing);
  EXPECT_FALSE(again.ValueExists(QStringLiteral("Absent")));
  // Another key of the same file holds its own values.
  EXPECT_EQ(TSettingsStore(QStringLiteral("\\SOFTWARE\\Other"), File())
                .ReadInteger(QStringLiteral("Negative"))
                .State,
            ssMissing);
}

TEST_F(SettingsStore, AValueSpeltInAnotherCaseIsReplacedNotDoubled) {
  WriteFile("[SOFTWARE]\nVarnholt\\LXReport\\Designer\\gridsizex=3\n");
  TSettingsStore store(kKey, File());
  EXPECT_EQ(store.ReadInteger(QStringLiteral("GridSizeX")).Value, 3);
  store.WriteInteger(QStringLiteral("GridSizeX"), 9);
  store.Flush();
  const QString written = QString::fromUtf8(FileBytes());
  EXPECT_FALSE(written.contains(QLatin1String("gridsizex"))) << written.toStdString();
  EXPECT_EQ(TSettingsStore(kKey, File()).ReadInteger(QStringLiteral("gridsizex")).Value, 9);
}

TEST_F(SettingsStore, ValuesThatAreNoneOfTheirTypeAreUnreadableAndSaySo) {
  WriteFile(
      "[Test]\n"
      "word=abc\n"
      "big=4294967296\n"
      "small=-2147483649\n"
      "huge=99999999999999999999999999\n"
      "list=1, 2\n"
      "yes=yes\n"
      "top=4294967295\n"
      "spaced=  12  \n"
      "upper=TRUE\n"
      "long=" +
      QByteArray(TSettingsStore::kMaxText + 1, 'x') + "\n");
  const TSettingsStore store(QStringLiteral("\\Test"), File());
  EXPECT_TRUE(store.FileProblem().isEmpty()) << store.FileProblem().toStdString();
  for (const char* name : {"word", "big", "small", "huge", "list", "yes"}) {
    const TSettingValue<int> v = store.ReadInteger(QLatin1String(name));
    EXPECT_EQ(v.State, ssUnreadable) << name;
    EXPECT_TRUE(v.Problem.contains(QLatin1String(name)) && v.Problem.contains(File()))
        << v.Problem.toStdString();
    EXPECT_EQ(store.ReadBool(QLatin1String(name)).State, ssUnreadable) << name;
  }
  EXPECT_EQ(store.ReadInteger(QStringLiteral("top")).Value, -1);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("spaced")).Value, 12);
  EXPECT_EQ(store.ReadBool(QStringLiteral("upper")).Value, true);
  EXPECT_EQ(store.ReadString(QStringLiteral("list")).State, ssUnreadable);
  EXPECT_EQ(store.ReadString(QStringLiteral("long")).State, ssUnreadable);
  EXPECT_EQ(store.ReadString(QStringLiteral("word")).Value, QStringLiteral("abc"));
}

TEST_F(SettingsStore, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says = "";
  };
  const std::vector<Case> cases = {
      {"too large",
       [&] { WriteFile("[Test]\na=1\n" + QByteArray(TSettingsStore::kMaxFileSize, ';')); }},
      {"a folder", [&] { QDir().mkpath(File()); }},
      {"not INI", [&] { WriteFile("[Test]\na=1\n[unterminated\n"); }},
      // A serialised value is never parsed: its counts would be trusted (a list of a billion
      // entries), also when its "@" is spelt as an escape.
      {"a serialised value",
       [&] { WriteFile("[Test]\na=1\npoint=@Variant(\\0\\0\\0\\x13\\0\\0\\0\\x1)\n"); },
       "@Variant"},
      {"a serialised list", [&] { WriteFile("=@Variant(\\0\\0\\0\\tru2)\ny"); }, "@Variant"},
      {"a serialised value spelt with escapes",
       [&] { WriteFile("[Test]\na=1\np=\\x40Variant(\\0)\nq=\\100V\\x61riant(\\0)\n"); },
       "@Variant"},
      // Keys that read but would be written back under another name.
      {"a key beginning with a separator", [&] { WriteFile("[Test]\na=1\n\\i=\n"); }, "/i"},
      {"a group beginning with a separator", [&] { WriteFile("[/SOF]\nVar\\D0\\b=tru\n"); },
       "would not be written back"},
  };
  for (const Case& c : cases) {
    QDir(Dir.path()).removeRecursively();
    QDir().mkpath(Dir.path());
    c.make();
    const QByteArray before = FileBytes();
    // Opened twice: the second store must not take the file for sound either.
    (void)TSettingsStore(QStringLiteral("\\Test"), File());
    TSettingsStore store(QStringLiteral("\\Test"), File());
    EXPECT_FALSE(store.FileProblem().isEmpty()) << c.what;
    EXPECT_TRUE(store.FileProblem().contains(QLatin1String(c.says)))
        << c.what << ": " << store.FileProblem().toStdString();
    const TSettingValue<int> a = store.ReadInteger(QStringLiteral("a"));
    EXPECT_EQ(a.State, ssUnreadable) << c.what;
    store.WriteInteger(QStringLiteral("a"), 2);
    try {
      store.Flush();
      ADD_FAILURE() << c.what << ": the write was taken";
    } catch (const ESettingsError& e) {
      EXPECT_EQ(e.FileName(), File()) << c.what;
      EXPECT_TRUE(e.Message().contains(File())) << e.Message().toStdString();
    }
    EXPECT_EQ(FileBytes(), before) << c.what;
  }
}

// A file the system will not read says why, once: not "cannot be read: it cannot be read".
TEST_F(SettingsStore, AFileThatCannotBeReadSaysWhy) {
  // A file whose reading fails even for the administrator; and, for anyone else, one whose
  // permissions keep its reader out.
  std::vector<QString> files{QStringLiteral("/proc/self/mem")};
  if (::geteuid() != 0) {
    WriteFile("[Test]\na=1\n");
    ASSERT_TRUE(QFile::setPermissions(File(), QFile::WriteOwner));
    files.push_back(File());
  }
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const TSettingsStore store(QStringLiteral("\\Test"), file);
    const TSettingValue<int> a = store.ReadInteger(QStringLiteral("a"));
    EXPECT_EQ(a.State, ssUnreadable);
    EXPECT_TRUE(
        a.Problem.startsWith(QStringLiteral("The setting a of \"%1\" cannot be read: ").arg(file)))
        << a.Problem.toStdString();
    EXPECT_EQ(a.Problem.count(QLatin1String("cannot be read")), 1) << a.Problem.toStdString();
    EXPECT_GT(store.FileProblem().size(), 10) << store.FileProblem().toStdString();
  }
}

TEST_F(SettingsStore, AWriteThatFailsRaisesAnErrorNamingTheFileAndKeepsTheOldFile) {
  // The folder cannot be made: a file stands where it would be.
  {
    QFile blocker(Dir.filePath(QStringLiteral("lxreport")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    TSettingsStore store(kKey, File());
    store.WriteInteger(QStringLiteral("a"), 1);
    EXPECT_THROW(store.Flush(), ESettingsError);
    blocker.remove();
  }
  // The disk fills while the file is written.
  WriteFile("[Test]\nold=1\n");
  const QByteArray before = FileBytes();
  TSettingsStore store(QStringLiteral("\\Test"), File());
  store.WriteString(QStringLiteral("new"), QString(4096, QLatin1Char('x')));
  {
    const test::TFileSizeLimitScope limit(1024);
    ASSERT_TRUE(limit.Active());
    try {
      store.Flush();
      ADD_FAILURE() << "a write past the disk's end was taken";
    } catch (const ESettingsError& e) {
      EXPECT_EQ(e.FileName(), File());
    }
  }
  EXPECT_EQ(FileBytes(), before);
  // The values stay pending, so a later flush can still write them.
  EXPECT_EQ(store.PendingWrites().size(), 1u);
  store.Flush();
  EXPECT_EQ(TSettingsStore(QStringLiteral("\\Test"), File())
                .ReadString(QStringLiteral("new"))
                .Value.size(),
            4096);
}

}  // namespace
}  // namespace lxr
