#pragma once
// The race timer's text ("MM:SS.ZZ"), written into a buffer the caller keeps: the same text as
// TimeToStringUtil::SecondsToStringMMSSZZ, without its per-value cache (a running timer asks for a
// new value every frame, so the cache only ever misses once it is full).

#include <string>

namespace RaceTimeText {
void Write(float seconds, std::string& out);
}
