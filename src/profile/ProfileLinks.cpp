/*
 * Holds a single set of replaceable hooks and the static calls that go through them. Fill writes
 * the default hooks, both when Get first builds the set and again on Reset, and the wrappers guard
 * against an empty hook before calling it. Sheet and Profile bypass the hooks and read DataManager
 * directly.
 */
#include "profile/ProfileLinks.h"

#include "app/AppServices.h"
#include "data/DataManager.h"
#include "profile/PlayerData.h"

namespace {

void Fill(ProfileLinks& l) {
    l.savePlayerData = [](bool, std::function<void(bool)> callback) {
        if (callback) callback(false);
    };
    l.savePlayerDataAnswered = [](bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback) {
        // Going through SavePlayerData means a registered plain save is used even while this hook
        // keeps its default. One bool then stands for both parts of the answer.
        ProfileLinks::SavePlayerData(saveOnline, [callback = std::move(callback)](bool ok) {
            if (callback) callback(PlayerDataSaveAnswer{ok, ok});
        });
    };
    l.questManager = []() -> VLQuestManager* { return nullptr; };
    l.rewardManagerExists = [] { return false; };
    l.rewardLevelUp = [](const std::string&) {};
    l.rewardBundle = [](RewardSource, const DataReward&, const std::string&) {};
}

}  // namespace

ProfileLinks& ProfileLinks::Get() {
    static ProfileLinks links = [] {
        ProfileLinks l;
        Fill(l);
        return l;
    }();
    return links;
}

// Assigns into the existing object, so references obtained from Get() stay valid.
void ProfileLinks::Reset() { Fill(Get()); }

std::shared_ptr<ParsedDataSheet> ProfileLinks::Sheet() { return DataManager::DataSheet(); }

PlayerData* ProfileLinks::Profile() { return DataManager::PlayerData().get(); }

VLQuestManager* ProfileLinks::QuestManager() {
    const auto& hook = Get().questManager;
    return hook ? hook() : nullptr;
}

void ProfileLinks::SavePlayerData(bool saveOnline, std::function<void(bool)> callback) {
    const auto& hook = Get().savePlayerData;
    if (hook) {
        hook(saveOnline, std::move(callback));
    } else if (callback) {
        callback(false);
    }
}

bool ProfileLinks::DebugMessagesActive() {
    const auto& hook = AppServices::Get().debugMessagesActive;
    return hook && hook();
}

void ProfileLinks::SavePlayerDataAnswered(bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback) {
    const auto& hook = Get().savePlayerDataAnswered;
    if (hook) {
        hook(saveOnline, std::move(callback));
    } else if (callback) {
        // A default answer has both parts false, so Succeeded() is false.
        callback(PlayerDataSaveAnswer{});
    }
}
