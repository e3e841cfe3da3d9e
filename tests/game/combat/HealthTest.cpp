/*
 * Checks how health reacts to damage and healing, and how the bars, materials and sounds follow.
 * For the order of events at death, two small components write into a shared list what they can
 * observe when they are called, so the list shows both the order and the state of the world at
 * each point. The other tests hit an object built from a template and compare its health with what
 * the player would see or hear. Time is run forward only where a flash, an overlay or a pending
 * destruction has to finish.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UI.h"
#include "game/combat/DamageableObjectHighlighted.h"
#include "game/combat/IDropAbility.h"
#include "game/combat/PlayerStatusBar.h"
#include "game/combat/StatusBar.h"

using ::testing::ElementsAre;

namespace {
// Lives on the test's stack and is filled by both components through plain pointers, so it must
// outlive any call to them.
struct Witness {
    std::vector<std::string> events;
};

// What a drop component and an owner see at the moment they are called.
class WitnessDrop : public Component, public IDropAbility {
public:
    WitnessDrop(Witness* w, SoundController* s) : _w(w), _s(s) {}
    void Drop() override {
        // Notes how many impacts exist and how many sounds have played so far, which shows whether
        // the drop came before both.
        _w->events.push_back("drop spawned=" + std::to_string(CombatTest_CountSpawned()) +
                             " sounds=" + std::to_string(_s->playedCount()));
    }
    static int CombatTest_CountSpawned() {
        int n = 0;
        // The name matches the prefab that the crate spawns on its death.
        ForEachSceneObject([&](GameObject& go) { n += go.name == "BulletImpact" ? 1 : 0; });
        return n;
    }

private:
    Witness* _w;
    SoundController* _s;
};

// Only records the call and leaves the object alone, which is why the crate is still alive after
// its death in the first test.
class WitnessOwner : public Component, public IDamageableObjectDelegate {
public:
    WitnessOwner(Witness* w, SoundController* s) : _w(w), _s(s) {}
    void OnDeath() override {
        _w->events.push_back("death spawned=" + std::to_string(WitnessDrop::CombatTest_CountSpawned()) +
                             " sound=" + _s->lastPlayed());
    }

private:
    Witness* _w;
    SoundController* _s;
};

// Three health points, separate sounds for a hit and for the destruction, and an impact spawned at
// death, so every stage leaves a trace of its own.
const char* kCrate = R"({"name": "Crate", "tag": "Enemy", "components": [
    {"type": "DamageableObject", "_maxHealth": 3, "_hitSound": "sounds/effects/BoxHit",
     "_destroySound": "sounds/effects/BoxDestroy"},
    {"type": "SpawnOnDestroy", "_prefab": "templates/projectiles/BulletImpact"}]})";
}  // namespace

TEST_F(CombatTest, DeathRunsDropSpawnSoundThenDelegateOnce) {
    SoundController* sounds = Sounds();
    ASSERT_NE(sounds, nullptr);
    Witness w;
    GameObject* crate = Make(kCrate);
    ASSERT_NE(crate, nullptr);
    crate->AddComponent<WitnessDrop>(&w, sounds);
    auto* owner = crate->AddComponent<WitnessOwner>(&w, sounds);
    auto* health = crate->GetComponent<DamageableObject>();
    // The delegate is set by hand, while the drop component is found without being registered.
    health->Delegate = owner;
    StepFixed();  // Start: full health
    ASSERT_EQ(health->GetHealth(), 3);

    health->SetDamage(1);
    EXPECT_EQ(sounds->lastPlayed(), "sounds/effects/BoxHit");
    // Taken after the first hit's sound, so that only what the killing hit plays is counted from
    // here.
    int beforeKill = sounds->playedCount();
    // 3 - 1 - 2 = 0, so the crate dies at exactly zero.
    health->SetDamage(2);  // exactly the rest: the test is <= 0
    // The drop sees no impact and an unchanged sound count; the delegate sees one impact and the
    // destruction sound. Together these fix the order drop, spawn, sound, delegate.
    EXPECT_THAT(w.events, ElementsAre("drop spawned=0 sounds=" + std::to_string(beforeKill),
                                      "death spawned=1 sound=sounds/effects/BoxDestroy"));
    EXPECT_EQ(sounds->playedCount(), beforeKill + 1) << "the killing hit plays no hit sound";

    health->SetDamage(5);
    StepFixed();
    EXPECT_EQ(w.events.size(), 2u) << "a dead object neither drops nor dies again";
    EXPECT_EQ(sounds->playedCount(), beforeKill + 1);
    EXPECT_EQ(health->GetHealth(), 0);
    EXPECT_TRUE(crate->IsAlive()) << "the delegate decides what becomes of the object";

    // Healing works even after death and stops at the maximum of 3.
    health->Heal(999);
    EXPECT_EQ(health->GetHealth(), 3);
}

TEST_F(CombatTest, WithoutDelegateTheObjectGoesAfterItsSoundStarts) {
    SoundController* sounds = Sounds();
    GameObject* crate = Make(kCrate);
    auto* health = crate->GetComponent<DamageableObject>();
    StepFixed();
    // Turns false once the object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> ref(crate);
    health->SetDamage(10);
    EXPECT_EQ(sounds->lastPlayed(), "sounds/effects/BoxDestroy");
    // Destruction is completed by the next step; the impact is an object of its own and stays
    // behind.
    StepFixed();
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountNamed("BulletImpact"), 1);
}

TEST_F(CombatTest, HealthBarTemplateFollowsTheHealth) {
    GameObject* go = Make(R"({"name": "Grunt", "components": [{"type": "DamageableObject", "_maxHealth": 4,
        "_healthBarPrefab": "templates/ui/HealthBar", "_healthBarAdditionalHeight": 1.5}]})");
    StepFixed();
    auto* health = go->GetComponent<DamageableObject>();
    StatusBar* bar = health->statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->transform()->position().y, 1.5f, 1e-4f);
    Transform* fill = bar->transform()->Find("Fill");
    // Measured at full health, so the later widths can be compared with it.
    float fullWidth = fill->localScale().x;
    health->SetDamage(1);
    EXPECT_FLOAT_EQ(bar->shownRatio(), 0.75f);
    EXPECT_NEAR(fill->localScale().x, fullWidth * 0.75f, 1e-5f);
    // The maximum is now 8 with 3 health left. A bar redrawn at once would show 0.375, so 0.75
    // proves it has not been touched.
    health->IncreaseMaxHealth(4);
    EXPECT_FLOAT_EQ(bar->shownRatio(), 0.75f) << "raising the maximum waits for the next heal";
    health->Heal(999);
    EXPECT_EQ(health->GetHealth(), 8);
    EXPECT_FLOAT_EQ(bar->shownRatio(), 1.0f);
    // 2 of 8 gives 0.25, and the existing bar is used again instead of a second child being added.
    health->Setup(2, 8);
    EXPECT_EQ(go->transform()->childCount(), 1) << "one bar, however often the health is set up";
    EXPECT_FLOAT_EQ(bar->shownRatio(), 0.25f);
}

TEST_F(CombatTest, HighlightFlashesAndImmunityWindowSwallowsCloseHits) {
    SoundController* sounds = Sounds();
    GameObject* go = Make(R"({"name": "Boss", "components": [
        {"type": "DamageableObjectHighlighted", "_maxHealth": 10, "_ohSound": true, "_immuneAfterHit": true,
         "_defaultMaterial": "materials/combat/Bomb", "_highlightedMaterial": "materials/combat/Highlight",
         "_rendersToChange": ["Body"]}],
        "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Cube",
                      "materials": ["materials/combat/Bomb"]}]}]})");
    ASSERT_NE(go, nullptr);
    auto* health = go->GetComponent<DamageableObjectHighlighted>();
    auto* body = go->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
    StepFixed();
    // Reads the material afresh on each call, since the flash swaps it.
    auto shown = [&] { return body->sharedMaterial()->name; };

    health->SetDamage(1);
    EXPECT_EQ(health->GetHealth(), 9);
    EXPECT_EQ(sounds->lastPlayed(), "sounds/effects/Ooh");
    EXPECT_EQ(shown(), "materials/combat/Highlight");
    // Times from the first hit: the second comes at 0.1 s and is swallowed, the check at 0.3 s.
    // Had the swallowed hit restarted the 0.25 s flash, it would last until 0.35 s and the check
    // would still find the highlight.
    Engine::RunSeconds(0.1f);
    health->SetDamage(1);  // 0.1 s later: swallowed
    EXPECT_EQ(health->GetHealth(), 9);
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(shown(), "materials/combat/Bomb") << "the flash ends 0.25 s after the accepted hit";
    health->SetDamage(1);  // 0.3 s after the first: lands
    EXPECT_EQ(health->GetHealth(), 8);
    EXPECT_EQ(shown(), "materials/combat/Highlight");
}

TEST_F(CombatTest, PlayerBarTurnsRedAtThirtyPercentAndFlashesOnLoss) {
    GameObject* bar = Instantiate(TemplateRef("templates/ui/PlayerHealthBar"));
    ASSERT_NE(bar, nullptr);
    auto* status = bar->GetComponent<PlayerStatusBar>();
    auto* fill = bar->transform()->Find("FillArea/Fill")->gameObject()->GetComponent<Image>();
    auto* label = bar->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    GameObject* damage = bar->transform()->Find("Damage")->gameObject();
    auto* slider = bar->GetComponent<Slider>();

    // Setting the first value is not a loss, so the overlay stays hidden.
    status->SetInitialValue(10, 10);
    EXPECT_FALSE(damage->activeSelf());
    struct Case {
        float health;
        Color colour;
        const char* text;
    };
    // The order matters, as both steps must be losses (10 to 4 to 3). At 0.4 the fill is still
    // white, at exactly 0.3 it is red, so the limit itself counts as low.
    for (Case c : {Case{4, Color(1, 1, 1, 1), "4 / 10"}, Case{3, Color(1, 0, 0, 1), "3 / 10"}}) {
        status->SetValue(c.health, 10);
        EXPECT_EQ(fill->color, c.colour) << c.health;
        EXPECT_EQ(label->text, c.text);
        EXPECT_FLOAT_EQ(slider->value(), c.health / 10);
    }
    EXPECT_TRUE(damage->activeSelf()) << "a loss shows the red overlay";
    Engine::RunSeconds(0.6f);
    EXPECT_FALSE(damage->activeSelf()) << "the overlay's animation hides it again";
    // From 3 up to 7, with the earlier flash already over, so an active overlay could only come
    // from this call.
    status->SetValue(7, 10);
    EXPECT_FALSE(damage->activeSelf()) << "a gain does not flash";
}
