/*
 * Finds or starts throw-away PostgreSQL servers for tests by running an external script with a
 * "start" or "stop" command and a state file of key=value lines. TestPgServer settles the server
 * once per process. It reads the state file named by LXR_TEST_PG_STATE, or else starts its own
 * server in a temporary folder, and keeps the outcome in one function-static ServerState. A gtest
 * global environment stops that server after all tests. PgPrivateServer starts a separate server
 * for each object. It can pause and resume every process of that server with SIGSTOP and SIGCONT
 * found through /proc, and its destructor stops the server and deletes its folder.
 */
#include "tests/platform/pg_test_server.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace lxr {

QString PgTestServer::Address(const QString& database) const {
  return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

namespace {

// The outcome of the single per-process attempt. `tried` stops a failed start from being retried
// by every test, and `server` or `error` hold what later calls get back.
struct ServerState {
  bool tried = false;
  std::optional<PgTestServer> server;
  QString error;
  // Set when this process started the server itself.
  std::unique_ptr<QTemporaryDir> ownDir;
  // Set only once the start script has succeeded, and it is TearDown's sign that there is a server
  // to stop. It stays set even if reading the state file then fails, so that server is still
  // stopped.
  QString ownStateFile;
};

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation relative to kPgServerEnvironment.
ServerState& State() {
  static ServerState state;
  return state;
}

// Builds a PgTestServer from the key=value lines the script wrote. On an unreadable file or
// missing fields it returns nullopt, with the reason in `error`.
std::optional<PgTestServer> ReadStateFile(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("the PostgreSQL test server is not running: %1 cannot be read (%2)")
                .arg(path, file.errorString());
    return std::nullopt;
  }
  PgTestServer s;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    // Skips lines with no '=' (eq is -1) and lines with an empty key (eq is 0). A later duplicate
    // key overwrites the earlier one.
    if (eq <= 0) continue;
    const QByteArray key = line.left(eq);
    const QString value = QString::fromUtf8(line.mid(eq + 1));
    if (key == "host") s.host = value;
    if (key == "port") s.port = value.toInt();
    if (key == "user") s.user = value;
    if (key == "password") s.password = value;
    if (key == "dir") s.folder = value;
  }
  // Password and dir may be absent. A port that does not parse becomes 0 (for example "port=abc")
  // and is rejected here.
  if (s.host.isEmpty() || s.port <= 0 || s.user.isEmpty()) {
    error = QStringLiteral("the PostgreSQL test server's state file %1 is incomplete").arg(path);
    return std::nullopt;
  }
  return s;
}

bool RunScript(const QStringList& args, QString& error) {
  QProcess p;
  // Stdout and stderr are merged, so the error text below is everything the script printed.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(LXR_TEST_PG_SCRIPT), args);
  // Allows 10 s to start and 5 minutes to finish. On either timeout the process is killed and
  // reaped, so nothing is left running.
  if (!p.waitForStarted(10000) || !p.waitForFinished(300000)) {
    error = QStringLiteral("%1 did not run: %2").arg(LXR_TEST_PG_SCRIPT, p.errorString());
    p.kill();
    p.waitForFinished();
    return false;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    // The script ran but failed: its trimmed output becomes the reason.
    error = QString::fromLocal8Bit(p.readAll()).trimmed();
    return false;
  }
  return true;
}

void StartOwnServer(ServerState& s) {
  // Stored in the state rather than held locally, so the folder lives until the process ends.
  s.ownDir = std::make_unique<QTemporaryDir>();
  if (!s.ownDir->isValid()) {
    s.error = QStringLiteral("no temporary folder for the PostgreSQL test server");
    return;
  }
  const QString stateFile = s.ownDir->filePath(QStringLiteral("state"));
  if (!RunScript({QStringLiteral("start"), stateFile}, s.error)) return;
  // Recorded only after a successful start, so TearDown never runs "stop" for a server that never
  // started.
  s.ownStateFile = stateFile;
  s.server = ReadStateFile(stateFile, s.error);
}

