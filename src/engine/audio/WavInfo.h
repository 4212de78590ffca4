#pragma once
// Reads a WAV header for the sound's length without decoding it (the null backend's clock).

#include <optional>
#include <string>

namespace eng {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    double seconds = 0.0;
};

// Bounded parse of RIFF chunks; none when the file is missing or not PCM WAV.
std::optional<WavInfo> ReadWavInfo(const std::string& path);

}  // namespace eng
