/*
 * Checks what physics queries answer (rays, sphere overlaps, closest points) and how the layer
 * table filters both queries and contacts. Scenes are built from boxes whose faces give the
 * expected distances, and queries run straight after the scene is set up or changed; only the last
 * test runs fixed steps. The layer tests write their own layers file and point the data root at
 * it. That root is shared by the whole process, so their fixture puts the old one back before the
 * next test reads layers.
 */
#include "PhysicsTestSupport.h"

#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using ::testing::ElementsAre;

namespace {
// Must agree with the project's layers file, because the tests mix these numbers with masks built
// from names; ProjectLayersByName checks that they match.
constexpr int kFloor = 8;
constexpr int kWall = 9;
}  // namespace

// Straight down from (0, 10, 0): a trigger at height 6, an "Ignore Raycast" box at 5, a wall box at 4 and
// the floor at 0.
class RaycastTest : public PhysicsTest {
protected:
    GameObject* trigger;
    GameObject* ignored;
    GameObject* wall;
    GameObject* floor;
    void SetUp() override {
        PhysicsTest::SetUp();
        // A top face is the centre plus half the height, for the wall 3.5 + 0.5 = 4, so a ray from
        // y = 10 meets it after 6.
        floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, false, kFloor);
        wall = Box("wall", {0, 3.5f, 0}, {1, 1, 1}, false, kWall);
        ignored = Box("ignored", {0, 4.5f, 0}, {1, 1, 1}, false, 2);
        trigger = Box("trigger", {0, 5.5f, 0}, {1, 1, 1}, true);
    }
};

TEST_F(RaycastTest, IgnoresTriggersAndMaskedLayers) {
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const int all = Physics::AllLayers;
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "wall", 6.0f},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, "trigger", 4.0f},
        {all, QueryTriggerInteraction::Ignore, "ignored", 5.0f},
        {LayerMask::GetMask("Floor"), QueryTriggerInteraction::Collide, "floor", 10.0f},
        {LayerMask::GetMask("Floor", "Wall"), QueryTriggerInteraction::Ignore, "wall", 6.0f},
        {0, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The direction is deliberately not of unit length: distances must still come out in world
        // units. The wall is 6 away, not 6 / 3 = 2.
        auto hit = Physics::Raycast({0, 10, 0}, {0, -3, 0}, 100, c.mask, c.triggers);
        SCOPED_TRACE(c.expected ? c.expected : "none");
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject()->name, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.y, 10 - c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, MaxDistanceAndZeroDirectionHitNothing) {
    // The wall's top is 6 away, so 5.9 falls just short and 6.1 just reaches. The trigger at 4 and
    // the ignored box at 5 lie within both lengths, so the miss also shows that a ray with default
    // arguments skips them.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, 5.9f).has_value());
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, 6.1f).has_value());
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::zero, 100).has_value());
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::up, 100).has_value());
}

TEST_F(RaycastTest, AllHitsNearestFirst) {
    auto hits = Physics::RaycastAll({0, 10, 0}, Vec3::down, 100, Physics::AllLayers, QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name);
    // SetUp makes the floor first and the trigger last, so this order can only come from sorting
    // by distance, not from the order of creation.
    EXPECT_THAT(names, ElementsAre("trigger", "ignored", "wall", "floor"));
}