// Stops a server this process started once every test has run, whether they passed or not.
class PgServerEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    ServerState& s = State();
    // Does nothing when the server came from LXR_TEST_PG_STATE or was never started. Clearing the
    // field afterwards makes a second call do nothing as well.
    if (s.ownStateFile.isEmpty()) return;
    QString error;
    if (!RunScript({QStringLiteral("stop"), s.ownStateFile}, error))
      ADD_FAILURE() << "the PostgreSQL test server did not stop: " << error.toStdString();
    s.ownStateFile.clear();
    s.server.reset();
  }
};

// Registered during static initialisation, that is before RUN_ALL_TESTS runs; gtest owns the
// environment object from then on.
[[maybe_unused]] ::testing::Environment* const kPgServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);

}  // namespace

const PgTestServer* TestPgServer(QString& error) {
  ServerState& s = State();
  // Only the first call does any work. Later calls return the cached server, or the cached error.
  if (!s.tried) {
    s.tried = true;
    const QString stateFile = qEnvironmentVariable("LXR_TEST_PG_STATE");
    // The environment variable wins. That server belongs to whoever started it, and this process
    // never stops it.
    if (!stateFile.isEmpty())
      s.server = ReadStateFile(stateFile, s.error);
    else
      StartOwnServer(s);
  }
  error = s.error;
  return s.server ? &*s.server : nullptr;
}

PgPrivateServer::PgPrivateServer() {
  auto dir = std::make_unique<QTemporaryDir>();
  if (!dir->isValid()) {
    FError = QStringLiteral("no temporary folder for a PostgreSQL server");
    return;
  }
  // The QTemporaryDir object dies at the end of the constructor, so auto-removal is turned off.
  // The destructor deletes the folder once the server has stopped.
  dir->setAutoRemove(false);
  FFolder = dir->path();
  const QString stateFile = QDir(FFolder).filePath(QStringLiteral("state"));
  if (!RunScript({QStringLiteral("start"), stateFile}, FError)) return;
  FStateFile = stateFile;
  // FServer is filled only when the state file is read, and a non-empty FServer is what makes
  // Server() non-null.
  if (const std::optional<PgTestServer> server = ReadStateFile(stateFile, FError)) {
    FServerData = *server;
    FServer = FServerData.folder;
  }
}

PgPrivateServer::~PgPrivateServer() {
  // Resumes a frozen server first, so that the stop script meets running processes.
  if (FFrozen) Thaw();
  QString error;
  if (!FStateFile.isEmpty() && !RunScript({QStringLiteral("stop"), FStateFile}, error))
    ADD_FAILURE() << "the PostgreSQL server did not stop: " << error.toStdString();
  // Runs even when the start failed, so the folder made by the constructor never stays behind.
  if (!FFolder.isEmpty()) QDir(FFolder).removeRecursively();
}

void PgPrivateServer::Freeze() {
  Signal(SIGSTOP);
  FFrozen = true;
}

void PgPrivateServer::Thaw() {
  Signal(SIGCONT);
  FFrozen = false;
}

// The server's main process (the first line of postmaster.pid) and every process it started.
void PgPrivateServer::Signal(int signal) {
  // The pid file lies under the folder named in the state file. Because ASSERT_* return from this
  // void method, a missing file leaves the signal unsent.
  QFile pidFile(QDir(FServer).filePath(QStringLiteral("data/postmaster.pid")));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly)) << pidFile.fileName().toStdString();
  // toLongLong gives 0 for an unreadable line, and ASSERT_GT below turns that into a failure.
  const qint64 main = pidFile.readLine().trimmed().toLongLong();
  ASSERT_GT(main, 0);
  const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& pid : processes) {
    bool number = false;
    const qint64 id = pid.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
    const QByteArray text = stat.readAll();
    // Example: "123 (postgres: writer) S 100 ..." yields "S 100 ..." after the last ')', so
    // fields[0] is the state and fields[1] the parent pid, 100.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Only direct children of the main process are signalled, and always before the main process
    // itself.
    if (fields.size() > 1 && fields[1].toLongLong() == main) ::kill(pid_t(id), signal);
  }
  ASSERT_EQ(::kill(pid_t(main), signal), 0);
}

}  // namespace lxr
