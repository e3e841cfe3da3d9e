/*
 * Exercises the way from a drop table to the player: rows are drawn, copies are thrown out, settle
 * on the floor and are collected. The drop cases call Drop() directly on a bare crate and inspect
 * the copies in the scene, while the pickup cases place a single template near a real player.
 * Collecting shows in shared state, namely the stored coins and health and the inventory, so those
 * cases set the saved values before they create the player.
 */
#include "../player/PlayerFixture.h"

#include "engine/scene/Template.h"
#include "game/items/DropAbility.h"
#include "game/items/DropItemController.h"
#include "game/items/ItemController.h"
#include "game/items/MagnetizedObjectController.h"

namespace {

using DropsTest = PlayerTest;

// A box that dies into the given drop table.
DropAbility* Dropper(std::vector<DropInfo> rows, Vector3 at = {0, 0, 0}) {
    // The crate has no health or body. Callers trigger Drop() themselves, and it works straight
    // away, with no engine step after the component is added.
    GameObject* go = GameObject::Create("Crate");
    go->transform()->SetPosition(at);
    auto* drop = go->AddComponent<DropAbility>();
    drop->items() = std::move(rows);
    return drop;
}

// Chance is passed on unchecked, which lets a case hand in 2.0, more than a certainty.
DropInfo Row(const char* prefab, float chance, int count = 1, float force = 1) {
    DropInfo row;
    row.Prefab = TemplateRef(prefab);
    row.Chance = chance;
    row.Count = count;
    row.ForcePower = force;
    return row;
}

TEST_F(DropsTest, ChancesAreConsecutiveSlicesAndAFullFirstRowAlwaysDrops) {
    struct Case {
        std::vector<float> chances;
        std::vector<float> expected;  // share of each row, then of nothing
    };
    // The slices lie end to end from 0. With 0.5 and 0.3, a draw below 0.5 gives the first row,
    // one from there to 0.8 the second, and the last 0.2 nothing. After a first row of 1.0 the
    // second lies out of reach.
    const Case cases[] = {{{0.5f, 0.3f}, {0.5f, 0.3f, 0.2f}}, {{1.0f, 0.5f}, {1, 0, 0}}, {{2.0f}, {1, 0}}, {{}, {1}}};
    for (const Case& c : cases) {
        std::vector<DropInfo> rows;
        const char* prefabs[] = {"templates/drops/Gear", "templates/drops/Heart"};
        // The rows use different templates, so the name of a new copy tells which row was drawn.
        // There are two templates, so a case can have at most two chances.
        for (size_t i = 0; i < c.chances.size(); ++i) rows.push_back(Row(prefabs[i], c.chances[i]));
        DropAbility* drop = Dropper(rows);
        const int draws = 2000;
        std::vector<int> counts(c.expected.size(), 0);
        for (int i = 0; i < draws; ++i) {
            int gears = CountNamed("Gear"), hearts = CountNamed("Heart");
            drop->Drop();
            if (CountNamed("Gear") > gears)
                ++counts[0];
            else if (CountNamed("Heart") > hearts)
                ++counts[1];
            else
                ++counts.back();
            Engine::Step(0);  // the copies go at the end of the frame
            ForEachSceneObject([](GameObject& go) {
                if (go.CompareTag("Drop")) Destroy(&go);
            });
            // Destroy takes effect at the end of a frame, so another step is needed to empty the
            // scene before the next draw. Zero seconds keeps time from passing.
            Engine::Step(0);
        }
        // Over 2000 draws a share of 0.5 scatters by about 0.011, so the tolerance is a little
        // under three times that.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(counts[i] / static_cast<float>(draws), c.expected[i], 0.03f) << "slice " << i;
        DestroyImmediate(drop->gameObject());
    }
}

TEST_F(DropsTest, EachCopyBurstsWithItsOwnImpulseWithinTheForce) {
    Dropper({Row("templates/drops/Gear", 1, 3, 4)}, {0, 1, 0})->Drop();
    std::vector<Rigidbody*> bodies;
    ForEachSceneObject([&](GameObject& go) {
        if (go.name == "Gear") bodies.push_back(go.GetComponent<Rigidbody>());
    });
    ASSERT_EQ(bodies.size(), 3u);
    // Checked before the first step, while the copies are still where they were created, half a
    // unit above the crate.
    EXPECT_NEAR(bodies[0]->transform()->position().y, 1.5f, 1e-4f);
    Engine::Step(Time::kFixedDeltaTime);
    for (Rigidbody* rb : bodies) {
        // An impulse changes velocity by impulse / mass, so multiplying by the mass gives the
        // impulse back whatever the template weighs.
        Vector3 v = rb->velocity() * rb->mass();
        EXPECT_LE(std::fabs(v.x), 4.0f);
        EXPECT_LE(std::fabs(v.z), 4.0f);
        EXPECT_GE(v.y, -0.3f);  // one step of gravity
        EXPECT_LE(v.y, 5.0f);
    }
    EXPECT_NE(bodies[0]->velocity(), bodies[1]->velocity());
}

// Gears thrown from inside a standing enemy, as at its death, fall through it and through one another
// onto the floor and come to rest there asleep: drops meet neither drops nor enemies.
TEST_F(DropsTest, ThrownDropsComeToRestOnTheFloorAndSleep) {
    Floor({0, 0, 0}, {20, 1, 20});
    GameObject* enemy = GameObject::Create("Enemy");
    // The layer is what lets the gears fall through. With a default layer they could come to rest
    // on top of the box.
    enemy->layer = LayerMask::NameToLayer("Enemy");
    enemy->transform()->SetPosition({0, 0.4f, 0});
    enemy->AddComponent<BoxCollider>()->SetSize({0.6f, 0.8f, 0.55f});
    enemy->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Dropper({Row("templates/drops/Gear", 1, 6, 0.2f)})->Drop();
    Engine::RunSeconds(5);
    // Counted because the checks inside the loop would pass unnoticed if no gear were left.
    int gears = 0;
    ForEachSceneObject([&](GameObject& go) {
        if (go.name != "Gear") return;
        ++gears;
        EXPECT_NEAR(go.transform()->position().y, 0.0f, 0.01f);
        EXPECT_TRUE(go.GetComponent<Rigidbody>()->IsSleeping());
    });
    EXPECT_EQ(gears, 6);
    // Half of the box's 0.8 height: the enemy still stands on the floor, neither lifted nor pushed
    // down by the gears inside it.
    EXPECT_NEAR(enemy->transform()->position().y, 0.4f, 0.01f);
}

TEST_F(DropsTest, AGearIsPaidOnAttractionAndFliesToThePlayerAtSeventeenUnitsASecond) {
    Save(0, 0, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    int heard = -1;
    GameData::OnPartsAmountChanged.AddListener([&](int parts) { heard = parts; });
    GameObject* gear = Instantiate(TemplateRef("templates/drops/Gear"), {1.5f, 0, 0}, Rotation::Identity());
    auto* magnet = gear->GetComponent<MagnetizedObjectController>();
    Ref<GameObject> alive(gear);
    for (int i = 0; i < 30 && !magnet->IsAttracted(); ++i) Engine::Step(1.0f / 60);
    ASSERT_TRUE(magnet->IsAttracted());
    // The coin is already stored although the gear has yet to reach the player; payment belongs to
    // the attraction, not the arrival.
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 1);
    EXPECT_EQ(heard, 1);
    Engine::Step(1.0f / 60);
    // With body and colliders gone, physics can no longer stop or deflect the gear on its flight.
    EXPECT_EQ(gear->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(gear->GetComponents<Collider>().empty());
    float d0 = VectorMath::Distance(gear->transform()->position(), player->transform()->position());
    Engine::Step(1.0f / 60);
    float d1 = VectorMath::Distance(gear->transform()->position(), player->transform()->position());
    // At seventeen units a second one frame closes 17 / 60 = 0.283 units. The whole 1.5 units take
    // under 0.1 s, so the 0.3 s below are ample.
    EXPECT_NEAR(d0 - d1, MagnetizedObjectController::c_speed / 60, 0.02f);
    Engine::RunSeconds(0.3f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 1);  // paid once
}

TEST_F(DropsTest, AHeartHealsByOneAndIsAbsorbedEvenAtFullHealth) {
    Save(0, 0, 0, 0, 8);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    SoundController* sounds = Instantiate(TemplateRef("templates/app/SoundController"))->GetComponent<SoundController>();
    // The first round goes from 8 to 9. The loop below then heals 9 to 10, so the second heart
    // meets a full player and must vanish without raising health. Healing only goes up, so the
    // values have to be in ascending order.
    for (float health : {8.0f, 10.0f}) {
        while (Health(player)->GetHealth() < health) Health(player)->Heal(1);
        // Read after the healing above, so that the difference belongs to the heart alone.
        int played = sounds->playedCount();
        Ref<GameObject> heart(Instantiate(TemplateRef("templates/drops/Heart"), {1.2f, 0, 0}, Rotation::Identity()));
        Engine::RunSeconds(0.5f);
        EXPECT_FALSE(heart);
        EXPECT_EQ(Health(player)->GetHealth(), std::min(health + 1, 10.0f));
        EXPECT_EQ(GameData::GetPlayer().Health, static_cast<int>(std::min(health + 1, 10.0f))) << "stored at once";
        EXPECT_EQ(sounds->playedCount(), played + 1);
    }
}

TEST_F(DropsTest, ASilverKeyGoesIntoTheInventoryAndOtherPickupsStayForTheNextVisit) {
    Save(0, 0, 0);
    Floor({0, 0, 0}, {20, 1, 20});
    PlayerController* player = Player();
    Ref<GameObject> key(Instantiate(TemplateRef("templates/drops/SilverKey"), {0, 0, 0}, Rotation::Identity()));
    Ref<GameObject> feed(Instantiate(TemplateRef("templates/drops/FishFeedTasty"), {3, 0, 0}, Rotation::Identity()));
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(key);
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::SilverKey), 1);
    for (int visit = 1; visit <= 2; ++visit) {
        player->transform()->SetPosition({3, 0, 0});
        Engine::RunSeconds(0.2f);
        // The player has to leave before a return counts as a new visit. The feed stays in place
        // and adds one item each time, giving 1 and then 2.
        player->transform()->SetPosition({-3, 0, 0});
        Engine::RunSeconds(0.2f);
        EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::FishFeedTasty), visit);
    }
    EXPECT_TRUE(feed);
}

TEST_F(DropsTest, EveryDropAndPickupTemplateLoadsAndCarriesItsTag) {
    for (const char* name : {"Gear", "Heart"}) {
        GameObject* go = Instantiate(TemplateRef(std::string("templates/drops/") + name));
        ASSERT_NE(go, nullptr) << name;
        EXPECT_EQ(go->tag, "Drop");
        EXPECT_NE(go->GetComponent<MagnetizedObjectController>(), nullptr);
        EXPECT_NE(go->GetComponent<Rigidbody>(), nullptr);
    }
    for (const char* name : {"SilverKey", "FishFeedRegular", "FishFeedTasty", "FishFeedPremium"}) {
        GameObject* go = Instantiate(TemplateRef(std::string("templates/drops/") + name));
        ASSERT_NE(go, nullptr) << name;
        EXPECT_EQ(go->tag, "CollectableItem");
        EXPECT_NE(go->GetComponent<ItemController>(), nullptr);
    }
    // Just has to load; no tag or component is asked of it.
    EXPECT_NE(Instantiate(TemplateRef("templates/drops/GrabSpark")), nullptr);
}

}  // namespace