TEST_F(RaycastTest, SeesChangesMadeByCodeAtOnceAndChildCollidersOfABody) {
    // No step runs between a change and the next ray in this test, so each query has to pick up
    // moved, resized and switched off colliders by itself.
    wall->transform()->SetPosition({3, 3.5f, 0});
    auto hit = Physics::Raycast({0, 10, 0}, Vec3::down);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject(), floor);
    floor->GetComponent<BoxCollider>()->SetSize({10, 3, 10});  // top now at 1
    hit = Physics::Raycast({0, 10, 0}, Vec3::down);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    floor->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down).has_value());
    floor->SetActive(true);

    // A body with a second collider on a child of another layer: the ray names the child's collider.
    GameObject* enemy = Box("enemy", {0, 2, 0}, {1, 1, 1});
    enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* head = Box("head", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, false, kWall);
    head->transform()->SetParent(enemy->transform());
    hit = Physics::Raycast({0, 10, 0}, Vec3::down);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject(), head);
    // The head has no body of its own; the hit reports the one on its parent.
    EXPECT_EQ(hit->rigidbody(), enemy->GetComponent<Rigidbody>());
    // The mask works on the layer of each collider, not of the body: with the wall layer taken
    // out, the ray passes the head and meets the enemy's own top at 2 + 0.5, which is 7.5 away.
    hit = Physics::Raycast({0, 10, 0}, Vec3::down, 100, Physics::DefaultRaycastLayers & ~(1 << kWall));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject(), enemy);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereIsExactAndHonoursMaskAndTriggers) {
    Box("near", {1.2f, 0, 0}, {1, 1, 1});
    // Turned 45°, a face towards the origin 1.2 away: its bounding box reaches into a sphere of radius 1,
    // the box itself does not.
    GameObject* turned = Box("turned", {1.2f, 0, 1.2f}, {1, 1, 1}, false, kWall);
    // The centre is 1.2 * sqrt(2), about 1.70, from the origin and the near face 0.5 closer, so
    // about 1.20: outside radius 1, inside 1.3. The bounding box has a corner only about 0.70
    // away, so a test on bounds alone would wrongly report it.
    turned->transform()->SetEulerAngles({0, 45, 0});
    Box("zone", {0, 0, -1}, {1, 1, 1}, true);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({-1.5f, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.6f);
    ball->AddComponent<Rigidbody>();

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name);
        return out;
    };
    // ElementsAre also fixes the order, which here is the order in which the objects were made.
    // The ball has a body and the near box has none, so both kinds must be found.
    EXPECT_THAT(names(Physics::OverlapSphere(Vec3::zero, 1.0f)), ElementsAre("near", "ball"));
    EXPECT_THAT(names(Physics::OverlapSphere(Vec3::zero, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Collide)),
                ElementsAre("near", "zone", "ball"));
    EXPECT_THAT(names(Physics::OverlapSphere(Vec3::zero, 1.3f)), ElementsAre("near", "turned", "ball"));
    EXPECT_THAT(names(Physics::OverlapSphere(Vec3::zero, 1.3f, 1 << kWall)), ElementsAre("turned"));
}

struct ClosestCase {
    const char* name;
    Vector3 query;
    Vector3 expected;
};

