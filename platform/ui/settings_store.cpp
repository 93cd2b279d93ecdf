#include "platform/ui/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

#include "platform/core/checked.h"
#include "platform/core/stream.h"

namespace lxr {

namespace {

// "\SOFTWARE\Varnholt\LXReport\Designer" -> "SOFTWARE/Varnholt/LXReport/Designer".
QString GroupOfKey(const QString& key) {
  QStringList parts = QString(key)
                          .replace(QLatin1Char('\\'), QLatin1Char('/'))
                          .split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.join(QLatin1Char('/'));
}

// Why the file cannot serve as the settings file; empty when it can (also when it is missing).
QString FileProblemOf(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return QString();
  if (!info.isFile()) return QStringLiteral("it is not a regular file");
  if (info.size() > TSettingsStore::kMaxFileSize)
    return QStringLiteral("it is larger than %1 bytes").arg(TSettingsStore::kMaxFileSize);
  if (!info.isReadable()) return QStringLiteral("its permissions keep this user from reading it");
  return QString();
}

// QSettings parses the file when a value is first asked for, and only then knows its status.
QString StatusProblem(const QSettings& settings) {
  (void)settings.allKeys();
  switch (settings.status()) {
    case QSettings::NoError:
      return QString();
    case QSettings::AccessError:
      return QStringLiteral("the system refused access to it");
    case QSettings::FormatError:
      return QStringLiteral("it is not an INI file");
  }
  return QStringLiteral("it is not an INI file");
}

// False with the system's reason in `why`, when given, if the file cannot be read whole.
bool ReadBytes(const QString& fileName, QByteArray& bytes, QString* why = nullptr) {
  QFile file(fileName);
  const auto fail = [&] {
    if (why) *why = QStringLiteral("reading it failed (%1)").arg(file.errorString());
    return false;
  };
  if (!file.open(QIODevice::ReadOnly)) return fail();
  // As much as the file holds and one byte more, to see that it ends; a file that tells no size
  // (or grows) is read on in pieces. One byte past the limit is enough to refuse it.
  constexpr qint64 kLimit = TSettingsStore::kMaxFileSize;
  const qint64 size = file.isSequential() ? 0 : std::min<qint64>(file.size(), kLimit);
  bytes.clear();
  for (qint64 piece = size + 1; bytes.size() <= kLimit; piece = 64 * 1024) {
    const QByteArray more = file.read(std::min<qint64>(piece, kLimit + 1 - bytes.size()));
    if (more.isEmpty()) break;
    bytes += more;
  }
  if (file.error() != QFileDevice::NoError) return fail();
  if (bytes.size() > kLimit) {
    if (why) *why = QStringLiteral("it grew past %1 bytes while it was read").arg(kLimit);
    return false;
  }
  return true;
}

bool WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The settings' text as QSettings reads it for the question below: numeric escapes (\x40, \100)
// turned into their characters, everything else as it stands.
QByteArray WithNumericEscapesDecoded(const QByteArray& bytes) {
  const auto digit = [](char c, int base) {
    const int v = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : 99;
    return v < base ? v : -1;
  };
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {  // a backslash
      out += "\\\\";
      ++i;
      continue;
    }
    const bool hex = i + 1 < bytes.size() && (bytes[i + 1] == 'x' || bytes[i + 1] == 'X');
    const int base = hex ? 16 : 8;
    qsizetype j = i + (hex ? 2 : 1);
    if (bytes[i] != '\\' || j >= bytes.size() || digit(bytes[j], base) < 0) {
      out += bytes[i];
      continue;
    }
    uint value = 0;
    for (; j < bytes.size() && digit(bytes[j], base) >= 0; ++j)
      value = std::min<uint>(value * uint(base) + uint(digit(bytes[j], base)), 0x10FFFF);
    out += value < 0x80 ? char(value) : '?';
    i = j - 1;
  }
  return out;
}

// Why the file's text must not reach QSettings at all; empty when it may. A value "@Variant(...)"
// is a serialised object whose counts Qt trusts (a list of a billion entries asks for its memory
// before its first entry is read); the program never writes one.
QString ContentProblem(const QByteArray& bytes) {
  if (WithNumericEscapesDecoded(bytes).contains("@Variant("))
    return QStringLiteral("it holds a serialised value (@Variant), which is not read");
  return QString();
}

// A key QSettings reads but writes back under another name (one beginning with a separator, say):
// a file holding it could be read but never written again. The keys are written to a scratch
// file and read back from a name of its own (QSettings keeps what it wrote of a name).
QString UnwritableKey(const QStringList& keys, const QTemporaryDir& scratch) {
  const QString written = scratch.filePath(QStringLiteral("keys.ini"));
  const QString check = scratch.filePath(QStringLiteral("keys-check.ini"));
  {
    QSettings copy(written, QSettings::IniFormat);
    for (const QString& key : keys) copy.setValue(key, 0);
    copy.sync();
  }
  QByteArray bytes;
  if (!ReadBytes(written, bytes) || !WriteBytes(check, bytes))
    return QStringLiteral("no scratch copy of it can be written");
  const QSettings again(check, QSettings::IniFormat);
  const QStringList back = again.allKeys();
  const QSet<QString> found(back.begin(), back.end());
  for (const QString& key : keys)
    if (!found.contains(key))
      return QStringLiteral("its key \"%1\" would not be written back as it reads").arg(key);
  return QString();
}

// The file's bytes with the pending values set under group, through QSettings so that the file
// keeps its form. QSettings reports no write the disk refused (and would then have put a cut-off
// file in place of the old one), so it writes a scratch copy, which is read back from a name of
// its own (QSettings keeps what it wrote of a name) and must hold every key and every new value.
QByteArray UpdatedCopy(const QByteArray& old, const QString& group,
                       const std::vector<std::pair<QString, QVariant>>& pending, QString& why) {
  const QTemporaryDir scratch;
  const QString written = scratch.filePath(QStringLiteral("written.ini"));
  const QString check = scratch.filePath(QStringLiteral("check.ini"));
  if (!scratch.isValid() || !WriteBytes(written, old)) {
    why = QStringLiteral("no scratch copy can be written");
    return {};
  }
  QStringList keys;
  {
    QSettings settings(written, QSettings::IniFormat);
    if (why = StatusProblem(settings); !why.isEmpty()) return {};
    settings.beginGroup(group);
    const QStringList existing = settings.childKeys();
    for (const auto& [name, value] : pending) {
      // Names are found in any case: the new value replaces one spelt otherwise.
      for (const QString& other : existing)
        if (other != name && other.compare(name, Qt::CaseInsensitive) == 0) settings.remove(other);
      settings.setValue(name, value);
    }
    settings.endGroup();
    keys = settings.allKeys();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      why = QStringLiteral("the file could not be written");
      return {};
    }
  }
  QByteArray bytes;
  if (!ReadBytes(written, bytes) || !WriteBytes(check, bytes)) {
    why = QStringLiteral("the written copy cannot be read back");
    return {};
  }
  QSettings again(check, QSettings::IniFormat);
  QStringList found = again.allKeys();
  keys.sort();
  found.sort();
  bool whole = again.status() == QSettings::NoError && found == keys;
  again.beginGroup(group);
  for (const auto& [name, value] : pending) whole = whole && again.value(name) == value;
  if (!whole) why = QStringLiteral("the copy written was incomplete");
  return bytes;
}

