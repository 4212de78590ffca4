// The standard tracking events: each builds its payload, leaves out the optional keys that are not
// set, and hands it to SendCustomEvent.

#include "engine/data/DateTime.h"
#include "services/JsonHelper.h"
#include "services/NubraTesselImplementationBase.h"

using nubra::LevelCompleteObjectUsed;

namespace {

// Builds one payload; `Opt*` adds a key only when its value counts as set.
class Payload {
public:
    // Mandatory text: an absent one goes out as "".
    Payload& Text(const char* key, const SdkText& v) {
        // The key is added in both cases, so a receiver finds it even when the caller passed
        // nothing; a null name, for example, goes out as an empty string under "name".
        p_.Add(key, v.value_or(std::string()));
        return *this;
    }
    // Only presence is tested, not length: a text that is set but empty is still added. A caller
    // that wants empty treated as absent has to check first, as the purchase event does for its
    // token.
    Payload& OptText(const char* key, const SdkText& v) {
        if (v) p_.Add(key, *v);
        return *this;
    }
    // Has no unset value, so 0 is sent like any other number. Use it where zero is a real reading,
    // such as a distance or an elapsed time.
    Payload& Int(const char* key, int v) {
        p_.Add(key, v);
        return *this;
    }
    // The key is dropped when v equals unset, so that one value can never be reported. With the
    // default, 0 is dropped; with unset = -1, OptInt("movesLeft", 0, -1) sends 0 and only -1 is
    // dropped.
    Payload& OptInt(const char* key, int v, int unset = 0) {
        if (v != unset) p_.Add(key, v);
        return *this;
    }
    // The comparison is exact, which works because callers pass the marker value itself (0 or -1),
    // and both are represented exactly in a float.
    Payload& OptFloat(const char* key, float v, float unset = 0) {
        if (v != unset) p_.Add(key, v);
        return *this;
    }
    // Unlike OptInt and OptFloat there is no choice of unset value: 0 is left out for every
    // caller.
    Payload& OptDouble(const char* key, double v) {
        if (v != 0) p_.Add(key, v);
        return *this;
    }
    // Writes false as well as true, so the receiver can tell "no" from "not reported". OptFlag
    // gives up that difference.
    Payload& Flag(const char* key, bool v) {
        p_.Add(key, v);
        return *this;
    }
    // False leaves no trace in the payload; the missing key is all that stands for it.
    Payload& OptFlag(const char* key, bool v) {
        if (v) p_.Add(key, true);
        return *this;
    }
    // A list goes in as the JSON array the record writer makes of it.
    template <typename T>
    Payload& OptList(const char* key, const std::optional<std::vector<T>>& list) {
        // Only an absent list is skipped. A list that is set but has no elements still goes
        // through ListNode and gets its key.
        if (list) p_.Add(key, ListNode(*list));
        return *this;
    }
    // Takes the map by value and moves it into a shared const object, so a caller that is done
    // with its map should pass it with std::move to spare a copy. Once added, the nested map can't
    // be changed through this payload.
    Payload& Map(const char* key, SdkPayload map) {
        p_.Add(key, std::make_shared<const SdkPayload>(std::move(map)));
        return *this;
    }

    // Writes the list to JSON text and parses that text back, so the payload holds a tree and not
    // a string with JSON inside. T must be a type getJSONFromObject can write. It is public and
    // static because the wallet event calls it to fill its nested maps.
    template <typename T>
    static eng::Json::Tree ListNode(const std::vector<T>& list) {
        return JsonHelper::ParseTree(JsonHelper::getJSONFromObject(list));
    }

    // Gives a reference into this object, and the events pass its address on. The pointer is
    // therefore good only while the Payload lives, which for the local ones here is until the
    // Track method returns.
    const SdkPayload& get() const { return p_; }

private:
    SdkPayload p_;
};

// The four optional keys the match events share.
Payload MatchPayload(const SdkText& matchId, const SdkText& itemId, const SdkText& itemType, const SdkText& label) {
    Payload p;
    // Each call returns the same object, which is what makes the chain work. With none of the four
    // texts set, the payload stays empty but is still a valid object to send.
    p.OptText("matchId", matchId).OptText("itemId", itemId).OptText("itemType", itemType).OptText("label", label);
    // Returning the named local lets it be moved or built in place; returning the chain's result,
    // which is a reference, would copy the payload.
    return p;
}

}  // namespace

