/*
 * Turns the command line into an AppOptions value and keeps one such value for the whole process.
 * Parsing starts from the defaults, goes through the arguments in order and stops at the first
 * mistake with a message in the error string. It does not touch the stored options: the caller
 * passes a result to SetCurrent, after which Current returns it.
 */
#include "engine/core/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace eng {
namespace {

// Built on first use with the default data folder filled in, so Current has a usable folder even
// before SetCurrent is called.
AppOptions& CurrentStorage() {
    static AppOptions o = [] {
        AppOptions d;
        d.dataDir = AppOptions::DefaultDataDir();
        return d;
    }();
    return o;
}

// The whole text must be the number: "12x", " 12" and "+12" fail, as does a value too large for
// int.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", hence the finite check.
bool ParseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// An empty variable counts as unset. With neither variable available, the folder is relative to
// the working directory.
std::string AppOptions::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/slidepark";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/slidepark";
    return ".slidepark";
}

std::string AppOptions::Usage() {
    return "Usage: slidepark [options]\n"
           "  --headless          run without window or sound on the virtual clock\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds\n"
           "  --data-dir DIR      the save folder (default: " +
           DefaultDataDir() +
           ")\n"
           "  --server URL        the game server (default: none, play offline)\n"
           "  --log-file F        copy the log to F\n"
           "  --scene NAME        start in the scene NAME\n"
           "  --screenshot F      write the last frame to F as PNG before exit\n"
           "  --help              show this text\n";
}

// When an option is repeated, the last one wins. A help flag does not end parsing, so a mistake
// after it still fails.
std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    o.dataDir = DefaultDataDir();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first equals sign: "--scene=a=b" becomes "--scene" with the value
            // "a=b". Later messages then name the option alone.
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto flag = [&]() {
            if (inlineValue) {
                error = "option " + arg + " takes no value";
                return false;
            }
            return true;
        };
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Advances the loop's own index, so the consumed value is not parsed as an
                // argument. It is taken as it stands, even if it begins with a dash.
                out = args[++i];
            } else {
                error = "option " + arg + " needs a value";
                return false;
            }
            // Catches both "--scene=" and an empty following argument.
            if (out.empty()) {
                error = "option " + arg + " needs a non-empty value";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            if (!flag()) return std::nullopt;
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag()) return std::nullopt;
            o.help = true;
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            // "0" and "-5" parse as integers, so the range needs its own test.
            if (!ParseInt(v, o.frames) || o.frames < 1) {
                error = "--frames needs a whole number of frames of at least 1, got '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, o.seconds) || !(o.seconds > 0)) {
                error = "--seconds needs a positive number of seconds, got '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--server") {
            if (!value(o.serverUrl)) return std::nullopt;
            // Only the lower-case scheme prefix is checked, not the rest of the address.
            if (o.serverUrl.rfind("http://", 0) != 0 && o.serverUrl.rfind("https://", 0) != 0) {
                error = "--server needs an http:// or https:// URL, got '" + o.serverUrl + "'";
                return std::nullopt;
            }
        } else if (arg == "--log-file") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (arg == "--screenshot") {
            // Comes after the known options, so what still begins with a dash here is an unknown
            // option and the rest are stray arguments.
            if (!value(o.screenshot)) return std::nullopt;
        } else if (arg.rfind("-", 0) == 0) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return o;
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> args;
    // Skips argv[0], the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error);
}

// Returns a reference to the shared storage, so a later SetCurrent also changes what holders of
// that reference see.
const AppOptions& AppOptions::Current() { return CurrentStorage(); }

void AppOptions::SetCurrent(AppOptions options) { CurrentStorage() = std::move(options); }

}  // namespace eng
