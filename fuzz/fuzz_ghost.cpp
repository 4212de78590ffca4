// libFuzzer target: a ghost from the server, as its JSON text and as its recording's bytes. What
// reads must write back to the same ghost; nothing may crash, hang or read beyond the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "online/dailychallenge/DailyChallengeRecords.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"

namespace {
bool SameSamples(const std::vector<RecordObjectBinary>& a, const std::vector<RecordObjectBinary>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(RecordObjectBinary)) != 0) return false;
    return true;
}

void CheckRecording(const GhostBytes& bytes) {
    auto container = RecordingContainerBinary::ToObject(bytes);
    if (!container) return;
    if (!container->recording.empty() && !SameSamples(container->recording, container->recordingArray)) __builtin_trap();
    // Written again (list empty, array full) it reads back the same.
    RecordingContainerBinary written = *container;
    written.recording.clear();
    auto again = RecordingContainerBinary::ToObject(RecordingContainerBinary::ToByteArray(written));
    if (!again) __builtin_trap();
    if (!SameSamples(again->recordingArray, written.recordingArray)) __builtin_trap();
    if (again->characterId != written.characterId || again->rideId != written.rideId) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader: the rest is JSON text or raw recording bytes.
    const bool asText = (data[0] & 1) == 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    if (asText) {
        std::string text(reinterpret_cast<const char*>(rest), n);
        auto ghost = SerializedGhostData::FromJson(text);
        if (ghost) {
            auto again = SerializedGhostData::FromJson(ghost->ToJson());
            if (!again || again->Data != ghost->Data) __builtin_trap();
            CheckRecording(ghost->Data);
        }
        std::string why;
        auto checked = dcrecords::ParseGhostText(text, &why);
        if (checked.has_value() == !why.empty()) __builtin_trap();
        if (checked && (!ghost || checked->bytes != ghost->Data || checked->characterId.empty())) __builtin_trap();
    } else {
        CheckRecording(GhostBytes(rest, rest + n));
    }
    return 0;
}
