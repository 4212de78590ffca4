#pragma once
// Timer texts ("00:00:00", "00:00", "00:00.00"; a larger leading number keeps all its digits)
// cached per input value; main thread only. A text may be rewritten by the next call: copy it to keep it.

#include <string>

class TimeToStringUtil {
public:
    static const std::string& SecondsToStringHHMMSS(float timeInSeconds);
    static const std::string& SecondsToStringMMSS(float timeInSeconds);
    static const std::string& SecondsToStringMMSSZZ(float timeInSeconds);
    // The "00:00.00" text written into `out`, past the cache: a running race timer asks for a new
    // value every frame, so once the cache is full it only ever misses.
    static void WriteMMSSZZ(float timeInSeconds, std::string& out);
};
