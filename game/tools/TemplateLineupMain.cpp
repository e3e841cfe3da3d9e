// TemplateLineup: headless pictures of the actor and item templates, for looking at them.
//
//   build/TemplateLineup [--out DIR] [--size 1600x900] [--only actors/Boss3]
//
// Writes DIR/<page>.png (default DIR: lineup): each page stands a group of templates in rows on a pale
// floor under a sun, seen from a three-quarter camera, with the template names written under them.
// Two more pages put a handful of them into a room-sized 11 × 7 floor at the game camera's distance,
// once lit and once dark (ambient 0.1, only the player's lamp and emissive parts). Templates of the
// catalogue that no page names land on a last page "other", so nothing is left out unseen. --only
// renders just the one template (a path under templates/) close up, as DIR/only.png.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "game/persistence/LevelObjects.h"

namespace {

// One template on a page. The label is the text written under it; the path is what Spawn loads and
// what main compares with the catalogue to find templates that no page shows.
struct Entry {
    std::string label;
    std::string path;
    bool armed = false;  // show the weapon props (the player's sword and pistol)
};

// One picture. The name becomes the file name, the entries fill rows of `columns` from left to
// right, and spacing is the distance in world units between neighbours in both directions. Pages
// are built from brace lists, so the order of the fields matters.
struct Page {
    std::string name;
    std::vector<Entry> entries;
    int columns = 4;
    float spacing = 2.0f;
};

Entry Actor(const std::string& name) { return {name, "templates/actors/" + name}; }
Entry Item(const std::string& name) { return {name, "templates/items/" + name}; }

// The fixed pages. A template may stand on more than one of them, as EnemyMelee does here, because
// main gathers the shown paths in a set. A path that is missing here turns up on the page "other"
// if the catalogue holds it.
std::vector<Page> Pages() {
    std::vector<Page> pages;
    Entry armed = Actor("Player");
    armed.label = "Player (armed)";
    armed.armed = true;
    pages.push_back({"actors",
                     {Actor("Player"), armed, Actor("EnemyMelee"), Actor("EnemyMoveLineAndShot"), Actor("EnemySaw"),
                      Actor("EnemyJumping"), Actor("EnemyFlying"), Actor("Turret"), Actor("Laser"), Actor("HiddenTurret")},
                     5,
                     1.8f});
    pages.push_back({"bosses",
                     {Actor("Boss1"), Actor("Boss2"), Actor("Boss3"), Actor("Boss4"), Actor("Boss5"), Actor("Boss6"),
                      Actor("Boss7"), Actor("BossFinal"), Actor("EnemyMelee")},
                     3,
                     3.2f});
    pages.push_back({"chests",
                     {Item("ChestSword"), Item("ChestSword3"), Item("ChestPistol"), Item("ChestPistol3"), Item("ChestSilverKey"),
                      Item("ChestGoldKey"), Item("ChestMoney50"), Item("ChestMoney100"), Item("ChestHeart"), Item("ChestMap"),
                      Item("ChestTeleportRecipe"), Item("ChestBackpackRecipe"), Item("ChestRocketBoots"), Item("Box"),
                      Item("BoxWithHealth"), Item("SilverKey")},
                     4,
                     1.6f});
    pages.push_back({"stations",
                     {Item("MedicineShop"), Item("BombShop"), Item("HeartsShop"), Item("FishFeedShop"), Item("Heal"),
                      Item("Teleport"), Item("MapTable"), Item("Workbench"), Item("ElectricGenerator"),
                      Item("ElectricGeneratorWithoutTerminal"), Item("FinalBossComputer"), Item("Aquarium")},
                     4,
                     2.4f});
    pages.push_back({"terminals",
                     {Item("InfoTerminal1"), Item("InfoTerminal2"), Item("InfoTerminal3"), Item("InfoTerminal4"),
                      Item("InfoTerminal5"), Item("InfoTerminal6"), Item("InfoTerminalHintGoBack"), Item("InfoTerminalRateUs"),
                      Item("InfoTerminalWeaponColorMain"), Item("InfoTerminalWeaponColor1"), Item("InfoTerminalWeaponColor2"),
                      Item("InfoTerminalWeaponColor3"), Item("ShootingRangeTerminal")},
                     5,
                     1.6f});
    pages.push_back({"logic",
                     {Item("LevelButton1"), Item("LevelButton2"), Item("LevelButton3"), Item("LevelButtonUnhided"),
                      Item("LevelButtonOnHighBlock"), Item("FloorButton"), Item("LiftHorizontal"), Item("Bridge"),
                      Item("ActivatableFloorHidden1"), Item("ActivatableFloorHidden2"), Item("PuzzleBall"), Item("PuzzleFloor"),
                      Item("PuzzleActivatableColumnActive"), Item("PuzzleActivatableColumnDisabled"), Item("LogicMachine1"),
                      Item("LogicMachine2"), Item("LogicMachine3"), Item("TutorialDoorOpener")},
                     6,
                     1.6f});
    pages.push_back(
        {"range-and-props",
         {Item("ShootingRangeTargetSpawner1"), Item("ShootingRangeTargetSpawner2"), Item("ShootingRangeTargetSpawner3"),
          Item("ShootingRangeTargetSpawnerShort"), Item("ShootingRangeTable"), Item("ShootingRangeTableShort"),
          Item("ShootingRangeEndArea"), Item("ShootingRangeTarget"), Item("SpawnPoint"), Item("Cola"), Item("Hologram"),
          Item("Shelf"), Item("ShelfWide"), Item("TreeSmall"), Item("Grass"), Item("GrassWide")},
         4,
         1.6f});
    return pages;
}

// A visitor handed to LevelObjects::Visit, which passes it the template references of the
// catalogue. It keeps the paths of the two folders that the pages draw from and drops the rest.
struct CatalogueCollector {
    std::vector<std::string> paths;
    void Field(const char*, TemplateRef& ref) {
        const std::string& p = ref.path();
        // rfind with start position 0 can match at index 0 and nowhere else, so this is a test for
        // the prefix that does not search the whole path.
        if (p.rfind("templates/actors/", 0) == 0 || p.rfind("templates/items/", 0) == 0) paths.push_back(p);
    }
};

std::shared_ptr<Material> Flat(const char* path) { return Assets::Load<Material>(path); }

GameObject* Prim(const char* name, Vector3 position, Vector3 scale, const std::shared_ptr<Material>& material) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = AssetRef<Mesh>(std::string("Cube"));
    r->SetSharedMaterial(material);
    return go;
}