// The pattern is a .NET-style custom format: the doubled backslash puts one backslash in the
// string, which makes the colon after it literal, seven f's ask for seven fractional digits and
// zzz for the UTC offset. The time part then looks like 09:05:07.1234567+02:00.
std::string NubraTesselImplementationBase::PurchaseDateNow() {
    return eng::DateTime::Now().ToString("yyyy-MM-ddTHH\\:mm\\:ss.fffffffzzz");
}

// Score and iteration mark "not set" differently: score uses -1, so a score of 0 is reported,
// while iteration uses 0, so counting has to start at 1 to show up.
void NubraTesselImplementationBase::TrackMilestoneAchievedEvent(const SdkText& name, const SdkText& milestoneDescription,
                                                                float score, const SdkText& location, int iteration) {
    Payload p;
    p.Text("name", name)
        .OptText("milestoneDescription", milestoneDescription)
        .OptFloat("score", score, -1)
        .OptText("location", location)
        .OptInt("iteration", iteration);
    SendCustomEvent("milestoneAchieved", &p.get());
}

void NubraTesselImplementationBase::TrackLevelStartEvent(const SdkText& levelName, const SdkText& difficulty, int score,
                                                         bool customCreated, const SdkText& creatorId,
                                                         const std::optional<std::vector<std::string>>& activeBooster) {
    Payload p;
    // A score of 0 is left out here, unlike in the milestone event, where only -1 is. The level's
    // name travels under "level", not "levelName".
    p.Text("level", levelName)
        .OptText("difficulty", difficulty)
        .OptInt("score", score)
        .OptFlag("customCreated", customCreated)
        .OptText("creatorId", creatorId)
        .OptList("activeBooster", activeBooster);
    SendCustomEvent("levelStart", &p.get());
}

// The parameter order is not the order of the keys: levelId comes late in the signature, after
// objectUsed. Many neighbours share a type, so swapped arguments would compile and end up under
// the wrong keys.
void NubraTesselImplementationBase::TrackLevelCompleteEvent(
    const SdkText& levelName, const SdkText& difficulty, double score, int stars, const SdkText& speed, int moves,
    int turns, bool customCreated, const SdkText& creatorId,
    const std::optional<std::vector<LevelCompleteObjectUsed>>& objectUsed, const SdkText& levelId,
    const SdkText& achievement, float avgCombos, int movesLeft, const SdkText& rating, int timeLeft) {
    Payload p;
    // Two markers for "not set" are in use. For movesLeft and timeLeft it is -1, because finishing
    // with 0 left is a real result and must be sent; for stars, moves, turns, score and avgCombos
    // it is 0. A call with stars = 0 and movesLeft = 0 therefore sends "movesLeft" but no "stars".
    p.Text("level", levelName)
        .OptText("levelId", levelId)
        .OptText("difficulty", difficulty)
        .OptDouble("score", score)
        .OptInt("stars", stars)
        .OptText("speed", speed)
        .OptInt("moves", moves)
        .OptInt("turns", turns)
        .OptFlag("customCreated", customCreated)
        .OptText("creatorId", creatorId)
        .OptList("objectUsed", objectUsed)
        .OptText("achievement", achievement)
        .OptFloat("avgCombos", avgCombos)
        .OptInt("movesLeft", movesLeft, -1)
        .OptText("rating", rating)
        .OptInt("timeLeft", timeLeft, -1);
    SendCustomEvent("levelComplete", &p.get());
}

