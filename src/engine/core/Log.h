#pragma once
// The engine's levelled log: every line names its source; sinks let tests capture it. In the lines
// written to the console and the log file, control characters of a source or message ("\n", ESC, ...)
// are escaped ("\\n", "\\x1B"), so text from outside can never break a line or forge one. Sinks get
// the record as given (level, source, message apart).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace eng {

enum class LogLevel { Error = 0, Warning = 1, Info = 2 };

struct LogLine {
    LogLevel level;
    std::string source;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view source, std::string_view message);
    static void Error(std::string_view source, std::string_view message) { Write(LogLevel::Error, source, message); }
    static void Warn(std::string_view source, std::string_view message) { Write(LogLevel::Warning, source, message); }
    static void Info(std::string_view source, std::string_view message) { Write(LogLevel::Info, source, message); }

    template <typename... A>
    static void Errorf(std::string_view source, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, source, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Warnf(std::string_view source, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, source, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Infof(std::string_view source, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, source, fmt::format(f, std::forward<A>(a)...));
    }

    // Lines at or below this level reach stderr (the sinks and the file get all).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
    // Copies every line to a file; returns false when it cannot be opened.
    static bool SetFile(const std::string& path);
    static void CloseFile();

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace eng