bool IsIntegerType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString TSettingsStore::DefaultFileName() {
  // Only an absolute folder counts, as the XDG rules say.
  QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (folder.isEmpty() || QDir::isRelativePath(folder))
    folder = QDir::homePath() + QStringLiteral("/.config");
  return folder + QStringLiteral("/lxreport/settings.ini");
}

TSettingsStore::TSettingsStore(const QString& Key, QString FileName)
    : FFileName(std::move(FileName)), FGroup(GroupOfKey(Key)) {
  FFileProblem = FileProblemOf(FFileName);
  if (!FFileProblem.isEmpty() || !QFileInfo::exists(FFileName)) return;
  QByteArray bytes;
  if (!ReadBytes(FFileName, bytes, &FFileProblem)) return;
  if (FFileProblem = ContentProblem(bytes); !FFileProblem.isEmpty()) return;
  // QSettings parses a copy of the bytes just checked, under a name it has never seen: of a name
  // it read before it keeps what it read, and reports a fault of the file only the first time.
  const QTemporaryDir scratch;
  const QString copy = scratch.filePath(QStringLiteral("read.ini"));
  if (!scratch.isValid() || !WriteBytes(copy, bytes)) {
    FFileProblem = QStringLiteral("no scratch copy of it can be written");
    return;
  }
  QSettings settings(copy, QSettings::IniFormat);
  FFileProblem = StatusProblem(settings);
  if (FFileProblem.isEmpty()) FFileProblem = UnwritableKey(settings.allKeys(), scratch);
  if (!FFileProblem.isEmpty()) return;
  settings.beginGroup(FGroup);
  for (const QString& name : settings.childKeys())
    FValues.insert(name.toLower(), settings.value(name));
}

const QVariant* TSettingsStore::Find(const QString& Name) const {
  auto it = FValues.constFind(Name.toLower());
  return it == FValues.constEnd() ? nullptr : &*it;
}

bool TSettingsStore::ValueExists(const QString& Name) const {
  return Find(Name) != nullptr;
}

template <class T>
TSettingValue<T> TSettingsStore::Unreadable(const QString& Name, const QString& Why) const {
  TSettingValue<T> result;
  result.State = ssUnreadable;
  result.Problem =
      QStringLiteral("The setting %1 of \"%2\" cannot be read: %3").arg(Name, FFileName, Why);
  return result;
}