GameObject* Sun(float intensity) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = intensity;
    return sun;
}

// The position must be set before LookAt, because the direction to the target is worked out from
// where the camera stands.
Camera* MakeCamera(Vector3 position, Vector3 lookAt) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition(position);
    cam->transform()->LookAt(lookAt);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 40;
    camera->backgroundColor = Color(0.16f, 0.17f, 0.2f, 1);
    return camera;
}

// The yaw is given in degrees and turned into radians for the quaternion. A template that does not
// load gives null after a message, and the callers go on with the rest of the picture.
GameObject* Spawn(const Entry& e, Vector3 at, float yaw = 0) {
    GameObject* go = Instantiate(TemplateRef(e.path), at, Quaternion(Vector3(0, yaw * Mathf::Deg2Rad, 0)));
    if (!go) {
        std::fprintf(stderr, "%s: did not load\n", e.path.c_str());
        return nullptr;
    }
    // The props are reached by their path inside the template and switched on. A prop that Find
    // does not return is passed over, so a renamed child shows up as a missing weapon and not as
    // an error.
    if (e.armed)
        for (const char* prop : {"Body/Model/Sword", "Body/Model/Pistol"})
            if (Transform* t = go->transform()->Find(prop)) t->gameObject()->SetActive(true);
    return go;
}

