/*
 * Loads the tracks of a level in overlapping routines, one per track, and serves the built result
 * to the race and the editor. Each routine reads its file, spawns the blocks from shared
 * templates, links them by id, rebuilds them over several frames and hands the track to
 * FinishTrack for batching and placement. The routines meet in two shared members: the template
 * cache, where an empty entry means that a load is under way, and loadingTrackContainers, which
 * must run empty before the templates are dropped. Edits reach the piece counts through AddPiece
 * and RemovePiece.
 */
#include "tracks/TrackManager.h"

#include <algorithm>
#include <charconv>

#include "app/AppServices.h"
#include "app/IOUtil.h"
#include "app/VLResources.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/mesh/StaticBatching.h"
#include "profile/PlayerData.h"
#include "tracks/TrackHooks.h"

namespace {
constexpr const char* kSrc = "TrackManager";

// Asks for the file under the extensions registered for templates, so callers can try the next
// folder without a failed load. With no extensions registered the answer is false.
bool TemplateExists(const std::string& path) {
    const auto* ext = eng::Resources::ExtensionsOf(std::type_index(typeid(eng::TemplateAsset)));
    return ext && eng::Resources::Exists(VLResources::Prefixed(ResourceType::IP_SPECIFIC, path), *ext);
}

// The service is optional: unset counts as messages off.
bool DebugMessages() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}
}  // namespace

void TrackManager::Awake() { SetInstance(this); }

void TrackManager::OnDestroy() { SingleSceneSingleton<TrackManager>::OnDestroy(); }

// False as well while no game mode service is set.
bool TrackManager::IsDailyChallenge() const {
    auto& mode = AppServices::Get().gameMode;
    return mode && mode() == AppGameMode::DailyChallenge;
}

bool TrackManager::IsLevelEditor() const { return TrackHooks::Get().isLevelEditor(); }

// Loading --------------------------------------------------------------------------------------

eng::RoutineHandle TrackManager::LoadAllASync(std::shared_ptr<std::vector<TrackLoadData>> list) {
    // A null list becomes an empty one, since the other methods dereference tracks unchecked.
    tracks = list ? std::move(list) : std::make_shared<std::vector<TrackLoadData>>();
    return StartRoutine(LoadAllTracksRoutine());
}

eng::RoutineHandle TrackManager::LoadASync(TrackLoadData track) {
    auto list = std::make_shared<std::vector<TrackLoadData>>();
    list->push_back(std::move(track));
    return LoadAllASync(std::move(list));
}

// Starts the tracks 0.1 seconds apart without waiting for each to end, so with three tracks the
// last starts about 0.2 seconds after the first and their loads can overlap. All containers are
// created up front, so a track's index is also its container's index.
eng::Routine TrackManager::LoadAllTracksRoutine() {
    eng::Engine* engine = eng::Engine::Get();
    allTracksLoaded_ = false;
    trackContainers.clear();
    for (size_t i = 0; i < tracks->size(); ++i) {
        eng::SceneObject* o = engine->CreateObjectInScene("Track Container", gameObject()->scene());
        trackContainers.emplace_back(o->AddComponent<TrackContainer>());
    }
    loadingTrackContainers.clear();
    loadingTrackContainers.reserve(tracks->size());
    if (IsDailyChallenge()) endlessStartPiece = eng::Ref<TrackPiece>(SpawnEndlessStartPiece());
    for (size_t i = 0; i < tracks->size(); ++i) {
        // Listed before its routine starts, because that routine takes the container off the list
        // as its last step.
        loadingTrackContainers.push_back(trackContainers[i]);
        StartRoutine(LoadSingleTrackRoutine(i));
        co_await eng::WaitSeconds{0.1f};
    }
    while (!loadingTrackContainers.empty()) co_await eng::NextFrame{};
    // Only now is no track routine still using the templates. Cache and prototypes go together,
    // and the unload comes after them so that their assets are no longer held from here.
    cachedPieceTemplates.clear();
    if (prototypeHolder_) engine->Destroy(prototypeHolder_.Get());
    prototypeHolder_.Reset();
    eng::Resources::UnloadUnusedAssets();
    allTracksLoaded_ = true;
}

