/*
 * Keeps one process-wide record of what the game may ask of its device, and answers from it.
 * Setters write the record and getters read it back under one mutex; language and memory come from
 * the environment and the system while no value is set. The quit request stands apart as an atomic
 * flag, so a main loop can poll it without the lock. The hooks for opening a URL and for quitting
 * are copied under the lock and run after its release.
 */
#include "engine/data/Application.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/data/Text.h"

namespace eng {

namespace {

struct State {
    std::mutex mutex;
    NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
    // A flag of its own, because Unknown is itself a language a caller may set.
    bool languageSet = false;
    SystemLanguage language = SystemLanguage::Unknown;
    // Negative means not set; 0 counts as a set value.
    int memory = -1;
    std::string version = "1.0.0";
    std::string identifier = "com.veloracoral.slidepark";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::function<void(const std::string&)> openUrl;
    std::function<void()> onQuit;
    std::atomic<bool> quit{false};
};

// The static is built on the first call, so code running during static initialisation elsewhere
// can already use it.
State& S() {
    static State s;
    return s;
}

struct LanguageCode {
    const char* code;
    SystemLanguage language;
};
// Codes are lower case because LanguageFromLocale lowers its input before comparing. Several codes
// may share a language, as nb, nn and no do. Chinese is left out since its script depends on the
// rest of the locale.
const LanguageCode kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

// Indexed by the enum's value, so the order must match SystemLanguage entry for entry.
const char* const kNames[] = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian", "Catalan",   "Chinese",    "Czech",
    "Danish",    "Dutch",      "English",    "Estonian",   "Faroese",   "Finnish",   "French",     "German",
    "Greek",     "Hebrew",     "Hungarian",  "Icelandic",  "Indonesian", "Italian",  "Japanese",   "Korean",
    "Latvian",   "Lithuanian", "Norwegian",  "Polish",     "Portuguese", "Romanian", "Russian",    "SerboCroatian",
    "Slovak",    "Slovenian",  "Spanish",    "Swedish",    "Thai",      "Turkish",   "Ukrainian",  "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

}  // namespace

NetworkReachability Application::internetReachability() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().reach;
}
void Application::SetInternetReachability(NetworkReachability r) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().reach = r;
}

// Cuts the lowered locale at the first separator and looks up the front part: "de_DE.UTF-8"
// becomes "de_de.utf-8", then "de". "C.UTF-8" gets past the first test but ends as "c", which the
// table lacks, so it is Unknown too.
SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    std::string l = Str::ToLower(locale);
    if (l.empty() || l == "c" || l == "posix") return SystemLanguage::Unknown;
    std::string lang = l.substr(0, l.find_first_of("_-.@"));
    if (lang == "zh") {
        // Traditional script regions and tags; everything else counts as simplified.
        if (l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
            l.find("mo") != std::string::npos || l.find("hant") != std::string::npos) {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::ChineseSimplified;
    }
    for (const auto& c : kCodes) {
        if (lang == c.code) return c.language;
    }
    return SystemLanguage::Unknown;
}

const char* Application::LanguageName(SystemLanguage language) {
    auto i = static_cast<size_t>(language);
    // A negative value turns into a huge size_t, so this one compare covers both ends of the
    // table.
    return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "Unknown";
}

// The first variable that is not empty decides, even when its locale maps to Unknown: with
// LC_ALL=C and LANG=de_DE.UTF-8 the answer is Unknown, not German.
SystemLanguage Application::systemLanguage() {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().languageSet) return S().language;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageFromLocale(v);
    }
    return SystemLanguage::Unknown;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().languageSet = true;
    S().language = language;
}
void Application::ResetSystemLanguage() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().languageSet = false;
}

int Application::systemMemorySize() {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().memory >= 0) return S().memory;
    }
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 4096;  // unknown: assume a capable machine
    // The product is taken in long long, as byte counts soon pass 32 bits: 2097152 pages of 4096
    // bytes are 8589934592 bytes, which gives 8192.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}
// A negative value brings the system's own reading back.
void Application::SetSystemMemorySize(int megabytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().memory = megabytes;
}

// Returns a copy, since a reference could be read after the lock is gone while SetVersion writes.
std::string Application::version() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().version;
}
void Application::SetVersion(std::string v) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().version = std::move(v);
}
std::string Application::identifier() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().identifier;
}
void Application::SetIdentifier(std::string id) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().identifier = std::move(id);
}
RuntimePlatform Application::platform() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().platform = p;
}
// Anything but LinuxPlayer counts as mobile, TvOS included.
bool Application::isMobilePlatform() { return platform() != RuntimePlatform::LinuxPlayer; }

void Application::OpenURL(std::string_view url) {
    Log::Infof("Application", "OpenURL: {}", url);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        hook = S().openUrl;
    }
    // The mutex is not recursive, so a hook that called a locking method of this class from inside
    // the lock would deadlock.
    if (hook) hook(std::string(url));
}
void Application::SetOpenUrlHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().openUrl = std::move(hook);
}

void Application::Quit() {
    // The exchange lets one caller through even when threads race; later calls do nothing until
    // ClearQuitRequest.
    if (S().quit.exchange(true)) return;
    Log::Info("Application", "quit requested");
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        hook = S().onQuit;
    }
    if (hook) hook();
}
bool Application::quitRequested() { return S().quit.load(); }
// Also arms Quit again, so the next call logs and runs the hook once more.
void Application::ClearQuitRequest() { S().quit.store(false); }
void Application::SetQuitHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().onQuit = std::move(hook);
}

}  // namespace eng