// A box of size (2, 1, 1) scaled by 2 on X and turned 90° (its long side along Z), at (1, 0, 0).
TEST_F(PhysicsTest, ClosestPointIsAnalyticForEveryShape) {
    // In the world the box spans x from 0.5 to 1.5, y from -0.5 to 0.5 and z from -2 to 2, the
    // long side being 2 * 2 = 4.
    GameObject* boxObject = Box("box", {1, 0, 0}, {2, 1, 1});
    boxObject->transform()->SetLocalScale({2, 1, 1});
    boxObject->transform()->SetEulerAngles({0, 90, 0});
    auto* box = boxObject->GetComponent<BoxCollider>();

    GameObject* sphereObject = GameObject::Create("sphere");
    sphereObject->transform()->SetPosition({0, 5, 0});
    sphereObject->transform()->SetLocalScale({1, 3, 1});  // the largest scale applies: radius 1.5
    auto* sphere = sphereObject->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetCenter({0, 1, 0});  // scaled too: the centre is at (0, 8, 0)

    GameObject* capsuleObject = GameObject::Create("capsule");
    capsuleObject->transform()->SetPosition({0, 0, 10});
    auto* capsule = capsuleObject->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetRadius(0.5f);
    // The height includes both caps: 3 / 2 - 0.5 = 1 from the middle to each cap's centre.
    capsule->SetHeight(3);  // caps centred at x = ±1

    // A point inside comes back unchanged; one outside is clamped on each of the box's axes, so
    // the corner case (3, 3, -3) gives (1.5, 0.5, -2).
    const ClosestCase boxCases[] = {
        {"inside", {1, 0.2f, 1.5f}, {1, 0.2f, 1.5f}},
        {"beyond the long end", {1, 0, 5}, {1, 0, 2}},
        {"corner", {3, 3, -3}, {1.5f, 0.5f, -2}},
        {"side", {-4, 0, 0}, {0.5f, 0, 0}},
    };
    for (auto& c : boxCases) {
        Vector3 p = box->ClosestPoint(c.query);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << "box " << c.name;
    }
    // For the diagonal the offset from the centre is (3, 0, 4), of length 5; shortened to the
    // radius 1.5 it is (0.9, 0, 1.2).
    const ClosestCase sphereCases[] = {
        {"inside", {0.5f, 8, 0}, {0.5f, 8, 0}},
        {"above", {0, 20, 0}, {0, 9.5f, 0}},
        {"diagonal", {3, 8, 4}, {0.9f, 8, 1.2f}},
    };
    for (auto& c : sphereCases) {
        Vector3 p = sphere->ClosestPoint(c.query);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << "sphere " << c.name;
    }
    // Off the axis and past the end, the cap's centre (1, 0, 10) counts: the offset (3, 4, 0) has
    // length 5 and shrinks to radius 0.5 as (0.3, 0.4, 0).
    const ClosestCase capsuleCases[] = {
        {"inside the middle", {0.3f, 0.2f, 10}, {0.3f, 0.2f, 10}},
        {"beside the middle", {0.5f, 4, 10}, {0.5f, 0.5f, 10}},
        {"past the end", {5, 0, 10}, {1.5f, 0, 10}},
        {"past the end, off axis", {4, 4, 10}, {1 + 0.3f, 0.4f, 10}},
    };
    for (auto& c : capsuleCases) {
        Vector3 p = capsule->ClosestPoint(c.query);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << "capsule " << c.name;
    }

    Bounds b = box->bounds();
    EXPECT_NEAR(glm::length(b.center - Vector3(1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b.extents - Vector3(0.5f, 0.5f, 2)), 0.0f, 1e-4f);
    Bounds cb = capsule->bounds();
    EXPECT_NEAR(glm::length(cb.extents - Vector3(1.5f, 0.5f, 0.5f)), 0.0f, 1e-4f);
}

class LayerTest : public PhysicsTest {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("gearkeep-layers-" + std::to_string(::getpid()));
    // Read while the fixture is constructed, before a test body can change the root.
    std::filesystem::path original = Resources::DataRoot();
    void TearDown() override {
        Resources::SetDataRoot(original);
        std::filesystem::remove_all(root);
        PhysicsTest::TearDown();
    }
    void WriteLayers(const std::string& text) {
        std::filesystem::create_directories(root / "assets");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the data root is set and the layers can be read.
        std::ofstream(root / "assets" / "layers.json") << text;
        Resources::SetDataRoot(root);
    }
};

TEST_F(LayerTest, ProjectLayersByName) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), kFloor);
    EXPECT_EQ(LayerMask::NameToLayer("Wall"), kWall);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(kFloor), "Floor");
    // An unknown name adds no bit to the mask, although NameToLayer gives -1 for it.
    EXPECT_EQ(LayerMask::GetMask("Floor", "Wall", "Nowhere"), (1 << kFloor) | (1 << kWall));
}

TEST_F(LayerTest, DamagedFilesFallBackWithOneLineEach) {
    LogCapture log;
    // Three entries are bad: index 40, a second "Default" and a plain string. Each costs one error
    // and is skipped, the first "Default" keeps index 0, and the good entry between them still
    // counts.
    WriteLayers(R"({"layers": [{"index": 0, "name": "Default"}, {"index": 40, "name": "Far"}, {"index": 3, "name": "Default"},)"
                R"( {"index": 7, "name": "Lava"}, "junk"]})");
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), 7);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.ContainsError("layers[1]"));

    log.Clear();
    // Text that is cut off cannot be parsed at all, so the built-in layers apply and nothing of
    // the earlier file remains. One error is allowed in total, even with the Reload that follows.
    WriteLayers("{\"layers\": [");
    LayerMask::Reload();
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), -1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsError("layers.json"));
}

