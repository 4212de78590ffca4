// The daily challenge's endless chain of tracks, and the start and checkpoint pose cache.
#include <algorithm>
#include <cmath>
#include <deque>

#include "app/AppServices.h"
#include "app/VLResources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/data/Guid.h"
#include "engine/data/Random.h"
#include "tracks/BackgroundCamera.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"

namespace {
// Chains the loaded tracks into an endless run and remembers the poses a run can start from.
// InitializeEndlessModeRoutine settles the track order, sums its height changes and places the
// first container; it has to run before EndlessUpdate, which then leapfrogs two container slots as
// the given point crosses a container's halfway mark. EndlessOffsetAt turns a chain position into
// the height offset handed to the background camera. Separately, SpawnEndlessStartPiece and
// CacheCheckPoints fill the position and rotation maps that GetStartingPosition and
// GetStartingRotation read, with the empty key standing for the start line.
constexpr const char* kSrc = "TrackManager";

// The first active StartLine, or any CheckPoint kind (inactive ones too), among an object's children.
eng::Component* FindCheckPoint(const eng::SceneObject& o, bool startLine) {
    for (ICheckPoint* c : o.GetComponentsInChildren<ICheckPoint>(!startLine)) {
        if (startLine && c->Kind() != CheckPointKind::StartLine) continue;
        // The first match ends the search. The cast goes from the interface to the component,
        // because callers need its transform.
        return dynamic_cast<eng::Component*>(c);
    }
    return nullptr;
}
}  // namespace

// Stores the order unchecked; InitializeEndlessModeRoutine range-checks it and derives
// endlessOffsets from it, so call this first. The flag lasts for one initialization, after which a
// new order is drawn unless another is inserted.
void TrackManager::InsertEndlessIndexOrder(std::vector<int> order) {
    EndlessIndexOrder = std::move(order);
    hasInsertedEndlessIndexOrder = true;
}

void TrackManager::ClearEndlessIndexOrder() {
    EndlessIndexOrder.clear();
    hasInsertedEndlessIndexOrder = false;
}