// Brings one track from file to finished container. It suspends at many points, so it holds the
// container through a Ref and works on its own shared copy of the list pointer, which keeps the
// entries alive if tracks is replaced meanwhile.
eng::Routine TrackManager::LoadSingleTrackRoutine(size_t index) {
    eng::Ref<TrackContainer> container = trackContainers[index];
    (*tracks)[index].trackData.reset();
    // Shared with the callbacks, which may run after this routine has suspended; either of them
    // sets it once trackData is filled.
    auto done = std::make_shared<bool>(false);
    std::string name = (*tracks)[index].levelName;
    auto list = tracks;
    auto r = Track::LoadASyncRoutine(name, (*tracks)[index].trackFileLocation, [this, list, index, done, name](std::optional<Track> t) {
        if (t) {
            (*list)[index].trackData = std::move(t);
            *done = true;
            return;
        }
        eng::Log::Errorf(kSrc, "track \"{}\" could not be loaded; \"TEMPLATE\" is built in its place", name);
        StartRoutine(Track::LoadASyncRoutine("TEMPLATE", TrackFileLocation::InternalFolder, [list, index, done](std::optional<Track> t2) {
            if (!t2) {
                eng::Log::Error(kSrc, "the internal \"TEMPLATE\" track could not be loaded either; the track stays empty");
                // An empty track still gives trackData a value, which the code after the wait
                // dereferences without a check.
                t2 = Track();
            }
            (*list)[index].trackData = std::move(t2);
            *done = true;
        }));
    });
    StartRoutine(std::move(r));
    while (!*done) co_await eng::NextFrame{};
    // Copied so that the loop does not depend on trackData staying unchanged while the spawns
    // suspend.
    std::vector<PieceData> blocks = (*list)[index].trackData->Blocks;
    for (const PieceData& bb : blocks) {
        auto spawn = SpawnBuildingBlockRoutine(index, bb, container);
        co_await std::move(spawn);
    }
    // Links need the complete list, since a block can name a neighbor that stands later in the
    // file. They are in place before the first Rebuild.
    InitializeNeighbors((*list)[index].buildingBlocks);
    // A few pieces a frame: one a frame held a long level's loading screen for seconds in a window,
    // where every frame is paced and drawn.
    std::vector<eng::Ref<Piece>> built = (*list)[index].buildingBlocks;
    int rebuilt = 0;
    for (auto& p : built) {
        if (!p) continue;
        p->Rebuild();
        if (++rebuilt % kRebuildsPerFrame == 0) co_await eng::NextFrame{};
    }
    // Gives the last, incomplete group its frame too. With 20 pieces the waits come after 16 and
    // 20; with 32 they come after 16 and 32, and this line adds none.
    if (rebuilt % kRebuildsPerFrame != 0) co_await eng::NextFrame{};
    if (TrackContainer* c = container.Get()) FinishTrack((*list)[index], *c);
    // Lets LoadAllTracksRoutine go on once the list is empty. Containers that were destroyed
    // meanwhile are removed as well, or they would keep it waiting forever.
    std::erase_if(loadingTrackContainers, [&](const eng::Ref<TrackContainer>& c) { return c == container || !c; });
}

// A broken track file still builds (a race on what is there), but not silently.
static void LogBrokenTrack(const TrackLoadData& track) {
    if (track.buildingBlocks.empty()) {
        eng::Log::Warnf(kSrc, "track \"{}\" has no blocks", track.levelName);
        return;
    }
    // Counts the links that name an id but found no piece, so InitializeNeighbors must have run
    // before. Each end is counted by itself: a piece whose two neighbors are both absent adds 2.
    // Only the first is spelled out in the log.
    int broken = 0;
    std::string first;
    for (const auto& p : track.buildingBlocks) {
        auto* tp = dynamic_cast<TrackPiece*>(p.Get());
        if (!tp) continue;
        for (int i = 0; i < 2; ++i) {
            const std::string& id = tp->Data.Neighbor(i);
            if (id.empty() || tp->Neighbors[static_cast<size_t>(i)]) continue;
            if (broken++ == 0) first = "\"" + tp->Data.ID + "\" to \"" + id + "\"";
        }
    }
    if (broken > 0)
        eng::Log::Warnf(kSrc, "track \"{}\" has {} links to missing blocks, the first from {}", track.levelName, broken,
                        first);
}

