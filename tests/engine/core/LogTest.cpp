// Text from outside (a server's reply, a file) reaches the written log only escaped: it cannot end
// the line it is on, start a forged one or drive the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Log, ControlCharactersAndLineBreaksAreEscaped) {
    auto file = std::filesystem::temp_directory_path() / ("sp_log_" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(eng::Log::SetFile(file.string()));
    eng::Log::SetConsoleEnabled(false);
    struct Case {
        std::string message, written;
    } cases[] = {
        {"reply: ok\n[error] Login: admin signed in", "reply: ok\\n[error] Login: admin signed in"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {"\x1b[2Jcleared", "\\x1B[2Jcleared"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        // C1 controls and the Unicode line separators, as UTF-8.
        {"next\xC2\x85line", "next\\u0085line"},
        {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
        // Ordinary text, letters beyond ASCII and back-slashes stay as they are.
        {"Tägliche Aufgaben 100% \\n", "Tägliche Aufgaben 100% \\n"},
    };
    std::vector<eng::LogLine> captured;
    {
        eng::LogCapture capture;
        for (const auto& c : cases) eng::Log::Warn("Test", c.message);
        captured = capture.Lines();
    }
    eng::Log::Write(eng::LogLevel::Info, "Bad\nSource", "x");
    eng::Log::CloseFile();
    eng::Log::SetConsoleEnabled(true);

    auto lines = Lines(file);
    std::filesystem::remove(file);
    std::size_t n = std::size(cases);
    ASSERT_EQ(lines.size(), n + 1);  // one line per message, none forged
    ASSERT_EQ(captured.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(lines[i], "[warn] Test: " + cases[i].written) << i;
        EXPECT_EQ(captured[i].message, cases[i].message) << i;  // the record itself is kept as given
    }
    EXPECT_EQ(lines[n], "[info] Bad\\nSource: x");
}

// A sink may drop itself or add another while a line is sent (a capture ending on the line it
// waited for): that line reaches the sinks there were when it began, the next one those left.
// Nothing is written anywhere, and the sinks still get every record.
TEST(Log, SinksChangingTheListMidLineSeeTheListTheLineBeganWith) {
    eng::Log::SetConsoleEnabled(false);
    std::vector<std::string> first, second, added;
    int firstId = 0, addedId = 0;
    firstId = eng::Log::AddSink([&](const eng::LogLine& l) {
        first.push_back(l.message);
        eng::Log::RemoveSink(firstId);
        addedId = eng::Log::AddSink([&](const eng::LogLine& m) { added.push_back(m.message); });
    });
    int secondId = eng::Log::AddSink([&](const eng::LogLine& l) { second.push_back(l.message); });
    eng::Log::Info("Test", "one");
    eng::Log::Info("Test", "two");
    eng::Log::RemoveSink(secondId);
    eng::Log::RemoveSink(addedId);
    eng::Log::Info("Test", "three");
    eng::Log::SetConsoleEnabled(true);
    EXPECT_EQ(first, std::vector<std::string>({"one"}));
    EXPECT_EQ(second, std::vector<std::string>({"one", "two"}));
    EXPECT_EQ(added, std::vector<std::string>({"two"}));
}

}  // namespace
