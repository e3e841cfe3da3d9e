/*
 * Shows the world map while game time stands still, either for viewing or for choosing a teleport
 * room. Each time the menu is enabled, SetupMap throws the old cells away and builds new ones from
 * the map description and the current world grid, fog and room. ViewOf decides what a cell shows
 * without touching the scene, and BuildCell turns that decision into objects. Icons that blink are
 * queued during the build and started by the next Update. The teleportation flag must be set
 * before the menu is enabled, because the cells are built for one mode.
 */
#include "game/ui/MapMenuController.h"

#include "engine/animation/Animation.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorUser.h"
#include "game/ui/MapCellController.h"
#include "game/ui/MenuGrid.h"
#include "game/ui/UISound.h"

GEARKEEP_REGISTER_COMPONENT(MapMenuController);

void MapMenuController::VisitFields(FieldVisitor& v) {
    v.Field("_mapAnimator", _mapAnimator);
    v.Field("_mapCellPrefab", _mapCellPrefab);
    v.Field("_teleportText", _teleportText);
    v.Field("_iconHome", _iconHome);
    v.Field("_iconBombShop", _iconBombShop);
    v.Field("_iconPharmacy", _iconPharmacy);
    v.Field("_iconHeal", _iconHeal);
    v.Field("_iconTeleport", _iconTeleport);
    v.Field("_iconEvil", _iconEvil);
    v.Field("_iconWrench", _iconWrench);
    v.Field("_iconCurrentRoom", _iconCurrentRoom);
    v.Field("_iconQuestion", _iconQuestion);
    v.Field("_iconLocked", _iconLocked);
    v.Field("_aboveGridMarker", _aboveGridMarker);
    v.Field("_closeButton", _closeButton);
}

namespace {

constexpr int kFinalBossRoom = 12;
constexpr int kSupportRoom = WorldRooms::SupportRoom;  // drawn with exactly its left and right doorways
constexpr int kNeverHintedRoom = 11;  // the fogged room behind the support room gives nothing away
// Asked only for a room still in fog that earns a hint; once revealed, these rooms are drawn like
// others.
bool IsLockedRoom(int number) { return number == 35 || number == 39 || number == 53 || number == 69; }

// Column by column: (0, 1) is entry 1 and (1, 0) is entry WorldHeight. The map lists and the fog
// are both read in this order.
int Index(int x, int y) { return x * GameData::WorldHeight + y; }

// Places outside the grid count as hidden, so callers may probe the neighbours of an edge cell.
// Without the range check, (1, -1) would land on the entry of (0, WorldHeight - 1).
bool Revealed(const std::vector<bool>& fog, int x, int y) {
    if (x < 0 || y < 0 || x >= GameData::WorldWidth || y >= GameData::WorldHeight) return false;
    size_t i = static_cast<size_t>(Index(x, y));
    return i < fog.size() && fog[i];
}

// Does no range check; callers test Revealed on the same place first and rely on && stopping
// there.
bool DoorwayTowards(const GameMap& map, int x, int y, Direction side) {
    return HasDirection(map.transitions[static_cast<size_t>(Index(x, y))], side);
}

}  // namespace

GameMap MapMenuController::LoadGameMap() {
    std::optional<std::string> text = Resources::LoadText("gamemap");
    if (!text) {
        Debug::LogError("Map menu: the map description \"gamemap\" is missing; every room is drawn without doorways");
        return {};
    }
    std::optional<GameMap> map = Json::Read<GameMap>(*text);
    // ViewOf indexes the lists without checking, so a list of the wrong length is refused here as
    // a whole.
    auto whole = [](const auto& list) { return list.size() == static_cast<size_t>(GameMap::PlacesCount); };
    if (!map || !whole(map->transitions) || !whole(map->emptySides) || !whole(map->themes)) {
        Debug::LogError("Map menu: the map description \"gamemap\" is damaged (it needs 96 entries in each list); run "
                        "GameMapBuilder. Every room is drawn without doorways");
        return {};
    }
    return *map;
}

