/*
 * Loads scene files by their bare name through SceneManager and checks the objects, links and
 * errors that come out. SceneProbe is the observed component: VisitFields lets the loader fill it
 * from JSON, and its Awake notes whether the reference was already linked. Assets are written
 * first, then a scene is loaded either at the end of a frame or at once, and the active scene or
 * the captured log is examined.
 */
#include "SceneFixture.h"

#include "engine/scene/ComponentRegistry.h"

namespace {

class SceneProbe : public Component {
public:
    static constexpr const char* kTypeName = "SceneProbe";
    Ref<GameObject> Other;
    int Value = 0;
    // Left out of VisitFields, so no scene file can set it and a true value can come from Awake
    // alone.
    bool otherInAwake = false;
    void VisitFields(FieldVisitor& v) override {
        v.Field("Other", Other);
        v.Field("Value", Value);
    }
    void Awake() override { otherInAwake = Other.get() != nullptr; }
};
GEARKEEP_REGISTER_COMPONENT(SceneProbe);

using SceneAssetTest = SceneDataTest;

TEST_F(SceneAssetTest, SceneFileLoadsThroughSceneManager) {
    WriteAsset("templates/Crate.json", R"({"components": [{"type": "SceneProbe", "Value": 5, "Other": "Lid"}], "children": [{"name": "Lid"}]})");
    // Player names Gate and Gate names Player's child, so whichever root is built first, one
    // reference points at an object that does not exist yet. Linking therefore has to wait until
    // the roots are built.
    WriteAsset("scenes/Yard.json", R"({"objects": [
        {"name": "Player", "tag": "Player", "children": [{"name": "Body"}],
         "components": [{"type": "SceneProbe", "Other": "Gate", "Value": 1}]},
        {"name": "Gate", "components": [{"type": "SceneProbe", "Other": "Player/Body"}]},
        {"template": "templates/Crate", "transform": {"position": [3, 0, 0]}},
        {"name": "Watcher", "components": [{"type": "SceneProbe", "Other": "Crate/Lid"}]}
    ]})");
    EXPECT_TRUE(SceneManager::SceneExists("Yard"));
    EXPECT_FALSE(SceneManager::SceneExists("Nowhere"));
    ASSERT_TRUE(SceneManager::LoadScene("Yard"));
    Engine::Step(1.0f / 60);  // the switch happens at the end of the frame
    Scene* scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Yard");
    auto roots = scene->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 4u);
    GameObject* player = GameObject::FindWithTag("Player");
    GameObject* gate = GameObject::Find("Gate");
    ASSERT_TRUE(player && gate);
    // References across roots are set before any Awake.
    EXPECT_EQ(player->GetComponent<SceneProbe>()->Other.get(), gate);
    EXPECT_TRUE(player->GetComponent<SceneProbe>()->otherInAwake);
    EXPECT_EQ(gate->GetComponent<SceneProbe>()->Other.get(), player->transform()->Find("Body")->gameObject());
    EXPECT_EQ(roots[2]->name, "Crate");
    EXPECT_EQ(roots[2]->GetComponent<SceneProbe>()->Value, 5);
    EXPECT_EQ(roots[2]->transform()->position(), Vector3(3, 0, 0));
    // The instance's own paths start at its root; the scene's reach into the instance.
    GameObject* lid = roots[2]->transform()->Find("Lid")->gameObject();
    EXPECT_EQ(roots[2]->GetComponent<SceneProbe>()->Other.get(), lid);
    EXPECT_EQ(roots[3]->GetComponent<SceneProbe>()->Other.get(), lid);

    // Written back, the scene reads as the same scene.
    std::string text = SceneData::WriteScene(*scene);
    WriteAsset("scenes/Copy.json", text);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Copy"));
    EXPECT_EQ(SceneData::WriteScene(*SceneManager::GetActiveScene()), text);
}

TEST_F(SceneAssetTest, BrokenSceneLogsItsPathAndBuildsNothing) {
    // Indexes in the reported path count from zero: B is object 1 and its probe is component 0.
    WriteAsset("scenes/Broken.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "SceneProbe", "Other": "A/Missing"}]}]})");
    LogCapture log;
    EXPECT_TRUE(SceneManager::LoadSceneImmediate("Broken"));  // the name exists; its content is refused
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsError("scenes/Broken.json: /objects/1/components/0/Other: no object at \"A/Missing\""));
    // Object A is valid by itself, yet it is not built either: one bad reference refuses the whole
    // scene.
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
}

}  // namespace