TSettingValue<int> TSettingsStore::ReadInteger(const QString& Name) const {
  if (!FFileProblem.isEmpty()) return Unreadable<int>(Name, FFileProblem);
  const QVariant* raw = Find(Name);
  if (!raw) return {};
  qint64 number = 0;
  if (IsIntegerType(*raw)) {
    bool ok = false;
    number = raw->toLongLong(&ok);
    if (!ok) return Unreadable<int>(Name, QStringLiteral("it is not an integer"));
  } else if (raw->typeId() == QMetaType::QString) {
    const QString text = raw->toString().trimmed();
    bool ok = text.size() <= 24;
    if (ok) number = text.toLongLong(&ok, 10);
    if (!ok)
      return Unreadable<int>(Name, QStringLiteral("'%1' is not an integer").arg(text.left(40)));
  } else {
    return Unreadable<int>(Name, QStringLiteral("it is not an integer"));
  }
  // A value past 2147483647 is a number written with its 32 bits, as a colour is.
  qint64 bits = 0;
  try {
    bits = CheckedRead<qint64>(number, INT32_MIN, UINT32_MAX, [&](qint64 v) {
      throw ESettingsError(QStringLiteral("%1 is not a 32-bit number").arg(v));
    });
  } catch (const ESettingsError& e) {
    return Unreadable<int>(Name, e.Message());
  }
  TSettingValue<int> result;
  result.State = ssPresent;
  result.Value = static_cast<int>(static_cast<uint32_t>(bits));
  return result;
}

TSettingValue<bool> TSettingsStore::ReadBool(const QString& Name) const {
  const TSettingValue<int> number = ReadInteger(Name);
  if (number.State == ssUnreadable && FFileProblem.isEmpty()) {
    // A value written by a program that stores Booleans as words.
    const QString word = Find(Name)->toString().trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      return {ssPresent, true, QString()};
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return {ssPresent, false, QString()};
  }
  return {number.State, number.Value != 0, number.Problem};
}

TSettingValue<QString> TSettingsStore::ReadString(const QString& Name) const {
  if (!FFileProblem.isEmpty()) return Unreadable<QString>(Name, FFileProblem);
  const QVariant* raw = Find(Name);
  if (!raw) return {};
  if (raw->typeId() != QMetaType::QString && !IsIntegerType(*raw))
    return Unreadable<QString>(Name, QStringLiteral("it is not a single text"));
  QString text = raw->toString();
  if (text.size() > kMaxText)
    return Unreadable<QString>(Name,
                               QStringLiteral("it is longer than %1 characters").arg(kMaxText));
  return {ssPresent, std::move(text), QString()};
}

void TSettingsStore::Write(const QString& Name, QVariant Value) {
  FPending.emplace_back(Name, std::move(Value));
}

void TSettingsStore::WriteInteger(const QString& Name, int Value) {
  Write(Name, QString::number(Value));
}

void TSettingsStore::WriteBits(const QString& Name, quint32 Value) {
  Write(Name, QString::number(Value));
}

void TSettingsStore::WriteBool(const QString& Name, bool Value) {
  Write(Name, QString::number(Value ? 1 : 0));
}

void TSettingsStore::WriteString(const QString& Name, const QString& Value) {
  Write(Name, Value);
}

void TSettingsStore::Flush() {
  if (FPending.empty()) return;
  const auto fail = [&](const QString& why) {
    return ESettingsError(
        QStringLiteral("Cannot write the settings file \"%1\": %2").arg(FFileName, why),
        {.FileName = FFileName});
  };
  // A file that was not read is not replaced by the few values written now.
  if (!FFileProblem.isEmpty()) throw fail(FFileProblem);
  if (const QString problem = FileProblemOf(FFileName); !problem.isEmpty()) throw fail(problem);
  const QString folder = QFileInfo(FFileName).absolutePath();
  if (!QDir().mkpath(folder))
    throw fail(QStringLiteral("its folder \"%1\" cannot be made").arg(folder));
  QByteArray old;
  if (QString why; QFileInfo::exists(FFileName) && !ReadBytes(FFileName, old, &why))
    throw fail(why);
  if (const QString problem = ContentProblem(old); !problem.isEmpty()) throw fail(problem);
  QString why;
  const QByteArray updated = UpdatedCopy(old, FGroup, FPending, why);
  if (!why.isEmpty()) throw fail(why);
  try {
    SaveToFileAtomically(
        FFileName, [&](TStream& out) { out.WriteBuffer(updated.constData(), updated.size()); });
  } catch (const Exception& e) {
    throw fail(e.Message());
  }
  for (const auto& [name, value] : FPending) FValues.insert(name.toLower(), value);
  FPending.clear();
}

}  // namespace lxr