// The layers follow the data root: another root is read anew, and so is the same folder set again after
// its file was rewritten (the fixture's root is the same folder for every test of a process).
TEST_F(LayerTest, EachDataRootSetIsReadAnew) {
    WriteLayers(R"({"layers": [{"index": 7, "name": "Lava"}], "ignoreCollisions": [["Lava", "Lava"]]})");
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), 7);
    EXPECT_FALSE(LayerMask::LayersCollide(7, 7));
    Resources::SetDataRoot(original);
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), kFloor);
    WriteLayers(R"({"layers": [{"index": 9, "name": "Lava"}]})");
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), 9);
    WriteLayers(R"({"layers": [{"index": 10, "name": "Lava"}]})");
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), 10) << "the same folder set again with a new file";
    // The ignored pairs are replaced along with the names: the first file switched 7 against 7
    // off, and this one lists no pairs.
    EXPECT_TRUE(LayerMask::LayersCollide(7, 7));
    EXPECT_EQ(LayerMask::LayerToName(9), "");
}

// Pickup ignores Pickup and Enemy: such pairs never push each other or report anything; every other pair
// still does, whichever side is the trigger or the body.
TEST_F(LayerTest, IgnoredLayerPairsNeverMeet) {
    LogCapture log;
    WriteLayers(R"({"layers": [{"index": 0, "name": "Default"}, {"index": 8, "name": "Floor"}, {"index": 12, "name": "Enemy"},)"
                R"( {"index": 14, "name": "Pickup"}],)"
                R"( "ignoreCollisions": [["Pickup", "Pickup"], ["Enemy", "Pickup"], ["Pickup", "Nowhere"], "junk"]})");
    constexpr int kEnemy = 12, kPickup = 14;
    EXPECT_FALSE(LayerMask::LayersCollide(kPickup, kPickup));
    EXPECT_FALSE(LayerMask::LayersCollide(kPickup, kEnemy));
    // The file names this pair once, as Enemy and Pickup; it must hold in both orders.
    EXPECT_FALSE(LayerMask::LayersCollide(kEnemy, kPickup));
    EXPECT_TRUE(LayerMask::LayersCollide(kEnemy, kEnemy));
    EXPECT_TRUE(LayerMask::LayersCollide(kPickup, kFloor));
    EXPECT_TRUE(LayerMask::LayersCollide(kPickup, 40));
    // One error for the pair with the unknown name "Nowhere" and one for the entry that is no
    // pair; the two good pairs still apply.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.ContainsError("ignoreCollisions[2]"));

    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false, kFloor);
    auto body = [this](const std::string& name, Vector3 at, int layer) {
        GameObject* go = Box(name, at, {0.5f, 0.5f, 0.5f}, false, layer);
        go->AddComponent<Rigidbody>();
        Listen(go);
        return go;
    };
    GameObject* low = body("low", {0, 0.25f, 0}, kPickup);
    // Both end at y = 0.25, in the same place, because only the floor holds them up.
    GameObject* high = body("high", {0, 1.5f, 0}, kPickup);  // falls through `low`
    body("crate", {3, 0.25f, 0}, 0);
    // The crate's top is at 0.5 and half of this box is 0.25, hence the resting height of 0.75
    // below.
    GameObject* onCrate = body("onCrate", {3, 1.5f, 0}, kPickup);  // lands on the crate
    // Both zones reach from y = 0 to 1, so the pickups do stand in them and only the layers keep
    // them silent. The crate in zone2 shows that such a zone does report other layers.
    Listen(Box("zone", {0, 0.5f, 0}, {1.5f, 1, 1.5f}, true, kEnemy));
    Listen(Box("zone2", {3, 0.5f, 0}, {1.5f, 1, 1.5f}, true, kEnemy));
    StepTimes(100);

    EXPECT_NEAR(low->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(high->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(onCrate->transform()->position().y, 0.75f, 0.03f);
    auto heard = [this](const std::string& line) {
        // Matches the start of a line up to the step number, so the test does not depend on when a
        // contact came.
        return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(line + " @", 0) == 0; });
    };
    EXPECT_TRUE(heard("onCrate collide crate")) << ::testing::PrintToString(events);
    EXPECT_TRUE(heard("zone2 enter crate"));
    EXPECT_TRUE(heard("high collide floor"));
    for (const char* never : {"high collide low", "low collide high", "zone enter low", "zone enter high", "zone2 enter onCrate",
                              "onCrate enter zone2"})
        EXPECT_FALSE(heard(never)) << never;
}