eng::Routine TrackManager::InitializeEndlessModeRoutine() {
    activeEndlessContainers.assign(2, eng::Ref<TrackContainer>());
    const int count = static_cast<int>(trackContainers.size());
    if (hasInsertedEndlessIndexOrder) {
        // An empty order or an index outside the loaded tracks rejects the whole list, since the
        // offsets below index trackContainers with it directly.
        bool valid = !EndlessIndexOrder.empty() &&
                     std::all_of(EndlessIndexOrder.begin(), EndlessIndexOrder.end(), [&](int t) { return t >= 0 && t < count; });
        if (!valid) {
            eng::Log::Errorf(kSrc, "the inserted endless order does not fit the {} loaded tracks; a new one is drawn", count);
            hasInsertedEndlessIndexOrder = false;
        }
    }
    if (!hasInsertedEndlessIndexOrder) {
        std::vector<int> order;
        if (count > 0) {
            order.assign(static_cast<size_t>(std::max(endlessPoolSize, 1)), 0);
            // The first m entries are the tracks in load order, and only the rest are drawn. With
            // 5 tracks, a pool of 8 and a repeat queue of 2, the order opens 0 1 2 3 4, recent
            // holds 3 and 4, and three more entries are drawn. A pool smaller than the track count
            // draws nothing.
            int m = std::min(count, static_cast<int>(order.size()));
            // A window as large as the track count would leave nothing to draw.
            int window = std::clamp(endlessRepeatQueueSize, 0, count - 1);
            std::deque<int> recent;
            for (int j = 0; j < m; ++j) {
                order[static_cast<size_t>(j)] = j;
                if (j >= m - window) recent.push_back(j);
            }
            // The draw has a seed of its own; the shared sequence carries on afterwards where it was.
            eng::Random::State saved = eng::Random::GetState();
            eng::Random::InitState(eng::Guid::New().GetHashCode());
            for (size_t i = static_cast<size_t>(m); i < order.size(); ++i) {
                // Redraws until the track is not among the last window entries. This can end
                // because recent holds at most count - 1 tracks, so at least one stays eligible.
                int c = eng::Random::Range(0, count);
                while (std::find(recent.begin(), recent.end(), c) != recent.end()) c = eng::Random::Range(0, count);
                // With a window of 0 the queue is empty, and popping it would be undefined
                // behaviour.
                if (window > 0) {
                    recent.pop_front();
                    recent.push_back(c);
                }
                order[i] = c;
            }
            eng::Random::SetState(saved);
        } else {
            eng::Log::Error(kSrc, "no tracks are loaded for the endless chain");
        }
        EndlessIndexOrder = std::move(order);
    }
    hasInsertedEndlessIndexOrder = false;
    const size_t L = EndlessIndexOrder.size();
    // Running sums with one extra entry: element k is the height change before chain position k,
    // and element L that of a whole pass. Deltas of -10, -4 and -6 give 0, -10, -14, -20. A
    // missing container counts as flat.
    endlessOffsets.assign(L + 1, 0.0f);
    for (size_t k = 0; k < L; ++k) {
        TrackContainer* c = trackContainers[static_cast<size_t>(EndlessIndexOrder[k])].Get();
        endlessOffsets[k + 1] = endlessOffsets[k] + (c ? c->heightDelta() : 0.0f);
    }
    for (int i = 0; i < count; ++i) {
        if (TrackContainer* c = trackContainers[static_cast<size_t>(i)].Get()) c->gameObject()->SetActive(i == 0);
        // Switches one container per frame, so the work is spread over as many frames as there are
        // tracks.
        co_await eng::NextFrame{};
    }
    if (count == 0 || !trackContainers[0]) co_return;
    TrackContainer* c0 = trackContainers[0].Get();
    eng::Vector3 exit = endlessStartPiece ? endlessStartPiece->Nodes[1] : eng::Vector3(0.0f);
    // Moves container 0 so that its node 0 lands on the start piece's node 1, raised by the
    // starting height. With an exit of (12, -1, 0), a node 0 of (2, 0, 0) and a height of 100, the
    // container goes to (10, 99, 0).
    c0->transform()->SetPosition(exit - c0->Nodes[0] + eng::Vector3(0.0f, endlessStartingHeight, 0.0f));
    c0->Index = 0;
    c0->IsHalfWay = false;
    // Chain position 0 belongs in slot 0 by the even and odd rule of EndlessUpdate. Slot 1 stays
    // empty until the first halfway crossing.
    activeEndlessContainers[0] = trackContainers[0];
}

TrackPiece* TrackManager::SpawnEndlessStartPiece() {
    auto* tpl = dynamic_cast<TrackPiece*>(endlessStartPiece.Get() ? endlessStartPiece.Get() : LoadPieceTemplateNow("Start"));
    if (!tpl) {
        eng::Log::Error(kSrc, "the endless start piece has no \"Start\" track piece template");
        return nullptr;
    }
    eng::SceneObject* o = eng::Templates::Clone(tpl->gameObject(), nullptr, false);
    if (!o) return nullptr;
    o->transform()->SetLocalPosition(eng::Vector3(0.0f, endlessStartingHeight, 0.0f));
    o->transform()->SetLocalRotation(eng::Quat::Identity());
    o->transform()->SetLocalScale(eng::Vector3(1.0f));
    auto* copy = o->GetComponent<TrackPiece>();
    copy->Data = tpl->Data;
    o->SetName("Start (Endless)");
    // Has to come before Rebuild below, which returns without building anything when the piece has
    // no segment set.
    SetTrackPieceInstanceSegmentSet(*copy);
    eng::Vector3 pos = o->transform()->localPosition();
    eng::Quaternion rot = o->transform()->localRotation();
    // Read after the transform has been set, so the start line's world pose includes the starting
    // height. Without a start line the piece's own pose is used.
    if (eng::Component* line = FindCheckPoint(*o, true)) {
        pos = line->transform()->position();
        rot = line->transform()->rotation();
    }
    // try_emplace keeps a start pose that is already cached, whereas CacheCheckPoints overwrites
    // it.
    cachedCheckpointPositions.try_emplace("", pos);
    cachedCheckpointRotations.try_emplace("", rot);
    copy->Rebuild();
    return copy;
}