// The common last step of the routine and of BuildTrackNow, run once all pieces are rebuilt. The
// order matters: the bounds are recalculated before the race branch reads them to place the
// container.
void TrackManager::FinishTrack(TrackLoadData& track, TrackContainer& container) {
    LogBrokenTrack(track);
    Batch(track.buildingBlocks, container.gameObject());
    container.RecalculateBounds();
    container.gameObject()->SetName(track.levelName);
    if (IsLevelEditor()) {
        eng::Rect R = TrackHooks::Get().levelEditorBounds();
        // Half the height above the lower edge: an area with y -10 and height 40 gives 10.
        // Container and camera move up by the same amount, so the view of the track stays the
        // same.
        float cy = R.y + R.height * 0.5f;
        container.transform()->Translate(eng::Vector3(0.0f, cy, 0.0f), true);
        if (eng::Transform* cam = TrackHooks::Get().levelEditorCamera()) cam->Translate(eng::Vector3(0.0f, cy, 0.0f), true);
    } else {
        // Shifts the container by the negative of its lowest point: with a minimum of -3 it rises
        // by 3, with a minimum of 2 it sinks by 2.
        float lowest = container.Bounds().min().y;
        container.transform()->SetPosition(container.transform()->position() + eng::Vector3(0.0f, -lowest, 0.0f));
    }
    // Comes after the move, so that poses are taken with the container in its final place.
    CacheCheckPoints(track, container);
    int triangles = 0;
    for (auto& p : track.buildingBlocks)
        if (auto* tp = dynamic_cast<TrackPiece*>(p.Get())) triangles += tp->ColliderTriangleCount();
    eng::Log::Infof(kSrc, "built track \"{}\": {} pieces, {} collider triangles", track.levelName, track.totalBlockCounter,
                    triangles);
}

// Builds the object that later blocks are cloned from. A null asset, a failed instantiation or a
// root without a Piece gives null, and the callers then try the old folder or fall back to an
// empty piece.
Piece* TrackManager::MakePrototype(const std::shared_ptr<eng::TemplateAsset>& asset) {
    if (!asset) return nullptr;
    eng::Engine* engine = eng::Engine::Get();
    if (!prototypeHolder_) {
        // An inactive holder keeps its templates from waking: they are copied, never run.
        eng::SceneObject* h = engine->CreateObject("Piece Templates", transform());
        h->SetActive(false);
        prototypeHolder_ = eng::Ref<eng::SceneObject>(h);
    }
    eng::SceneObject* o = eng::Templates::Instantiate(*asset, prototypeHolder_->transform(), false);
    if (!o) return nullptr;
    Piece* piece = o->GetComponent<Piece>();
    if (!piece) {
        // Without a Piece the object is of no use as a template and would otherwise stay under the
        // holder.
        engine->DestroyImmediate(o);
        return nullptr;
    }
    if (auto* tp = dynamic_cast<TrackPiece*>(piece)) {
        // The segment set is assigned before Init, so that Init already finds it on the piece.
        SetTrackPieceInstanceSegmentSet(*tp);
        tp->Init();
    }
    return piece;
}

// The counterpart of the template part of SpawnBuildingBlockRoutine, with blocking loads. It tries
// the current folder, then the old one, then settles for an empty piece.
Piece* TrackManager::LoadPieceTemplateNow(const std::string& source) {
    std::string location = std::string(piecesPath) + source;
    auto it = cachedPieceTemplates.find(location);
    // An entry can exist and still be null, either claimed by a running load or with its piece
    // destroyed; it is then loaded here.
    if (it != cachedPieceTemplates.end() && it->second) return it->second.Get();
    Piece* tpl = nullptr;
    if (source.empty()) {
        tpl = CreateEmptyPiece();
    } else if (!Track::IsPlainPieceName(source)) {
        eng::Log::Errorf(kSrc, "TrackPiece \"{}\" is no plain piece name; an \"UnknownPiece\" stands in", source);
        tpl = CreateEmptyPiece();
    } else {
        if (TemplateExists(location)) tpl = MakePrototype(VLResources::Load<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, location));
        if (!tpl) {
            if (DebugMessages()) eng::Log::Errorf(kSrc, "TrackPiece \"{}\" not found. Looking in old folder", source);
            std::string old = std::string(oldPiecesPath) + source;
            if (TemplateExists(old)) tpl = MakePrototype(VLResources::Load<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, old));
        }
        if (!tpl) {
            eng::Log::Errorf(kSrc, "TrackPiece \"{}\" not found in old folder.", source);
            tpl = CreateEmptyPiece();
        }
    }
    cachedPieceTemplates[location] = eng::Ref<Piece>(tpl);
    return tpl;
}

