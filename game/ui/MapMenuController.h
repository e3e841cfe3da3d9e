// The world map: 12 × 8 cells, the visited rooms with their doorways and theme, fog over the others
// with a question mark (or a lock) where a visited room's doorway leads in, and icons for the current
// room and the special rooms. The same menu is the teleport screen: in teleport mode only the visited
// teleport rooms carry icons, and a tap on one moves the player there. The game is paused while it is
// open; every opening rebuilds the cells from the stored fog.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "game/persistence/GameMap.h"
#include "game/ui/HudLinks.h"

class Animator;

class MapMenuController : public Component, public IHudMapMenu {
public:
    static constexpr const char* kTypeName = "MapMenuController";
    const char* TypeName() const override { return kTypeName; }

    // Mode of the next opening: false shows the map, true is the teleport screen.
    static inline bool teleportation = false;

    void VisitFields(FieldVisitor& v) override;
    void SetTeleportation(bool value) override { teleportation = value; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Rebuilds the cells from the map description, the fog and the current room.
    void SetupMap();
    // A teleport cell's tap: the player goes to the room at (x, y).
    void TeleportTo(int x, int y);

    // What one cell shows, as SetupMap decides it (tests and benchmarks read it too).
    struct CellView {
        bool fogged = true;
        Direction transitions = Direction::None;
        Direction emptySides = Direction::None;
        std::optional<LevelTheme> theme;  // set in viewing mode only
        IconType icon = IconType::None;
        enum class Mark { None, Kind, CurrentRoom, Question, Locked } mark = Mark::None;
        bool blinking = false;
        bool teleportTarget = false;
    };
    static CellView ViewOf(const GameMap& map, const WorldGrid& grid, const std::vector<bool>& fog, int currentRoom, int x, int y,
                           bool teleportMode);
    // The map description shipped with the game, or an empty map (logged) when it is missing or damaged.
    static GameMap LoadGameMap();

    Transform* grid() const;

private:
    Ref<Animator> _mapAnimator;
    TemplateRef _mapCellPrefab;
    Ref<GameObject> _teleportText;
    AssetRef<Sprite> _iconHome, _iconBombShop, _iconPharmacy, _iconHeal, _iconTeleport, _iconEvil, _iconWrench;
    AssetRef<Sprite> _iconCurrentRoom;
    AssetRef<Sprite> _iconQuestion;
    AssetRef<Sprite> _iconLocked;
    // The game's own: the pin drawn over the top row's column while the player is in a room beyond the
    // grid (those rooms have no cell), and the button that closes the map.
    Ref<RectTransform> _aboveGridMarker;
    Ref<Button> _closeButton;

    void BuildCell(const CellView& view, int x, int y);
    const AssetRef<Sprite>* SpriteOf(const CellView& view) const;
    void ShowAboveGridMarker();
    int _closeBinding = 0;
    // Icons to blink once their cells are enabled: cells made while the menu itself is being enabled
    // come to life after it, and an animator starts over from its default state when it is enabled.
    std::vector<Ref<Animator>> _toBlink;
};