// Settles the cell in order of precedence: fog first, then the doorways, then the current room's
// mark, then the room's own icon. Each early return leaves the remaining fields at their defaults.
MapMenuController::CellView MapMenuController::ViewOf(const GameMap& map, const WorldGrid& grid, const std::vector<bool>& fog,
                                                      int currentRoom, int x, int y, bool teleportMode) {
    CellView view;
    const int number = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
    const size_t i = static_cast<size_t>(Index(x, y));
    // In teleport mode the theme stays unset, so BuildCell skips SetTheme and the cell keeps the
    // template's tint.
    if (!teleportMode) view.theme = number == kFinalBossRoom ? LevelTheme::FinalBossDungeon : map.themes[i];

    if (!Revealed(fog, x, y)) {
        // A hidden room is hinted when a revealed neighbour has a doorway facing it. For (2, 3)
        // that can be (2, 2) with a doorway Up, since y grows upwards.
        bool hint = (Revealed(fog, x - 1, y) && DoorwayTowards(map, x - 1, y, Direction::Right)) ||
                    (Revealed(fog, x, y - 1) && DoorwayTowards(map, x, y - 1, Direction::Up)) ||
                    (Revealed(fog, x, y + 1) && DoorwayTowards(map, x, y + 1, Direction::Down)) ||
                    (Revealed(fog, x + 1, y) && DoorwayTowards(map, x + 1, y, Direction::Left));
        if (hint && number != kNeverHintedRoom) view.mark = IsLockedRoom(number) ? CellView::Mark::Locked : CellView::Mark::Question;
        return view;
    }

    view.fogged = false;
    // These two rooms take fixed doorways instead of the map's entries, and their open sides are
    // not read from the map either.
    if (number == kSupportRoom) {
        view.transitions = Direction::Right | Direction::Left;
    } else if (number == kFinalBossRoom) {
        view.transitions = Direction::Left;
    } else {
        view.transitions = map.transitions[i];
        view.emptySides = map.emptySides[i];
    }

    view.icon = GameData::GetRoomIcon(number);
    const bool current = number == currentRoom;
    if (!current && view.icon == IconType::None) return view;
    // When viewing, the player's position wins over the room's own icon: standing in a Home room
    // shows the current-room mark there.
    if (current && !teleportMode) {
        view.mark = CellView::Mark::CurrentRoom;
        view.blinking = true;
        return view;
    }
    // When teleporting, only teleport rooms are marked; they then blink and become tappable, while
    // in viewing mode the same icon stays still.
    if (teleportMode && view.icon != IconType::Teleport) return view;
    switch (view.icon) {
        case IconType::Garden:
        case IconType::None:
            break;
        case IconType::Teleport:
            view.mark = CellView::Mark::Kind;
            view.blinking = teleportMode;
            view.teleportTarget = teleportMode;
            break;
        default:
            view.mark = CellView::Mark::Kind;
            break;
    }
    return view;
}

Transform* MapMenuController::grid() const { return FindMenuGrid(transform()); }

void MapMenuController::OnEnable() {
    Time::SetTimeScale(0);
    if (Animator* animator = _mapAnimator.get()) animator->Play("FastFadeIn", -1, 0);
    UISound::CraftingMenuOpen();
    // The menu is enabled many times but the button needs one listener, so the stored id guards
    // against adding another. Hiding the menu is all the listener does; OnDisable then sets time
    // running.
    if (Button* close = _closeButton.get(); close && _closeBinding == 0) {
        Ref<GameObject> self(gameObject());
        _closeBinding = close->onClick.AddListener([self] {
            if (GameObject* menu = self.get()) menu->SetActive(false);
        });
    }
    SetupMap();
}

// The queue is emptied after one pass because Play restarts the animation at its beginning;
// repeating it every frame would hold the icons on the first frame.
void MapMenuController::Update() {
    for (auto& animator : _toBlink)
        if (Animator* a = animator.get()) a->Play("Blinking", -1, 0);
    _toBlink.clear();
}

// Time returns to normal speed, whatever the scale was before the menu opened.
void MapMenuController::OnDisable() {
    Debug::LogDebug("Map was disabled");
    UISound::PopupClose();
    Time::SetTimeScale(1);
}

void MapMenuController::SetupMap() {
    const GameMap map = LoadGameMap();
    if (GameObject* caption = _teleportText.get()) caption->SetActive(teleportation);

    Transform* cells = grid();
    if (!cells) {
        Debug::LogError("Map menu: the menu has no child \"Grid\" to lay the cells out in");
        return;
    }
    // Out of the layout at once; the objects themselves go at the end of the frame.
    _toBlink.clear();
    // Loops over a copy of the child list, so that removing children cannot disturb the iteration.
    for (Transform* child : std::vector<Transform*>(cells->children())) {
        child->gameObject()->SetActive(false);
        Destroy(child->gameObject());
    }

    const WorldGrid worldGrid = GameData::GetWorldGrid();
    const std::vector<bool> fog = GameData::GetWorldFog().world;
    const int currentRoom = GameData::GetCurrentRoomNumber();
    // The x loop is the outer one, so cells become children column by column. A grid layout places
    // children by their order, so swapping the loops would move the rooms.
    for (int x = 0; x < GameData::WorldWidth; ++x)
        for (int y = 0; y < GameData::WorldHeight; ++y) BuildCell(ViewOf(map, worldGrid, fog, currentRoom, x, y, teleportation), x, y);
    ShowAboveGridMarker();
}

