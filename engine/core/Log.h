#pragma once
// The debug log: one entry per call, exactly the text given, to every sink (stderr and the log
// file in the window build, a capture in tests and scenarios). Not a step of the frame: anything
// writes at any time, from any thread (the list of sinks is locked). Only opening a log file can
// fail, and it throws.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// A destination for log entries. One entry per call, exactly the text given (it may hold
// line feeds); sinks decide how to frame it.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Process-wide debug log. Sinks are added and removed by the application and by tests.
class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
};

// Writes every entry of at least the given level as-is, followed by a line feed.
class StreamSink : public LogSink {
 public:
  explicit StreamSink(std::FILE* file, bool ownsFile = false, LogLevel least = LogLevel::Info)
      : file_(file), owns_(ownsFile), least_(least) {}
  ~StreamSink() override;
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_;
  bool owns_;
  LogLevel least_;
};

// Opens (appending) a log file; throws std::runtime_error naming the file when it cannot.
std::shared_ptr<StreamSink> OpenLogFile(const std::string& path);

// Keeps entries in memory; the scenario runner and tests read them back.
class CaptureSink : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  // With a limit, only the latest `limit` to 2 * `limit` lines are kept.
  explicit CaptureSink(size_t limit = 0) : limit_(limit) {}
  void Write(LogLevel level, std::string_view text) override;
  std::vector<Entry> Entries() const;  // the lines kept
  std::vector<std::string> Lines() const;
  size_t Size() const;
  // True when some entry at index >= from contains needle; sets *found to its index and *text
  // to its text. Indices count every line written, kept or not.
  bool Contains(std::string_view needle, size_t from = 0, size_t* found = nullptr,
                std::string* text = nullptr) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  size_t limit_;
  size_t dropped_ = 0;  // lines written before entries_[0]
};

// Installs a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }
  std::vector<std::string> Lines() const { return sink_->Lines(); }
  bool Contains(std::string_view needle) const { return sink_->Contains(needle); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
