// The actor and item templates carry the tags, layers, colliders, bodies and static flags the game logic
// looks for, where it looks for them.
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "game/combat/DamageableObject.h"
#include "game/items/DropAbility.h"

namespace {

// The numbers are written out here so that the templates are held to fixed values: renumbering a
// layer means changing this list and the templates together. Layer 0 appears in the table below as
// a plain 0.
constexpr int kIgnoreRaycastLayer = 2, kFloorLayer = 8, kWallLayer = 9, kObstacleLayer = 10, kPlayerLayer = 11, kEnemyLayer = 12,
              kPickupLayer = 14, kUsableLayer = 15;

using ObjectTemplatesTest = TemplateFixture;

// Looks at the object's own components and leaves children out, which is what lets the tests tell
// a trigger on the root from one further down. The pointers belong to the object and must not be
// used after it is destroyed.
std::vector<Collider*> Colliders(GameObject* go, bool trigger) {
    std::vector<Collider*> out;
    for (Collider* c : go->GetComponents<Collider>())
        if (c->isTrigger() == trigger) out.push_back(c);
    return out;
}

TEST_F(ObjectTemplatesTest, EveryActorAndItemSlotLoadsWithoutAComplaint) {
    // The count is checked exactly, so adding or removing a template slot fails here until the
    // number is updated on purpose.
    auto slots = OwnSlots();
    // Everything but the room structure (floors, tiles, holes, blocks, hatches, stairs).
    EXPECT_EQ(slots.size(), 91u);
    // One list for both sources, so the nested and spawned templates go through the same checks as
    // the catalogue slots.
    std::vector<std::string> paths;
    for (auto& s : slots) paths.push_back(s.path);
    // Not in the catalogue, but nested or spawned by the others.
    for (const char* extra : {"ChestHeartSupport1", "ChestHeartSupport2", "ShootingRangeTarget"}) paths.push_back(Item(extra));

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LogCapture log;  // a bad field, material or mesh reference logs a line
        GameObject* go = Make(path);
        ASSERT_NE(go, nullptr);
        // Each captured line becomes a failure with its own text, whatever its level, so the
        // report shows what the template complained about rather than just a count.
        for (auto& line : log.Lines()) ADD_FAILURE() << line.text;
        // The object must be named after the last part of its path: "templates/items/Box" has to
        // give "Box". A path without a slash would be compared whole, since npos + 1 wraps to 0.
        EXPECT_EQ(go->name, path.substr(path.rfind('/') + 1));
        Destroy(go);
    }
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplatesTest, TagsLayersAndCollidersOfTheGroupsTheLogicFinds) {
    // NoTrigger means none in the whole tree. RootTrigger asks for one on the root and says
    // nothing about children. ChildTrigger asks for one below a root that has none.
    enum Trigger { NoTrigger, RootTrigger, ChildTrigger };
    // The expected setup of one template. The fields are filled by position in the table below, so
    // a new field has to be added to every row in the same place.
    struct Row {
        std::string path;
        const char* tag;
        int layer;
        bool isStatic;
        Trigger trigger;  // detectors, pickups and bullets meet these
        // Speaks for the root only: a row with false, such as the bridge, may still have solid
        // colliders on its children.
        bool solid;       // a solid collider on the root
    };
    // The layer and the tag are set apart on purpose in some rows: "HiddenTurret" is tagged
    // "Enemy" but lies on the floor layer, which also exempts it from the "Body" check in the
    // loop.
    std::vector<Row> rows = {
        {Actor("EnemyMelee"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("EnemyMoveLineAndShot"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("EnemySaw"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("EnemyJumping"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("EnemyFlying"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("Turret"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("Laser"), "Enemy", kEnemyLayer, false, NoTrigger, true},
        {Actor("HiddenTurret"), "Enemy", kFloorLayer, false, NoTrigger, true},
        {Item("SilverKey"), "CollectableItem", kPickupLayer, false, RootTrigger, false},
        {Item("SpawnPoint"), "SpawnPoint", kIgnoreRaycastLayer, false, NoTrigger, false},
        {Item("FinalBossComputer"), "Usable", kUsableLayer, false, RootTrigger, true},
        {Item("Aquarium"), "Usable", kUsableLayer, false, RootTrigger, true},
        {Item("Box"), "Untagged", kObstacleLayer, false, NoTrigger, true},
        {Item("BoxWithHealth"), "Untagged", kObstacleLayer, false, NoTrigger, true},
        {Item("ElectricGenerator"), "Untagged", kObstacleLayer, false, ChildTrigger, true},
        {Item("ElectricGeneratorWithoutTerminal"), "Untagged", kObstacleLayer, false, NoTrigger, true},
        {Item("LevelButton1"), "Untagged", kObstacleLayer, false, RootTrigger, true},
        {Item("LevelButton2"), "Untagged", kObstacleLayer, false, RootTrigger, true},
        {Item("LevelButton3"), "Untagged", kObstacleLayer, false, RootTrigger, true},
        {Item("LevelButtonUnhided"), "Untagged", kObstacleLayer, false, RootTrigger, true},
        {Item("LevelButtonOnHighBlock"), "Untagged", kWallLayer, false, RootTrigger, true},
        {Item("FloorButton"), "Untagged", kFloorLayer, false, NoTrigger, true},
        {Item("PuzzleBall"), "Untagged", kObstacleLayer, false, RootTrigger, true},
        {Item("PuzzleFloor"), "Untagged", kFloorLayer, true, NoTrigger, true},
        {Item("PuzzleActivatableColumnActive"), "Untagged", kFloorLayer, false, NoTrigger, true},
        {Item("PuzzleActivatableColumnDisabled"), "Untagged", kFloorLayer, false, NoTrigger, true},
        {Item("LiftHorizontal"), "Untagged", kFloorLayer, false, NoTrigger, false},
        {Item("Bridge"), "Untagged", 0, false, NoTrigger, false},
        {Item("ActivatableFloorHidden1"), "Untagged", kFloorLayer, false, ChildTrigger, false},
        {Item("LogicMachine2"), "Untagged", kObstacleLayer, false, NoTrigger, true},
        {Item("TutorialDoorOpener"), "Untagged", kObstacleLayer, false, NoTrigger, true},
        {Item("ShootingRangeEndArea"), "Untagged", kIgnoreRaycastLayer, true, RootTrigger, false},
        {Item("ShootingRangeTable"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("ShootingRangeTableShort"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("ShootingRangeTargetSpawner2"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("ShootingRangeTargetSpawnerShort"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("Cola"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("Hologram"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("Shelf"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("ShelfWide"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("TreeSmall"), "Untagged", kObstacleLayer, true, NoTrigger, true},
        {Item("Grass"), "Untagged", 0, true, NoTrigger, false},
        {Item("GrassWide"), "Untagged", 0, true, NoTrigger, false},
    };
    // The bosses share the row of the ordinary enemies, so a new boss only needs its name added
    // here.
    for (const char* boss : {"Boss1", "Boss2", "Boss3", "Boss4", "Boss5", "Boss6", "Boss7", "BossFinal"})
        rows.push_back({Actor(boss), "Enemy", kEnemyLayer, false, NoTrigger, true});
    // Chests are usable like the counters below but not static, because their lids come off when
    // they open.
    for (const char* chest :
         {"ChestSword", "ChestSword3", "ChestPistol", "ChestPistol3", "ChestSilverKey", "ChestGoldKey", "ChestMoney50",
          "ChestMoney100", "ChestHeart", "ChestMap", "ChestTeleportRecipe", "ChestBackpackRecipe", "ChestRocketBoots"})
        rows.push_back({Item(chest), "Usable", kUsableLayer, false, RootTrigger, true});
    // Counters, terminals and stations never move: static, batched under "LevelRoot".
    for (const char* usable : {"MedicineShop",
                               "BombShop",
                               "HeartsShop",
                               "FishFeedShop",
                               "InfoTerminal1",
                               "InfoTerminal2",
                               "InfoTerminal3",
                               "InfoTerminal4",
                               "InfoTerminal5",
                               "InfoTerminal6",
                               "InfoTerminalHintGoBack",
                               "InfoTerminalRateUs",
                               "InfoTerminalWeaponColorMain",
                               "InfoTerminalWeaponColor1",
                               "InfoTerminalWeaponColor2",
                               "InfoTerminalWeaponColor3",
                               "ShootingRangeTerminal",
                               "Heal",
                               "Teleport",
                               "MapTable",
                               "Workbench"})
        rows.push_back({Item(usable), "Usable", kUsableLayer, true, RootTrigger, true});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        GameObject* go = Make(row.path);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->tag, row.tag);
        EXPECT_EQ(go->layer, row.layer);
        EXPECT_EQ(go->isStatic, row.isStatic);
        // Works in both directions: a solid collider that is absent fails, and so does one on a
        // template that should let things pass.
        EXPECT_EQ(!Colliders(go, false).empty(), row.solid);
        bool rootTrigger = !Colliders(go, true).empty();
        bool anyTrigger = false;
        // Takes inactive children in as well, so a trigger that is switched off at first still
        // counts.
        for (Collider* c : go->GetComponentsInChildren<Collider>(true)) anyTrigger = anyTrigger || c->isTrigger();
        // Together with the two checks below this pins down the place: for ChildTrigger the root
        // must have none while the tree has one, so it can only sit on a child.
        EXPECT_EQ(rootTrigger, row.trigger == RootTrigger);
        if (row.trigger == NoTrigger) {
            EXPECT_FALSE(anyTrigger);
        }
        if (row.trigger == ChildTrigger) {
            EXPECT_TRUE(anyTrigger);
        }
        // Code that turns an enemy looks for this child, so everything on the enemy layer must
        // have it, bosses included.
        if (row.layer == kEnemyLayer) {
            EXPECT_NE(go->transform()->Find("Body"), nullptr);
        }
        Destroy(go);
    }
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplatesTest, UsableChildrenAreReachableWhereTheirVolumeIs) {
    // The generator's terminal and the support room's chests are usable objects of their own: tag and
    // trigger on the same object, so the player's detector finds them.
    struct Case {
        // The child is a path from the root with a slash for each level: "hatch_floor/Chest" is
        // the chest standing on the moving floor.
        std::string path, child;
    };
    for (const Case& c : {Case{Item("ElectricGenerator"), "Terminal"}, Case{Item("ActivatableFloorHidden1"), "hatch_floor/Chest"},
                          Case{Item("ActivatableFloorHidden2"), "hatch_floor/Chest"}}) {
        SCOPED_TRACE(c.path);
        GameObject* go = Make(c.path);
        ASSERT_NE(go, nullptr);
        // Looked up by path rather than by tag, so the test also fixes where in the tree the
        // usable object sits.
        Transform* child = go->transform()->Find(c.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->gameObject()->tag, "Usable");
        EXPECT_EQ(child->gameObject()->layer, kUsableLayer);
        // Colliders leaves descendants out, so the trigger has to be on the tagged object itself;
        // one on a part of the chest would not do.
        EXPECT_FALSE(Colliders(child->gameObject(), true).empty());
        Destroy(go);
    }
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplatesTest, MovingEnemiesHaveUprightBodiesAndStandingOnesNone) {
    for (const char* name : {"EnemyMelee", "EnemyMoveLineAndShot", "EnemySaw", "EnemyJumping", "EnemyFlying", "Boss1", "Boss2",
                             "Boss3", "Boss4", "Boss5", "Boss6", "Boss7", "BossFinal"}) {
        SCOPED_TRACE(name);
        GameObject* go = Make(Actor(name));
        ASSERT_NE(go, nullptr);
        auto* rb = go->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // A kinematic body would not be pushed back by walls or moved by forces, so a moving enemy
        // needs a dynamic one.
        EXPECT_FALSE(rb->isKinematic());
        // Keeps collisions from tipping the enemy over. It can still face its target, because the
        // turning is done on the "Body" child and not on the rigid body.
        EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezeRotation));
        Destroy(go);
    }
    // Jumpers and fliers set their own height: gravity would pull them out of the air.
    for (const char* name : {"EnemyJumping", "EnemyFlying", "Boss5", "Boss6"}) {
        GameObject* go = Make(Actor(name));
        // The body is used without a check, since all four names are also in the list above, where
        // it was asserted.
        EXPECT_FALSE(go->GetComponent<Rigidbody>()->useGravity()) << name;
        Destroy(go);
    }
    for (const char* name : {"Turret", "Laser", "HiddenTurret"}) {
        GameObject* go = Make(Actor(name));
        ASSERT_NE(go, nullptr);
        // Searches the whole tree with inactive parts, so a body on a hidden piece of the model
        // would be caught as well.
        EXPECT_EQ(go->GetComponentInChildren<Rigidbody>(true), nullptr) << name;
        Destroy(go);
    }
    // The hidden turret's gun waits under the floor, tagged so its shots spare the other enemies.
    GameObject* hidden = Make(Actor("HiddenTurret"));
    // The root is the part in the floor and stays on the floor layer; the gun is a separate child
    // with the enemy layer, so the two have to be checked apart.
    Transform* gun = hidden->transform()->Find("Turret");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject()->tag, "Enemy");
    EXPECT_EQ(gun->gameObject()->layer, kEnemyLayer);
    // No frame is run in this test between making the turret and this line, so the low position
    // must come from the template and not from its animation.
    EXPECT_LT(gun->position().y, -0.5f);
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplatesTest, PlayerHasBodyCapsuleUprightBodyLampAndDetectors) {
    GameObject* player = Make(Actor("Player"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, kPlayerLayer);
    EXPECT_FALSE(player->isStatic);
    Transform* body = player->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    for (const char* prop : {"Model/Sword", "Model/Pistol"}) {
        // The path starts at "Body", not at the player. Find also returns inactive children, so
        // the weapons can be checked while they are hidden.
        Transform* t = body->Find(prop);
        ASSERT_NE(t, nullptr) << prop;
        EXPECT_FALSE(t->gameObject()->activeSelf()) << prop;  // shown once the player record owns the weapon
    }
    auto solid = Colliders(player, false);
    // Exactly one solid collider, so the capsule alone decides how the player meets walls and
    // floor. This has to stop the test on failure, because the first element is read next.
    ASSERT_EQ(solid.size(), 1u);
    // Gives null for any other shape, which the next line turns into a failure.
    auto* capsule = dynamic_cast<CapsuleCollider*>(solid[0]);
    ASSERT_NE(capsule, nullptr);
    // The bottom of the capsule is its centre minus half its height: with a height of 0.9 the
    // centre has to be at 0.45. A higher bottom would let the player drop on spawning, a lower one
    // would start it inside the floor.
    EXPECT_NEAR(capsule->center().y - capsule->height() / 2, 0.0f, 1e-4f);  // stands on the floor
    auto* rb = player->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezeRotation));
    EXPECT_FALSE(rb->isKinematic());
    // Unlike the jumping and flying enemies, the player relies on gravity to come down.
    EXPECT_TRUE(rb->useGravity());
    // The carried lamp is a point light, off until a dark room switches it on.
    Transform* lamp = player->transform()->Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->gameObject()->activeSelf());
    auto* light = lamp->gameObject()->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, LightType::Point);
    // Trigger volumes for doors, usable objects and pickups (close) and for drops (the attraction radius).
    float radius[2] = {0, 0};
    // Follows the order of the names below: index 0 is "Detector" and index 1 is "DropMagnet".
    // Swapping the names would turn the final comparison round.
    int i = 0;
    for (const char* name : {"Detector", "DropMagnet"}) {
        Transform* t = player->transform()->Find(name);
        ASSERT_NE(t, nullptr) << name;
        auto colliders = t->gameObject()->GetComponents<Collider>();
        // With more than one collider the radius read below would describe only the first of them.
        ASSERT_EQ(colliders.size(), 1u) << name;
        EXPECT_TRUE(colliders[0]->isTrigger()) << name;
        // Half the width of the collider's box, which for a sphere is its radius.
        radius[i++] = colliders[0]->bounds().extents.x;
    }
    // The magnet must reach more than twice as far as the detector: with a detector of 0.5 it
    // needs more than 1.0.
    EXPECT_GT(radius[1], radius[0] * 2);
}

TEST_F(ObjectTemplatesTest, SpawnPointLetsTheSpawnRayThrough) {
    GameObject* spawn = Make(Item("SpawnPoint"));
    ASSERT_NE(spawn, nullptr);
    // Triggers and inactive children count too: the spawn point may have no collider at all that a
    // ray could hit.
    EXPECT_TRUE(spawn->GetComponentsInChildren<Collider>(true).empty());
    // Holds only while this is the one object with the tag in the scene, so no other spawn point
    // may be made in this test.
    EXPECT_EQ(GameObject::FindWithTag("SpawnPoint"), spawn);
}

}  // namespace

// Boxes built once the storyline has started break under fire and throw loot; plain boxes are furniture.
TEST_F(ObjectTemplatesTest, HealthBoxesBreakAndCarryADropTable) {
    GameObject* box = Make(Item("BoxWithHealth"));
    ASSERT_NE(box, nullptr);
    auto* health = box->GetComponent<DamageableObject>();
    ASSERT_NE(health, nullptr);
    EXPECT_NE(box->GetComponent<DropAbility>(), nullptr);
    // Turns false once the box is destroyed, which the plain pointer cannot show.
    Ref<GameObject> ref(box);
    Engine::Step(1.0f / 60);  // health is set up when the box starts
    // The first of two hits of one point. The box has to survive it and break on the second, so
    // its health must be above 1 and at most 2.
    health->SetDamage(1);
    // Gives the first hit a frame to take effect; without it the next check could pass before a
    // broken box had time to go.
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(ref) << "two hits break a health box";
    health->SetDamage(1);
    // Leaves a few frames for the box to break and be removed. From here on neither the box nor
    // its health pointer may be used.
    Engine::RunFrames(3);
    EXPECT_FALSE(ref);
    // The plain box must not take damage at all, so it has no such component rather than one with
    // a lot of health.
    EXPECT_EQ(Make(Item("Box"))->GetComponent<DamageableObject>(), nullptr);
}
