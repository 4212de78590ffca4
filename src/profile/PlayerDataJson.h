#pragma once
// Reading a profile's JSON text, from the local file or the server: bounded, and only a JSON object is
// a profile (null, a number or an array are as unreadable as garbage).

#include <memory>
#include <string>
#include <string_view>

class PlayerData;

// None, with the reason in `error`, when the text is no profile.
std::shared_ptr<PlayerData> ParsePlayerDataText(std::string_view text, std::string* error);

// Whether a profile's text would be read back by ParsePlayerDataText; no save writes one that would not.
bool IsReadablePlayerDataText(std::string_view text, std::string* error);
