#include "race/screens/RaceTimeText.h"

#include <charconv>
#include <cmath>

namespace RaceTimeText {
namespace {
// At least two digits, and every digit of a larger number.
char* Put(char* at, char* end, long v) {
    if (v >= 0 && v < 100) {
        *at++ = static_cast<char>('0' + v / 10);
        *at++ = static_cast<char>('0' + v % 10);
        return at;
    }
    return std::to_chars(at, end, v).ptr;
}
}  // namespace

void Write(float t, std::string& out) {
    // Negative and NaN read as 0; beyond what whole numbers hold, capped (as the util does).
    if (!(t >= 0.0f)) t = 0.0f;
    else if (t > 9.0e15f) t = 9.0e15f;
    const long whole = static_cast<long>(std::trunc(t));
    const long hundredths = static_cast<long>(std::trunc(t * 100.0f)) % 100;
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = Put(buf, end, whole / 60);
    *p++ = ':';
    p = Put(p, end, whole % 60);
    *p++ = '.';
    p = Put(p, end, hundredths);
    out.assign(buf, p);
}
}  // namespace RaceTimeText
