#pragma once
// Runs one of the game's executables as a player or a tool would start it, with its data in a
// folder the test names, and collects what it printed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr together
  std::string stdoutOnly;
  std::string stderrOnly;  // the log, unless --quiet (warnings and errors only as a player)
  long peakKb = 0;         // the game's peak resident memory
};

inline std::string ReadAll(FILE* f) {
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
  return out;
}

// The tests read the whole log on stderr, as --verbose gives it; `asAPlayer` runs the game as a
// player starts it, with the warnings and errors alone there.
inline Result RunIn(const std::string& binary, const std::string& dir, const std::string& args,
                    bool asAPlayer = false) {
  Result r;
  std::filesystem::create_directories(dir);
  std::string errFile = dir + "/stderr.txt";
  // exec: the shell becomes the game, so that its resource use is the game's.
  std::string cmd = "exec " + binary + " --data-dir " + dir + (asAPlayer ? " " : " --verbose ") +
                    args + " 2>" + errFile;
  int out[2];
  if (::pipe(out) != 0) return r;
  const pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* p = ::fdopen(out[0], "r");
  r.stdoutOnly = ReadAll(p);
  fclose(p);
  int st = 0;
  rusage usage{};
  ::wait4(pid, &st, 0, &usage);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.peakKb = usage.ru_maxrss;
  if (FILE* e = fopen(errFile.c_str(), "r")) {
    r.stderrOnly = ReadAll(e);
    fclose(e);
  }
  r.output = r.stdoutOnly + r.stderrOnly;
  return r;
}

// A folder of its own for each run, so tests never touch the user's data and never share files
// when they run side by side; removed afterwards.
inline std::string FreshDir(const std::string& what) {
  static int counter = 0;
  return testing::TempDir() + what + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter);
}

inline Result RunFresh(const std::string& binary, const std::string& args, bool asAPlayer = false) {
  std::string dir = FreshDir("lanerunner-app");
  Result r = RunIn(binary, dir, args, asAPlayer);
  std::filesystem::remove_all(dir);
  return r;
}

// How often the needle stands in the haystack (overlaps counted).
inline size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// The calls each "host-calls LABEL" of a scenario listed, by its label; a label given twice is a
// fault of the scenario.
inline std::map<std::string, nlohmann::json> HostCallsByLabel(const std::string& stdoutText) {
  std::map<std::string, nlohmann::json> out;
  std::istringstream in(stdoutText);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("cmd", "") != "host-calls" || !j.contains("label")) continue;
    const std::string label = j["label"];
    EXPECT_FALSE(out.count(label)) << "host-calls " << label << " twice";
    out[label] = j["calls"];
  }
  return out;
}

// The methods of a list of calls, in order.
inline std::vector<std::string> Methods(const nlohmann::json& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) out.push_back(c["method"]);
  return out;
}

}  // namespace apptest
