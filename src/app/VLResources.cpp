/*
 * Maps a resource type to its folder prefix; NONE and unlisted values give an empty one.
 */
#include "app/VLResources.h"

std::string VLResources::GetPrefixForResourceType(ResourceType type) {
    switch (type) {
        case ResourceType::SHARED: return "CommonResources/";
        case ResourceType::IP_SPECIFIC: return "IPSpecific/";
        default: return "";
    }
}
