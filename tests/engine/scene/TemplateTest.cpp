/*
 * Tests how template JSON becomes live objects, how objects are cloned, and how they are written
 * back as JSON. TestMover and TestWeapon expose their fields through VisitFields, and that one
 * description serves reading, copying and writing. The fixture writes an Enemy template that nests
 * a Bullet template and registers a loader for Skin assets; most tests instantiate Enemy and
 * compare the result with that JSON. Failures are judged by the captured log, a null result and a
 * scene that gained no objects.
 */
#include "SceneFixture.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

#include <gmock/gmock.h>

namespace {

// An asset kind of the tests, loaded through its own loader as other modules' materials or clips are.
struct Skin {
    std::string path;
};

// A plain struct rather than a component: having VisitFields is enough for it to be an element of
// a visited list.
struct Drop {
    int Type = 0;
    float Chance = 0;
    void VisitFields(FieldVisitor& v) {
        v.Field("Type", Type);
        v.Field("Chance", Chance);
    }
};

// Templates store the number, not the name: "Temper": 1 reads as Angry.
enum class Mood { Calm, Angry };

class TestWeapon : public Component {
public:
    static constexpr const char* kTypeName = "TestWeapon";
    float Damage = 1;
    void VisitFields(FieldVisitor& v) override { v.Field("Damage", Damage); }
};

// Covers the kinds of field a template can hold. The defaults differ from the values in the Enemy
// template, so a field that was skipped while reading shows up as its default.
class TestMover : public Component {
public:
    static constexpr const char* kTypeName = "TestMover";
    float Speed = 1;
    int Lives = 3;
    bool Flying = false;
    Mood Temper = Mood::Calm;
    std::string Label = "none";
    Vector3 Offset{0, 0, 0};
    Vector2Int Cell{0, 0};
    Quaternion Facing{1, 0, 0, 0};
    Color Tint = Color::White();
    Ref<GameObject> Target;
    Ref<TestWeapon> Gun;
    Ref<Transform> Muzzle;
    TemplateRef Bullet;
    AssetRef<Skin> Look;
    std::vector<Drop> Drops;
    std::vector<int> Codes;

    // Awake copies what it sees into these two, which VisitFields leaves out. The start value -1
    // is neither the default speed 1 nor the template's 4.5, so it also reveals an Awake that did
    // not run.
    float speedInAwake = -1;
    bool gunInAwake = false;

