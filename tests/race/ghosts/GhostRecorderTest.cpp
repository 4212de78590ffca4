// The ghost recorder, the ghost's bytes and their JSON wrapper: sampling on the real-time clock
// while the race director drives the recorder, the exact layout of a small ghost, the round trip,
// and untrusted bytes and text refused without harm.

#include <cstring>
#include <string>
#include <vector>

#include "race/DirectorFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "race/ghosts/GhostRecorder.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"

namespace {

// Gives the float's 32 raw bits, so that a comparison also tells 0.0 from -0.0 and can match a
// NaN; memcpy is the defined way to reread the storage.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Adds a recorder to the physical player's object and makes it the player's Recorder, so the tests
// can either run a race and watch the samples or call the recorder directly.
class GhostRecording : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        recorder = physical->gameObject()->AddComponent<GhostRecorder>();
        physical->Recorder.component = eng::Ref<eng::Component>(recorder);
    }
    void TearDown() override {
        // The time scale is static and outlives the test, and one test here leaves it at 0;
        // without this the next test would start paused.
        eng::Time::SetTimeScale(1.0f);
        DirectorFixture::TearDown();
    }
    // Frames of the virtual clock (1/60 s each).
    void RunSeconds(float seconds) { engine->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    GhostRecorder* recorder = nullptr;
};

TEST_F(GhostRecording, TheDailyRaceSamplesFiveTimesAPerRealSecondWithTheRaceTime) {
    Flow().InitializeDailyChallengeGameMode();
    ASSERT_TRUE(level->NeedsToRecordGhost());
    physical->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    Play();
    ASSERT_EQ(recorder->recording.size(), 1u) << "the first sample is taken at once";
    EXPECT_EQ(recorder->recording[0].position, eng::Vector3(1.0f, 2.0f, 3.0f));
    RunSeconds(1.0f);
    // 0.2, 0.4, 0.6, 0.8 and (about) 1.0 s after the start.
    EXPECT_GE(recorder->recording.size(), 5u);
    // One sample at once plus one each 0.2 s makes six in a second; five is allowed too, as the
    // last may fall just past the 60 frames.
    EXPECT_LE(recorder->recording.size(), 6u);
    for (size_t i = 1; i < recorder->recording.size(); ++i)
        EXPECT_GT(recorder->recording[i].timestamp, recorder->recording[i - 1].timestamp);
    // Samples 0 and 4 lie four intervals apart, 4 * 0.2 = 0.8 s; the tolerance of 0.05 s is three
    // frames.
    EXPECT_NEAR(recorder->recording[4].timestamp - recorder->recording[0].timestamp, 0.8f, 0.05f);

    // Real time: paused (time scale 0) the samples keep coming.
    size_t before = recorder->recording.size();
    eng::Time::SetTimeScale(0.0f);
    RunSeconds(1.0f);
    EXPECT_GE(recorder->recording.size(), before + 4);

    level->StopGame(GameState::Paused);
    EXPECT_FALSE(recorder->isRecording);
    // The count is taken after the stop, and the second that follows is longer than the 0.2 s
    // wait, so a routine still asleep has surely woken by the check.
    size_t stopped = recorder->recording.size();
    RunSeconds(1.0f);
    EXPECT_EQ(recorder->recording.size(), stopped) << "the routine ends at its wake-up without a sample";
    EXPECT_FALSE(level->GetGhostData().empty()) << "a stopped recording still gives its bytes";

    level->ResetGame(true, false, false);
    engine->RunFrames(2);
    // At least nine samples were there before the restart (five, then four more), so a count under
    // three can only come from clearing.
    EXPECT_LT(recorder->recording.size(), 3u) << "a restart from the beginning clears the old race's samples";
}

