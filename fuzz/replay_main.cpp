// Replays a fuzz target's corpus without libFuzzer: each fuzz target is also linked with this
// main by the ordinary compiler and run by CTest, so an input that once crashed a reader and was
// kept in the corpus keeps being tried.
//
//   replay_<target> [--timeout=SECONDS] PATH...
//
// A PATH is a file or a folder whose files (not subfolders) are replayed in name order. A folder
// that is missing or holds no file fails the run: every target keeps seeds. A crash, an escaping
// exception or an input that runs longer than the time limit names the input on stderr.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a target.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
// Present in sanitizer builds only: called when a sanitizer ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The message for the input being replayed, ready for the signal handlers (which may only
// write).
char gCurrent[4096] = "";
size_t gCurrentLength = 0;

void SetCurrent(const std::string& path) {
  const std::string line = "FuzzReplay: failed on input " + path + "\n";
  gCurrentLength = std::min(line.size(), sizeof gCurrent);
  std::memcpy(gCurrent, line.data(), gCurrentLength);
}

void ReportCurrent() {
  if (gCurrentLength) (void)!write(STDERR_FILENO, gCurrent, gCurrentLength);
}

}  // namespace

// Called by UndefinedBehaviorSanitizer before each report; a halting one ends the process without
// the death callback.
extern "C" void __ubsan_on_report() {
  ReportCurrent();
}

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction gPrevious[std::size(kFatalSignals)];

void OnFatalSignal(int sig) {
  ReportCurrent();
  // Hand the signal to whoever handled it before (a sanitizer prints its report there).
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  raise(sig);
}

void OnTimeout(int) {
  static const char text[] = "FuzzReplay: time limit exceeded\n";
  (void)!write(STDERR_FILENO, text, sizeof text - 1);
  ReportCurrent();
  _exit(3);
}

void InstallHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(kFatalSignals[i], &action, &gPrevious[i]);
  }
  signal(SIGALRM, OnTimeout);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(ReportCurrent);
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The files a path stands for, or an error message.
bool Collect(const std::string& arg, std::vector<fs::path>& files, std::string& error) {
  std::error_code ec;
  const fs::path path(arg);
  if (fs::is_regular_file(path, ec)) {
    files.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, ec)) {
    error = "no such file or folder: " + arg;
    return false;
  }
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
    if (e.is_regular_file()) found.push_back(e.path());
  if (ec) {
    error = "cannot list " + arg + ": " + ec.message();
    return false;
  }
  if (found.empty()) {
    error = "the corpus folder " + arg + " holds no input";
    return false;
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned timeout = 60;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--timeout=", 0) == 0)
      timeout = unsigned(std::strtoul(arg.c_str() + 10, nullptr, 10));
    else
      paths.push_back(arg);
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: %s [--timeout=SECONDS] CORPUS-FOLDER-OR-FILE...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> files;
  for (const std::string& p : paths) {
    std::string error;
    if (!Collect(p, files, error)) {
      std::fprintf(stderr, "FuzzReplay: %s\n", error.c_str());
      return 2;
    }
  }

  InstallHandlers();
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> bytes;
  for (const fs::path& file : files) {
    if (!ReadFile(file, bytes)) {
      std::fprintf(stderr, "FuzzReplay: cannot read %s\n", file.c_str());
      return 2;
    }
    SetCurrent(file.string());
    alarm(timeout);
    try {
      // An empty vector's data() may be null; a target is owed a valid pointer.
      static const uint8_t empty = 0;
      LLVMFuzzerTestOneInput(bytes.empty() ? &empty : bytes.data(), bytes.size());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "FuzzReplay: exception escaped: %s\n", e.what());
      ReportCurrent();
      return 1;
    } catch (...) {
      std::fprintf(stderr, "FuzzReplay: exception escaped\n");
      ReportCurrent();
      return 1;
    }
    alarm(0);
  }
  gCurrentLength = 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("FuzzReplay: %zu inputs replayed in %.2f s\n", files.size(), seconds);
  return 0;
}
