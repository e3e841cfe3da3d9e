// The inventory menu: what the player carries, one cell per entry with its count, and the player's
// health. Tapping a cell sets one of that item down in the room, on the free cell in front of the
// player, turned to face the way the player does; the room keeps it (see LevelBuilderPlayer).
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/UI.h"
#include "game/persistence/PersistenceTypes.h"

// The picture a cell shows for an item type (set on the menu's template).
struct InventoryIcon {
    LevelObjectType Type = LevelObjectType::None;
    AssetRef<Sprite> Icon;
    void VisitFields(FieldVisitor& v) {
        v.Field("Type", Type);
        v.Field("Icon", Icon);
    }
};

class InventoryMenuController : public Component {
public:
    static constexpr const char* kTypeName = "InventoryMenuController";
    const char* TypeName() const override { return kTypeName; }

    static constexpr float PlaceDistance = 0.8f;  // units in front of the player

    void VisitFields(FieldVisitor& v) override;
    // Makes sure the inventory is loaded.
    void Start() override;
    // Rebuilds the list every time the panel is shown.
    void OnEnable() override;

    void Setup();
    void Clear();
    // Puts one carried item of the type in front of the player; the inventory gives it up only when
    // the room had a free cell there.
    void PlaceObject(LevelObjectType type);

    // The cell rotation for the player body's turn about the vertical axis (degrees, any range).
    static int CellRotationFor(float bodyYaw);
    // "<health> / <maximum>", the health in its shortest form (10, 9.5).
    static std::string HealthText(float health, int maxHealth);

    Transform* grid() const;

private:
    Ref<Text> _healthValueText;
    TemplateRef _cellPrefab;
    std::vector<InventoryIcon> _icons;  // a cell of a type without one hides its "Icon"
};