TEST_F(GhostRecording, SavedFilesAreNamedByLeagueOrByLevelAndTime) {
    recorder->recording.resize(2);
    recorder->SaveRecordingFile(std::nullopt);
    std::filesystem::path folder = dataDir / "Recordings";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(folder)) names.push_back(f.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("Level_1_", 0), 0u) << names[0];
    // The extension ".bytes" is six characters with its dot, so the first colon or dot must sit
    // six from the end; a colon in the time part would make the name invalid on Windows.
    EXPECT_EQ(names[0].find_first_of(":."), names[0].size() - 6) << "only the extension's dot: " << names[0];
    EXPECT_EQ(std::filesystem::file_size(folder / names[0]), recorder->GetRecordingBytes().size());

    Flow().InitializeDailyChallengeGameMode();
    recorder->SaveRecordingFile(GhostBytes{1, 2, 3});
    EXPECT_EQ(std::filesystem::file_size(folder / "DC_Bronze.bytes"), 3u);
}

TEST_F(GhostRecording, ANormalRaceRecordsNothing) {
    Flow().InitializeNormalGameMode();
    EXPECT_FALSE(level->NeedsToRecordGhost());
    Play();
    RunSeconds(0.5f);
    EXPECT_TRUE(recorder->recording.empty());
    EXPECT_FALSE(recorder->isRecording);
}

TEST_F(GhostRecording, StartStopAndClear) {
    recorder->StartRecording();
    recorder->StartRecording();
    RunSeconds(1.0f);
    size_t once = recorder->recording.size();
    EXPECT_LE(once, 6u) << "a second start runs no second routine";

    recorder->StopRecording();
    // The wait lets the stopped routine wake and end before the clear, so it is no longer pending
    // when recording starts again below.
    RunSeconds(0.5f);
    recorder->ClearRecording();
    EXPECT_TRUE(recorder->recording.empty());

    recorder->StartRecording();
    recorder->StopRecording();
    RunSeconds(1.0f);
    EXPECT_EQ(recorder->recording.size(), 1u) << "stopped at once: only the sample taken at once";

    // Stopped and started again before the old routine woke: still one routine.
    recorder->ClearRecording();
    recorder->StartRecording();
    // Three frames are 0.05 s, well inside the 0.2 s wait, so the first routine is still asleep
    // when stop and start follow.
    engine->RunFrames(3);
    recorder->StopRecording();
    recorder->StartRecording();
    RunSeconds(1.0f);
    // One sample from each of the two starts and five from the second after make seven; two live
    // routines would reach about twelve.
    EXPECT_LE(recorder->recording.size(), 7u);
}

TEST_F(GhostRecording, TheRiderTemplateCarriesAStoppedRecorderAsItsPhysicsRecorder) {
    eng::SceneObject* o = eng::Templates::Instantiate("Templates/Race/Player");
    ASSERT_TRUE(o);
    auto* rec = o->GetComponent<GhostRecorder>();
    ASSERT_TRUE(rec);
    EXPECT_FALSE(rec->isRecording);
    EXPECT_EQ(o->GetComponent<PhysicalPlayer>()->Recorder.Get(), rec);
}

// --------------------------------------------------------------------- the byte format

