#pragma once

// The user's settings: one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/lxreport/settings.ini, else ~/.config/lxreport/settings.ini), holding keys
// written as paths ("\SOFTWARE\Varnholt\LXReport\Designer") with named values under them.
// Booleans are stored as 1 or 0, integers as integers (a colour with its 32 bits, unsigned),
// texts as texts. Value names are found in any letter case.
//
// A store reads the file once when it is made. Reads answer what they found; writes are held
// until Flush, which writes them all and checks that they reached the file.

#include <QMap>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"

namespace lxr {

// A settings file that cannot be read or written; FileName() names it, Field() the value.
class ESettingsError : public Exception {
 public:
  using Exception::Exception;
};

enum TSettingState { ssMissing, ssPresent, ssUnreadable };

// What a typed read found: the value when present; why not when unreadable.
template <class T>
struct TSettingValue {
  TSettingState State = ssMissing;
  T Value{};
  QString Problem;
  bool Present() const { return State == ssPresent; }
};

class TSettingsStore {
 public:
  // Limits of what is read: a larger file is not read at all, a longer text is unreadable.
  static constexpr qint64 kMaxFileSize = 1024 * 1024;
  static constexpr qsizetype kMaxText = 64 * 1024;

  // The file of the current user's settings.
  static QString DefaultFileName();

  // Opens Key ("\SOFTWARE\Varnholt\LXReport\Designer") in FileName. Nothing is created before
  // the first Flush. A file that cannot be read (too large, not a regular file, not INI) leaves
  // every value unreadable and refuses writes, so it is never overwritten by what was not read.
  explicit TSettingsStore(const QString& Key, QString FileName = DefaultFileName());

  const QString& FileName() const { return FFileName; }
  // The key as a group path of the file ("SOFTWARE/Varnholt/LXReport/Designer").
  const QString& Group() const { return FGroup; }
  // Why the file could not be read; empty when it could (or does not exist).
  const QString& FileProblem() const { return FFileProblem; }

  bool ValueExists(const QString& Name) const;
  // An integer: decimal, from -2147483648 to 4294967295 (above 2147483647 its 32 bits).
  TSettingValue<int> ReadInteger(const QString& Name) const;
  // A Boolean: any integer (0 is False), or the words true and false.
  TSettingValue<bool> ReadBool(const QString& Name) const;
  TSettingValue<QString> ReadString(const QString& Name) const;

  void WriteInteger(const QString& Name, int Value);
  // The 32 bits as an unsigned number, as a colour is kept.
  void WriteBits(const QString& Name, quint32 Value);
  void WriteBool(const QString& Name, bool Value);
  void WriteString(const QString& Name, const QString& Value);
  // The writes not flushed yet, in the order they were made.
  const std::vector<std::pair<QString, QVariant>>& PendingWrites() const { return FPending; }
  // Writes the pending values into the file, creating its folder, and checks that the file was
  // written; raises ESettingsError naming the file when anything fails (the old file then stays).
  void Flush();

 private:
  void Write(const QString& Name, QVariant Value);
  // The raw value of Name, or null when missing.
  const QVariant* Find(const QString& Name) const;
  template <class T>
  TSettingValue<T> Unreadable(const QString& Name, const QString& Why) const;

  QString FFileName;
  QString FGroup;
  QString FFileProblem;
  // The values of the key as read, by lower-case name.
  QMap<QString, QVariant> FValues;
  std::vector<std::pair<QString, QVariant>> FPending;
};

}  // namespace lxr