// A canvas of name labels under the objects' feet.
void Labels(Camera* camera, const std::vector<std::pair<std::string, Vector3>>& labels) {
    GameObject* canvasObject = GameObject::Create("Labels");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    // With a constant pixel size one canvas unit is one screen pixel, so the screen points below
    // can be used as label positions without scaling.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvasObject->AddComponent<RectTransform>();
    Vector2Int view = Display::ViewSize();
    for (auto& [text, at] : labels) {
        Vector3 s = camera->WorldToScreenPoint(at);
        GameObject* go = GameObject::Create(text, canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // Screen points count from a corner while the label position counts from the middle of the
        // canvas, so half the view is taken off. In a 1600 × 900 view the point (800, 450) becomes
        // (0, −14): the middle, moved 14 pixels down.
        rt->anchoredPosition = {s.x - view.x * 0.5f, s.y - view.y * 0.5f - 14};
        rt->sizeDelta = {320, 30};
        auto* label = go->AddComponent<Text>();
        label->text = text;
        label->fontSize = 17;
        label->alignment = TextAnchor::MiddleCenter;
        label->color = Color(0.1f, 0.1f, 0.12f, 1);
    }
}

bool Shoot(const std::filesystem::path& file) {
    Engine::Step(0);  // no fixed step: nothing falls or moves, the frame is drawn as laid out
    bool ok = Display::Screenshot(file.string());
    std::printf("%s\n", file.string().c_str());
    return ok;
}

// Starts from a reset engine, so that the objects of the page before do not stand in this picture.
// The result tells whether the screenshot was saved.
bool RenderPage(const Page& page, const std::filesystem::path& out) {
    Engine::Reset();
    // Division rounded up, so that a partly filled last row counts: 10 entries in 5 columns give
    // (10 + 4) / 5 = 2 rows, and 13 entries give (13 + 4) / 5 = 3.
    int rows = int((page.entries.size() + size_t(page.columns) - 1) / size_t(page.columns));
    // These run from the middle of the first entry to the middle of the last one, not to the
    // floor's edge. Five columns at 1.8 give a width of 7.2, and the floor adds 1.5 spacings to
    // make 9.9. A single column gives 0.
    float width = float(page.columns - 1) * page.spacing, depth = float(rows - 1) * page.spacing;
    // Just under y = 0, so the floor pieces of the templates show against it.
    Prim("Floor", {0, -0.105f, 0}, {width + page.spacing * 1.5f, 0.2f, depth + page.spacing * 1.5f},
         Flat("materials/objects/ObjFloorDark"));
    Sun(1.0f);
    // From the near (−Z) side and 42° down, as in the game, just far enough for the page to fit.
    const float pitch = 42 * Mathf::Deg2Rad;
    // back has length 1, as sin² + cos² = 1, so target + back * d lies d units from the target.
    Vector3 target(0, 0.3f, 0), back(0, std::sin(pitch), -std::cos(pitch));
    // The camera is aimed once. The loop below slides it along the line through the target, which
    // keeps the direction right without another LookAt.
    Camera* camera = MakeCamera(target + back * 4.0f, target);
    // Half a spacing is added on each side, so that the box to be fitted holds the whole of the
    // outer objects and has a size even for a page with one entry.
    float halfWidth = width * 0.5f + page.spacing * 0.5f, halfDepth = depth * 0.5f + page.spacing * 0.5f;
    Vector2Int view = Display::ViewSize();
    // Tries distances in steps of 0.25 and stops at the first from which the eight corners of the
    // box are in view. If none fits, the camera stays at the last one tried, 79.75.
    for (float distance = 4; distance < 80; distance += 0.25f) {
        camera->transform()->SetPosition(target + back * distance);
        bool fits = true;
        for (float x : {-halfWidth, halfWidth})
            for (float z : {-halfDepth, halfDepth})
                for (float y : {0.0f, 1.4f}) {
                    // p.z > 0 refuses points behind the camera, whose projected x and y could
                    // still fall inside the picture. The margin of 30 pixels in y, against 10
                    // elsewhere, leaves room for the names, which hang below their points.
                    Vector3 p = camera->WorldToScreenPoint({x, y, z});
                    fits = fits && p.z > 0 && p.x > 10 && p.x < float(view.x - 10) && p.y > 30 && p.y < float(view.y - 10);
                }
        if (fits) break;
    }
    std::vector<std::pair<std::string, Vector3>> labels;
    for (size_t i = 0; i < page.entries.size(); ++i) {
        // Integer division gives the row and the remainder the column. On the page "actors" (5
        // columns, 2 rows, spacing 1.8) entry 7 is column 2 of row 1, so it stands at x = −3.6 +
        // 3.6 = 0 and z = 0.9 − 1.8 = −0.9.
        int col = int(i) % page.columns, row = int(i) / page.columns;
        // First entry top-left, as read.
        Vector3 at(-width * 0.5f + float(col) * page.spacing, 0, depth * 0.5f - float(row) * page.spacing);
        // Turned a little so two faces show; actors face +Z, so they are turned round to face the camera.
        float yaw = page.entries[i].path.find("/actors/") != std::string::npos ? 150.0f : 30.0f;
        // A name is written just for an object that loaded. Its point lies 0.38 of a spacing
        // nearer to the camera than the object, which puts the text in front of the feet.
        if (Spawn(page.entries[i], at, yaw)) labels.push_back({page.entries[i].label, at + Vector3(0, 0, -page.spacing * 0.38f)});
    }
    Labels(camera, labels);
    return Shoot(out / (page.name + ".png"));
}

// A handful of templates at their cells of an 11 × 7 room, seen from about where the game camera sits.
bool RenderRoom(const std::filesystem::path& out, bool dark) {
    Engine::Reset();
    // The settings are reset apart from the scene, so that an ambient value set for a dark picture
    // does not carry over into the next room.
    RenderSettings::Reset();
    // The floor is centred on the origin with its top at y = 0. It covers x from −5.5 to 5.5 and z
    // from −3.5 to 3.5, so the middles of its cells lie on whole numbers.
    Prim("Floor", {0, -0.1f, 0}, {11, 0.2f, 7}, Flat("materials/objects/ObjFloor"));
    auto wall = Flat("materials/objects/TerminalBody");
    // The inner faces of the walls meet the floor's edges: 3.75 − 0.25 = 3.5 here, 5.75 − 0.25 =
    // 5.5 at the sides. The near side stays open for the camera.
    Prim("WallUp", {0, 0.8f, 3.75f}, {12, 1.6f, 0.5f}, wall);
    Prim("WallLeft", {-5.75f, 0.8f, 0}, {0.5f, 1.6f, 7}, wall);
    Prim("WallRight", {5.75f, 0.8f, 0}, {0.5f, 1.6f, 7}, wall);
    if (dark)
        RenderSettings::ambientIntensity = 0.1f;
    else
        Sun(1.0f);
    Camera* camera = MakeCamera({0, 9.0f, -8.0f}, {0, 0, -0.6f});
    struct Placed {
        Entry entry;
        int x, y;  // cell of the 11 × 7 grid
    };
    Entry armed = Actor("Player");
    armed.armed = true;
    const Placed placed[] = {
        {armed, 5, 1},
        {Actor("EnemyMelee"), 2, 4},
        {Actor("EnemySaw"), 8, 4},
        {Actor("EnemyFlying"), 6, 5},
        {Actor("Turret"), 1, 1},
        {Actor("Laser"), 9, 1},
        {Item("ChestGoldKey"), 5, 6},
        {Item("InfoTerminal2"), 3, 6},
        {Item("Teleport"), 7, 6},
        {Item("MedicineShop"), 0, 5},
        {Item("Box"), 10, 5},
        {Item("LevelButton2"), 4, 3},
        {Item("SilverKey"), 6, 2},
        {Item("Heal"), 10, 0},
        {Item("TreeSmall"), 0, 0},
    };
    for (const Placed& p : placed) {
        // Enemies turned to face the player (down the room), as they do in play.
        float yaw = !p.entry.armed && p.entry.path.find("/actors/") != std::string::npos ? 180.0f : 0.0f;
        // Cell (0, 0) is the near left one, at (−5, −3). The player's cell (5, 1) becomes x = 0, z
        // = −2.
        GameObject* go = Spawn(p.entry, {-5.0f + float(p.x), 0, -3.0f + float(p.y)}, yaw);
        // The armed entry is the player, so the flag also picks out whose lamp to light in the
        // dark picture.
        if (go && dark && p.entry.armed)
            if (Transform* lamp = go->transform()->Find("Lamp")) lamp->gameObject()->SetActive(true);
    }
    (void)camera;
    return Shoot(out / (dark ? "room-dark.png" : "room.png"));
}

}  // namespace

