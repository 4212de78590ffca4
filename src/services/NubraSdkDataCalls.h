/*
 * Free functions that take the implementation object as their first argument and send one native
 * request through it. The object is borrowed for the call alone, and the caller keeps ownership.
 */
#pragma once
// Native calls of the SDK's data views (images, wallet, inventory, bundles, gachas) that the
// implementation object does not offer itself yet; each is one call by method name.

#include <optional>
#include <string>

// A forward declaration is enough because the object is only passed by reference, which spares
// users of this header the implementation's own includes.
class NubraAndroidTesselImplementation;

namespace NubraSdkDataCalls {

using Text = std::optional<std::string>;

Text GetImagePath(NubraAndroidTesselImplementation& sdk, const Text& url);
void RequestImage(NubraAndroidTesselImplementation& sdk, const Text& url, int id, const Text& imageType);

// In the four change calls the id comes before the amount. Both are plain ints, so the compiler
// will not notice them swapped.
void AddCurrencyToWallet(NubraAndroidTesselImplementation& sdk, int currencyId, int amount, const Text& reason,
                         const Text& location, const Text& reasonDetails, const Text& transactionId);
void SubtractCurrencyFromWallet(NubraAndroidTesselImplementation& sdk, int currencyId, int amount, const Text& reason,
                                const Text& location, const Text& reasonDetails, const Text& transactionId);
void AddItemToInventory(NubraAndroidTesselImplementation& sdk, int itemId, int amount, const Text& reason,
                        const Text& location, const Text& reasonDetails, const Text& transactionId);
void SubtractItemFromInventory(NubraAndroidTesselImplementation& sdk, int itemId, int amount, const Text& reason,
                               const Text& location, const Text& reasonDetails, const Text& transactionId);
// Takes no amount: one call asks for one purchase of the bundle.
void BuyBundle(NubraAndroidTesselImplementation& sdk, int bundleId, const Text& reason, const Text& location,
               const Text& reasonDetails, const Text& transactionId);
void OpenGacha(NubraAndroidTesselImplementation& sdk, int gachaId, const Text& reason, const Text& location,
               const Text& reasonDetails);

}  // namespace NubraSdkDataCalls
