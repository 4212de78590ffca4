/*
 * Reads and writes the reminder record as a small JSON file, with limits on what is accepted and
 * one write at a time. Loading checks the size on disk, fetches the text and hands it to Parse,
 * which applies its own limits because it can also be called directly. Saving keeps a single
 * waiting record beside the saving flag, and the completion callback starts the next write from
 * it.
 */
#include "economy/rewards/FreeRewardNotificationData.h"

#include <filesystem>
#include <system_error>

#include "app/AppServices.h"
#include "app/IOUtil.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kSource = "NotificationRewardDataLoader";

bool DebugMessages() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}

std::string TooLarge(size_t bytes) {
    return "The NotificationRewardData is " + std::to_string(bytes) + " bytes, more than " +
           std::to_string(NotificationRewardDataLoader::kMaxFileBytes);
}

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}
}  // namespace

std::optional<NotificationRewardDateData> NotificationRewardDataLoader::Parse(std::string_view text,
                                                                               std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The size is taken before the byte order mark is removed, so those three bytes count towards
    // the limit.
    if (text.size() > kMaxFileBytes)
        return fail(TooLarge(text.size()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Blank text and a bare "null" are reported as a null record instead of a parse error.
    if (IsBlank(text) || text == "null") return fail(kNullOnLoad);
    NotificationRewardDateData data;
    std::string why;
    eng::JsonLimits limits;
    limits.maxBytes = kMaxFileBytes;
    limits.maxDepth = 4;
    if (!eng::Json::FromJson(text, data, &why, limits)) return fail("The NotificationRewardData is unreadable: " + why);
    // One overlong identifier rejects the whole record; exactly 128 bytes still pass.
    if (data.rewardRideIdentifier.size() > kMaxIdentifierLength)
        return fail("The NotificationRewardData names a ride identifier that is too long");
    return data;
}

std::optional<NotificationRewardDateData> NotificationRewardDataLoader::LoadData(std::string* error) {
    // The size is checked before anything is read, so a huge file costs nothing.
    std::error_code ec;
    std::filesystem::path file =
        std::filesystem::path(IOUtil::PersistentDataPath()) / (std::string(folderPath) + filePath);
    auto size = std::filesystem::file_size(file, ec);
    // A failed size query, as for a file that doesn't exist, isn't an error here: the load below
    // then decides.
    if (!ec && size > kMaxFileBytes) {
        if (error)
            *error = TooLarge(static_cast<size_t>(size));
        return std::nullopt;
    }
    std::optional<std::string> text = IOUtil::LoadText(filePath, folderPath);
    if (!text) {
        if (error) *error = kNullOnLoad;
        return std::nullopt;
    }
    if (DebugMessages()) eng::Log::Info(kSource, "Loaded json " + *text);
    return Parse(*text, error);
}

void NotificationRewardDataLoader::SaveData(const NotificationRewardDateData* data) {
    if (!data) {
        eng::Log::Error(kSource, kNullOnSave);
        return;
    }
    // Saves of A, B and C asked for during A's write put A and then C on disk; B is overwritten
    // while waiting. The record is copied because the caller's pointer need not outlive this call.
    if (isSaving) {
        waiting = *data;
        return;
    }
    IOUtil* io = IOUtil::Instance();
    if (!io) {
        eng::Log::Error(kSource, "The NotificationRewardData was not saved: the file store is gone");
        return;
    }
    std::string text = eng::Json::ToJson(*data);
    if (DebugMessages()) eng::Log::Info(kSource, "Saving json " + text);
    // Set before the call, so a callback that comes at once still has the last word on the flag.
    isSaving = true;
    io->SaveTextAsync(text, filePath, folderPath, false, [](bool written) {
        if (!written) eng::Log::Error(kSource, "The NotificationRewardData could not be written");
        // The flag must drop before SaveData is called again, or the waiting record would only be
        // put back to wait. A failed write is logged, not repeated, and doesn't hold up the next
        // one.
        isSaving = false;
        if (waiting) {
            NotificationRewardDateData next = std::move(*waiting);
            waiting.reset();
            SaveData(&next);
        }
    });
}

bool NotificationRewardDataLoader::NotificationRewardDateDataExists() {
    return IOUtil::FileExists(filePath, folderPath);
}

void NotificationRewardDataLoader::Reset() {
    isSaving = false;
    waiting.reset();
}
