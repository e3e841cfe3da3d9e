// The searches by type (FindObjectOfType, FindObjectsOfType) read an index of components kept beside the
// scene. These tests change the scene in every way the engine allows, also from inside a frame and from
// destruction callbacks, and compare each search with a walk of every object after each change.
#include "support/Recorder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Base : Component {};
struct Left : Base {};
struct Right : Base {};
struct Other : Component {};
struct Tagged {
    virtual ~Tagged() = default;
};
struct Mixed : Component, Tagged {};

// What the searches must answer: every active object not pending destruction, in the active scene's
// order and then the kept objects', and on each its components of the type, in order.
template <class T>
std::vector<T*> Walk() {
    std::vector<T*> out;
    ForEachSceneObject([&](GameObject& go) {
        if (!go.activeInHierarchy() || go.IsDestroyPending()) return;
        for (T* t : go.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

template <class T>
void ExpectSearchesMatchTheWalk(const std::string& when) {
    std::vector<T*> walked = Walk<T>();
    ASSERT_EQ(FindObjectsOfType<T>(), walked) << when;
    ASSERT_EQ(FindObjectOfType<T>(), walked.empty() ? nullptr : walked.front()) << when;
}

void ExpectAllSearchesMatch(const std::string& when) {
    ExpectSearchesMatchTheWalk<Base>(when);
    ExpectSearchesMatchTheWalk<Left>(when);
    ExpectSearchesMatchTheWalk<Right>(when);
    ExpectSearchesMatchTheWalk<Other>(when);
    ExpectSearchesMatchTheWalk<Tagged>(when);
    ExpectSearchesMatchTheWalk<Transform>(when);
}

class SceneChanger {
public:
    explicit SceneChanger(unsigned seed) : _rng(seed) {}

    // One random change. `inFrame`: called while the frame runs, so nothing is destroyed at once.
    std::string Change(bool inFrame) {
        switch (Pick(inFrame ? 8 : 10)) {
            case 0:
            case 1: {
                GameObject* parent = Pick(2) ? Any() : nullptr;
                GameObject* go = GameObject::Create("o", parent ? parent->transform() : nullptr);
                _objects.emplace_back(go);
                if (Pick(4) == 0) go->SetActive(false);
                return "create";
            }
            case 2:
            case 3: {
                GameObject* go = Any();
                if (!go) return "nothing to add to";
                switch (Pick(5)) {
                    case 0: go->AddComponent<Left>(); break;
                    case 1: go->AddComponent<Right>(); break;
                    case 2: go->AddComponent<Base>(); break;
                    case 3: go->AddComponent<Other>(); break;
                    default: go->AddComponent<Mixed>(); break;
                }
                return "add a component";
            }
            case 4: {
                GameObject* go = Any();
                if (!go || go->components().size() < 2) return "no component to destroy";
                Destroy(go->components()[1 + size_t(Pick(int(go->components().size()) - 1))].get());
                return "destroy a component";
            }
            case 5: {
                GameObject* go = Any();
                if (!go) return "no object to destroy";
                Destroy(go);
                return "destroy an object";
            }
            case 6: {
                GameObject* go = Any();
                if (!go) return "no object to flip";
                go->SetActive(!go->activeSelf());
                return "flip active";
            }
            case 7: {
                GameObject* go = Any();
                GameObject* parent = Pick(3) ? Any() : nullptr;
                if (!go) return "nothing to move";
                if (parent)
                    go->transform()->SetParent(parent->transform());
                else if (Pick(2))
                    DontDestroyOnLoad(go);
                else
                    go->transform()->SetParent(nullptr);
                return "move";
            }
            case 8: {
                GameObject* go = Any();
                if (!go) return "nothing to destroy at once";
                DestroyImmediate(go);
                return "destroy at once";
            }
            default:
                Engine::Step(1.0f / 60);
                return "a frame";
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }

    GameObject* Any() {
        std::erase_if(_objects, [](const Ref<GameObject>& ref) { return !ref || ref->IsDestroyPending(); });
        if (_objects.empty()) return nullptr;
        return _objects[size_t(Pick(int(_objects.size())))].get();
    }

private:
    std::mt19937 _rng;
    std::vector<Ref<GameObject>> _objects;
};

// Changes the scene from inside the frame (Update) and from destruction callbacks, checking as it goes.
struct ChangingBehaviour : Component {
    SceneChanger* changer = nullptr;
    int changesPerFrame = 3;
    void Update() override {
        for (int i = 0; i < changesPerFrame; ++i) {
            std::string what = changer->Change(true);
            ExpectAllSearchesMatch("in Update, after: " + what);
        }
    }
    void OnDestroy() override {
        if (!changer) return;
        std::string what = changer->Change(true);
        ExpectAllSearchesMatch("in OnDestroy, after: " + what);
    }
};

class SceneSearchTest : public EngineTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SceneSearchTest, SearchesByTypeMatchAWalkOfEveryObjectThroughAnyChange) {
    SceneManager::RegisterScene("Next", [](Scene&) {
        GameObject::Create("built")->AddComponent<Left>();
        GameObject::Create("built")->AddComponent<Other>();
    });
    SceneChanger changer(GetParam());
    GameObject* driver = GameObject::Create("driver");
    DontDestroyOnLoad(driver);
    driver->AddComponent<ChangingBehaviour>()->changer = &changer;
    for (int i = 0; i < 400; ++i) {
        std::string what = changer.Change(false);
        ExpectAllSearchesMatch("after: " + what);
        if (HasFatalFailure()) return;
        // Now and then a component that changes the scene as it is destroyed.
        if (changer.Pick(10) == 0)
            if (GameObject* go = changer.Any()) go->AddComponent<ChangingBehaviour>()->changer = &changer;
        if (i % 97 == 96) {
            ASSERT_TRUE(SceneManager::LoadScene("Next"));
            Engine::Step(1.0f / 60);
            ExpectAllSearchesMatch("after a scene load");
        }
    }
    // The behaviours' callbacks must not outlive the changer (those pending destruction included).
    ForEachSceneObject([](GameObject& go) {
        for (auto& c : go.components())
            if (auto* b = dynamic_cast<ChangingBehaviour*>(c.get())) b->changer = nullptr;
    });
    SceneManager::UnregisterScene("Next");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneSearchTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST_F(EngineTest, SearchesByTypeFindSubclassesAndInterfacesInOrder) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Right* bRight = b->AddComponent<Right>();
    Left* aLeft = a->AddComponent<Left>();
    Mixed* aMixed = a->AddComponent<Mixed>();
    Base* aBase = a->AddComponent<Base>();
    // Objects first, then each object's components, as they were added.
    EXPECT_EQ(FindObjectsOfType<Base>(), (std::vector<Base*>{aLeft, aBase, bRight}));
    EXPECT_EQ(FindObjectOfType<Base>(), aLeft);
    EXPECT_EQ(FindObjectOfType<Tagged>(), static_cast<Tagged*>(aMixed));
    // A type first searched before any instance of it exists is found once one does.
    EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
    Other* other = b->AddComponent<Other>();
    EXPECT_EQ(FindObjectOfType<Other>(), other);
    // Kept objects come after the active scene's, even when older.
    DontDestroyOnLoad(a);
    EXPECT_EQ(FindObjectsOfType<Base>(), (std::vector<Base*>{bRight, aLeft, aBase}));
    Destroy(bRight);
    EXPECT_EQ(FindObjectOfType<Base>(), aLeft);  // pending destruction: no longer found
    Engine::Step(1.0f / 60);
    EXPECT_EQ(FindObjectsOfType<Base>(), (std::vector<Base*>{aLeft, aBase}));
}

}  // namespace
