#pragma once
// Whether the game server's address may carry secrets (the social access token, the login token):
// https, or plain http only to this machine (tests and a local server).

#include <string_view>

namespace SecureTransport {
bool MayCarrySecrets(std::string_view serverUrl);
}