// Here moves comes before stars, the reverse of TrackLevelCompleteEvent. Both are int, so a call
// copied from one to the other compiles with the two values exchanged.
void NubraTesselImplementationBase::TrackLevelFailedEvent(
    const SdkText& levelName, const SdkText& difficulty, double score, const SdkText& speed, int moves, int stars,
    int turns, const SdkText& reason, bool customCreated, const SdkText& creatorId,
    const std::optional<std::vector<LevelCompleteObjectUsed>>& objectUsed, const SdkText& achievement,
    float avgCombos, int movesLeft, int timeLeft) {
    Payload p;
    // Follows the same unset rules as the level complete event: running out, with movesLeft or
    // timeLeft at 0, is reported, and -1 means the level had no such figure to give. It carries a
    // reason, but neither a level id nor a rating.
    p.Text("level", levelName)
        .OptText("difficulty", difficulty)
        .OptDouble("score", score)
        .OptInt("stars", stars)
        .OptText("speed", speed)
        .OptInt("moves", moves)
        .OptInt("turns", turns)
        .OptText("reason", reason)
        .OptFlag("customCreated", customCreated)
        .OptText("creatorId", creatorId)
        .OptList("objectUsed", objectUsed)
        .OptText("achievement", achievement)
        .OptFloat("avgCombos", avgCombos)
        .OptInt("timeLeft", timeLeft, -1)
        .OptInt("movesLeft", movesLeft, -1);
    SendCustomEvent("levelFailed", &p.get());
}

// The date is taken when this method runs, not from the store's record, so call it as soon as the
// purchase is known to have gone through.
void NubraTesselImplementationBase::TrackIAPPurchasedEvent(const SdkText& skuId, const SdkText& transactionId,
                                                           const SdkText& token, const SdkText& reason,
                                                           const SdkText& location) {
    Payload p;
    // These three keys are present in every purchase event; a missing sku or transaction id shows
    // up as an empty string.
    p.Text("skuId", skuId).Text("transactionId", transactionId).Text("purchaseDate", PurchaseDateNow());
    // An empty purchase token is as good as none.
    if (token && !token->empty()) p.OptText("token", token);
    p.OptText("reason", reason).OptText("location", location);
    SendCustomEvent("iapPurchased", &p.get());
}

// The original date comes from the caller as text and is passed on untouched. PurchaseDateNow is
// not used, since the current time would be that of the restore.
void NubraTesselImplementationBase::TrackIAPRestoredEvent(const SdkText& skuId, const SdkText& originalTransactionId,
                                                          const SdkText& originalPurchaseDate, const SdkText& reason) {
    Payload p;
    p.Text("skuId", skuId)
        .Text("originalTransactionId", originalTransactionId)
        .Text("originalPurchaseDate", originalPurchaseDate)
        .OptText("reason", reason);
    SendCustomEvent("iapRestored", &p.get());
}

// The error text is sent under "errorDescription". "purchaseDate" is the moment the failure is
// reported, made by the same helper as for a completed purchase, so both events carry the same
// date format.
void NubraTesselImplementationBase::TrackIAPFailedEvent(const SdkText& error, const SdkText& skuId,
                                                        const SdkText& location, const SdkText& reason) {
    Payload p;
    p.Text("errorDescription", error)
        .Text("skuId", skuId)
        .Text("purchaseDate", PurchaseDateNow())
        .OptText("location", location)
        .OptText("reason", reason);
    SendCustomEvent("iapFailed", &p.get());
}

void NubraTesselImplementationBase::TrackPlayerDiesEvent(const SdkText& levelName) {
    Payload p;
    p.Text("level", levelName);
    SendCustomEvent("playerDies", &p.get());
}

void NubraTesselImplementationBase::TrackTransitionToGame(const SdkText& type) {
    Payload p;
    p.Text("type", type);
    SendCustomEvent("transitionToGame", &p.get());
}

// Events without data call SendCustomEvent with the name alone, so no Payload is built for them.
void NubraTesselImplementationBase::TrackTransitionToMenu() { SendCustomEvent("transitionToMenu"); }