// Spawns one block, loading its template first if no one has asked for it yet. The block is taken
// by value because the routine outlives the call and suspends while the asset loads.
eng::Routine TrackManager::SpawnBuildingBlockRoutine(size_t trackIndex, PieceData bb, eng::Ref<TrackContainer> container) {
    std::string location = std::string(piecesPath) + bb.Source;
    // Tests whether the key is present, not whether it holds a piece: an empty entry means that
    // another track's routine is already loading this template.
    if (!cachedPieceTemplates.count(location)) {
        cachedPieceTemplates[location] = eng::Ref<Piece>();  // claims the load
        Piece* tpl = nullptr;
        if (bb.Source.empty()) {
            tpl = CreateEmptyPiece();
        } else if (!Track::IsPlainPieceName(bb.Source)) {
            eng::Log::Errorf(kSrc, "TrackPiece \"{}\" is no plain piece name; an \"UnknownPiece\" stands in", bb.Source);
            tpl = CreateEmptyPiece();
        } else {
            if (TemplateExists(location)) {
                auto request = VLResources::LoadAsync<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, location);
                while (!request.isDone()) co_await eng::NextFrame{};
                tpl = MakePrototype(request.asset());
            }
            if (!tpl) {
                if (DebugMessages()) eng::Log::Errorf(kSrc, "TrackPiece \"{}\" not found. Looking in old folder", bb.Source);
                std::string old = std::string(oldPiecesPath) + bb.Source;
                if (TemplateExists(old)) {
                    auto request = VLResources::LoadAsync<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, old);
                    while (!request.isDone()) co_await eng::NextFrame{};
                    tpl = MakePrototype(request.asset());
                }
            }
            if (!tpl) {
                eng::Log::Errorf(kSrc, "TrackPiece \"{}\" not found in old folder.", bb.Source);
                tpl = CreateEmptyPiece();
            }
        }
        // Replaces the claim and thereby releases the routines that wait below. Every path above
        // ends in a template or an empty piece, so that a failed load does not leave them waiting.
        cachedPieceTemplates[location] = eng::Ref<Piece>(tpl);
    }
    Piece* tpl = cachedPieceTemplates[location].Get();
    // Reached with null when another routine holds the claim; the entry is read again each frame
    // until that routine has stored its result.
    while (!tpl) {
        tpl = cachedPieceTemplates[location].Get();
        co_await eng::NextFrame{};
    }
    TrackContainer* c = container.Get();
    // The container may have been destroyed, or tracks replaced by a shorter list, during the
    // waits.
    if (!c || trackIndex >= tracks->size()) co_return;
    SpawnFromTemplate((*tracks)[trackIndex], bb, *c, tpl);
}

// Clones the template into the container and enters the copy in the track. Special cases go by the
// template object's name, not by the block's source, and some of them return without a clone.
void TrackManager::SpawnFromTemplate(TrackLoadData& track, const PieceData& bb, TrackContainer& container, Piece* tpl) {
    const std::string& name = tpl->gameObject()->name();
    if (name == "UnknownPiece") {
        track.buildingBlocks.emplace_back(tpl);
        return;
    }
    // In the endless chain a track keeps only the points where its neighbors join. Start and
    // Finish are not spawned; each leaves one of its nodes in the container.
    if (IsDailyChallenge()) {
        auto* tp = dynamic_cast<TrackPiece*>(tpl);
        if (name == "Start") {
            // The start's second node becomes the track's entry: a Start at (2, 0, 0) with that
            // node at (5, 0, 0) gives (7, 0, 0). Finish supplies the exit with its first node in
            // the same way.
            container.Nodes[0] = bb.Position + (tp ? tp->Nodes[1] : eng::Vector3(0.0f));
            return;
        }
        if (name == "Finish") {
            container.Nodes[1] = bb.Position + (tp ? tp->Nodes[0] : eng::Vector3(0.0f));
            return;
        }
    }
    if (IsLevelEditor() && name == "Start")
        if (eng::Transform* cam = TrackHooks::Get().levelEditorCamera()) cam->SetPosition(bb.Position + eng::Vector3(20.0f, 0.0f, 0.0f));
    eng::SceneObject* o = eng::Templates::Clone(tpl->gameObject(), container.transform(), false);
    if (!o) return;
    // Uses the position as read from the file, because the container gets its final shift only
    // later, in FinishTrack.
    o->transform()->SetPositionAndRotation(bb.Position, bb.Rotation);
    Piece* inst = o->GetComponent<Piece>();
    inst->trackContainer = eng::Ref<TrackContainer>(&container);
    o->transform()->SetLocalScale(bb.Scale);
    // Must come before AddPiece, which counts the piece under Data.Source, and before the links,
    // which are looked up by Data.ID.
    inst->Data = bb;
    o->SetName(bb.Source);
    if (auto* tp = dynamic_cast<TrackPiece*>(inst)) SetTrackPieceInstanceSegmentSet(*tp);
    track.AddPiece(inst);
    // Hidden rather than left out, so the piece is still listed, counted and linked.
    if (IsDailyChallenge() && name == "Diamond") o->SetActive(false);
}