// Returns 2 for a wrong command line and 1 when the folder, the display or a picture fails.
int main(int argc, char** argv) {
    std::filesystem::path out = "lineup";
    int width = 1600, height = 900;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The test i + 1 < argc makes an option without its value fall through to the usage
        // message and keeps argv[++i] inside the array.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            // Both numbers must be read and be at least 64. When one is missing the count is below
            // 2, so the sizes are not looked at for a half-read value.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
                std::fprintf(stderr, "--size expects WIDTHxHEIGHT\n");
                return 2;
            }
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--out DIR] [--size WIDTHxHEIGHT] [--only actors/NAME]\n", argv[0]);
            return 2;
        }
    }
    // With the error code create_directories does not throw, and a folder that already exists is
    // no error.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    RenderSystem::Install();
    InstallAnimation();
    SceneData::Install();
    if (!Display::Create(width, height, true)) return 1;

    if (!only.empty()) {
        // "actors/Boss3" becomes the label "Boss3" and the path "templates/actors/Boss3". Without
        // a slash rfind gives npos, npos + 1 wraps to 0, and the whole text is the label.
        Entry e{only.substr(only.rfind('/') + 1), "templates/" + only};
        bool ok = RenderPage({"only", {e}, 1, 1.3f}, out);
        Engine::Reset();
        Display::Destroy();
        return ok ? 0 : 1;
    }

    std::vector<Page> pages = Pages();
    // Whatever the catalogue holds that no page shows.
    std::set<std::string> shown;
    // Collected before the page "other" is added, so the set holds what the fixed pages show and
    // nothing else.
    for (auto& p : pages)
        for (auto& e : p.entries) shown.insert(e.path);
    CatalogueCollector catalogue;
    // Without a readable catalogue no paths are collected, the page "other" is left out and the
    // fixed pages are still drawn.
    if (auto objects = Assets::Load<LevelObjects>(LevelObjects::DefaultPath)) objects->Visit(catalogue);
    Page other{"other", {}, 4, 2.0f};
    for (auto& path : catalogue.paths)
        if (!shown.count(path)) other.entries.push_back({path.substr(path.rfind('/') + 1), path});
    if (!other.entries.empty()) pages.push_back(other);

    bool ok = true;
    // The call stands left of &&, so a page that fails does not keep the later ones from being
    // drawn; ok just remembers the failure.
    for (const Page& page : pages) ok = RenderPage(page, out) && ok;
    ok = RenderRoom(out, false) && ok;
    ok = RenderRoom(out, true) && ok;
    Engine::Reset();
    Display::Destroy();
    return ok ? 0 : 1;
}
