/*
 * Writes a session as scenario lines: Start opens the file and puts down the opening, Event adds
 * one line per input, and Finish closes the script. Everything goes through Write, which latches
 * the first failure and ignores later lines.
 */
#include "engine/scenario/InputRecorder.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scenario/InputText.h"

namespace engine {

std::unique_ptr<InputRecorder> InputRecorder::Start(const std::string& file,
                                                    const std::vector<std::string>& opening,
                                                    std::string& error) {
  std::unique_ptr<InputRecorder> r(new InputRecorder());
  r->file_ = file;
  r->out_.open(file, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    error = fmt::format("cannot write the recording {}: {}", file, std::strerror(errno));
    return nullptr;
  }
  for (const std::string& line : opening) r->Write(line);
  return r;
}

void InputRecorder::Event(const InputEvent& event, int64_t frame) {
  Write(fmt::format("at {} {}", frame, EventText(event)));
}

void InputRecorder::Finish(int64_t lastFrame) {
  // A second call does nothing, so the ending is written once. For last frame 120 it is "at 120"
  // and "print hash", which makes a replay reach that frame before it hashes.
  if (finished_) return;
  finished_ = true;
  Write(fmt::format("at {}", lastFrame));
  Write("print hash");
  out_.close();
  if (!failed_) Log::Info(fmt::format("recording: {} holds the session's input", file_));
}

void InputRecorder::Write(const std::string& line) {
  if (failed_) return;
  out_ << line << '\n';
  // Flushing each line hands it to the system at once and also makes a full disk show up in the
  // stream state tested next.
  out_.flush();
  if (!out_) {
    failed_ = true;
    Log::Error(fmt::format("recording: cannot write to {}; the recording stops here", file_));
  }
}

}  // namespace engine
