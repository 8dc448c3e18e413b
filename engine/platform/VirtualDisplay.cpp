#include "engine/platform/VirtualDisplay.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/WindowApp.h"

namespace engine::platform {

namespace {

// Set in the run inside the virtual display: the file it marks once it got there.
constexpr const char* kMarkerVariable = "LANERUNNER_VIRTUAL_DISPLAY";
constexpr int kUnusable = 75;

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::string SelfPath(const char* argv0) {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n > 0) return std::string(buffer.data(), static_cast<size_t>(n));
  return argv0;
}

off_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

}  // namespace

bool VirtualDisplayInstalled() { return !FindOnPath("xvfb-run").empty(); }

std::optional<int> RunInVirtualDisplayIfNeeded(int argc, char** argv, int windowWidth,
                                               int windowHeight) {
  if (const char* marker = std::getenv(kMarkerVariable); marker && *marker) {
    // Inside. A display that turns us away (another server took the number first) is tried
    // again by the outer run with another number.
    std::string why;
    if (!WindowApp::DisplayAvailable(&why)) {
      std::fprintf(stderr, "virtual display unusable: %s\n", why.c_str());
      std::fflush(stderr);
      _exit(kUnusable);
    }
    if (std::FILE* f = std::fopen(marker, "w")) {
      std::fputs("up\n", f);
      std::fclose(f);
    }
    return std::nullopt;
  }
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return std::nullopt;
  std::string xvfbRun = FindOnPath("xvfb-run");
  if (xvfbRun.empty()) return std::nullopt;

  const char* tmp = std::getenv("TMPDIR");
  std::string marker = std::string(tmp && *tmp ? tmp : "/tmp") + "/lanerunner-display-XXXXXX";
  int fd = mkstemp(marker.data());
  if (fd < 0) return std::nullopt;
  close(fd);

  std::string self = SelfPath(argv[0]);
  // Room for a tablet-sized window, or for the larger one the caller asks for.
  std::string screen = "-screen 0 " + std::to_string(std::max(2560, windowWidth)) + "x" +
                       std::to_string(std::max(1600, windowHeight)) + "x24";
  int status = 1;
  constexpr int kAttempts = 6;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // xvfb-run -a would pick the lowest free number, which programs starting together race
    // for; a number from the process id rarely meets another's.
    int number = 1000 + static_cast<int>((getpid() + attempt * 7919) % 60000);
    std::vector<std::string> args = {xvfbRun, "-n", std::to_string(number), "-s", screen, self};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) break;
    if (pid == 0) {
      setenv(kMarkerVariable, marker.c_str(), 1);
      execv(cargs[0], cargs.data());
      _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (FileSize(marker) > 0) break;  // the program ran: its status is the answer
    std::fprintf(stderr, "virtual display did not start (attempt %d of %d)\n", attempt + 1,
                 kAttempts);
    std::this_thread::sleep_for(std::chrono::milliseconds(200 * (attempt + 1) + getpid() % 97));
  }
  std::remove(marker.c_str());
  return status;
}

}  // namespace engine::platform
