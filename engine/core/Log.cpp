/*
 * Keeps the process-wide list of log sinks and implements the sinks that write to a stream or to
 * memory. Log::Write passes an entry to each registered sink in the order they were added. The
 * registry and each CaptureSink have their own mutex, and a ScopedLogCapture registers its sink
 * for just its own lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
};

// Built on first use, so logging works even from another file's static initialisers.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& r = registry();
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    // Only the copying is locked. A sink may then log or change the list without a deadlock, and
    // the shared pointers keep a sink removed meanwhile alive until its write ends.
    std::lock_guard lock(r.mutex);
    sinks = r.sinks;
  }
  for (auto& s : sinks) s->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.sinks, sink);
}

void Log::ClearSinks() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.clear();
}

StreamSink::~StreamSink() {
  if (owns_ && file_) std::fclose(file_);
}

void StreamSink::Write(LogLevel level, std::string_view text) {
  if (level < least_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  // Flushed per entry, so lines already written aren't left in the stream's buffer if the process
  // dies.
  std::fflush(file_);
}

std::shared_ptr<StreamSink> OpenLogFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) throw std::runtime_error("cannot open log file " + path);
  return std::make_shared<StreamSink>(f, true);
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // With a limit of 100, the 201st line drops the oldest 100 and leaves 101 kept; dropped_ grows
  // by 100, so line indices stay unchanged.
  if (limit_ > 0 && entries_.size() >= 2 * limit_) {
    // Once per `limit` lines, so that keeping a bounded log costs little per line.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(limit_));
    dropped_ += limit_;
  }
  entries_.push_back({level, std::string(text)});
}

std::vector<CaptureSink::Entry> CaptureSink::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& e : entries_) out.push_back(e.text);
  return out;
}

size_t CaptureSink::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

bool CaptureSink::Contains(std::string_view needle, size_t from, size_t* found,
                           std::string* text) const {
  std::lock_guard lock(mutex_);
  // Turns a global index into a position among the kept lines: with dropped_ 100, from 130 starts
  // at 30, and from 40 starts at 0.
  for (size_t i = from > dropped_ ? from - dropped_ : 0; i < entries_.size(); ++i) {
    if (entries_[i].text.find(needle) != std::string::npos) {
      if (found) *found = dropped_ + i;
      if (text) *text = entries_[i].text;
      return true;
    }
  }
  return false;
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  // Cleared lines still count, so an index taken earlier as a starting point for Contains stays
  // valid.
  dropped_ += entries_.size();
  entries_.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace engine