    void VisitFields(FieldVisitor& v) override {
        v.Field("Speed", Speed);
        v.Field("Lives", Lives);
        v.Field("Flying", Flying);
        v.Field("Temper", Temper);
        v.Field("Label", Label);
        v.Field("Offset", Offset);
        v.Field("Cell", Cell);
        v.Field("Facing", Facing);
        v.Field("Tint", Tint);
        v.Field("Target", Target);
        v.Field("Gun", Gun);
        v.Field("Muzzle", Muzzle);
        v.Field("Bullet", Bullet);
        v.Field("Look", Look);
        v.Field("Drops", Drops);
        v.Field("Codes", Codes);
    }
    void Awake() override {
        speedInAwake = Speed;
        gunInAwake = Gun.get() != nullptr;
    }
};

// Registered by code, not in the registry: a clone of an object holding it cannot be made.
class Unregistered : public Component {};

// The "type" strings in the JSON are looked up among registered names, so both classes must be
// registered before a template mentions them.
GEARKEEP_REGISTER_COMPONENT(TestWeapon);
GEARKEEP_REGISTER_COMPONENT(TestMover);

class TemplateTest : public SceneDataTest {
protected:
    // Counts calls of the Skin loader, which lets a test tell a cached template from one that was
    // checked again.
    int skinLoads = 0;
    void SetUp() override {
        // The base goes first: it sets the data root that WriteAsset writes under and clears the
        // cache.
        SceneDataTest::SetUp();
        // Registered again for each test, because the lambda counts into this fixture object and
        // gtest makes a new one per test.
        Assets::RegisterLoader<Skin>([this](const std::string& path) -> std::shared_ptr<Skin> {
            ++skinLoads;
            // A match at position 0 means the path starts with "skins/". Other paths give null,
            // which is how "other/red" becomes an asset that could not be loaded.
            if (path.rfind("skins/", 0) != 0) return nullptr;
            return std::make_shared<Skin>(Skin{path});
        });
        WriteAsset("templates/Bullet.json", R"({"tag": "Bullet", "components": [{"type": "TestWeapon", "Damage": 2}]})");
        // Four objects result: Enemy, Body, Gun and Spare. Spare is an instance of Bullet that
        // overrides name, active state and transform, and keeps Bullet's tag and damage. The
        // second drop leaves out Chance on purpose, to show the default.
        WriteAsset("templates/Enemy.json", R"({
          "name": "Enemy", "tag": "Enemy", "layer": 8, "static": false,
          "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
          "components": [{
            "type": "TestMover", "Speed": 4.5, "Lives": 7, "Flying": true, "Temper": 1, "Label": "grunt",
            "Offset": {"x": 1, "y": 2, "z": 3}, "Cell": [4, 5], "Facing": [0, 180, 0], "Tint": "#ff000080",
            "Target": "Body/Gun", "Gun": {"path": "Body/Gun", "component": "TestWeapon"}, "Muzzle": "Body/Gun",
            "Bullet": "templates/Bullet", "Look": "skins/red",
            "Drops": [{"Type": 3, "Chance": 0.25}, {"Type": 5}], "Codes": [1, 2, 3]
          }],
          "children": [
            {"name": "Body", "static": true, "transform": {"position": [0, 1, 0]},
             "children": [{"name": "Gun", "components": [{"type": "TestWeapon", "Damage": 3}]}]},
            {"template": "templates/Bullet", "name": "Spare", "active": false, "transform": {"position": [0, 0, 5]}}
          ]
        })");
    }
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithFieldsAndReferences) {
    GameObject* parent = GameObject::Create("LevelRoot");
    // Moves the parent away from the origin, so that the template's position is shown to be local:
    // the child still has local position (1, 0, 2).
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* a = Instantiate(TemplateRef("templates/Enemy"), parent->transform());
    // This overload's position takes the place of the one in the template, so b stands at (0, 0,
    // -3) and not at (1, 0, 2).
    GameObject* b = Instantiate(TemplateRef("templates/Enemy"), Vector3(0, 0, -3), Rotation::Identity());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(a->name, "Enemy");
    EXPECT_EQ(a->tag, "Enemy");
    EXPECT_EQ(a->layer, 8);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_NEAR(glm::distance(a->transform()->localPosition(), Vector3(1, 0, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(a->transform()->forward(), Vec3::right), 0, 1e-5f);  // yaw 90
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(glm::distance(b->transform()->position(), Vector3(0, 0, -3)), 0, 1e-5f);

    Transform* body = a->transform()->Find("Body");
    Transform* gun = a->transform()->Find("Body/Gun");
    ASSERT_TRUE(body && gun);
    EXPECT_TRUE(body->gameObject()->isStatic);
    EXPECT_EQ(gun->gameObject()->GetComponent<TestWeapon>()->Damage, 3);

    auto* mover = a->GetComponent<TestMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->Speed, 4.5f);
    EXPECT_EQ(mover->Lives, 7);
    EXPECT_TRUE(mover->Flying);
    EXPECT_EQ(mover->Temper, Mood::Angry);
    EXPECT_EQ(mover->Label, "grunt");
    EXPECT_EQ(mover->Offset, Vector3(1, 2, 3));
    EXPECT_EQ(mover->Cell, Vector2Int(4, 5));
    // Compared by angle rather than by components, since a quaternion and its negative describe
    // the same rotation.
    EXPECT_NEAR(Rotation::Angle(mover->Facing, Rotation::Euler(0, 180, 0)), 0, 1e-3f);
    // The last two hex digits of "#ff000080" are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(mover->Tint.a, 128 / 255.0f, 1e-3f);
    EXPECT_EQ(mover->Tint.g, 0);
    ASSERT_EQ(mover->Drops.size(), 2u);
    EXPECT_EQ(mover->Drops[0].Type, 3);
    EXPECT_FLOAT_EQ(mover->Drops[0].Chance, 0.25f);
    EXPECT_EQ(mover->Drops[1].Type, 5);
    EXPECT_FLOAT_EQ(mover->Drops[1].Chance, 0);  // missing key keeps the default
    EXPECT_THAT(mover->Codes, ::testing::ElementsAre(1, 2, 3));

    // References point into this instance, not into the other one.
    EXPECT_EQ(mover->Target.get(), gun->gameObject());
    EXPECT_EQ(mover->Gun.get(), gun->gameObject()->GetComponent<TestWeapon>());
    EXPECT_EQ(mover->Muzzle.get(), gun);
    // b has a Gun of its own; a link resolved once per template instead of once per instance would
    // give both movers the same target.
    EXPECT_EQ(b->GetComponent<TestMover>()->Target.get(), b->transform()->Find("Body/Gun")->gameObject());
    // Another template and an asset of another module, by path.
    ASSERT_NE(mover->Bullet.get(), nullptr);
    EXPECT_EQ(mover->Bullet->name(), "Bullet");
    ASSERT_NE(mover->Look.get(), nullptr);
    EXPECT_EQ(mover->Look->path, "skins/red");

    // A nested template instance with its overrides; its own fields come from its template.
    Transform* spare = a->transform()->Find("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->gameObject()->tag, "Bullet");
    EXPECT_FALSE(spare->gameObject()->activeSelf());
    EXPECT_EQ(spare->localPosition(), Vector3(0, 0, 5));
    // Bullet's value 2, not the 3 of the Gun under Body, although both are TestWeapon components
    // in one tree.
    EXPECT_EQ(spare->gameObject()->GetComponent<TestWeapon>()->Damage, 2);
}

TEST_F(TemplateTest, TemplateIsReadOnceAndCached) {
    auto first = Assets::Load<Template>("templates/Enemy");
    ASSERT_NE(first, nullptr);
    // Enemy, Body, Gun and Spare: the nested instance's object counts too.
    EXPECT_EQ(first->ObjectCount(), 4);
    // The file on disk is now invalid, so reading it again would fail. The same pointer and a
    // successful Instantiate show that the cached template is used.
    WriteAsset("templates/Enemy.json", "{ broken");
    EXPECT_EQ(Assets::Load<Template>("templates/Enemy"), first);
    EXPECT_NE(Instantiate(TemplateRef("templates/Enemy")), nullptr);
    EXPECT_EQ(skinLoads, 1);  // the reference was checked once, at load
}

// Awake must run after the whole tree is built and linked. The Gun component sits on a grandchild,
// so running Awake object by object during building would find the reference still empty.
TEST_F(TemplateTest, AwakeSeesFieldsAndReferences) {
    GameObject* go = Instantiate(TemplateRef("templates/Enemy"));
    auto* mover = go->GetComponent<TestMover>();
    EXPECT_FLOAT_EQ(mover->speedInAwake, 4.5f);
    EXPECT_TRUE(mover->gunInAwake);  // the Gun child's component existed and was linked before Awake
}

TEST_F(TemplateTest, BadTemplatesFailWithOneLineNamingFileAndPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each error is the file, the JSON path with indexes from zero, and the reason. An unknown key
    // inside a list element is reported against the component, so "Chanse" in the second drop
    // reads Drops/1/Chanse, unknown field of TestMover. A layer must be 0-31, which refuses 40.
    // The case that includes itself names the very file being loaded, and must end in an error
    // rather than in endless loading.
    const Case cases[] = {
        {R"({"children": [{"components": [{"type": "TestMover", "Speedd": 1}]}]})",
         "templates/Bad.json: /children/0/components/0/Speedd: unknown field of TestMover"},
        {R"({"components": [{"type": "TestWeapon"}, {"type": "Nope"}]})", "templates/Bad.json: /components/1/type: unknown component \"Nope\""},
        {R"({"components": [{"Damage": 1}]})", "templates/Bad.json: /components/0: a component needs a \"type\""},
        {R"({"components": [{"type": "TestMover", "Target": "Body/Gunn"}], "children": [{"name": "Body"}]})",
         "templates/Bad.json: /components/0/Target: no object at \"Body/Gunn\""},
        {R"({"components": [{"type": "TestMover", "Gun": "Body"}], "children": [{"name": "Body"}]})",
         "templates/Bad.json: /components/0/Gun: no component of the field's type on \"Body\""},
        {R"({"components": [{"type": "TestMover", "Gun": {"path": ".", "component": "TestMover"}}]})",
         "templates/Bad.json: /components/0/Gun: no TestMover that the field accepts on \".\""},
        {R"({"components": [{"type": "TestMover", "Look": "other/red"}]})",
         "templates/Bad.json: /components/0/Look: asset \"other/red\" could not be loaded"},
        {R"({"components": [{"type": "TestMover", "Drops": [{"Type": 1}, {"Chanse": 0.5}]}]})",
         "templates/Bad.json: /components/0/Drops/1/Chanse: unknown field of TestMover"},
        {R"({"components": [{"type": "TestMover", "Speed": "fast"}]})", "templates/Bad.json: /components/0/Speed: expected a number"},
        {R"({"components": [{"type": "TestMover", "Lives": 2.5}]})", "templates/Bad.json: /components/0/Lives: expected an integer"},
        {R"({"children": [{"name": "A", "tagg": "Enemy"}]})", "templates/Bad.json: /children/0/tagg: unknown key of an object"},
        {R"({"layer": 40})", "templates/Bad.json: /layer: expected a layer number 0-31 or a layer name"},
        {R"({"children": [{"template": "templates/Bad"}]})", "templates/Bad.json: /children/0/template: template \"templates/Bad\" includes itself"},
        {R"({"children": [{"template": "templates/Bullet", "components": []}]})",
         "templates/Bad.json: /children/0/components: a template instance takes only name, tag, layer, static, active and transform"},
        {R"({"name": "A",)", "templates/Bad.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The cases share the path templates/Bad, so each one starts with nothing loaded and reads
        // the text just written.
        Assets::ClearCache();
        WriteAsset("templates/Bad.json", c.json);
        LogCapture log;
        EXPECT_EQ(Instantiate(TemplateRef("templates/Bad")), nullptr);
        // A fatal check, because the next line indexes the first log entry. It also holds the
        // loader to stopping at one message per bad template.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Lines()[0].text, c.error);
    }
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());  // a failed template builds nothing
}

TEST_F(TemplateTest, MissingFileAndBrokenNestedTemplateFail) {
    LogCapture log;
    // A path without a file and an empty reference are different errors: the first names the file
    // it looked for, the second has no file to name and blames the Instantiate call.
    EXPECT_EQ(Instantiate(TemplateRef("templates/Nothing")), nullptr);
    EXPECT_TRUE(log.ContainsError("templates/Nothing.json: file not found"));
    EXPECT_EQ(Instantiate(TemplateRef()), nullptr);
    EXPECT_TRUE(log.ContainsError("Instantiate: the template reference is empty"));
    WriteAsset("templates/Outer.json", R"({"children": [{"template": "templates/Inner"}]})");
    WriteAsset("templates/Inner.json", R"({"components": [{"type": "TestWeapon", "Damag": 1}]})");
    // Drops the two earlier messages so that the next checks concern the nested failure.
    log.Clear();
    // The failure is reported at both levels: Inner names the wrong field, and Outer names the
    // place that includes it. Together they lead from the template that was asked for to the
    // actual mistake.
    EXPECT_EQ(Instantiate(TemplateRef("templates/Outer")), nullptr);
    EXPECT_TRUE(log.ContainsError("templates/Inner.json: /components/0/Damag: unknown field of TestWeapon"));
    EXPECT_TRUE(log.ContainsError("templates/Outer.json: /children/0/template: template \"templates/Inner\" could not be loaded"));
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
}

// The original is changed after it was instantiated, so the copy can match only if it is made from
// the live object and not from its template. References to objects inside the copied tree must
// move to their counterparts; references to objects outside it must stay.
TEST_F(TemplateTest, CloneKeepsFieldsAndPointsInternalReferencesAtTheCopy) {
    GameObject* player = GameObject::Create("Player");
    GameObject* original = Instantiate(TemplateRef("templates/Enemy"));
    auto* mover = original->GetComponent<TestMover>();
    mover->Speed = 9;
    mover->Label = "changed";
    mover->Drops.push_back({7, 0.5f});
    // This skin never came through the loader and its path names no asset, so the clone has to
    // share the pointer; finding it again by path would give null.
    auto madeInCode = std::make_shared<Skin>(Skin{"made in code"});
    mover->Look = AssetRef<Skin>(madeInCode);
    mover->SetEnabled(false);
    GameObject* gun = original->transform()->Find("Body/Gun")->gameObject();
    gun->GetComponent<TestWeapon>()->Damage = 11;
    gun->GetComponent<TestWeapon>()->SetEnabled(false);
    // Added to the Gun, deep in the tree, so that following references to outside objects is
    // checked below the root as well.
    auto* external = gun->AddComponent<TestMover>();
    external->Target = player;  // outside the copied objects: kept as it is

    GameObject* copy = Instantiate(original, Vector3(5, 0, 5), Rotation::Identity());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name, "Enemy");
    EXPECT_NEAR(glm::distance(copy->transform()->position(), Vector3(5, 0, 5)), 0, 1e-5f);
    auto* copied = copy->GetComponent<TestMover>();
    EXPECT_FLOAT_EQ(copied->Speed, 9);
    // The copy's Awake already saw the changed speed 9, so fields are copied before Awake runs, as
    // they are for templates.
    EXPECT_FLOAT_EQ(copied->speedInAwake, 9);
    EXPECT_EQ(copied->Label, "changed");
    // Two drops from the template plus the one pushed above.
    ASSERT_EQ(copied->Drops.size(), 3u);
    EXPECT_EQ(copied->Drops[2].Type, 7);
    EXPECT_FALSE(copied->enabled());
    EXPECT_EQ(copied->Look.get(), madeInCode.get());
    EXPECT_EQ(copied->Bullet.get(), mover->Bullet.get());

    GameObject* copiedGun = copy->transform()->Find("Body/Gun")->gameObject();
    // Without this check, the comparisons below would also pass if the clone still pointed into
    // the original.
    ASSERT_NE(copiedGun, gun);
    EXPECT_EQ(copied->Target.get(), copiedGun);
    EXPECT_EQ(copied->Gun.get(), copiedGun->GetComponent<TestWeapon>());
    EXPECT_EQ(copied->Muzzle.get(), copiedGun->transform());
    // The value 11 was set on the live Gun; the template says 3.
    EXPECT_FLOAT_EQ(copiedGun->GetComponent<TestWeapon>()->Damage, 11);
    EXPECT_FALSE(copiedGun->GetComponent<TestWeapon>()->enabled());
    EXPECT_EQ(copiedGun->GetComponent<TestMover>()->Target.get(), player);
    EXPECT_FALSE(copy->transform()->Find("Spare")->gameObject()->activeSelf());
}

// The unregistered component sits on a child while the root could be copied alone. The clone must
// still fail as a whole and leave no half-made root behind.
TEST_F(TemplateTest, CloneOfUnregisteredComponentFailsWhole) {
    GameObject* original = GameObject::Create("Odd");
    GameObject::Create("Child", original->transform())->AddComponent<Unregistered>();
    // Counted before the attempt, as the originals are in the scene already and an empty scene
    // cannot be expected.
    size_t before = SceneManager::GetActiveScene()->objects().size();
    LogCapture log;
    EXPECT_EQ(Instantiate(original), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsError("not registered"));
    EXPECT_EQ(SceneManager::GetActiveScene()->objects().size(), before);
}

TEST_F(TemplateTest, WrittenObjectReadsBackAsTheSameTemplate) {
    GameObject* original = Instantiate(TemplateRef("templates/Enemy"));
    // 0.1f has no exact binary form: widened to double it would print as 0.10000000149011612. The
    // writer must pick the short text that still reads back as the same float.
    original->GetComponent<TestMover>()->Offset = {0.1f, -2, 3};
    std::string text = SceneData::WriteObject(*original);
    // Floats written short, not widened; short lists on one line.
    EXPECT_NE(text.find("\"Offset\": [0.1, -2.0, 3.0]"), std::string::npos) << text;
    auto reread = Template::Parse(text, "written.json");
    ASSERT_NE(reread, nullptr);
    // Built from a parsed template that has no asset path; reread keeps the template alive while
    // it is used.
    GameObject* copy = Instantiate(reread.get());
    auto* mover = copy->GetComponent<TestMover>();
    EXPECT_EQ(mover->Offset, Vector3(0.1f, -2, 3));
    EXPECT_EQ(mover->Lives, 7);
    EXPECT_EQ(mover->Target.get(), copy->transform()->Find("Body/Gun")->gameObject());
    EXPECT_EQ(mover->Look->path, "skins/red");
    // The nested Bullet instance survives the trip with its own damage of 2.
    EXPECT_EQ(copy->transform()->Find("Spare")->gameObject()->GetComponent<TestWeapon>()->Damage, 2);
    // And it writes the same text again.
    EXPECT_EQ(SceneData::WriteObject(*copy), text);
}

TEST_F(TemplateTest, LayerNamesGoThroughTheResolver) {
    WriteAsset("templates/Named.json", R"({"layer": "Enemy"})");
    // A resolver answers -1 for a name it does not know, which turns into a load error. The setter
    // hands back the resolver it replaces, kept here so it can be restored.
    auto previous = SceneData::SetLayerResolver([](std::string_view) { return -1; });
    {
        LogCapture log;
        EXPECT_EQ(Instantiate(TemplateRef("templates/Named")), nullptr);
        EXPECT_TRUE(log.ContainsError("templates/Named.json: /layer: unknown layer \"Enemy\""));
    }
    // Neither the file nor the cache is touched between the two attempts, so the second can
    // succeed only if a failed load is not remembered.
    SceneData::SetLayerResolver([](std::string_view name) { return name == "Enemy" ? 9 : -1; });
    GameObject* go = Instantiate(TemplateRef("templates/Named"));
    // Restored before the fatal check below, which would otherwise leave the test with this
    // resolver still installed.
    SceneData::SetLayerResolver(previous);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->layer, 9);
}

