/*
 * Turns each log record into one escaped text line for stderr and the log file, then hands the
 * unescaped record to the registered sinks. A single mutex guards the settings, the file and the
 * sink list, and is released before the sinks run. The sink list is not edited in place: adding or
 * removing builds a new one, so a write in progress keeps the one it picked up. LogCapture is a
 * sink that stores records for later queries.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    std::FILE* file = nullptr;
    int nextSink = 1;
    // Replaced whole on every change: a line holds the list it began with, however its sinks change it.
    std::shared_ptr<const std::vector<std::pair<int, Log::Sink>>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warn";
        case LogLevel::Info: return "info";
    }
    return "?";
}

// Length of a control character at text[i] in UTF-8 (C0, DEL, C1, the two Unicode line separators),
// 0 when there is none.
size_t ControlAt(std::string_view text, size_t i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass the c <
    // 0x20 test.
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    if (c < 0x20 || c == 0x7F) return 1;
    // The size test comes first so that a 0xC2 ending the text is not read past.
    if (c == 0xC2 && i + 1 < text.size() && b(i + 1) >= 0x80 && b(i + 1) <= 0x9F) return 2;
    if (c == 0xE2 && i + 2 < text.size() && b(i + 1) == 0x80 && (b(i + 2) == 0xA8 || b(i + 2) == 0xA9)) return 3;
    return 0;
}

// Messages carry outside text (server replies, file contents): escaped, a line break or a terminal
// control in it cannot end the line, forge another one or drive the console.
std::string Escaped(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && ControlAt(text, i) == 0) ++i;
    if (i == text.size()) return std::string(text);
    std::string out(text.substr(0, i));
    while (i < text.size()) {
        size_t n = ControlAt(text, i);
        if (n == 0) {
            out += text[i++];
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 1) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: out += fmt::format("\\x{:02X}", c);
            }
        } else if (n == 2) {
            out += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[i + 1]));
        } else {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        }
        i += n;
    }
    return out;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view source, std::string_view message) {
    LogState& s = State();
    std::shared_ptr<const std::vector<std::pair<int, Sink>>> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Lower values are more severe: at Warning (1), Error (0) passes and Info (2) does not.
        const bool toConsole = s.consoleEnabled && static_cast<int>(level) <= static_cast<int>(s.consoleLevel);
        // The written line is made only where it is written: sinks take the record as given.
        if (toConsole || s.file) {
            std::string line = fmt::format("[{}] {}: {}\n", LevelName(level), Escaped(source), Escaped(message));
            if (toConsole) std::fputs(line.c_str(), stderr);
            if (s.file) {
                std::fputs(line.c_str(), s.file);
                // Flushed per line, so that lines already logged are not lost in the stdio buffer
                // if the process crashes.
                std::fflush(s.file);
            }
        }
        // Only the pointer is copied under the lock. A sink may therefore log, or add and remove
        // sinks, without deadlocking on the mutex; one removed meanwhile can still get this line.
        sinks = s.sinks;
    }
    if (sinks && !sinks->empty()) {
        LogLine l{level, std::string(source), std::string(message)};
        for (auto& [id, sink] : *sinks) sink(l);
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().consoleEnabled = enabled;
}

bool Log::SetFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    // Mode "w" empties an existing file. On failure no log file is set, as the earlier one is
    // already closed.
    State().file = std::fopen(path.c_str(), "w");
    return State().file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids start at 1 and are not reused after a removal.
    int id = s.nextSink++;
    auto next = s.sinks ? std::make_shared<std::vector<std::pair<int, Sink>>>(*s.sinks)
                        : std::make_shared<std::vector<std::pair<int, Sink>>>();
    next->emplace_back(id, std::move(sink));
    s.sinks = std::move(next);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.sinks) return;
    for (auto it = s.sinks->begin(); it != s.sinks->end(); ++it) {
        if (it->first == id) {
            auto next = std::make_shared<std::vector<std::pair<int, Sink>>>(*s.sinks);
            // The iterator belongs to the old list, so its offset is used to find the same entry
            // in the copy.
            next->erase(next->begin() + (it - s.sinks->begin()));
            s.sinks = std::move(next);
            return;
        }
    }
}

LogCapture::LogCapture() {
    // The lambda holds `this`, so the object must stay at its address until the destructor removes
    // the sink.
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

// Matches a case-sensitive substring of the raw message; the source is not searched.
bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace eng