// Takes the same steps in the same order as LoadSingleTrackRoutine, on data and a container
// supplied by the caller. Templates and their holder are kept afterwards, so that further builds
// reuse them.
void TrackManager::BuildTrackNow(TrackLoadData& track, TrackContainer& container, const Track& data) {
    track.trackData = data;
    for (const PieceData& bb : data.Blocks) SpawnFromTemplate(track, bb, container, LoadPieceTemplateNow(bb.Source));
    InitializeNeighbors(track.buildingBlocks);
    for (auto& p : track.buildingBlocks)
        if (p) p->Rebuild();
    FinishTrack(track, container);
}

// Resolves both ends of each track piece from ids to references. An empty id, an unknown id or one
// that belongs to a piece of another type gives an empty reference, which also overwrites an older
// link.
void TrackManager::InitializeNeighbors(const std::vector<eng::Ref<Piece>>& blocks) {
    for (auto& b : blocks) {
        auto* tp = dynamic_cast<TrackPiece*>(b.Get());
        if (!tp) continue;
        for (int i = 0; i < 2; ++i) {
            const std::string& id = tp->Data.Neighbor(i);
            tp->Neighbors[static_cast<size_t>(i)] = eng::Ref<TrackPiece>(id.empty() ? nullptr : dynamic_cast<TrackPiece*>(FindByID(blocks, id)));
        }
    }
}

// Searches from the front, so the first of several pieces with the same id wins. An empty id
// matches nothing, even if a piece has an empty id itself.
Piece* TrackManager::FindByID(const std::vector<eng::Ref<Piece>>& blocks, const std::string& id) {
    if (id.empty()) return nullptr;
    for (auto& b : blocks)
        if (b && b->Data.ID == id) return b.Get();
    return nullptr;
}

// Takes only pieces whose object is marked static; the others stay separate and can still move.
void TrackManager::Batch(const std::vector<eng::Ref<Piece>>& blocks, eng::SceneObject* root) {
    std::vector<eng::SceneObject*> objects;
    for (auto& b : blocks)
        if (b && b->gameObject()->isStatic()) objects.push_back(b->gameObject());
    if (!objects.empty()) eng::StaticBatching::Combine(objects, root);
}

// Converts the player's world, counted from 1, to an index counted from 0: world 3 gives 2, or 0
// if there are only two sets. A stored world of 0 is changed to 1 in the player data itself.
// Without player data the first world is used.
void TrackManager::SetTrackPieceInstanceSegmentSet(TrackPiece& piece) const {
    int selected = 1;
    if (auto p = DataManager::PlayerData()) {
        if (p->selectedWorldIndex == 0) p->selectedWorldIndex = 1;
        selected = p->selectedWorldIndex;
    }
    piece.WorldIndex = selected - 1;
    // Only the top was clamped once: a negative world would index the sets backwards.
    if (piece.WorldIndex >= static_cast<int>(segmentSets.size()) || piece.WorldIndex < 0) piece.WorldIndex = 0;
    // With no sets configured the piece keeps the one it has.
    if (!segmentSets.empty()) piece.SegmentSet = segmentSets[static_cast<size_t>(piece.WorldIndex)];
}

// Created in the scene and not under the prototype holder, so it stays when the holder is
// destroyed after loading. SpawnFromTemplate recognizes it by this exact name.
Piece* TrackManager::CreateEmptyPiece() {
    eng::SceneObject* o = eng::Engine::Get()->CreateObjectInScene("UnknownPiece", gameObject()->scene());
    return o->AddComponent<Piece>();
}