// The expected stream, written out record by record.
struct Expect {
    std::vector<unsigned char> b;
    Expect& Bytes(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<unsigned char>(x));
        return *this;
    }
    Expect& I32(int32_t v) {
        // Going through unsigned keeps the shifts well defined for negative values; low byte
        // first, 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
        uint32_t u = static_cast<uint32_t>(v);
        return Bytes({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
    }
    Expect& F32(float f) { return I32(static_cast<int32_t>(Bits(f))); }
    Expect& Str(const std::string& s) {
        // One length byte is valid only below 128; from there on the length takes seven bits per
        // byte, which the test writes by hand for the long type name.
        EXPECT_LT(s.size(), 128u);
        b.push_back(static_cast<unsigned char>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

TEST(GhostFormat, ASmallGhostHasTheStandardLayout) {
    RecordingContainerBinary c;
    c.recordingArray = {{1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f}, {-1.5f, 0.25f, 8.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f}};
    c.characterId = "CH_Mia";
    const std::string lib = "Slidepark.Ghosts, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string list = "System.Collections.Generic.List`1[[RecordObjectBinary, " + lib + "]]";
    // The name is exactly 128 characters, the shortest that needs two length bytes: the low seven
    // bits are 0, giving 0x80 with the continuation bit, then 128 >> 7 = 1.
    ASSERT_GE(list.size(), 128u);
    Expect e;
    e.Bytes({0x00}).I32(1).I32(-1).I32(1).I32(0);                       // header: root 1, version 1.0
    e.Bytes({0x0C}).I32(2).Str(lib);                                      // library 2
    e.Bytes({0x05}).I32(1).Str("RecordingContainerBinary").I32(4);        // root class
    e.Str("recording").Str("recordingArray").Str("characterId").Str("rideId");
    e.Bytes({3, 4, 1, 1});                                                // system class, class, string, string
    e.Bytes({static_cast<int>(list.size() & 0x7F) | 0x80, static_cast<int>(list.size() >> 7)});
    e.b.insert(e.b.end(), list.begin(), list.end());
    e.Str("RecordObjectBinary[]").I32(2);
    e.I32(2);                                                             // the root's library
    // The root holds only references: objects 3 and 4 follow later in the stream, so a reader must
    // accept an id before its object has appeared.
    e.Bytes({0x09}).I32(3).Bytes({0x09}).I32(4);                          // list 3, array 4
    // The string is object 5 and written in place; the unset ride is a null record that uses no
    // id, so the next new object gets 6.
    e.Bytes({0x06}).I32(5).Str("CH_Mia").Bytes({0x0A});                   // character string, null ride
    e.Bytes({0x04}).I32(3);                                               // the list
    e.Bytes({static_cast<int>(list.size() & 0x7F) | 0x80, static_cast<int>(list.size() >> 7)});
    e.b.insert(e.b.end(), list.begin(), list.end());
    e.I32(3).Str("_items").Str("_size").Str("_version").Bytes({4, 0, 0});
    e.Str("RecordObjectBinary[]").I32(2).Bytes({8, 8});
    // The list is written empty, since the samples travel in array 4; its own backing array,
    // object 6, comes only at the very end, after the samples.
    e.Bytes({0x09}).I32(6).I32(0).I32(0);                                 // items 6, size 0, version 0
    e.Bytes({0x07}).I32(4).Bytes({0}).I32(1).I32(2).Bytes({4}).Str("RecordObjectBinary").I32(2);
    e.Bytes({0x05}).I32(7).Str("RecordObjectBinary").I32(8);
    for (const char* n : {"pX", "pY", "pZ", "rX", "rY", "rZ", "rW", "timestamp"}) e.Str(n);
    e.Bytes({0, 0, 0, 0, 0, 0, 0, 0}).Bytes({11, 11, 11, 11, 11, 11, 11, 11}).I32(2);
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f}) e.F32(f);
    e.Bytes({0x01}).I32(8).I32(7);                                        // second sample reuses 7's metadata
    for (float f : {-1.5f, 0.25f, 8.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f}) e.F32(f);
    e.Bytes({0x07}).I32(6).Bytes({0}).I32(1).I32(0).Bytes({4}).Str("RecordObjectBinary").I32(2);
    e.Bytes({0x0B});
    EXPECT_EQ(RecordingContainerBinary::ToByteArray(c), e.b);
    EXPECT_FALSE(RecordingContainerBinary::ToByteArray(nullptr).has_value());
}

TEST_F(GhostRecording, ARecordingReadsBackBitForBitWithTheProfilesSkins) {
    // Tiny, large and inexact values such as 1e-7, 12345.678 and 0.1 would show any rounding or
    // detour through text.
    const eng::Vector3 poses[3] = {{1.1f, -2.2f, 3.3f}, {4.0f, 5.5f, -6.25f}, {1e-7f, 12345.678f, 0.1f}};
    for (const eng::Vector3& p : poses) {
        RecordObject r;
        r.position = p;
        r.rotation = eng::Quat::Euler(10.0f * p.x, 3.0f, 7.0f);
        r.timestamp = p.y;
        recorder->recording.push_back(r);
    }
    std::optional<RecordingContainerBinary> c = RecordingContainerBinary::ToObject(recorder->GetRecordingBytes());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->recording.empty());
    ASSERT_EQ(c->recordingArray.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const RecordObject& r = recorder->recording[i];
        const RecordObjectBinary& b = c->recordingArray[i];
        EXPECT_EQ(Bits(b.pX), Bits(r.position.x));
        EXPECT_EQ(Bits(b.pY), Bits(r.position.y));
        EXPECT_EQ(Bits(b.pZ), Bits(r.position.z));
        EXPECT_EQ(Bits(b.rX), Bits(r.rotation.x));
        EXPECT_EQ(Bits(b.rY), Bits(r.rotation.y));
        EXPECT_EQ(Bits(b.rZ), Bits(r.rotation.z));
        EXPECT_EQ(Bits(b.rW), Bits(r.rotation.w));
        EXPECT_EQ(Bits(b.timestamp), Bits(r.timestamp));
        RecordObject back(b);
        EXPECT_EQ(back.position, r.position);
        EXPECT_EQ(back.rotation, r.rotation);
    }
    EXPECT_EQ(c->characterId, std::optional<std::string>("CH_Mia"));
    EXPECT_EQ(c->rideId, std::optional<std::string>("RI_Tube"));
    EXPECT_EQ(recorder->recording.size(), 3u) << "the recorder keeps its samples";
}

TEST(GhostFormat, TheListsSamplesWinOverTheArray) {
    RecordingContainerBinary c;
    c.recording = {{1, 1, 1, 0, 0, 0, 1, 1}, {2, 2, 2, 0, 0, 0, 1, 2}};
    c.recordingArray = {{9, 9, 9, 0, 0, 0, 1, 9}};
    std::optional<RecordingContainerBinary> back = RecordingContainerBinary::ToObject(RecordingContainerBinary::ToByteArray(c));
    ASSERT_TRUE(back);
    // Two samples, not one or three: the filled list replaces the array in the stream and is not
    // joined to it.
    ASSERT_EQ(back->recordingArray.size(), 2u);
    EXPECT_EQ(back->recordingArray[1].pX, 2.0f);
    EXPECT_FALSE(back->characterId);
    EXPECT_FALSE(back->rideId);

    RecordingContainerBinary empty;
    back = RecordingContainerBinary::ToObject(RecordingContainerBinary::ToByteArray(empty));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->recordingArray.empty());
}

// Both ids are set, so the root has two strings and no null, and the two samples cover both the
// full class record and the one referring back to it.
GhostBytes SampleGhost() {
    RecordingContainerBinary c;
    c.recordingArray = {{1, 2, 3, 0, 0, 0, 1, 0}, {4, 5, 6, 0, 0, 0, 1, 0.2f}};
    c.characterId = "CH_Mia";
    c.rideId = "RI_Tube";
    return RecordingContainerBinary::ToByteArray(c);
}

TEST(GhostFormat, BrokenBytesAreRefusedWithAReason) {
    const GhostBytes good = SampleGhost();
    ASSERT_TRUE(RecordingContainerBinary::ToObject(good));
    // Every proper prefix is tried, from no bytes at all to the stream lacking only its final end
    // record.
    for (size_t n = 0; n < good.size(); ++n) {
        GhostBytes cut(good.begin(), good.begin() + static_cast<long>(n));
        std::string why;
        EXPECT_FALSE(RecordingContainerBinary::ToObject(cut, &why)) << "cut at " << n;
        EXPECT_FALSE(why.empty());
    }
    // Every byte changed: read or refused, never a crash.
    for (size_t i = 0; i < good.size(); ++i)
        for (unsigned char v : {0x00, 0x7F, 0x80, 0xFF}) {
            // A fresh copy keeps the damage to one byte; the four values sit at both ends of the
            // byte range and on either side of the high bit, which in a length says another byte
            // follows.
            GhostBytes bad = good;
            bad[i] = v;
            (void)RecordingContainerBinary::ToObject(bad);
        }

    // The callers' replacements have the same length as the original, so length bytes and offsets
    // stay right and only the name itself can cause the refusal.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s(good.begin(), good.end());
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos);
        s.replace(at, from.size(), to);
        return GhostBytes(s.begin(), s.end());
    };
    std::string why;
    EXPECT_FALSE(RecordingContainerBinary::ToObject(replaced("RecordingContainerBinary", "RecordingContainerBinarX"), &why));
    EXPECT_NE(why.find("root"), std::string::npos) << why;
    EXPECT_FALSE(RecordingContainerBinary::ToObject(replaced("timestamp", "timestamq"), &why)) << "bound by member names";

    GhostBytes huge = good;
    huge.resize(RecordingContainerBinary::kMaxBytes + 1, 0);
    EXPECT_FALSE(RecordingContainerBinary::ToObject(huge, &why));
    // The padding would also be refused as trailing bytes, so the reason is checked to show that
    // the size limit is what stopped it.
    EXPECT_NE(why.find("too large"), std::string::npos);

    GhostBytes trailing = good;
    trailing.push_back(0);
    EXPECT_FALSE(RecordingContainerBinary::ToObject(trailing));

    // An array that claims far more samples than the bytes hold.
    Expect e;
    e.Bytes({0x00}).I32(1).I32(-1).I32(1).I32(0);
    // The array claims 2147483647 elements and is followed by the end record alone; a reader must
    // check the count against the remaining bytes before it allocates.
    e.Bytes({0x07}).I32(1).Bytes({0}).I32(1).I32(0x7FFFFFFF).Bytes({0, 11}).Bytes({0x0B});
    EXPECT_FALSE(RecordingContainerBinary::ToObject(e.b));
}

// --------------------------------------------------------------------- the JSON wrapper

TEST(GhostJson, TheBytesTravelAsAnArrayOfIntegers) {
    SerializedGhostData d{{0, 1, 255}};
    EXPECT_EQ(d.ToJson(), R"({"Data":[0,1,255]})");
    std::optional<SerializedGhostData> back = SerializedGhostData::FromJson(" {\"Data\": [0, 1, 255]} ");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Data, (GhostBytes{0, 1, 255}));

    GhostBytes ghost = SampleGhost();
    back = SerializedGhostData::FromJson(SerializedGhostData{ghost}.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Data, ghost);
}

TEST(GhostJson, MalformedTextIsRefused) {
    // Among them are values one past either end of a byte (256 and -1), a fraction, a string and a
    // null as elements, a key in the wrong case, and text that ends early.
    for (const char* text : {"", "[0,1]", "{\"Data\":[0,256]}", "{\"Data\":[-1]}", "{\"Data\":[1.5]}",
                             "{\"Data\":[\"1\"]}", "{\"Data\":{}}", "{\"data\":[1]}", "{\"Data\":[1,2",
                             "{\"Data\":[null]}"}) {
        std::string why;
        EXPECT_FALSE(SerializedGhostData::FromJson(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    // Valid JSON followed by spaces, 12 + kMaxTextBytes characters in all, so nothing but the
    // length is at fault.
    std::string big = "{\"Data\":[0]}" + std::string(SerializedGhostData::kMaxTextBytes, ' ');
    std::string why;
    EXPECT_FALSE(SerializedGhostData::FromJson(big, &why));
    EXPECT_NE(why.find("too large"), std::string::npos);
}

}  // namespace
