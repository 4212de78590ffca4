#pragma once
// Keeps the device's wallet and powerup changes counted exactly once across synchronisations.
//
// The device counts its changes since the server last took a copy (the difference sums). They stay
// counted through a merge and leave the count only when the server has accepted a copy holding them,
// and then only by what that copy held. An uploaded copy carries a mark in its currency stamp and, in
// its own difference sums, the device's changes it holds; until the answer comes the device keeps the
// mark (negated) in its own currency stamp, saved with the profile. So an answer that never came is
// settled at the next download: the server's copy either is that upload (its changes are the server's
// now) or it is not (they are still the device's).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PlayerData;

struct PlayerDataUploadMark {
    int64_t mark = 0;
    int gold = 0;
    int diamonds = 0;
    std::vector<std::pair<std::string, int>> powerups;
};

// Uploads the server accepted since the last download, and the login they went up with: a copy older
// than one of them means the server lost it, and its changes are the device's again.
struct PlayerDataAcceptedUploads {
    std::string token;
    std::vector<PlayerDataUploadMark> uploads;
};

class PlayerDataSyncLedger {
public:
    // Before a merge with a downloaded copy: settles an upload the device still waits for, and counts
    // again the changes of accepted uploads the copy is older than.
    static void Reconcile(PlayerData& device, const PlayerData& serverCopy, PlayerDataAcceptedUploads& accepted);
    // The copy to upload (JSON text) and what it holds; the device waits for its answer from now on.
    // `knownServerStamp` is the currency stamp of the server's copy last seen (0 when none), which the
    // new mark must differ from.
    static std::string PrepareUpload(PlayerData& device, int64_t knownServerStamp, PlayerDataUploadMark& upload);
    // The server stored the upload: its changes leave the device's counts. Nothing when the device no
    // longer waits for that upload (it was settled, or the profile was replaced).
    static void Accept(PlayerData& device, const PlayerDataUploadMark& upload, PlayerDataAcceptedUploads& accepted);
    // Whether the device waits for an upload's answer.
    static bool AwaitsAnswer(const PlayerData& device);

private:
    static void Settle(PlayerData& device, int gold, int diamonds,
                       const std::vector<std::pair<std::string, int>>& powerups);
    // Counts `sign` x the held amounts into the device's difference sums.
    static void Count(PlayerData& device, int sign, int gold, int diamonds,
                      const std::vector<std::pair<std::string, int>>& powerups);
    static int64_t lastMark;
};
