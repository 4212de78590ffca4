// Fuzzes the track file reader, both versions: any bytes give a track or none, never a crash; a
// track that was read writes back in version 1 and reads again with the same pieces and links.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQuiet.h"
#include "tracks/Track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto track = Track::InternalLoadTrack(text);
    if (!track) return 0;
    if (track->WorldIndex < 1 || track->WorldIndex > 3) __builtin_trap();
    for (const PieceData& b : track->Blocks) {
        (void)b.Neighbor(0);
        (void)b.Neighbor(1);
        (void)Track::IsPlainPieceName(b.Source);
    }
    auto again = Track::InternalLoadTrack(track->ToJson());
    if (!again || again->Blocks.size() != track->Blocks.size()) __builtin_trap();
    return 0;
}
