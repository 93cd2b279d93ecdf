#pragma once

// One value of an SQLite result, read straight from SQLite's C library under Qt's driver.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <iterator>

#include <sqlite3.h>

namespace lxr {

// Whether every byte is an ASCII character: such UTF-8 is Latin-1 as it is.
inline bool IsAscii(const char* bytes, int size) {
  unsigned char any = 0;
  for (int i = 0; i < size; ++i) any |= static_cast<unsigned char>(bytes[i]);
  return any < 0x80;
}

// A value of an SQLite result as the statement holds it, texts and bytes as views into it.
// SQLite mostly keeps UTF-8: a text of ASCII characters is taken as it is, which spares SQLite
// a conversion and a copy of each; any other text comes in UTF-16, as Qt's driver reads it.
struct TSqliteValue {
  int type = SQLITE_NULL;
  qint64 integer = 0;
  double real = 0;
  bool isAscii = false;
  QLatin1StringView ascii;  // isAscii
  QStringView text;         // !isAscii
  const char* bytes = nullptr;
  int size = 0;

  TSqliteValue(sqlite3_stmt* statement, int column) : type(sqlite3_column_type(statement, column)) {
    switch (type) {
      case SQLITE_INTEGER:
        integer = sqlite3_column_int64(statement, column);
        break;
      case SQLITE_FLOAT:
        real = sqlite3_column_double(statement, column);
        break;
      case SQLITE_BLOB:
        bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        size = sqlite3_column_bytes(statement, column);
        break;
      case SQLITE_NULL:
        break;
      default: {
        // The text first, then its length, as SQLite asks.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        if (IsAscii(utf8, length)) {
          isAscii = true;
          ascii = QLatin1StringView(utf8, length);
          break;
        }
        const auto* chars = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
        text = QStringView(chars, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
        break;
      }
    }
  }

  // The text in UTF-16; valid while the value is.
  QStringView Utf16() const {
    if (!isAscii) return text;
    if (ascii.size() <= qsizetype(std::size(FShort))) {
      for (qsizetype i = 0; i < ascii.size(); ++i) FShort[i] = char16_t(uchar(ascii.data()[i]));
      return QStringView(FShort, ascii.size());
    }
    FLong = QString(ascii);
    return FLong;
  }

  // The QVariant Qt's SQLite driver makes of it (with doubles read as doubles).
  QVariant ToQVariant() const {
    switch (type) {
      case SQLITE_INTEGER:
        return QVariant(qlonglong(integer));
      case SQLITE_FLOAT:
        return QVariant(real);
      case SQLITE_BLOB:
        return QVariant(QByteArray(bytes, size));
      case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
      default:
        return QVariant(Utf16().toString());
    }
  }

 private:
  // Room for an ASCII text widened to UTF-16: most (dates, codes) fit the short one.
  mutable char16_t FShort[64];
  mutable QString FLong;
};

}  // namespace lxr