// Sends up to two nested maps, "wallet" and "inventory", each with its list and an offset of 0,
// beside the plain keys. The two lists are independent: either, both or neither may be given.
void NubraTesselImplementationBase::TrackWalletInventoryEvent(
    const SdkText& reason, const SdkText& location,
    const std::optional<std::vector<nubra::TrackingCurrency>>& currencyList,
    const std::optional<std::vector<nubra::TrackingItem>>& itemsList, const SdkText& reasonDetails,
    const SdkText& transactionId) {
    Payload p;
    // Tests that the list is set, not that it has entries; an empty one still produces a "wallet"
    // map around an empty list.
    if (currencyList) {
        SdkPayload wallet;
        wallet.Add("currencies", Payload::ListNode(*currencyList)).Add("offset", 0);
        // The local map is not used again, so moving it hands over its contents without a copy.
        p.Map("wallet", std::move(wallet));
    }
    // Works like the wallet part above, with the list under "items" instead of "currencies".
    if (itemsList) {
        SdkPayload inventory;
        inventory.Add("items", Payload::ListNode(*itemsList)).Add("offset", 0);
        p.Map("inventory", std::move(inventory));
    }
    // "trackingOnly" goes out as true with each of these events, whichever lists are present.
    // Reason and location are mandatory and turn into empty strings when absent.
    p.Text("reason", reason)
        .Text("location", location)
        .Flag("trackingOnly", true)
        .OptText("reasonDetails", reasonDetails)
        .OptText("transactionId", transactionId);
    SendCustomEvent("updatePlayerData", &p.get());
}

// The level is text here, so "0" would be sent as it stands; the zero rule of OptInt does not
// apply.
void NubraTesselImplementationBase::TrackLevelUpEvent(const SdkText& level, const SdkText& objectId,
                                                      const SdkText& skillId, const SdkText& sourceId,
                                                      const SdkText& sourceUniqueId, const SdkText& objectUniqueId,
                                                      const SdkText& objectUniqueIdType) {
    Payload p;
    p.Text("level", level)
        .Text("objectId", objectId)
        .OptText("skillId", skillId)
        .OptText("sourceId", sourceId)
        .OptText("sourceUniqueId", sourceUniqueId)
        .OptText("objectUniqueId", objectUniqueId)
        .OptText("objectUniqueIdType", objectUniqueIdType);
    SendCustomEvent("levelUp", &p.get());
}

// The order is levelId, level, creatorId, while the download and rate events take levelId,
// creatorId, level. All are the same text type, so the compiler won't notice a mix-up.
void NubraTesselImplementationBase::TrackLevelCreateEvent(const SdkText& levelId, const SdkText& level,
                                                          const SdkText& creatorId) {
    Payload p;
    p.Text("levelId", levelId).Text("level", level).Text("creatorId", creatorId);
    SendCustomEvent("levelCreate", &p.get());
}

// A rating of 0 counts as "no rating" and is left out, so an unrated level needs no special
// handling by the caller.
void NubraTesselImplementationBase::TrackLevelDownloadEvent(const SdkText& levelId, const SdkText& creatorId,
                                                            const SdkText& level, double rating) {
    Payload p;
    p.Text("level", level).Text("levelId", levelId).Text("creatorId", creatorId).OptDouble("rating", rating);
    SendCustomEvent("levelDownload", &p.get());
}

// Builds the same payload as the download event under another event name. The rating stays
// optional even here: a 0 sends the event without the "rating" key.
void NubraTesselImplementationBase::TrackLevelRateEvent(const SdkText& levelId, const SdkText& creatorId,
                                                        const SdkText& level, double rating) {
    Payload p;
    p.Text("level", level).Text("levelId", levelId).Text("creatorId", creatorId).OptDouble("rating", rating);
    SendCustomEvent("levelRate", &p.get());
}

// Equipping and unequipping share one event: the item is mandatory, and either side of the move
// can be left out when it does not apply.
void NubraTesselImplementationBase::TrackEquipEvent(const SdkText& equippedItem, const SdkText& equippedTo,
                                                    const SdkText& unequippedFrom) {
    Payload p;
    p.Text("equippedItem", equippedItem).OptText("equippedTo", equippedTo).OptText("unequippedFrom", unequippedFrom);
    SendCustomEvent("equip", &p.get());
}