// The mark decides first, and the room's icon counts only for Kind. A null result means no icon;
// the returned reference may itself be empty, which BuildCell checks as well.
const AssetRef<Sprite>* MapMenuController::SpriteOf(const CellView& view) const {
    switch (view.mark) {
        case CellView::Mark::None:
            return nullptr;
        case CellView::Mark::CurrentRoom:
            return &_iconCurrentRoom;
        case CellView::Mark::Question:
            return &_iconQuestion;
        case CellView::Mark::Locked:
            return &_iconLocked;
        case CellView::Mark::Kind:
            break;
    }
    switch (view.icon) {
        case IconType::Home:
            return &_iconHome;
        case IconType::BombShop:
            return &_iconBombShop;
        case IconType::Pharmacy:
            return &_iconPharmacy;
        case IconType::Heal:
            return &_iconHeal;
        case IconType::Teleport:
            return &_iconTeleport;
        case IconType::Evil:
            return &_iconEvil;
        case IconType::Wrench:
            return &_iconWrench;
        default:
            return nullptr;
    }
}

void MapMenuController::BuildCell(const CellView& view, int x, int y) {
    GameObject* cell = Instantiate(_mapCellPrefab, grid());
    if (!cell) return;  // the loader named the missing template
    cell->name = "Cell " + std::to_string(x) + "," + std::to_string(y);
    MapCellController* controller = cell->GetComponent<MapCellController>();
    if (controller && view.theme) controller->SetTheme(*view.theme);
    if (controller) controller->SetDirections(view.transitions, view.emptySides);

    Transform* iconTransform = cell->transform()->Find("Icon");
    GameObject* icon = iconTransform ? iconTransform->gameObject() : nullptr;
    // The template needs a child named "Icon": without it the cell ends here, before the tap
    // handling below.
    if (!icon) return;
    const AssetRef<Sprite>* sprite = SpriteOf(view);
    Image* image = icon->GetComponent<Image>();
    if (!sprite || !*sprite || !image) {
        icon->SetActive(false);
    } else {
        image->sprite = *sprite;
        // Applies only while the player is elsewhere; in that room itself the mark is CurrentRoom,
        // and the icon blinks in its usual look.
        if (view.mark == CellView::Mark::Kind && view.icon == IconType::Evil) {
            // The final boss's room: a still, larger, black mark.
            if (Animator* animator = icon->GetComponent<Animator>()) Destroy(animator);
            iconTransform->SetLocalScale(Vector3(1.4f, 1.4f, 1.4f));
            image->color = Color(0, 0, 0, 1);
        } else if (view.blinking) {
            if (Animator* animator = icon->GetComponent<Animator>()) _toBlink.emplace_back(animator);
        }
    }

    if (view.teleportTarget) {
        // The cells are drawn smaller than a thumb: the cell template's tap area round it is a thumb wide
        // (teleport rooms never neighbour one another, so the areas never overlap).
        if (Transform* area = cell->transform()->Find("TapArea")) area->gameObject()->SetActive(true);
        auto* button = cell->AddComponent<Button>();
        // The click comes long after this call, so the coordinates are captured by value and the
        // menu through a Ref that is checked before use.
        Ref<MapMenuController> self(this);
        button->onClick.AddListener([self, x, y] {
            if (MapMenuController* menu = self.get()) menu->TeleportTo(x, y);
        });
    }
}

// Handles a current room lying above the top row, which has no cell of its own. The marker is
// switched on every build, so one shown at an earlier opening goes away again.
void MapMenuController::ShowAboveGridMarker() {
    RectTransform* marker = _aboveGridMarker.get();
    if (!marker) return;
    Vector2Int current = GameData::GetCurrentRoomCoordinates();
    bool above = current.y >= GameData::WorldHeight && current.x >= 0 && current.x < GameData::WorldWidth && !teleportation;
    marker->gameObject()->SetActive(above);
    if (!above) return;
    // Over the column of the room below it, the grid's cells being equal.
    Transform* cells = grid();
    auto* layout = cells ? cells->gameObject()->GetComponent<GridLayoutGroup>() : nullptr;
    if (!layout) return;
    float column = layout->cellSize.x + layout->spacing.x;
    // Measured from the middle of the grid. If the grid were 5 wide with a column of 100, x = 0
    // would give (0 - 2) * 100 = -200, x = 2 would give 0 and x = 4 would give 200.
    marker->anchoredPosition.x = (static_cast<float>(current.x) - (GameData::WorldWidth - 1) * 0.5f) * column;
}

void MapMenuController::TeleportTo(int x, int y) { DoorUser::Teleport(Vector2Int{x, y}); }