// Needs no data folder or scene, so it runs without the fixture; the registrations above are
// enough.
TEST(ComponentRegistryTest, NamesCreateAndReport) {
    auto c = ComponentRegistry::Create("TestMover");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->TypeName(), "TestMover");
    EXPECT_NE(dynamic_cast<TestMover*>(c.get()), nullptr);
    EXPECT_EQ(ComponentRegistry::Create("NoSuchThing"), nullptr);
    // A class that was never registered falls back to the name "Component".
    Unregistered plain;
    EXPECT_STREQ(plain.TypeName(), "Component");
    // Repeating the same class under the same name succeeds, while another class under a taken
    // name is refused with an error and the first registration stays in force.
    EXPECT_TRUE(ComponentRegistry::Register<TestMover>());  // again: harmless
    LogCapture log;
    EXPECT_FALSE(ComponentRegistry::Register<TestWeapon>("TestMover"));  // a taken name
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(ComponentRegistry::Create("TestMover") != nullptr);

    // Modules hand out (name, factory) lists; the class is learnt from the factory.
    struct Listed : Component {};
    // The factory returns a plain Component pointer, so the type cannot be read from its
    // signature. The created object must nevertheless report the name it was listed under.
    EXPECT_TRUE(ComponentRegistry::Register("TestListed", [] { return std::unique_ptr<Component>(std::make_unique<Listed>()); }));
    EXPECT_STREQ(ComponentRegistry::Create("TestListed")->TypeName(), "TestListed");
}

}  // namespace