// Race ------------------------------------------------------------------------------------------

void TrackManager::ResetTracks() {
    for (auto& t : *tracks) ResetTrack(t);
}

// Calls each piece's registered components without rebuilding anything. Pieces and components that
// have been destroyed since are skipped.
void TrackManager::ResetTrack(TrackLoadData& track) {
    for (auto& p : track.buildingBlocks) {
        if (!p) continue;
        for (auto& r : p->ResettableComponents)
            if (IResettable* c = r.Get()) c->ResetComponent();
    }
}

// Being inside one container is enough. In the daily challenge the active part of the chain is
// tested; until that has containers, the full list is used.
bool TrackManager::CheckPlayerInsideBounds(const eng::Vector3& p) const {
    const auto& list = IsDailyChallenge() && !activeEndlessContainers.empty() ? activeEndlessContainers : trackContainers;
    for (auto& c : list)
        if (c && c->Bounds().Contains(p)) return true;
    return false;
}

// Editor ----------------------------------------------------------------------------------------

int TrackManager::GetTotalBlocksUsed() const {
    int n = 0;
    for (auto& t : *tracks) n += t.totalBlockCounter;
    return n;
}

// Adds up over all tracks; a template without an entry counts as 0.
int TrackManager::GetBuildingBlockUsedAmount(const std::string& source) const {
    int n = 0;
    for (auto& t : *tracks) {
        auto it = t.buildingBlockCounter.find(source);
        if (it != t.buildingBlockCounter.end()) n += it->second;
    }
    return n;
}

// Reads the stored file, so changes not yet saved do not show. An index outside the list gives no
// value.
std::optional<std::string> TrackManager::GetSavedTrackData(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks->size()) return std::nullopt;
    const auto& t = (*tracks)[static_cast<size_t>(trackIndex)];
    return Track::LoadJson(t.levelName, t.trackFileLocation);
}

bool TrackManager::RenameTrackFile(int trackIndex, const std::string& fileName) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks->size()) return false;
    return Track::RenameFile((*tracks)[static_cast<size_t>(trackIndex)].levelName, fileName);
}

// Writes the Data of the pieces, not their transforms, so Data must be up to date before the call.
// A failed write does not stop the tracks after it, but the result is then false, as it is for an
// empty list.
bool TrackManager::Save() {
    bool written = !tracks->empty();
    for (auto& t : *tracks) {
        if (!t.trackData) t.trackData = Track();
        t.trackData->Blocks.clear();
        for (Piece* p : Piece::Blocks()) t.trackData->Blocks.push_back(p->Data);
        // A level begun from the template gets a free local name at its first save and keeps it
        // for later ones.
        if (t.levelName == "TEMPLATE") t.levelName = GetNewLocalTrackName();
        auto p = DataManager::PlayerData();
        t.trackData->WorldIndex = p ? p->selectedWorldIndex : 1;
        // The editor tells the player the level is saved only when the file really was written.
        if (!IOUtil::SaveText(t.trackData->ToJson(), t.levelName + Track::fileExtension, Track::fileSubPath, false)) {
            eng::Log::Errorf(kSrc, "could not write the track file \"{}\"", t.levelName);
            written = false;
        }
    }
    return written;
}

// Takes the highest number in use plus one and does not fill gaps: "local_0" and "local_7" give
// "local_8". With no numbered name it starts at "local_0".
std::string TrackManager::GetNewLocalTrackName() const {
    long long best = -1;
    for (const std::string& n : Track::GetAllLocalTrackNames()) {
        // Six is the length of "local_", so the bare prefix without a number is passed over.
        if (n.rfind("local_", 0) != 0 || n.size() == 6) continue;
        const char* b = n.data() + 6;
        const char* e = n.data() + n.size();
        long long v = 0;
        auto [ptr, ec] = std::from_chars(b, e, v);
        // The whole rest must be a plain number that fits: "local_12a", "local_-3" and values too
        // large for the type are ignored.
        if (ec != std::errc() || ptr != e || v < 0 || *b == '+' || *b == '-') continue;
        best = std::max(best, v);
    }
    return best < 0 ? "local_0" : "local_" + std::to_string(best + 1);
}

