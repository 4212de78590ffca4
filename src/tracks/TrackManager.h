#pragma once
// The per-scene builder of a level's tracks: containers, track files, pieces spawned from their
// templates, links, one rebuild per frame, bounds, placement and the start and checkpoint poses;
// during a race the bounds check, the retry reset and the daily challenge's endless chain; in the
// editor spawning, deleting, clearing, counting and saving pieces.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SingleSceneSingleton.h"
#include "engine/core/Routine.h"
#include "tracks/Piece.h"
#include "tracks/TrackContainer.h"
#include "tracks/TrackLoadData.h"
#include "tracks/TrackPiece.h"
#include "tracks/TrackSegment.h"

class TrackManager : public SingleSceneSingleton<TrackManager> {
public:
    static constexpr const char* piecesPath = "Track Data/Pieces/";
    static constexpr const char* oldPiecesPath = "Track Data/Pieces/Old/";
    // Pieces rebuilt in one frame while a track loads.
    static constexpr int kRebuildsPerFrame = 16;

    int endlessPoolSize = 256;
    int endlessRepeatQueueSize = 3;
    float endlessStartingHeight = 50.0f;
    std::vector<std::shared_ptr<TrackSegmentSet>> segmentSets;
    eng::Ref<eng::Component> LevelEditorTableViewHandler;
    std::vector<eng::Ref<TrackContainer>> trackContainers;
    static inline std::vector<int> EndlessIndexOrder;
    static inline bool hasInsertedEndlessIndexOrder = false;
    std::vector<float> endlessOffsets;
    eng::Ref<TrackPiece> endlessStartPiece;
    std::vector<eng::Ref<TrackContainer>> loadingTrackContainers;
    std::shared_ptr<std::vector<TrackLoadData>> tracks = std::make_shared<std::vector<TrackLoadData>>();
    std::vector<eng::Ref<TrackContainer>> activeEndlessContainers;
    std::map<std::string, eng::Vector3> cachedCheckpointPositions;
    std::map<std::string, eng::Quaternion> cachedCheckpointRotations;
    std::map<std::string, eng::Ref<Piece>> cachedPieceTemplates;

    void Awake() override;
    void OnDestroy() override;
    // True once LoadAllASync has built every track.
    bool AllTracksLoaded() const { return allTracksLoaded_; }

    // Loading and assembly.
    eng::RoutineHandle LoadAllASync(std::shared_ptr<std::vector<TrackLoadData>> list);
    eng::RoutineHandle LoadASync(TrackLoadData track);
    void ResetTracks();
    void ResetTrack(TrackLoadData& track);
    bool CheckPlayerInsideBounds(const eng::Vector3& p) const;
    int GetTotalBlocksUsed() const;
    int GetBuildingBlockUsedAmount(const std::string& source) const;
    std::optional<std::string> GetSavedTrackData(int trackIndex) const;
    bool RenameTrackFile(int trackIndex, const std::string& fileName);
    // Writes every track as its local file; false when a file could not be written.
    bool Save();
    std::string GetNewLocalTrackName() const;
    Piece* SpawnBuildingBlockEditor(const PieceData& bb, eng::Transform* parent);
    void SpawnPieceAt(Piece* pieceTemplate, const eng::Vector3& p, bool select);
    void Delete();
    void Clear();
    void ResetTrackManager();
    Piece* CreateEmptyPiece();
    void SetTrackPieceInstanceSegmentSet(TrackPiece& piece) const;
    static void InitializeNeighbors(const std::vector<eng::Ref<Piece>>& blocks);
    static Piece* FindByID(const std::vector<eng::Ref<Piece>>& blocks, const std::string& id);
    static void Batch(const std::vector<eng::Ref<Piece>>& blocks, eng::SceneObject* root);

    // Endless chain and poses.
    static void InsertEndlessIndexOrder(std::vector<int> order);
    static void ClearEndlessIndexOrder();
    eng::Routine InitializeEndlessModeRoutine();
    TrackPiece* SpawnEndlessStartPiece();
    void EndlessUpdate(const eng::Vector3& p);
    void CacheCheckPoints(TrackLoadData& track, TrackContainer& container);
    eng::Vector3 GetStartingPosition(const std::optional<std::string>& key);
    eng::Quaternion GetStartingRotation(const std::optional<std::string>& key);
    // The background's vertical offset at a chain position and progress through it.
    float EndlessOffsetAt(int chainPosition, float progress) const;

    // The pieces of one track, spawned and linked at once without frame waits (benchmarks and
    // content checks use it; the routines spread the same work over frames).
    void BuildTrackNow(TrackLoadData& track, TrackContainer& container, const Track& data);
    // A piece template by source name, loaded at once and kept in the template cache; null when missing.
    Piece* LoadPieceTemplateNow(const std::string& source);

private:
    eng::Routine LoadAllTracksRoutine();
    eng::Routine LoadSingleTrackRoutine(size_t index);
    eng::Routine SpawnBuildingBlockRoutine(size_t trackIndex, PieceData bb, eng::Ref<TrackContainer> container);
    // Spawns one block from its template (the part of the spawn routine after the template is known).
    void SpawnFromTemplate(TrackLoadData& track, const PieceData& bb, TrackContainer& container, Piece* pieceTemplate);
    // Builds an inactive prototype from a template asset; null when its root is not a Piece.
    Piece* MakePrototype(const std::shared_ptr<eng::TemplateAsset>& asset);
    void FinishTrack(TrackLoadData& track, TrackContainer& container);
    bool IsDailyChallenge() const;
    bool IsLevelEditor() const;
    void CacheStartLine(Piece& piece, eng::Vector3& pos, eng::Quaternion& rot, bool& found) const;

    eng::Ref<eng::SceneObject> prototypeHolder_;
    bool allTracksLoaded_ = false;
};
