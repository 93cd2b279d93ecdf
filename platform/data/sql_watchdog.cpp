#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/data/sql_statement_watch.h"

namespace lxr {

namespace {

using TClock = std::chrono::steady_clock;

// The few functions of PostgreSQL's client library a cancel needs, from the copy Qt's driver
// has loaded (the library itself is not linked: without that driver there is nothing to cancel).
struct TLibpq {
  void* (*GetCancel)(void* conn) = nullptr;
  int (*Cancel)(void* cancel, char* error, int errorSize) = nullptr;
  void (*FreeCancel)(void* cancel) = nullptr;
  int (*Socket)(const void* conn) = nullptr;
  using TNoticeProcessor = void (*)(void* arg, const char* message);
  TNoticeProcessor (*SetNoticeProcessor)(void* conn, TNoticeProcessor processor,
                                         void* arg) = nullptr;
  int (*Status)(const void* conn) = nullptr;
};

const TLibpq* Libpq() {
  static std::mutex mutex;
  static TLibpq lib;
  static bool found = false;
  const std::lock_guard lock(mutex);
  if (found) return &lib;
  // Only a library already loaded (by a connection open now) is taken; none is loaded here.
  void* handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  lib.GetCancel = reinterpret_cast<void* (*)(void*)>(dlsym(handle, "PQgetCancel"));
  lib.Cancel = reinterpret_cast<int (*)(void*, char*, int)>(dlsym(handle, "PQcancel"));
  lib.FreeCancel = reinterpret_cast<void (*)(void*)>(dlsym(handle, "PQfreeCancel"));
  lib.Socket = reinterpret_cast<int (*)(const void*)>(dlsym(handle, "PQsocket"));
  lib.SetNoticeProcessor =
      reinterpret_cast<decltype(lib.SetNoticeProcessor)>(dlsym(handle, "PQsetNoticeProcessor"));
  lib.Status = reinterpret_cast<int (*)(const void*)>(dlsym(handle, "PQstatus"));
  found = lib.GetCancel && lib.Cancel && lib.FreeCancel && lib.Socket && lib.SetNoticeProcessor &&
          lib.Status;
  return found ? &lib : nullptr;
}

template <class T>
T* DriverHandle(const QSqlDatabase& db, const char* type) {
  if (!db.isValid() || !db.isOpen()) return nullptr;
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), type) != 0) return nullptr;
  return *static_cast<T* const*>(handle.constData());
}

// The client library's connection under an open connection of Qt's PostgreSQL driver, which
// names its type either way.
void* PgConnection(const QSqlDatabase& db) {
  void* conn = DriverHandle<void>(db, "pg_conn*");
  return conn ? conn : DriverHandle<void>(db, "PGconn*");
}

}  // namespace

void QuietServerNotices(const QSqlDatabase& db) {
  void* conn = PgConnection(db);
  const TLibpq* pq = conn ? Libpq() : nullptr;
  if (pq)
    pq->SetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
}

bool ServerSessionLost(const QSqlDatabase& db) {
  if (!db.isValid() || db.driverName() != QLatin1String("QPSQL")) return false;
  // The driver takes itself for closed once it has seen the session end.
  if (!db.isOpen()) return true;
  void* conn = PgConnection(db);
  const TLibpq* pq = conn ? Libpq() : nullptr;
  // CONNECTION_BAD of the client library.
  return pq && pq->Status(conn) == 1;
}

// One armed watch. The watchdog's thread reads and changes it under the watchdog's lock only;
// the handles stay valid while it is armed.
struct TWatchEntry {
  TClock::time_point Start;
  int Seconds = 0;
  std::atomic<bool> Expired{false};
  int Stage = 0;  // 0: waiting; 1: interrupted; 2: socket shut; 3: handed to the last resort
  sqlite3* Sqlite = nullptr;
  const TLibpq* Pq = nullptr;
  void* PqCancel = nullptr;  // owned until a cancel request takes it
  int PqSocket = -1;

  // When the next stage is due. A PostgreSQL server stops a statement itself at the timeout
  // (statement_timeout), with its own message: the watch steps in a second later, for a server
  // that did not.
  TClock::time_point Due() const {
    const int server = PqSocket >= 0 ? 1 : 0;
    switch (Stage) {
      case 0:
        return Start + std::chrono::seconds(Seconds + server);
      case 1:
        if (server) return Start + std::chrono::seconds(Seconds + server + 2);
        [[fallthrough]];
      case 2:
        return Start + std::chrono::seconds(Seconds + kLastResortSeconds);
      default:
        return TClock::time_point::max();
    }
  }
};