Piece* TrackManager::SpawnBuildingBlockEditor(const PieceData& bb, eng::Transform* parent) {
    std::string location = std::string(piecesPath) + bb.Source;
    std::shared_ptr<eng::TemplateAsset> asset;
    if (Track::IsPlainPieceName(bb.Source) && TemplateExists(location))
        asset = VLResources::Load<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, location);
    eng::SceneObject* o = asset ? eng::Templates::Instantiate(*asset, parent, false) : nullptr;
    Piece* piece = o ? o->GetComponent<Piece>() : nullptr;
    if (!piece) {
        if (o) eng::Engine::Get()->DestroyImmediate(o);
        eng::Log::Errorf(kSrc, "TrackPiece \"{}\" not found.", bb.Source);
        return nullptr;
    }
    o->transform()->SetLocalScale(bb.Scale);
    // Position and rotation are relative to the parent here, in contrast to SpawnFromTemplate,
    // because the editor's container has already been shifted.
    o->transform()->SetLocalPosition(bb.Position);
    o->transform()->SetLocalRotation(bb.Rotation);
    // Set before AddPiece, which reads the source from it to count the piece.
    piece->Data = bb;
    o->SetName(bb.Source);
    piece->trackContainer = trackContainers.empty() ? eng::Ref<TrackContainer>() : trackContainers[0];
    if (auto* tp = dynamic_cast<TrackPiece*>(piece)) SetTrackPieceInstanceSegmentSet(*tp);
    if (!tracks->empty()) (*tracks)[0].AddPiece(piece);
    piece->Rebuild();
    return piece;
}

// Places a new piece so that its pivot lands on the given world point. Whenever nothing is
// spawned, or select is false, the current selection is cleared.
void TrackManager::SpawnPieceAt(Piece* pieceTemplate, const eng::Vector3& p, bool select) {
    if (!pieceTemplate || trackContainers.empty() || !trackContainers[0]) {
        Piece::SetSelected(nullptr);
        return;
    }
    TrackContainer* c = trackContainers[0].Get();
    eng::Vector3 q = c->transform()->InverseTransformPoint(p);
    // The template object's name serves as the source, so it must match the piece's file name. In
    // a container at (0, 10, 0) without rotation or scale, the point (5, 12, 0) becomes (5, 2, 0),
    // and a pivot of (1, 0, 0) puts the piece at (4, 2, 0).
    PieceData bb(pieceTemplate->gameObject()->name(), q - pieceTemplate->LocalPivotPosition(), eng::Quat::Identity(),
                 eng::Vector3(1.0f));
    Piece* piece = SpawnBuildingBlockEditor(bb, c->transform());
    Piece::SetSelected(select ? piece : nullptr);
}

void TrackManager::Delete() {
    Piece* s = Piece::Selected();
    if (!s || s->Persistent) return;
    // The count is corrected first, while the piece and its Data still exist.
    if (!tracks->empty()) (*tracks)[0].RemovePiece(s);
    Piece::DeleteSelected();
}

void TrackManager::Clear() {
    // A copy, so that the loop does not depend on what destroying a piece does to the shared list.
    // Persistent pieces are kept, together with their counts.
    auto blocks = Piece::Blocks();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        Piece* p = *it;
        if (p->Persistent) continue;
        if (!tracks->empty()) (*tracks)[0].RemovePiece(p);
        eng::Engine::Get()->Destroy(p->gameObject());
    }
    TrackHooks::Get().showManipulator(false);
}

// Destroys persistent pieces as well, unlike Clear, and then empties the shared list at once.
void TrackManager::ResetTrackManager() {
    auto blocks = Piece::Blocks();
    for (Piece* p : blocks) eng::Engine::Get()->Destroy(p->gameObject());
    Piece::Blocks().clear();
}

// Only the members listed here can be reached by name through reflection; a new setting needs its
// own entry.
ENG_REFLECT {
    eng::Reflection::Enum<TrackFileLocation>("TrackFileLocation",
                                             rttr::value("InternalFolder", TrackFileLocation::InternalFolder),
                                             rttr::value("LocalFolder", TrackFileLocation::LocalFolder));
    eng::Reflect<TrackManager>("TrackManager")
        .Field("endlessPoolSize", &TrackManager::endlessPoolSize)
        .Field("endlessRepeatQueueSize", &TrackManager::endlessRepeatQueueSize)
        .Field("endlessStartingHeight", &TrackManager::endlessStartingHeight)
        .Field("segmentSets", &TrackManager::segmentSets);
}
