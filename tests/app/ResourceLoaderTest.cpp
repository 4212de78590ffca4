// Resource loading: the folder prefixes, and the loader's cache, joined requests, callback order,
// missing resources, Unload and ClearCache.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/ResourceLoader.h"
#include "app/VLResources.h"
#include "engine/ui/Sprite.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own resource folder under dataDir, filled with a few small files, and a
// loader that reads from it. Text results are logged as "who=text@frame", so one comparison covers
// the order, the content and the frame of the callbacks.
class Loader : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        oldRoot = eng::Resources::Root();
        root = dataDir / "resources";
        // The same relative name exists in three places with different words, so the text that
        // comes back tells which folder was read.
        Write("IPSpecific/Texts/note.txt", "ip note");
        Write("CommonResources/Texts/note.txt", "shared note");
        Write("Texts/note.txt", "bare note");
        Write("IPSpecific/Texts/other.txt", "other");
        fs::create_directories(root / "IPSpecific/GUI");
        fs::copy_file(fs::path(SP_SOURCE_DIR) / "resources/GUI/Demo/badge.png", root / "IPSpecific/GUI/badge.png");
        // The cache is emptied before the root changes, here and in TearDown; otherwise an asset
        // read under one root could be served for the same path under the other.
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(root.string());
        loader = ResourceLoader::Instance();
    }
    void TearDown() override {
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(oldRoot);
        AppFixture::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before anything loads it.
        std::ofstream(root / rel) << text;
    }
    // A callback that notes the text it got (or "null") with the frame it came in.
    ResourceLoader::Callback Note(const std::string& who) {
        return [this, who](const ResourceLoader::Asset& a) {
            // The cast is unchecked and holds only because LoadText, which hands out this
            // callback, asks for TextAsset. A null asset stays null and is logged as "null".
            auto* t = static_cast<eng::TextAsset*>(a.get());
            log.push_back(who + "=" + (t ? t->text : "null") + "@" + std::to_string(eng::Time::frameCount()));
        };
    }
    void LoadText(const std::string& path, const std::string& who) {
        // Calls the type-erased entry directly, so the type passed here must match the cast in
        // Note. Paths carry no folder prefix: the loader itself reads from IPSpecific, which is
        // why "Texts/note" yields "ip note".
        loader->LoadErased(std::type_index(typeid(eng::TextAsset)), path, Note(who));
    }

    std::string oldRoot;
    fs::path root;
    ResourceLoader* loader = nullptr;
    std::vector<std::string> log;
};

TEST_F(Loader, PrefixesByResourceType) {
    struct Case {
        ResourceType type;
        const char* prefix;
        const char* text;
    };
    // The last case is a value outside the named types; it has to behave like NONE, with an empty
    // prefix.
    const Case cases[] = {{ResourceType::NONE, "", "bare note"},
                          {ResourceType::SHARED, "CommonResources/", "shared note"},
                          {ResourceType::IP_SPECIFIC, "IPSpecific/", "ip note"},
                          {static_cast<ResourceType>(7), "", "bare note"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VLResources::GetPrefixForResourceType(c.type), c.prefix);
        auto a = VLResources::Load<eng::TextAsset>(c.type, "Texts/note");
        ASSERT_TRUE(a) << c.prefix;
        EXPECT_EQ(a->text, c.text);
    }
    // The two are note.txt and other.txt under IPSpecific/Texts; the files of the same name in the
    // other folders must not be counted. A folder that doesn't exist gives an empty list.
    EXPECT_EQ(VLResources::LoadAll<eng::TextAsset>(ResourceType::IP_SPECIFIC, "Texts").size(), 2u);
    EXPECT_TRUE(VLResources::LoadAll<eng::TextAsset>(ResourceType::SHARED, "Nothing").empty());
    auto request = VLResources::LoadAsync<eng::TextAsset>(ResourceType::SHARED, "Texts/note");
    engine->RunFrames(2);
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.asset()->text, "shared note");
}

TEST_F(Loader, JoinedRequestsFinishTogetherInRequestOrder) {
    LoadText("Texts/note", "first");
    LoadText("Texts/note", "second");
    // Three requests but two paths: the second joins the load the first one started, while this
    // one gets its own.
    LoadText("Texts/other", "third");
    EXPECT_EQ(loader->LoadingCount(), 2u);  // one entry per path
    EXPECT_TRUE(log.empty());               // nothing before the platform finishes
    ASSERT_TRUE(RunRealUntil([&] { return log.size() == 3; }, 5.0));
    long frame = eng::Time::frameCount();
    // All three entries must carry this one frame number, so the load of the other path is
    // expected to finish in the same frame as the joined pair. Reading the frame after the wait
    // works because no frame runs in between.
    std::string at = "@" + std::to_string(frame);
    EXPECT_EQ(log, (std::vector<std::string>{"first=ip note" + at, "second=ip note" + at, "third=other" + at}));
    EXPECT_EQ(loader->LoadingCount(), 0u);
    EXPECT_TRUE(loader->IsCached("Texts/note"));

    // Cached: the callback runs inside the call.
    log.clear();
    LoadText("Texts/note", "again");
    EXPECT_EQ(log, std::vector<std::string>{"again=ip note" + at});
}

