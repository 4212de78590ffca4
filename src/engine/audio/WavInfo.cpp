/*
 * Works out how long a WAV file lasts by walking its RIFF chunks, without reading the samples. The
 * format chunk has to come before the data chunk, whose declared size gives the length. Failed
 * reads and unusable formats yield no result.
 */
#include "engine/audio/WavInfo.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {

namespace {
// The top byte is widened to unsigned first, since shifting it as an int could reach the sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<WavInfo> ReadWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4))
        return std::nullopt;
    WavInfo info;
    bool haveFmt = false;
    // A well-formed file has a handful of chunks; stop early on anything odd.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
        std::uint32_t size = U32(head + 4);
        if (!std::memcmp(head, "fmt ", 4)) {
            // The fields read below end at byte 16, and the buffer holds 1024.
            if (size < 16 || size > 1024) return std::nullopt;
            unsigned char fmt[1024];
            if (!in.read(reinterpret_cast<char*>(fmt), size)) return std::nullopt;
            info.channels = U16(fmt + 2);
            info.sampleRate = static_cast<int>(U32(fmt + 4));
            info.bitsPerSample = U16(fmt + 14);
            haveFmt = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
        } else if (!std::memcmp(head, "data", 4)) {
            if (!haveFmt) return std::nullopt;
            double frameBytes = info.channels * (info.bitsPerSample / 8.0);
            // For 176400 bytes of 16-bit stereo at 44100 Hz: 176400 / 4 / 44100 = 1 second.
            info.seconds = frameBytes > 0 ? size / frameBytes / info.sampleRate : 0.0;
            return info;
        } else {
            // RIFF pads odd-sized chunks with one byte that the size leaves out.
            in.seekg(size + (size & 1u), std::ios::cur);
        }
        if (size & 1u && !std::memcmp(head, "fmt ", 4)) in.seekg(1, std::ios::cur);
    }
    return std::nullopt;
}

}  // namespace eng
