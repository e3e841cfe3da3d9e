// A room where code keeps creating, destroying, deactivating, moving, reparenting and reshaping
// things while callbacks do the same. Whoever hears an enter must hear its exit (or be switched off
// itself), and nothing may crash or dangle (this test earns its keep under the sanitizers).
#include "PhysicsTestSupport.h"

#include <map>

namespace {

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Unit() { return static_cast<float>(Next()) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    size_t Pick(size_t n) { return Next() % n; }
};

// Counts what it stands in; a well-behaved detector forgets everything when switched off.
class Balance : public Component {
public:
    Balance(std::vector<std::string>* faults, Lcg* rng) : _faults(faults), _rng(rng) {}
    std::map<std::string, int> inside;
    int enters = 0;

    void OnTriggerEnter(Collider& other) override {
        ++enters;
        ++inside[other.gameObject()->name];
        float roll = _rng->Unit();
        if (roll < 0.03f)
            Destroy(other.gameObject());
        else if (roll < 0.05f)
            gameObject()->SetActive(false);
    }
    void OnTriggerExit(Collider& other) override {
        if (--inside[other.gameObject()->name] < 0)
            _faults->push_back(gameObject()->name + " heard an exit of " + other.gameObject()->name + " without its enter");
    }
    void OnDisable() override { inside.clear(); }

private:
    std::vector<std::string>* _faults;
    Lcg* _rng;
};

}  // namespace

class Churn : public PhysicsTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Churn, KeepsEnterAndExitBalanced) {
    Lcg rng{GetParam()};
    std::vector<std::string> faults;
    std::vector<Ref<GameObject>> objects;
    int made = 0;
    Box("floor", {0, -4, 0}, {30, 1, 30});

    auto make = [&](Transform* parent) {
        // Appended rather than "o" + ...: GCC 12 at -O3 reports a false -Wrestrict on the prepend.
        std::string name = "o";
        name += std::to_string(made++);
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition({rng.Range(-3, 3), rng.Range(-2, 2), rng.Range(-3, 3)});
        Collider* collider = nullptr;
        switch (rng.Pick(3)) {
            case 0: collider = go->AddComponent<BoxCollider>(); break;
            case 1: collider = go->AddComponent<SphereCollider>(); break;
            default: collider = go->AddComponent<CapsuleCollider>(); break;
        }
        collider->SetIsTrigger(rng.Unit() < 0.4f);
        if (!parent && rng.Unit() < 0.5f) go->AddComponent<Rigidbody>()->SetIsKinematic(rng.Unit() < 0.5f);
        go->AddComponent<Balance>(&faults, &rng);
        objects.emplace_back(go);
    };
    auto any = [&]() -> GameObject* {
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        if (objects.empty()) return nullptr;
        GameObject* go = objects[rng.Pick(objects.size())].get();
        return go->IsDestroyPending() ? nullptr : go;
    };

    for (int frame = 0; frame < 400; ++frame) {
        for (int op = 0; op < 3; ++op) {
            GameObject* go = any();
            switch (rng.Pick(10)) {
                case 0: make(nullptr); break;
                case 1:
                    if (go) make(go->transform());
                    break;
                case 2:
                    if (go && rng.Unit() < 0.5f) Destroy(go);
                    break;
                case 3:
                    if (go) go->SetActive(!go->activeSelf());
                    break;
                case 4:
                    if (go) {
                        if (auto* body = go->GetComponent<Rigidbody>())
                            Destroy(body);
                        else
                            go->AddComponent<Rigidbody>()->SetIsKinematic(rng.Unit() < 0.5f);
                    }
                    break;
                case 5:
                    if (go) go->GetComponent<Collider>()->SetIsTrigger(rng.Unit() < 0.5f);
                    break;
                case 6:
                    if (go) go->transform()->SetLocalScale(Vector3(rng.Range(0.3f, 2.0f)));
                    break;
                case 7:
                    if (GameObject* other = any(); go && other && other != go)
                        go->transform()->SetParent(rng.Unit() < 0.3f ? nullptr : other->transform());
                    break;
                default:
                    if (go) go->transform()->SetPosition({rng.Range(-3, 3), rng.Range(-2, 2), rng.Range(-3, 3)});
                    break;
            }
        }
        Engine::Step(1.0f / 60.0f);
    }

    // Everything on again, then every object on its own, far from every other: each overlap must end with
    // an exit (children leave their bodies on the way, which must not lose exits either).
    for (auto& ref : objects)
        if (ref) ref->SetActive(true);
    StepTimes(2);
    int enters = 0;
    float x = 0;
    for (auto& ref : objects) {
        if (!ref) continue;
        ref->transform()->SetParent(nullptr);
        ref->transform()->SetLocalScale(Vec3::one);
        ref->transform()->SetPosition({x += 20, 500, 0});
    }
    StepTimes(2);
    for (auto& ref : objects) {
        if (!ref) continue;
        auto* balance = ref->GetComponent<Balance>();
        enters += balance->enters;
        for (auto& [other, count] : balance->inside)
            if (count != 0) faults.push_back(ref->name + " still counts " + other + " " + std::to_string(count) + " times");
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
    EXPECT_GT(enters, 100);  // the room really was busy
}

INSTANTIATE_TEST_SUITE_P(Seeds, Churn, ::testing::Values(20261223u, 1u, 2u, 3u, 4u, 5u, 6u, 7u));
