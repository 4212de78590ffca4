#pragma once
// The game's small helper around the services SDK.

class NubraHelper {
public:
    // True only when the stored privacy value allows personalised ads (2 or 3;
    // other values are not privacy values); a player who never
    // decided (-1) has not consented.
    static bool UserHasGivenPersonalizedAdsConsent();
};