void NubraTesselImplementationBase::TrackUpgradeEvent(const SdkText& upgradeId, const SdkText& level,
                                                      const SdkText& reason, int iteration, const SdkText& achievement,
                                                      const SdkText& key) {
    Payload p;
    // An iteration of 0 is dropped. The last entry's key is literally "key", filled from the
    // parameter of that name.
    p.Text("upgradeId", upgradeId)
        .Text("level", level)
        .OptText("reason", reason)
        .OptInt("iteration", iteration)
        .OptText("achievement", achievement)
        .OptText("key", key);
    SendCustomEvent("upgrade", &p.get());
}

void NubraTesselImplementationBase::TrackEndlessModeStartEvent() { SendCustomEvent("endlessModeStart"); }

void NubraTesselImplementationBase::TrackEndlessModeEndEvent(int distance) {
    Payload p;
    // Added with Int, so a run that ends at distance 0 still reports it.
    p.Int("distance", distance);
    SendCustomEvent("endlessModeEnd", &p.get());
}

void NubraTesselImplementationBase::TrackTutorialCompleteEvent() { SendCustomEvent("tutorialComplete"); }
void NubraTesselImplementationBase::TrackTutorialSkippedEvent() { SendCustomEvent("tutorialSkipped"); }

void NubraTesselImplementationBase::TrackRegisterEvent(const SdkText& platform) {
    Payload p;
    p.Text("platform", platform);
    SendCustomEvent("register", &p.get());
}

// Only the platform is mandatory; an absent location or reason leaves no key behind.
void NubraTesselImplementationBase::TrackShareEvent(const SdkText& platform, const SdkText& location,
                                                    const SdkText& reason) {
    Payload p;
    p.Text("platform", platform).OptText("location", location).OptText("reason", reason);
    SendCustomEvent("share", &p.get());
}

void NubraTesselImplementationBase::TrackInviteEvent(const SdkText& platform, const SdkText& location) {
    Payload p;
    p.Text("platform", platform).OptText("location", location);
    SendCustomEvent("invite", &p.get());
}

// Shares its payload layout with TrackLevelDiscarded, so the event name is all that tells the two
// apart.
void NubraTesselImplementationBase::TrackLevelAppeared(const SdkText& level, const SdkText& difficulty) {
    Payload p;
    p.Text("level", level).OptText("difficulty", difficulty);
    SendCustomEvent("levelAppeared", &p.get());
}

void NubraTesselImplementationBase::TrackLevelDiscarded(const SdkText& level, const SdkText& difficulty) {
    Payload p;
    p.Text("level", level).OptText("difficulty", difficulty);
    SendCustomEvent("levelDiscarded", &p.get());
}

void NubraTesselImplementationBase::TrackErrorShown(const SdkText& reason) {
    Payload p;
    p.Text("reason", reason);
    SendCustomEvent("errorShown", &p.get());
}

void NubraTesselImplementationBase::TrackTimeElapLoad(int timeElap, const SdkText& pointInGame,
                                                      const SdkText& startPoint) {
    Payload p;
    // The elapsed time is added unconditionally, so a load measured as 0 is still reported; only
    // startPoint can be missing.
    p.Int("timeElap", timeElap).Text("pointInGame", pointInGame).OptText("startPoint", startPoint);
    SendCustomEvent("timeElapLoad", &p.get());
}

// Carries the same two mandatory keys as the load event but has no start point.
void NubraTesselImplementationBase::TrackTimeoutDetected(int timeElap, const SdkText& pointInGame) {
    Payload p;
    p.Int("timeElap", timeElap).Text("pointInGame", pointInGame);
    SendCustomEvent("timeoutDetected", &p.get());
}

