/*
 * Answers the account calls of the services SDK from one in-memory record of login flag, provider
 * and user id. Requests change that record if needed and then post a message to the receiver after
 * the configured delay, while the plain getters return their value directly. The record is guarded
 * by one mutex, which the code here releases before posting. Logging in and setting a user id are
 * separate steps: neither implies the other.
 */
#include "platform/DesktopSdkAccount.h"

#include <chrono>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/DesktopServicesSdk.h"

namespace platform {
namespace {

constexpr const char* kReceiver = "NubraSDK";

struct Account {
    bool loggedIn = false;
    std::optional<std::string> provider;
    std::optional<std::string> userId;
};

std::mutex& AccountLock() {
    static std::mutex m;
    return m;
}
// Hands out a bare reference, so a caller must hold AccountLock() for as long as it uses it.
Account& State() {
    static Account a;
    return a;
}

void Post(const char* message, std::optional<std::string> text = std::nullopt) {
    DesktopServicesSdk::Post(kReceiver, message, std::move(text), DesktopSdkAccount::settings().answerDelaySeconds);
}

JavaValue Text(const std::optional<std::string>& t) { return t ? JavaValue(*t) : JavaValue{}; }
std::optional<std::string> Arg(const std::vector<JavaValue>& args, size_t i) {
    // An argument that is missing and one that is null both become nullopt, while an empty string
    // stays a value. That is why userLogin tests for both.
    if (i >= args.size() || std::holds_alternative<std::monostate>(args[i])) return std::nullopt;
    return AsString(args[i]);
}

// The social id stays in the desktop SDK: it is what a device keeps for itself too.
void LoginSucceeded(bool guest, const std::optional<std::string>& provider,
                    const std::optional<std::string>& socialId) {
    {
        std::lock_guard<std::mutex> l(AccountLock());
        State().loggedIn = true;
        State().provider = guest ? std::nullopt : provider;
    }
    // ordered_json keeps the insertion order. Login with id "42" and no provider gives
    // {"resetData":false,"socialId":"42","isGuest":false}; a guest's payload has neither social
    // key.
    nlohmann::ordered_json j;
    j["resetData"] = false;
    if (!guest && provider) j["socialProvider"] = *provider;
    if (!guest && socialId) j["socialId"] = *socialId;
    j["isGuest"] = guest;
    Post("LoginSuccessful", j.dump());
}

// Posts the given message without text and returns an empty value. The name of the message is the
// whole answer.
JavaValue NotAvailable(const char* message) {
    Post(message);
    return {};
}

const DesktopSdkMethod kMethods[] = {
    {"requestServerTime",
     [](auto&) -> JavaValue {
         using namespace std::chrono;
         long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
         Post("ServerTimeRequestSuccess", std::to_string(ms));
         return {};
     }},
    {"userLogin",
     [](auto& args) -> JavaValue {
         auto socialId = Arg(args, 0);
         auto provider = Arg(args, 1);
         // A refused login leaves the record alone, so an account that was already logged in stays
         // so.
         if (!socialId || socialId->empty()) {
             nlohmann::ordered_json e{{"id", 1}, {"name", "LoginFailed"}, {"message", "no social id"}};
             Post("LoginFailed", e.dump());
             return {};
         }
         LoginSucceeded(false, provider, socialId);
         return {};
     }},
    {"userPlayAsGuest",
     [](auto&) -> JavaValue {
         LoginSucceeded(true, std::nullopt, std::nullopt);
         return {};
     }},
    {"userLogout",
     [](auto&) -> JavaValue {
         {
             std::lock_guard<std::mutex> l(AccountLock());
             // The user id survives a logout; setUserId and Reset are what change it.
             State().loggedIn = false;
             State().provider.reset();
         }
         Post("LogoutSuccessful");
         return {};
     }},
    {"isLoggedIn", [](auto&) -> JavaValue { return std::string(DesktopSdkAccount::LoggedIn() ? "True" : "False"); }},
    {"setUserId",
     [](auto& args) -> JavaValue {
         // The order here is provider, then id, the reverse of userLogin. An argument left out
         // clears its field, and the login flag is not touched.
         std::lock_guard<std::mutex> l(AccountLock());
         State().provider = Arg(args, 0);
         State().userId = Arg(args, 1);
         return {};
     }},
    {"getUserId",
     [](auto&) -> JavaValue {
         std::lock_guard<std::mutex> l(AccountLock());
         return Text(State().userId);
     }},
    {"getUserProvider",
     [](auto&) -> JavaValue {
         std::lock_guard<std::mutex> l(AccountLock());
         return Text(State().provider);
     }},
    {"requestUserData", [](auto&) { return NotAvailable("UserDataAvailable"); }},
    {"requestDailyBonus", [](auto&) { return NotAvailable("DailyBonusNotAvailable"); }},
    {"requestSplashScreen", [](auto&) { return NotAvailable("SplashScreenNotAvailable"); }},
    {"requestLiveEvent", [](auto&) { return NotAvailable("LiveEventNotAvailable"); }},
    {"requestTieredEvents", [](auto&) { return NotAvailable("TieredEventsNotAvailable"); }},
    {"getAllTieredEvents", [](auto&) -> JavaValue { return std::string("[]"); }},
};

}  // namespace

DesktopSdkAccount::Settings& DesktopSdkAccount::settings() {
    static Settings s;
    return s;
}

void DesktopSdkAccount::Reset() {
    // The settings are replaced before the lock is taken, as the mutex covers just the account
    // record.
    settings() = Settings{};
    std::lock_guard<std::mutex> l(AccountLock());
    State() = Account{};
}

bool DesktopSdkAccount::LoggedIn() {
    std::lock_guard<std::mutex> l(AccountLock());
    return State().loggedIn;
}

}  // namespace platform
