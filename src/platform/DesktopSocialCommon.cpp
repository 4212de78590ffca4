#include "platform/DesktopSocialCommon.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopSocialSdk.h"

namespace platform {
namespace {

struct Task {
    double due = 0;
    // Breaks ties between equal due times, so that such tasks run in the order they were
    // scheduled.
    uint64_t order = 0;
    std::function<void()> run;
};
struct Tasks {
    std::vector<Task> list;
    uint64_t next = 0;
};
Tasks& T() {
    static Tasks t;
    return t;
}

class SocialStandInPump : public eng::EngineSystem {
public:
    void OnBeforeUpdate() override { DesktopSocialCommon::RunDue(); }
};

}  // namespace

bool DesktopSocialCommon::Parse(std::string_view text, SocialStandInSettings& into, std::string* error) {
    // Filled apart from the target, which stays untouched when a word is unknown. When several
    // failures are listed the last wins: "offline,error" gives Error.
    SocialStandInSettings s;
    size_t start = 0;
    // The end position itself is allowed, so an empty text or a trailing comma counts as one empty
    // word, which is accepted.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (word == "accept" || word.empty()) {
        } else if (word == "wait") {
            s.waitForDialogs = true;
        } else if (word == "slow") {
            s.slow = true;
        } else if (word == "initialisation") {
            s.failure = SocialFailure::Initialisation;
        } else if (word == "offline") {
            s.failure = SocialFailure::Offline;
        } else if (word == "cancelled") {
            s.failure = SocialFailure::Cancelled;
        } else if (word == "declined") {
            s.failure = SocialFailure::Declined;
        } else if (word == "error") {
            s.failure = SocialFailure::Error;
        } else {
            if (error)
                *error = std::string(kEnvironmentVariable) + " must list accept, wait, initialisation, offline, "
                         "cancelled, declined, error or slow, not '" + std::string(word) + "'";
            return false;
        }
        start = end + 1;
    }
    into = s;
    return true;
}

bool DesktopSocialCommon::Configure(std::string* error) {
    const char* value = std::getenv(kEnvironmentVariable);
    SocialStandInSettings s;
    if (value && !Parse(value, s, error)) return false;
    DesktopSocialSdk::settings().standIn = s;
    DesktopGameServices::settings().standIn = s;
    return true;
}

void DesktopSocialCommon::Schedule(double delaySeconds, std::function<void()> run) {
    // Without an engine the task is still stored, and waits until RunDue is called.
    if (eng::Engine* engine = eng::Engine::Get())
        if (!engine->GetSystem<SocialStandInPump>()) engine->AddOwnedSystem<SocialStandInPump>();
    double due = eng::Time::realtimeSinceStartupAsDouble() + std::max(0.0, delaySeconds);
    T().list.push_back(Task{due, T().next++, std::move(run)});
}

void DesktopSocialCommon::RunDue() {
    double now = eng::Time::realtimeSinceStartupAsDouble();
    // Due tasks leave the list before any of them runs, because a task may call Schedule and so
    // change the list. What it adds waits for the next RunDue, even with no delay.
    std::vector<Task> due;
    auto& list = T().list;
    for (auto it = list.begin(); it != list.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Task& a, const Task& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& t : due) t.run();
}

size_t DesktopSocialCommon::ScheduledCount() { return T().list.size(); }
void DesktopSocialCommon::ClearScheduled() { T().list.clear(); }

void DesktopSocialCommon::AppendJsonLine(const char* file, const nlohmann::ordered_json& line) {
    std::string path;
    if (!eng::Files::DataPath(file, path)) return;
    eng::Files::AppendText(path, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

std::string DesktopSocialCommon::Masked(const std::string& secret) {
    return "<secret, " + std::to_string(secret.size()) + " chars>";
}

}  // namespace platform