// All nine parameters are the same text type, so only their position decides which key they fill.
// Values that sound like lists or sets of properties are sent as the caller's finished text, not
// turned into JSON arrays as OptList does.
void NubraTesselImplementationBase::TrackObjectStateChanged(const SdkText& changedObject, const SdkText& status,
                                                            const SdkText& reason, const SdkText& changedProperties,
                                                            const SdkText& optionConditions, const SdkText& situation,
                                                            const SdkText& allChoiceResults,
                                                            const SdkText& allSelectedChoices,
                                                            const SdkText& involvedParties) {
    Payload p;
    p.Text("changedObject", changedObject)
        .Text("status", status)
        .Text("reason", reason)
        .OptText("changedProperties", changedProperties)
        .OptText("optionConditions", optionConditions)
        .OptText("situation", situation)
        .OptText("allChoiceResults", allChoiceResults)
        .OptText("allSelectedChoices", allSelectedChoices)
        .OptText("involvedParties", involvedParties);
    SendCustomEvent("objectStateChanged", &p.get());
}

// A grade of 0 means "none" and is left out; the element is the only key that is certain to be
// there.
void NubraTesselImplementationBase::TrackUIElementClicked(const SdkText& element, const SdkText& type,
                                                          const SdkText& screenName, const SdkText& location,
                                                          int grade) {
    Payload p;
    p.Text("element", element)
        .OptText("type", type)
        .OptText("screenName", screenName)
        .OptText("location", location)
        .OptInt("grade", grade);
    SendCustomEvent("uiElementClicked", &p.get());
}

void NubraTesselImplementationBase::TrackSendGift(const SdkText& platform, const SdkText& location) {
    Payload p;
    p.Text("platform", platform).OptText("location", location);
    SendCustomEvent("sendGift", &p.get());
}

void NubraTesselImplementationBase::TrackLevelTimeOut() { SendCustomEvent("levelTimeOut"); }

// The event is sent as "dialogueChosen", which is spelled differently from the method, so search
// for both when following it.
void NubraTesselImplementationBase::TrackDialogChosen(const SdkText& name, const SdkText& choice, bool hasToken,
                                                      bool isPremiumChoice, bool isQuizz, bool isForced, bool isTimed,
                                                      int time) {
    Payload p;
    // The five flags are written even when false, so an answer of "no" is explicit. The time
    // follows the zero rule instead: a timed dialog with time = 0 sends "isTimed" as true and no
    // "time" key.
    p.Text("name", name)
        .Text("choice", choice)
        .Flag("hasToken", hasToken)
        .Flag("isPremiumChoice", isPremiumChoice)
        .Flag("isQuizz", isQuizz)
        .Flag("isForced", isForced)
        .Flag("isTimed", isTimed)
        .OptInt("time", time);
    SendCustomEvent("dialogueChosen", &p.get());
}

// The friend's name goes out under "friend", not under the parameter's name.
void NubraTesselImplementationBase::TrackFriendAdded(const SdkText& friendName, const SdkText& platform) {
    Payload p;
    p.Text("friend", friendName).OptText("platform", platform);
    SendCustomEvent("friendAdded", &p.get());
}

void NubraTesselImplementationBase::TrackGameObjectInteraction() { SendCustomEvent("gameObjectInteraction"); }

// Sends the same four optional keys as the match events but takes matchId last, where they take it
// first. Arguments passed in the match events' order would compile and put the match id under
// "itemId".
void NubraTesselImplementationBase::TrackGameResult(const SdkText& itemId, const SdkText& itemType,
                                                    const SdkText& label, const SdkText& matchId) {
    Payload p;
    p.OptText("itemId", itemId).OptText("itemType", itemType).OptText("label", label).OptText("matchId", matchId);
    SendCustomEvent("gameResult", &p.get());
}

// The item id is mandatory here, so an absent one is sent as an empty string, whereas the match
// events leave the key out.
void NubraTesselImplementationBase::TrackItemCrafted(const SdkText& itemId, const SdkText& itemType) {
    Payload p;
    p.Text("itemId", itemId).OptText("itemType", itemType);
    SendCustomEvent("itemCrafted", &p.get());
}