// Blends linearly between the offsets at this chain position and the next. With offsets 0, -10,
// -14, -20, position 4 at progress 0.5 lies between -30 and -34 and gives -32. A negative position
// or an empty order gives 0.
float TrackManager::EndlessOffsetAt(int chainPosition, float progress) const {
    const size_t L = endlessOffsets.empty() ? 0 : endlessOffsets.size() - 1;
    if (L == 0 || chainPosition < 0) return 0.0f;
    // Past the order the chain wraps: each full pass adds the whole order's descent again.
    auto at = [&](long i) {
        long laps = i / static_cast<long>(L);
        long k = i % static_cast<long>(L);
        return endlessOffsets[static_cast<size_t>(k)] + static_cast<float>(laps) * endlessOffsets[L];
    };
    float a = at(chainPosition), b = at(static_cast<long>(chainPosition) + 1);
    return a + (b - a) * progress;
}

void TrackManager::EndlessUpdate(const eng::Vector3& p) {
    const size_t L = EndlessIndexOrder.size();
    if (L == 0 || activeEndlessContainers.size() < 2) return;
    for (size_t s = 0; s < 2; ++s) {
        TrackContainer* C = activeEndlessContainers[s].Get();
        if (!C) continue;
        float progress = C->CalculateProgress(p);
        bool half = progress > 0.5f;
        // Acts only when the point changes halves, not on each update. Crossing forward prepares
        // the next chain position, crossing back the previous one.
        if (half != C->IsHalfWay) {
            C->IsHalfWay = half;
            int i = half ? C->Index + 1 : C->Index - 1;
            // Nothing precedes chain position 0, so going back over its middle only updates the
            // flag.
            if (i < 0) continue;
            int t = EndlessIndexOrder[static_cast<size_t>(i) % L];
            if (t < 0 || static_cast<size_t>(t) >= trackContainers.size()) continue;
            // Neighbouring chain positions differ in parity, so the new container takes the other
            // slot and C stays in place.
            size_t target = static_cast<size_t>(i) % 2;
            if (activeEndlessContainers[target] != trackContainers[static_cast<size_t>(t)]) {
                if (TrackContainer* old = activeEndlessContainers[target].Get()) old->gameObject()->SetActive(false);
                activeEndlessContainers[target] = trackContainers[static_cast<size_t>(t)];
                if (TrackContainer* now = activeEndlessContainers[target].Get()) now->gameObject()->SetActive(true);
            }
            if (static_cast<size_t>(t) < tracks->size()) ResetTrack((*tracks)[static_cast<size_t>(t)]);
            eng::Matrix4x4 m = C->transform()->localToWorldMatrix();
            eng::Vector3 q = eng::Mat::MultiplyPoint3x4(m, half ? C->Nodes[1] : C->Nodes[0]);
            if (TrackContainer* N = activeEndlessContainers[target].Get()) {
                // Joins the containers node to node: the new one's entry to C's exit going
                // forward, its exit to C's entry going back. Node offsets are subtracted
                // unrotated, so containers must have no rotation or scale. If q is (300, 20, 0)
                // and N's node 0 is (5, 2, 0), N goes to (295, 18, 0).
                N->transform()->SetPosition(q - (half ? N->Nodes[0] : N->Nodes[1]));
                N->Index = i;
                // Marks the half nearest the joint as current: the first half of a next container,
                // the second half of a previous one. Otherwise its first progress check could
                // count as a crossing and swap containers again.
                N->IsHalfWay = !half;
            }
        }
        // A container sets the offset only while the point is within its own stretch; progress of
        // exactly 1 no longer counts.
        if (progress >= 0.0f && progress < 1.0f && BackgroundCamera::Exists())
            BackgroundCamera::Instance()->Offset = eng::Vector3(0.0f, EndlessOffsetAt(C->Index, progress), 0.0f);
    }
}

