#pragma once

// Database addresses: what a connection's DatabaseName names, and the same address with every
// password it holds taken out, for whatever shows or keeps it.

#include <QString>
#include <QStringList>

#include "platform/core/export_macro.h"

namespace lxr {

// What an address names: the Qt driver ("QSQLITE", "QPSQL", "QMYSQL", "QODBC") and what the
// driver is given.
struct TDatabaseTarget {
  QString driver, host, database, user, password;
  int port = -1;
  // Further "key='value'" options for the driver (a keyword address's encryption settings).
  QStringList options;
};

// Reads an address: an SQLite file path, or a URL "postgresql://user@host:5432/db" (also
// "postgres://", "psql://"), "mysql://user@host/db" ("mariadb://"), "odbc://DSN or connection
// string", "sqlite://path" ("file://path"). A URL's user and password may also come as
// "?user=" and "?password=" after the database; other parameters are not read. PostgreSQL's
// keyword form "host=db port=5432 dbname=sales user=ann" is read too (a text starting with one
// of its keywords and '='): host, hostaddr, port, dbname, user, password and the encryption
// settings (sslmode, sslrootcert, ...); any other keyword is refused. A relative SQLite file
// name is read against baseFolder when one is given. Raises EDatabaseError naming the address
// (without its password) when it is none of these.
LXR_EXPORT TDatabaseTarget ParseDatabaseAddress(const QString& address,
                                                const QString& baseFolder = QString());

// The address without any password it holds, in whatever form: "user:secret@" before the host
// (up to the last '@', so an unencoded '/' or '@' in the password goes too), a "password=" or
// "pwd=" parameter after '?', a "PWD=" or "Password=" pair of a connection string and a
// "password=" keyword. An address holding none comes back as it is. Every message, dump and
// saved template shows an address so.
LXR_EXPORT QString RedactDatabaseAddress(const QString& address);

// Every password the address holds, as written and decoded: what a message echoing the
// address's parts must not show.
LXR_EXPORT QStringList DatabaseAddressSecrets(const QString& address);

// A driver's message with the address, where it echoes it, shown redacted, and the value of any
// password pair ("password=...", "PWD=...") it echoes from its options replaced by "***". The
// rest of the message stays as it is: a password's letters elsewhere in it are not the password.
LXR_EXPORT QString ScrubSecrets(QString text, const QString& address);

}  // namespace lxr