namespace {

class TWatchdog {
 public:
  static TWatchdog& Instance() {
    static TWatchdog watchdog;
    return watchdog;
  }

  void Arm(TWatchEntry* entry) {
    {
      const std::lock_guard lock(FMutex);
      FEntries.push_back(entry);
      if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    }
    FChanged.notify_all();
  }

  void Disarm(TWatchEntry* entry) {
    const std::lock_guard lock(FMutex);
    std::erase(FEntries, entry);
  }

  void SetLastResort(std::function<void(int)> action) {
    const std::lock_guard lock(FMutex);
    FLastResort = std::move(action);
  }

 private:
  TWatchdog() = default;
  ~TWatchdog() {
    {
      const std::lock_guard lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
  }

  void Run() {
    std::unique_lock lock(FMutex);
    while (!FStop) {
      TClock::time_point next = TClock::time_point::max();
      for (const TWatchEntry* e : FEntries) next = std::min(next, e->Due());
      if (next == TClock::time_point::max()) {
        FChanged.wait(lock);
        continue;
      }
      if (FChanged.wait_until(lock, next) == std::cv_status::no_timeout) continue;
      std::vector<int> lastResort;
      const TClock::time_point now = TClock::now();
      for (TWatchEntry* e : FEntries)
        while (e->Due() <= now) Act(*e, lastResort);
      if (lastResort.empty() || !FLastResort) continue;
      const std::function<void(int)> action = FLastResort;
      lock.unlock();
      for (const int seconds : lastResort) action(seconds);
      lock.lock();
    }
  }

  // Takes the entry's next stage.
  static void Act(TWatchEntry& e, std::vector<int>& lastResort) {
    switch (e.Stage) {
      case 0:
        e.Expired = true;
        if (e.Sqlite) sqlite3_interrupt(e.Sqlite);
        if (e.PqCancel) {
          // The request waits for the server's answer, which a stopped server never gives: it
          // runs on a thread of its own, which owns the request from here on.
          void* cancel = std::exchange(e.PqCancel, nullptr);
          std::thread([lib = e.Pq, cancel] {
            char error[256];
            lib->Cancel(cancel, error, int(sizeof error));
            lib->FreeCancel(cancel);
          }).detach();
        }
        break;
      case 1:
        // The server did not end the statement: the driver's wait on the socket ends now.
        if (e.PqSocket >= 0) ::shutdown(e.PqSocket, SHUT_RDWR);
        break;
      case 2:
        lastResort.push_back(e.Seconds);
        break;
      default:
        break;
    }
    ++e.Stage;
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<TWatchEntry*> FEntries;
  std::function<void(int)> FLastResort;
  bool FStop = false;
  std::thread FThread;
};

}  // namespace

TStatementWatch::TStatementWatch(const QSqlDatabase& db, int seconds)
    : FEntry(std::make_shared<TWatchEntry>()) {
  FEntry->Start = TClock::now();
  FEntry->Seconds = seconds;
  FEntry->Sqlite = DriverHandle<sqlite3>(db, "sqlite3*");
  // Qt's driver names the type by its structure ("pg_conn*") or by the library's name for it.
  void* conn = PgConnection(db);
  if (conn) {
    if (const TLibpq* lib = Libpq()) {
      FEntry->Pq = lib;
      FEntry->PqCancel = lib->GetCancel(conn);
      FEntry->PqSocket = lib->Socket(conn);
    }
  }
  TWatchdog::Instance().Arm(FEntry.get());
}

TStatementWatch::~TStatementWatch() {
  TWatchdog::Instance().Disarm(FEntry.get());
  if (FEntry->PqCancel) FEntry->Pq->FreeCancel(FEntry->PqCancel);
}

bool TStatementWatch::Expired() const {
  return FEntry->Expired;
}

int TStatementWatch::Seconds() const {
  return FEntry->Seconds;
}

QString TStatementWatch::Message() const {
  return QStringLiteral("the statement did not finish within the timeout of %1 s")
      .arg(FEntry->Seconds);
}

void SetDatabaseLastResort(std::function<void(int seconds)> action) {
  TWatchdog::Instance().SetLastResort(std::move(action));
}

}  // namespace lxr