// Leaves pos and rot untouched when no active start line exists, so the caller's defaults survive.
void TrackManager::CacheStartLine(Piece& piece, eng::Vector3& pos, eng::Quaternion& rot, bool& found) const {
    found = false;
    if (eng::Component* line = FindCheckPoint(*piece.gameObject(), true)) {
        pos = line->transform()->position();
        rot = line->transform()->rotation();
        found = true;
    }
}

void TrackManager::CacheCheckPoints(TrackLoadData& track, TrackContainer& container) {
    for (auto& ref : track.buildingBlocks) {
        Piece* p = ref.Get();
        if (!p) continue;
        // Index is part of the key because the same piece ID can occur at several chain positions:
        // piece "ab" in container 3 is stored as "3-ab". Every building block gets an entry, not
        // just checkpoints.
        std::string key = std::to_string(container.Index) + "-" + p->Data.ID;
        eng::Vector3 pos = p->Data.Position;
        eng::Quaternion rot = p->Data.Rotation;
        if (p->Data.IsStart()) {
            // Start pieces share the empty key, so the last one cached wins.
            key = "";
            bool found = false;
            CacheStartLine(*p, pos, rot, found);
            if (!found) eng::Log::Error(kSrc, "Startline object does not have a startline script!");
        } else if (p->Data.IsCheckpoint()) {
            if (eng::Component* cp = FindCheckPoint(*p->gameObject(), false)) {
                pos = cp->transform()->position();
                rot = cp->transform()->rotation();
            } else {
                eng::Log::Error(kSrc, "Checkpoint object does not have a checkpoint script!");
            }
        }
        cachedCheckpointPositions[key] = pos;
        cachedCheckpointRotations[key] = rot;
    }
}

eng::Vector3 TrackManager::GetStartingPosition(const std::optional<std::string>& keyIn) {
    // In the level editor the cache is refreshed on each call, so it follows pieces that have
    // moved. GetStartingRotation does not do this and relies on a position query having come
    // first.
    if (IsLevelEditor())
        for (size_t i = 0; i < tracks->size() && i < trackContainers.size(); ++i)
            if (trackContainers[i]) CacheCheckPoints((*tracks)[i], *trackContainers[i]);
    std::optional<std::string> key = keyIn;
    if (IsDailyChallenge() && !key) key = "";
    if (key) {
        auto it = cachedCheckpointPositions.find(*key);
        if (it != cachedCheckpointPositions.end()) return it->second;
    }
    // Reached without a key or when the key is not cached: the first start piece found supplies
    // the pose, from its start line if it has one.
    for (auto& t : *tracks)
        for (auto& ref : t.buildingBlocks) {
            Piece* p = ref.Get();
            if (!p || !p->Data.IsStart()) continue;
            if (eng::Component* line = FindCheckPoint(*p->gameObject(), true)) return line->transform()->position();
            return p->Data.Position;
        }
    return eng::Vector3(0.0f);
}

eng::Quaternion TrackManager::GetStartingRotation(const std::optional<std::string>& key) {
    if (key) {
        auto it = cachedCheckpointRotations.find(*key);
        if (it != cachedCheckpointRotations.end()) return it->second;
    }
    // Unlike the position lookup, the daily challenge does not scan the tracks here: a missing or
    // unknown key yields no rotation.
    if (IsDailyChallenge()) return eng::Quat::Identity();
    for (auto& t : *tracks)
        for (auto& ref : t.buildingBlocks) {
            Piece* p = ref.Get();
            if (!p || !p->Data.IsStart()) continue;
            if (eng::Component* line = FindCheckPoint(*p->gameObject(), true)) return line->transform()->rotation();
            return p->Data.Rotation;
        }
    return eng::Quat::Identity();
}
