/*
 * Pins down the order in which the engine calls components and the moment at which creating,
 * activating, destroying and scene loading take effect. A Recorder appends entries such as
 * "a.Awake" to the shared log, and tests compare that log after Engine::Step calls of a chosen
 * length. Some calls act at once, such as SetActive, while Destroy and LoadScene wait for the end
 * of the frame, so a test usually checks both before and after a step. Clearing the log between
 * steps keeps the callbacks of one frame apart from those of the next.
 */
#include "support/Recorder.h"

#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST_F(EngineTest, AwakeEnableStartUpdateInOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&log, "a");
    // No frame has run yet: adding a component to an active object calls these two straight away,
    // while Start waits for the next step.
    EXPECT_THAT(log.calls, ElementsAre("a.Awake", "a.OnEnable"));
    Engine::Step(1.0f / 60);  // 0.0167 s: no fixed step yet
    EXPECT_THAT(log.calls, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
    log.calls.clear();
    // Two steps add up to 0.0333 s, which holds one fixed step of 0.02 and leaves 0.0133 for
    // later. Start does not come again.
    Engine::Step(1.0f / 60);  // accumulator passes 0.02: one fixed step before Update
    EXPECT_THAT(log.calls, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(EngineTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform());
    // The child itself was never switched off; its parent's state alone holds Awake back.
    child->AddComponent<Recorder>(&log, "c");
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Awake and OnEnable run inside this call, before any step. Deactivating the parent reaches
    // the child in the same direct way.
    parent->SetActive(true);
    EXPECT_THAT(log.calls, ElementsAre("c.Awake", "c.OnEnable"));
    parent->SetActive(false);
    EXPECT_THAT(log.Only("OnDisable"), ElementsAre("c.OnDisable"));
}

TEST_F(EngineTest, BatchLetsFieldsBeSetBeforeAwake) {
    struct Probe : Component {
        int value = 0;
        // Starts at -1 so that a failure tells its cause: -1 means Awake never ran, 0 that it ran
        // before the field was set.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Probe* probe;
    {
        // Awake waits until the batch goes out of scope. Without it, Awake would run inside
        // AddComponent, before the next line sets the value.
        Engine::ActivationBatch batch;
        probe = GameObject::Create("p")->AddComponent<Probe>();
        probe->value = 7;
    }
    EXPECT_EQ(probe->seenInAwake, 7);
}

TEST_F(EngineTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        CallLog* log;
        bool done = false;
        explicit Spawner(CallLog* l) : log(l) {}
        void Update() override {
            // Without this guard the second step would add another Recorder and mix its calls into
            // the log being checked.
            if (done) return;
            done = true;
            gameObject()->AddComponent<Recorder>(log, "late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>(&log);
    Engine::Step(1.0f / 60);
    EXPECT_THAT(log.calls, ElementsAre("late.Awake", "late.OnEnable"));  // no LateUpdate before its Start
    log.calls.clear();
    Engine::Step(1.0f / 60);
    // Start comes before FixedUpdate even when the frame has a fixed step due, as here, where
    // 0.0333 s have passed.
    EXPECT_THAT(log.calls, ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"));
}

// Updates go by the objects' creation order, whenever each got its first updating component; destroyed
// objects drop out, and objects kept across scene loads update after the scene's own.
TEST_F(EngineTest, UpdatesFollowTheObjectsOrderNotTheirComponents) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Recorder>(&log, "c");
    Engine::Step(1.0f / 60);
    GameObject* d = GameObject::Create("d");
    d->AddComponent<Recorder>(&log, "d");  // the newest object
    a->AddComponent<Recorder>(&log, "a");  // an older one
    // This step gets the Start calls of the new components out of the way; the order is read from
    // the next one.
    Engine::Step(1.0f / 60);
    log.calls.clear();
    Engine::Step(1.0f / 60);
    EXPECT_THAT(log.Only("LateUpdate"), ElementsAre("a.LateUpdate", "c.LateUpdate", "d.LateUpdate"));

    // Moves the oldest object behind the scene's own, so "a" goes from first to last. "b" gets its
    // first component only now but still stands before "d", because it was created earlier.
    DontDestroyOnLoad(a);
    Destroy(c);
    GameObject::Create("e")->AddComponent<Recorder>(&log, "e");
    b->AddComponent<Recorder>(&log, "b");
    Engine::Step(1.0f / 60);
    log.calls.clear();
    Engine::Step(1.0f / 60);
    // Looking at LateUpdate alone keeps the check independent of how many fixed steps fall into
    // the frame.
    EXPECT_THAT(log.Only("LateUpdate"), ElementsAre("b.LateUpdate", "d.LateUpdate", "e.LateUpdate", "a.LateUpdate"));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("child", victim->transform());
    child->AddComponent<Recorder>(&log, "c");
    Ref<GameObject> ref(victim);
    Ref<GameObject> childRef(child);

    struct Killer : Component {
        Ref<GameObject> target;
        bool sawTargetAfterDestroy = false;
        void Update() override {
            if (!target) return;
            Destroy(target.get());
            // Read right after Destroy: the reference must still be valid for the rest of the
            // frame and become empty only when the frame ends.
            sawTargetAfterDestroy = static_cast<bool>(target);
        }
    };
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    killer->target = ref;
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(killer->sawTargetAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    // Only the last two entries matter. The log already holds the child's Awake and OnEnable, so
    // stepping back two is within range.
    auto tail = std::vector<std::string>(log.calls.end() - 2, log.calls.end());
    EXPECT_THAT(tail, ElementsAre("c.OnDisable", "c.OnDestroy"));
}

// The child is queued before its parent, so it is both a root of its own and part of the parent's subtree.
TEST_F(EngineTest, ChildDestroyedWithItsParentInOneFrameIsTornDownOnce) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Recorder>(&log, "c");
    Destroy(child);
    Destroy(parent);
    Engine::Step(1.0f / 60);
    // ElementsAre with one entry also fails on a second one, so being queued twice must not repeat
    // either callback.
    EXPECT_THAT(log.Only("OnDisable"), ElementsAre("c.OnDisable"));
    EXPECT_THAT(log.Only("OnDestroy"), ElementsAre("c.OnDestroy"));
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

// The oldest object, one in the middle and one kept across loads go in one frame: each leaves its scene's
// list, and the others keep their order.
TEST_F(EngineTest, ObjectsDestroyedTogetherLeaveTheirScenesWhereverTheyStand) {
    std::vector<GameObject*> made;
    for (const char* name : {"a", "b", "c", "d", "e"}) made.push_back(GameObject::Create(name));
    GameObject* kept = GameObject::Create("kept");
    DontDestroyOnLoad(kept);
    GameObject::Create("last");
    // Destroyed out of list order on purpose: the first object, then the one kept across loads,
    // then the fourth. "last" was created after the kept one and must still be listed.
    Destroy(made[0]);
    Destroy(kept);
    Destroy(made[3]);
    Engine::Step(1.0f / 60);
    std::vector<std::string> names;
    ForEachSceneObject([&](GameObject& go) { names.push_back(go.name); });
    EXPECT_THAT(names, ElementsAre("b", "c", "e", "last"));
}

TEST_F(EngineTest, DelayedDestroyUsesScaledTime) {
    GameObject* go = GameObject::Create("x");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // 0.4 s is short of the 0.5 s delay; another 0.2 s makes 0.6 s and passes it.
    Engine::RunSeconds(0.4f);
    EXPECT_TRUE(ref);
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, QueriesSeeActiveObjectsInCreationOrder) {
    struct Marker : Component {};
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->AddComponent<Marker>();
    b->AddComponent<Marker>();
    c->AddComponent<Marker>();
    b->tag = "Enemy";
    c->tag = "Enemy";
    // Switching off the oldest object makes "b" the first match, and the totals drop from three
    // markers to two. Searching by name skips inactive objects as well.
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>()->gameObject(), b);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjects) {
    SceneManager::RegisterScene("Second", [](Scene&) { GameObject::Create("made-by-second"); });
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    GameObject::Create("doomed")->AddComponent<Recorder>(&log, "d");
    // True means only that the name is registered and the switch is planned; the old scene stays
    // in place until the step below ends.
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_NE(GameObject::Find("doomed"), nullptr);  // switches at the end of the frame
    Engine::Step(1.0f / 60);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("made-by-second"), nullptr);
    // Leaving a scene tears its objects down properly, so the Recorder gets OnDestroy as its last
    // call.
    EXPECT_EQ(log.calls.back(), "d.OnDestroy");

    LogCapture capture;
    // An unregistered name is refused at once, with an error that names the scene.
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    EXPECT_TRUE(capture.ContainsError("NoSuchScene"));
}