void NubraTesselImplementationBase::TrackItemCreated(const SdkText& itemId, const SdkText& itemType) {
    Payload p;
    p.Text("itemId", itemId).OptText("itemType", itemType);
    SendCustomEvent("itemCreated", &p.get());
}

// Content comes before the item id in the signature, and both are mandatory.
void NubraTesselImplementationBase::TrackItemUpdated(const SdkText& content, const SdkText& itemId,
                                                     const SdkText& itemType) {
    Payload p;
    p.Text("content", content).Text("itemId", itemId).OptText("itemType", itemType);
    SendCustomEvent("itemUpdated", &p.get());
}

// Extends the item update's layout with an optional label; the first three arguments keep the same
// order.
void NubraTesselImplementationBase::TrackDeckUpdated(const SdkText& content, const SdkText& itemId,
                                                     const SdkText& itemType, const SdkText& label) {
    Payload p;
    p.Text("content", content).Text("itemId", itemId).OptText("itemType", itemType).OptText("label", label);
    SendCustomEvent("deckUpdated", &p.get());
}

void NubraTesselImplementationBase::TrackMatchComplete(const SdkText& matchId, const SdkText& itemId,
                                                       const SdkText& itemType, const SdkText& label) {
    // The temporary Payload lives until the end of this whole statement, so the pointer holds for
    // the duration of the call. Storing the pointer first and sending in a second statement would
    // leave it dangling.
    SendCustomEvent("matchComplete", &MatchPayload(matchId, itemId, itemType, label).get());
}
void NubraTesselImplementationBase::TrackMatchLost(const SdkText& matchId, const SdkText& itemId,
                                                   const SdkText& itemType, const SdkText& label) {
    // Sends the same payload as a completed match; the outcome is told by the event name and not
    // by a key.
    SendCustomEvent("matchLost", &MatchPayload(matchId, itemId, itemType, label).get());
}
void NubraTesselImplementationBase::TrackMatchTie(const SdkText& matchId, const SdkText& itemId,
                                                  const SdkText& itemType, const SdkText& label) {
    // A tie has its own event name too, so no result value has to be passed.
    SendCustomEvent("matchTie", &MatchPayload(matchId, itemId, itemType, label).get());
}
void NubraTesselImplementationBase::TrackMatchWon(const SdkText& matchId, const SdkText& itemId,
                                                  const SdkText& itemType, const SdkText& label) {
    // Relies, like the other three, on MatchPayload for the keys, so a key added there reaches all
    // four match events at once, but not TrackGameResult, which builds its own.
    SendCustomEvent("matchWon", &MatchPayload(matchId, itemId, itemType, label).get());
}

// Delta and energy are texts, so a "0" is sent; only an absent value is left out.
void NubraTesselImplementationBase::TrackPawnMoved(const SdkText& name, const SdkText& reason, const SdkText& label,
                                                   const SdkText& delta, const SdkText& energy, const SdkText& kind,
                                                   const SdkText& location, const SdkText& rarity) {
    Payload p;
    p.Text("name", name)
        .OptText("reason", reason)
        .OptText("label", label)
        .OptText("delta", delta)
        .OptText("energy", energy)
        .OptText("kind", kind)
        .OptText("location", location)
        .OptText("rarity", rarity);
    SendCustomEvent("pawnMoved", &p.get());
}

void NubraTesselImplementationBase::TrackPlayerLeagueChanged() { SendCustomEvent("playerLeagueChanged"); }

// Both numbers use 0 for "not set": an action with timeToFinish = 0 sends no such key, while an
// effectMultiplier of 1 is sent, although it changes nothing as a factor.
void NubraTesselImplementationBase::TrackTimedAction(const SdkText& timedAction, const SdkText& label,
                                                     const SdkText& timedObject, int timeToFinish,
                                                     float effectMultiplier) {
    Payload p;
    p.Text("timedAction", timedAction)
        .OptText("label", label)
        .OptText("timedObject", timedObject)
        .OptInt("timeToFinish", timeToFinish)
        .OptFloat("effectMultiplier", effectMultiplier);
    SendCustomEvent("timedAction", &p.get());
}
