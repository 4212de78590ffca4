/*
 * Plays the social SDK: initialisation, login with an optional open dialog, and simple profile
 * queries. The login is cached in one static state and saved to a file, which Read loads on first
 * need and Write replaces. Init has to finish before a login can succeed or a stored one counts.
 * Most answers are scheduled through DesktopSocialCommon and arrive in a later RunDue, while
 * AnswerDialog calls the waiting callback directly. The failure setting decides how each step
 * ends.
 */
#include "platform/DesktopSocialSdk.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Guid.h"
#include "engine/ui/Texture2D.h"

namespace platform {
namespace {

constexpr const char* kSource = "DesktopSocialSdk";
using Json = nlohmann::ordered_json;
// The state file is outside data: bounded.
constexpr size_t kMaxStateBytes = 64 * 1024;

// The other fields count only while loggedIn is true, and only then are they saved.
struct Stored {
    bool loggedIn = false;
    std::string token;
    std::string userId;
    std::vector<std::string> permissions;
};

struct State {
    DesktopSocialSdk::Settings settings;
    bool initialized = false;
    bool stateRead = false;
    Stored stored;
    // The open dialog (settings that wait): its permissions and who waits for the answer.
    bool dialogOpen = false;
    std::vector<std::string> dialogPermissions;
    std::function<void(const DesktopSocialSdk::LoginResult&)> dialogCallback;
};
State& S() {
    static State s;
    return s;
}

void Log(const Json& line) { DesktopSocialCommon::AppendJsonLine(DesktopSocialSdk::kLogFile, line); }

Stored& Read() {
    State& s = S();
    if (s.stateRead) return s.stored;
    // Set before the file is tried, so a missing or broken file is read, and warned about, once.
    // The cache then holds until Install; changes made through the returned reference reach the
    // file only with Write.
    s.stateRead = true;
    s.stored = Stored{};
    std::string path;
    if (!eng::Files::DataPath(DesktopSocialSdk::kStateFile, path)) return s.stored;
    auto text = eng::Files::ReadText(path);
    if (!text) return s.stored;
    // A file over the limit is not parsed and becomes null, which the next check treats as
    // unreadable.
    auto j = text->size() <= kMaxStateBytes ? Json::parse(*text, nullptr, false) : Json();
    // The object test must come first, since looking up a key in an array or number throws. A
    // missing token or userId turns up as null and fails the string test. A saved logout is an
    // object, so it gives no warning.
    if (!j.is_object() || !j.value("loggedIn", false) || !j["token"].is_string() || !j["userId"].is_string()) {
        if (!text->empty() && !j.is_object()) eng::Log::Warn(kSource, "the stored login is unreadable; logged out");
        return s.stored;
    }
    s.stored.loggedIn = true;
    s.stored.token = j["token"].get<std::string>();
    s.stored.userId = j["userId"].get<std::string>();
    if (j.contains("permissions") && j["permissions"].is_array())
        for (const auto& p : j["permissions"])
            if (p.is_string()) s.stored.permissions.push_back(p.get<std::string>());
    return s.stored;
}

// After a logout the file holds only "loggedIn": false; the old token is overwritten with it.
void Write() {
    const Stored& st = S().stored;
    Json j;
    j["loggedIn"] = st.loggedIn;
    if (st.loggedIn) {
        j["token"] = st.token;
        j["userId"] = st.userId;
        j["permissions"] = st.permissions;
    }
    std::string path;
    if (eng::Files::DataPath(DesktopSocialSdk::kStateFile, path)) eng::Files::WriteText(path, j.dump(2), eng::Files::Bom::Without);
}

// A round face in a bright colour: the own picture when the data folder has none.
std::shared_ptr<eng::Texture2D> DrawnPicture(int size) {
    auto t = std::make_shared<eng::Texture2D>(size, size, "social_picture");
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres, so d is 0 in the middle and 1 on the circle that
            // touches the edges. At size 256, r is 128 and the head reaches about 70 pixels out;
            // the corners, near 1.41, turn white with the rim.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            eng::Color c{0.18f, 0.62f, 0.95f, 1.0f};
            if (d < 0.55f && dy > -0.1f * r) c = eng::Color{1.0f, 0.82f, 0.55f, 1.0f};  // head
            if (d > 0.95f) c = eng::Color{1.0f, 1.0f, 1.0f, 1.0f};
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

// A declined login and a successful one return the same untouched result, so the loggedIn flag is
// what tells them apart. Initialisation counts as success here, as it only concerns Init.
DesktopSocialSdk::LoginResult Failed(SocialFailure f, bool& loggedIn) {
    DesktopSocialSdk::LoginResult r;
    loggedIn = false;
    switch (f) {
        case SocialFailure::Offline: r.Error = "net::ERR_INTERNET_DISCONNECTED"; break;
        case SocialFailure::Error: r.Error = "Login failed: the desktop account answered with an error"; break;
        case SocialFailure::Cancelled: r.Cancelled = true; break;
        case SocialFailure::Declined: break;  // neither a user nor an error
        default: loggedIn = true; break;
    }
    return r;
}

void FinishDialog(bool accept, std::vector<std::string> permissions,
                  std::function<void(const DesktopSocialSdk::LoginResult&)> callback) {
    auto& set = S().settings;
    bool loggedIn = false;
    // The failure setting is read when the dialog ends, so a test may change it while the dialog
    // is open.
    DesktopSocialSdk::LoginResult r = Failed(set.standIn.failure, loggedIn);
    if (!accept) {
        // Starts from a fresh result, so that closing the dialog does not also carry an error from
        // the failure setting.
        r = DesktopSocialSdk::LoginResult{};
        r.Cancelled = true;
        loggedIn = false;
    }
    if (loggedIn) {
        // Goes through Read so that the cache is marked as loaded; otherwise a later Read would
        // replace the new login with the file's content.
        Stored& st = Read();
        st.loggedIn = true;
        st.userId = set.userId;
        st.permissions = permissions;
        st.token = "EAAD" + eng::Guid::New().ToString() + eng::Guid::New().ToString();
        Write();
    }
    Json line{{"answer", "login"}, {"loggedIn", loggedIn}, {"cancelled", r.Cancelled}, {"error", r.Error}};
    if (loggedIn) line["token"] = DesktopSocialCommon::Masked(Read().token);
    Log(line);
    // Comes last, when the login is stored and saved, so the callback can already ask for the
    // token.
    if (callback) callback(r);
}

}  // namespace

DesktopSocialSdk::Settings& DesktopSocialSdk::settings() { return S().settings; }

// Settings survive and the login is read from the file again, while an open dialog is dropped
// without calling its callback. Scheduled answers are kept elsewhere; ClearScheduled removes
// those.
void DesktopSocialSdk::Install() {
    Settings keep = S().settings;
    S() = State{};
    S().settings = keep;
}

void DesktopSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    (void)onHideUnity;  // the desktop has no screens of its own to hide the game behind
    Log(Json{{"call", "init"}});
    auto& set = S().settings;
    // Fixed at the time of the call, as is the delay. On failure the callback still runs, and
    // IsInitialized stays false.
    bool ok = set.standIn.failure != SocialFailure::Initialisation;
    DesktopSocialCommon::Schedule(set.standIn.Delay(), [ok, onInitComplete = std::move(onInitComplete)] {
        if (ok) {
            S().initialized = true;
            Read();
        }
        Log(Json{{"answer", "init"}, {"initialized", ok}});
        if (onInitComplete) onInitComplete();
    });
}

bool DesktopSocialSdk::IsInitialized() { return S().initialized; }

void DesktopSocialSdk::ActivateApp() { Log(Json{{"call", "activateApp"}}); }

void DesktopSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                std::function<void(const LoginResult&)> callback) {
    Log(Json{{"call", "login"}, {"permissions", permissions}});
    auto& set = S().settings;
    if (!S().initialized) {
        Log(Json{{"answer", "login"}, {"loggedIn", false}, {"error", "not initialised"}});
        LoginResult r;
        r.Error = "The SDK is not initialised";
        // Even without a delay the error arrives from RunDue, not from inside this call.
        DesktopSocialCommon::Schedule(0, [r, callback] {
            if (callback) callback(r);
        });
        return;
    }
    // The SDK's own login is still valid: no dialog.
    if (Read().loggedIn && set.standIn.failure == SocialFailure::None) {
        // Taken only with no failure set, so a chosen failure shows up even when a login is
        // stored; that stored login is left as it is.
        DesktopSocialCommon::Schedule(set.standIn.Delay(), [permissions, callback] {
            Log(Json{{"answer", "login"}, {"loggedIn", true}, {"dialog", false}, {"token", DesktopSocialCommon::Masked(Read().token)}});
            if (callback) callback(LoginResult{});
        });
        return;
    }
    Log(Json{{"dialog", "login"}, {"permissions", permissions}});
    // The callback waits here until AnswerDialog. There is room for one open dialog, so answer it
    // before starting another login.
    if (set.standIn.waitForDialogs) {
        S().dialogOpen = true;
        S().dialogPermissions = permissions;
        S().dialogCallback = std::move(callback);
        return;
    }
    DesktopSocialCommon::Schedule(set.standIn.Delay(), [permissions, callback] { FinishDialog(true, permissions, callback); });
}

