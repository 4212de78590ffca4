/*
 * Checks how two singleton templates create, adopt, replace and forget their instance, and which
 * coroutine waits are shared. ServiceA and ServiceB make their own object when first asked, while
 * PerScene has to be placed and registers itself from Awake. The tests drive these through the
 * engine the fixture owns, creating and destroying objects and then asking the static accessors
 * again. The last test needs no engine and compares addresses to see whether two requests gave the
 * same wait object.
 */
#include "app/CoroutineUtil.h"
#include "app/SingleSceneSingleton.h"
#include "app/Singleton.h"
#include "AppFixture.h"

// Global, as the game's services are: the object is named after the bare class name.
class ServiceA : public Singleton<ServiceA> {
public:
    // Counts wake-ups, so a second Awake on the same instance would show as 2.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};
class ServiceB : public Singleton<ServiceB> {};

class PerScene : public SingleSceneSingleton<PerScene> {
protected:
    void Awake() override { SetInstance(this); }
};

using SingletonTest = AppFixture;

TEST_F(SingletonTest, InstanceCreatesOneNamedObjectThatSurvivesSceneChanges) {
    // Asked before Instance, because Exists must only report and not create the object.
    EXPECT_FALSE(ServiceA::Exists());
    ServiceA* a = ServiceA::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "ServiceA");
    EXPECT_TRUE(a->gameObject()->scene()->isPersistent());
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_EQ(ServiceA::Instance(), a);
    EXPECT_EQ(ServiceA::Init(), a);

    BuildScene("Other");
    // A Single load replaces the loaded scenes, so the instance lives on only because its object
    // sits in the persistent scene.
    SceneLoading::LoadScene("Other", LoadSceneMode::Single);
    engine->RunFrames(2);
    EXPECT_EQ(ServiceA::Instance(), a);
    EXPECT_EQ(engine->FindObjectsOfType<ServiceA>().size(), 1u);
}

TEST_F(SingletonTest, DestroyedTypeAnswersNullForTheRestOfTheRunOthersStillWork) {
    ServiceA* a = ServiceA::Instance();
    engine->DestroyImmediate(a->gameObject());
    EXPECT_EQ(ServiceA::Instance(), nullptr);
    EXPECT_EQ(ServiceA::Init(), nullptr);
    EXPECT_FALSE(ServiceA::Exists());
    EXPECT_TRUE(engine->FindObjectsOfType<ServiceA>().empty());
    EXPECT_NE(ServiceB::Instance(), nullptr);
}

TEST_F(SingletonTest, TwoPlacedObjectsLogTheErrorAndCreateNoThird) {
    engine->CreateObject("one")->AddComponent<ServiceA>();
    engine->CreateObject("two")->AddComponent<ServiceA>();
    eng::LogCapture log;
    ServiceA* a = ServiceA::Instance();
    EXPECT_NE(a, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "there should never be more than 1 singleton"));
    // Still two: Instance answers with a placed object despite the error and does not add its own.
    EXPECT_EQ(engine->FindObjectsOfType<ServiceA>().size(), 2u);
}

TEST_F(SingletonTest, PlacedObjectIsAdoptedNotMovedToThePersistentArea) {
    ServiceA* placed = engine->CreateObject("placed")->AddComponent<ServiceA>();
    EXPECT_EQ(ServiceA::Init(), placed);
    EXPECT_FALSE(placed->gameObject()->scene()->isPersistent());
}

TEST_F(SingletonTest, SingleSceneSingletonRegistersOnWakeForgetsOnlyItsOwnObjectAndWarnsWhenUnset) {
    eng::LogCapture log;
    EXPECT_EQ(PerScene::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "SingleSceneSingleton::Instance is not set!"));
    EXPECT_FALSE(PerScene::Exists());

    PerScene* first = engine->CreateObject("first")->AddComponent<PerScene>();
    EXPECT_EQ(PerScene::Instance(), first);
    PerScene* second = engine->CreateObject("second")->AddComponent<PerScene>();
    // The latest object to wake takes over the registration, without the first being destroyed.
    EXPECT_EQ(PerScene::Instance(), second);
    // Destroying an object that is not the registered one leaves the registration alone.
    engine->DestroyImmediate(first->gameObject());
    EXPECT_TRUE(PerScene::Exists());
    EXPECT_EQ(PerScene::Instance(), second);
    engine->DestroyImmediate(second->gameObject());
    EXPECT_FALSE(PerScene::Exists());
    log.Clear();
    EXPECT_EQ(PerScene::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "SingleSceneSingleton::Instance is not set!"));
}

TEST(CoroutineUtilTest, GameTimeWaitsAreSharedPerValueRealTimeWaitsAreNot) {
    EXPECT_EQ(&CoroutineUtil::WaitForSeconds(0.5f), &CoroutineUtil::WaitForSeconds(0.5f));
    // The int 1 and the float 1.0f give different objects although they last equally long, so
    // sharing holds within one argument type.
    EXPECT_NE(&CoroutineUtil::WaitForSeconds(1), &CoroutineUtil::WaitForSeconds(1.0f));
    EXPECT_EQ(&CoroutineUtil::WaitForSeconds(1), &CoroutineUtil::WaitForSeconds(1));
    EXPECT_EQ(CoroutineUtil::WaitForSeconds(0.1f).seconds, 0.1f);
    EXPECT_EQ(&CoroutineUtil::WaitForEndOfFrame(), &CoroutineUtil::WaitForEndOfFrame());
    auto r1 = CoroutineUtil::WaitForSecondsRealtime(1.0f);
    auto r2 = CoroutineUtil::WaitForSecondsRealtime(1.0f);
    EXPECT_NE(&r1, &r2);
    EXPECT_EQ(r1.seconds, 1.0f);
}