TEST_F(Loader, MissingResourceCallsBackNullAndCachesNull) {
    LoadText("Texts/none", "miss");
    ASSERT_TRUE(RunRealUntil([&] { return !log.empty(); }, 5.0));
    // Only the part before "@" is compared, since the frame in which the load ends isn't fixed.
    EXPECT_EQ(log.front().substr(0, 9), "miss=null");
    // Being cached means that the path has been answered, not that something was found. A later
    // request gets null inside the call, without another look at the disk.
    EXPECT_TRUE(loader->IsCached("Texts/none"));
    log.clear();
    LoadText("Texts/none", "later");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().substr(0, 10), "later=null");
}

TEST_F(Loader, SpritesAreCachedApartAndANonSpriteIsNull) {
    std::vector<std::string> got;
    auto noteSprite = [&](const std::string& who) {
        // The name is copied because this callback outlives the call that makes it; the result
        // list is held by reference and so has to stay alive until the loads are done.
        return [&got, who](const std::shared_ptr<eng::Sprite>& s) {
            got.push_back(who + (s ? " sprite " + std::to_string(int(s->rect().width)) : " null"));
        };
    };
    loader->LoadSprite("GUI/badge", noteSprite("badge"));
    // The same path is now loading as a sprite and, one line on, as a text. The null sprite must
    // not spoil the text, so the two results are kept in separate caches.
    loader->LoadSprite("Texts/note", noteSprite("text"));  // a text, no picture
    LoadText("Texts/note", "asText");
    ASSERT_TRUE(RunRealUntil([&] { return got.size() == 2 && log.size() == 1; }, 5.0));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].substr(0, 12), "badge sprite");
    EXPECT_EQ(got[1], "text null");
    EXPECT_EQ(log.front().substr(0, 14), "asText=ip note");
    EXPECT_TRUE(loader->IsSpriteCached("Texts/note"));
    EXPECT_TRUE(loader->IsCached("Texts/note"));
    got.clear();
    loader->LoadSprite("Texts/note", noteSprite("cached"));
    EXPECT_EQ(got, std::vector<std::string>{"cached null"});
}

TEST_F(Loader, UnloadDuringALoadStillCompletes) {
    LoadText("Texts/note", "a");
    // The path is still loading, so there is nothing cached to drop. The pending callback
    // survives, and the result enters the cache as usual when it arrives.
    loader->Unload("Texts/note", true);
    ASSERT_TRUE(RunRealUntil([&] { return !log.empty(); }, 5.0));
    EXPECT_EQ(log.front().substr(0, 9), "a=ip note");
    EXPECT_TRUE(loader->IsCached("Texts/note"));
    loader->Unload("Texts/note", false);
    EXPECT_FALSE(loader->IsCached("Texts/note"));
    EXPECT_FALSE(loader->IsSpriteCached("Texts/note"));
}

TEST_F(Loader, ClearCacheDropsPendingCallbacksAndANewLoadStartsOver) {
    LoadText("Texts/note", "lost");
    loader->LoadSprite("GUI/badge", [&](const std::shared_ptr<eng::Sprite>&) { log.push_back("lost sprite"); });
    // Unlike Unload, this also forgets requests under way: their callbacks never run, and the
    // count drops to zero at once.
    loader->ClearCache();
    EXPECT_EQ(loader->LoadingCount(), 0u);
    engine->RunFrames(3);
    EXPECT_TRUE(log.empty());
    // Asks for the same path again, to show that the new request doesn't join the dropped one. A
    // single log entry at the end means "lost" was not revived by the fresh load.
    LoadText("Texts/note", "fresh");
    EXPECT_EQ(loader->LoadingCount(), 1u);
    ASSERT_TRUE(RunRealUntil([&] { return !log.empty(); }, 5.0));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().substr(0, 13), "fresh=ip note");
}

TEST_F(Loader, UnloadAndLoadAndAMissingCallback) {
    LoadText("Texts/note", "a");
    ASSERT_TRUE(RunRealUntil([&] { return !log.empty(); }, 5.0));
    std::string got;
    loader->UnloadAndLoad<eng::TextAsset>("Texts/note", "Texts/other",
                                          [&](const std::shared_ptr<eng::TextAsset>& t) { got = t ? t->text : "null"; });
    // No frame has run yet, so the old path is dropped inside the call and doesn't wait for the
    // new one to arrive.
    EXPECT_FALSE(loader->IsCached("Texts/note"));
    ASSERT_TRUE(RunRealUntil([&] { return !got.empty(); }, 5.0));
    EXPECT_EQ(got, "other");

    eng::LogCapture capture;
    // "Texts/note" was unloaded above, so a zero count shows that a null callback is turned away
    // before a load starts. Each of the two calls logs one error.
    loader->LoadErased(std::type_index(typeid(eng::TextAsset)), "Texts/note", nullptr);
    loader->LoadSprite("GUI/badge", nullptr);
    EXPECT_EQ(loader->LoadingCount(), 0u);
    EXPECT_EQ(capture.Count(eng::LogLevel::Error), 2u);
}

}  // namespace