bool DesktopSocialSdk::DialogOpen() { return S().dialogOpen; }

void DesktopSocialSdk::AnswerDialog(bool accept) {
    if (!S().dialogOpen) return;
    // The flag and the callback are cleared before the dialog finishes, because the callback may
    // log in again and open a new dialog, which clearing afterwards would wipe out.
    S().dialogOpen = false;
    auto cb = std::move(S().dialogCallback);
    S().dialogCallback = nullptr;
    FinishDialog(accept, S().dialogPermissions, std::move(cb));
}

// A login from an earlier run stays hidden until Init has completed.
bool DesktopSocialSdk::IsLoggedIn() { return S().initialized && Read().loggedIn; }

std::optional<DesktopSocialSdk::AccessToken> DesktopSocialSdk::CurrentAccessToken() {
    if (!IsLoggedIn()) return std::nullopt;
    const Stored& st = Read();
    return AccessToken{st.token, st.userId, st.permissions};
}

// The result is worked out now and only delivered later, so a logout in between does not change
// it.
void DesktopSocialSdk::GraphGet(const std::string& query, std::function<void(const GraphResult&)> callback) {
    Log(Json{{"call", "graph"}, {"query", query}});
    auto& set = S().settings;
    GraphResult r;
    if (!IsLoggedIn()) {
        r.Error = "An active access token must be used to query information about the current user.";
    } else if (set.standIn.failure == SocialFailure::Offline) {
        r.Error = "net::ERR_INTERNET_DISCONNECTED";
    } else if (set.standIn.failure == SocialFailure::Error) {
        r.Error = "Graph request failed";
    } else {
        std::string path = query.substr(0, query.find('?'));
        // "/picture" alone is 8 characters and is refused; "/me/picture?width=100" loses its query
        // part and passes with 11. Whatever stands in front, the answer is the own picture.
        if (path.size() > 8 && path.ends_with("/picture")) {
            std::string file;
            std::shared_ptr<eng::Texture2D> tex;
            if (eng::Files::DataPath(DesktopSocialSdk::kPictureFile, file) && eng::Files::FileExists(file))
                tex = eng::Texture2D::LoadFile(file);
            // The drawn face also steps in when the picture file exists but does not load.
            r.Texture = tex ? tex : DrawnPicture(256);
            r.RawResult = "(picture)";
        } else if (path == "/me" || path == "/" + set.userId) {
            Json j;
            j["id"] = set.userId;
            j["first_name"] = set.firstName;
            if (!set.lastName.empty()) j["last_name"] = set.lastName;
            r.RawResult = j.dump();
            // Works because each value above is a string; a number added to the object would throw
            // here.
            for (auto& [k, v] : j.items()) r.ResultDictionary[k] = v.get<std::string>();
        } else {
            r.Error = "Unsupported get request.";
        }
    }
    DesktopSocialCommon::Schedule(set.standIn.Delay(), [query, r, callback] {
        Log(Json{{"answer", "graph"}, {"query", query}, {"error", r.Error}, {"picture", static_cast<bool>(r.Texture)}});
        if (callback) callback(r);
    });
}

void DesktopSocialSdk::LogOut() {
    Log(Json{{"call", "logout"}});
    // Read returns the cache itself, so this empties the login in memory, and Write then does the
    // same to the file.
    Read() = Stored{};
    Write();
}

// Does what LogOut does, but leaves no line in the call log.
void DesktopSocialSdk::ForgetLogin() {
    Read() = Stored{};
    Write();
}

}  // namespace platform
