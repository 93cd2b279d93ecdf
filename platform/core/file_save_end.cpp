#include "platform/core/file_save_end.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/core/file_errors.h"
#include "platform/core/file_save.h"

namespace lxr {

namespace detail {

namespace {

// What a signal handler may read of the scratch folders: fixed slots, each whole before it is
// marked live and marked dead before it is changed.
struct TScratchSlot {
  std::atomic<bool> Live{false};
  std::atomic<int> Count{0};
  char Path[PATH_MAX];
};
constexpr int kScratchSlots = 64;
TScratchSlot gScratch[kScratchSlots];
std::mutex gScratchMutex;

// `number` in decimal after `path` and a slash, into `out` (PATH_MAX + 16 bytes), without
// anything a signal handler may not call.
void NumberedName(const char* path, int number, char* out) {
  const size_t length = std::strlen(path);
  std::memcpy(out, path, length);
  out[length] = '/';
  char digits[16];
  int n = 0;
  do {
    digits[n++] = char('0' + number % 10);
    number /= 10;
  } while (number > 0);
  size_t at = length + 1;
  while (n > 0) out[at++] = digits[--n];
  out[at] = '\0';
}

void RemoveScratch(TScratchSlot& slot) {
  char name[PATH_MAX + 16];
  const int count = slot.Count.load();
  for (int i = 0; i < count; ++i) {
    NumberedName(slot.Path, i, name);
    ::unlink(name);
  }
  ::rmdir(slot.Path);
}

std::atomic<int> gDeferrals{0};
std::atomic<int> gPendingSignal{0};
std::atomic<bool> gEnding{false};
char gDeadlineMessage[512];
size_t gDeadlineMessageLength = 0;

// Ends the process for `sig`, from a handler or from the last deferral: the scratch folders go,
// then a deadline says so and exits with status 1, and a signal ends the process as it would
// have without a handler.
void EndNow(int sig) {
  if (gEnding.exchange(true)) return;
  for (TScratchSlot& slot : gScratch)
    if (slot.Live.load()) RemoveScratch(slot);
  if (sig == SIGALRM) {
    if (gDeadlineMessageLength) {
      [[maybe_unused]] const ssize_t n = ::write(2, gDeadlineMessage, gDeadlineMessageLength);
    }
    ::_exit(1);
  }
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(sig, &plain, nullptr);
  ::kill(::getpid(), sig);
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  gPendingSignal.store(sig);
  if (gDeferrals.load() == 0) EndNow(sig);
  errno = saved;
}

void Handle(int sig) {
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

TScratchFolder::TScratchFolder(const QByteArray& folder, const QString& fileName) {
  std::lock_guard lock(gScratchMutex);
  for (int i = 0; i < kScratchSlots && FSlot < 0; ++i)
    if (!gScratch[i].Live.load()) FSlot = i;
  if (FSlot < 0) CreateError(fileName, qt_error_string(EMFILE));
  for (int attempt = 0; FPath.isEmpty(); ++attempt) {
    if (attempt == 100) CreateError(fileName, qt_error_string(EEXIST));
    const QByteArray path =
        folder + "/.lxr-save." +
        QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 36) + ".tmp";
    if (path.size() >= PATH_MAX - 16) CreateError(fileName, qt_error_string(ENAMETOOLONG));
    if (::mkdir(path.constData(), 0700) == 0)
      FPath = path;
    else if (errno != EEXIST)
      CreateError(fileName, qt_error_string(errno));
  }
  TScratchSlot& slot = gScratch[FSlot];
  std::memcpy(slot.Path, FPath.constData(), FPath.size() + 1);
  slot.Count.store(0);
  slot.Live.store(true);
}

TScratchFolder::~TScratchFolder() {
  TScratchSlot& slot = gScratch[FSlot];
  RemoveScratch(slot);
  std::lock_guard lock(gScratchMutex);
  slot.Live.store(false);
}

QByteArray TScratchFolder::NextName() {
  // Counted before it exists, so a handler never misses it.
  const int number = gScratch[FSlot].Count.fetch_add(1);
  return FPath + '/' + QByteArray::number(number);
}

TEndDeferral::TEndDeferral() {
  gDeferrals.fetch_add(1);
}

TEndDeferral::~TEndDeferral() {
  if (gDeferrals.fetch_sub(1) == 1)
    if (const int sig = gPendingSignal.load()) EndNow(sig);
}

}  // namespace detail

void EndRunsCleanlyOnSignals() {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) detail::Handle(sig);
  // A write past the user's file-size limit fails (EFBIG) as one onto a full disk does, and the
  // save says so naming its file, instead of the run being killed without a word.
  ::signal(SIGXFSZ, SIG_IGN);
}

void SetRunDeadline(int seconds, const QString& message) {
  const QByteArray text = message.toUtf8() + '\n';
  const size_t length = std::min<size_t>(text.size(), sizeof detail::gDeadlineMessage);
  std::memcpy(detail::gDeadlineMessage, text.constData(), length);
  detail::gDeadlineMessageLength = length;
  detail::Handle(SIGALRM);
  ::alarm(unsigned(seconds));
}

}  // namespace lxr
