#pragma once
// Writes what a player does in the window as a scenario that replays it: the opening lines that
// fix the run (seed, clock, host profile, screen, first scene), then every input event queued
// for the game as "at FRAME EVENT", and at the end "at LAST" and "print hash". Lines are written
// as they come, so a session that crashes still leaves its events behind. Main thread: events
// come from the input queue, the end from the caller. Failing to write is reported once in the
// log; the game goes on.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

class InputRecorder {
 public:
  // Opens FILE and writes the opening lines; nullptr, with `error` set, when it cannot.
  static std::unique_ptr<InputRecorder> Start(const std::string& file,
                                              const std::vector<std::string>& opening,
                                              std::string& error);
  // The event will be applied in frame `frame`.
  void Event(const InputEvent& event, int64_t frame);
  // The session ended after frame `lastFrame`.
  void Finish(int64_t lastFrame);
  const std::string& file() const { return file_; }

 private:
  void Write(const std::string& line);
  std::string file_;
  std::ofstream out_;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace engine
