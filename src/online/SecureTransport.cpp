/*
 * Judges an address by its text alone, lowercased first because schemes and host names ignore
 * case; nothing is resolved or contacted.
 */
#include "online/SecureTransport.h"

#include <algorithm>
#include <cctype>
#include <string>

bool SecureTransport::MayCarrySecrets(std::string_view url) {
    std::string lower(url);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.starts_with("https://")) return lower.size() > 8;
    if (!lower.starts_with("http://")) return false;
    std::string_view rest = std::string_view(lower).substr(7);
    // Cuts off port, path, query and fragment: "localhost:8080/api" leaves "localhost".
    size_t end = rest.find_first_of(":/?#");
    std::string_view host = rest.substr(0, end);
    // A user part ("localhost@evil") would name another host: the host is what follows '@'.
    if (rest.substr(0, rest.find_first_of("/?#")).find('@') != std::string_view::npos) return false;
    return host == "127.0.0.1" || host == "localhost";
}
