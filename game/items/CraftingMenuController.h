// The workbench's crafting menu: four upgrades bought with parts (the sword, the pistol, the backpack
// and the personal teleport). Each recipe button shows whether it can be crafted, is locked (no weapon
// or no blueprint yet) or is crafted already; crafting takes effect at once and is stored.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/items/CraftingMenuButtonController.h"
#include "game/persistence/PersistenceTypes.h"

class Inventory;

class CraftingMenuController : public Component {
public:
    static constexpr const char* kTypeName = "CraftingMenuController";
    const char* TypeName() const override { return kTypeName; }

    static constexpr int RecipeCount = 4;
    enum Item { SwordUpgrade = 1, PistolUpgrade = 2, BackpackItem = 3, PersonalTeleportItem = 4 };

    void VisitFields(FieldVisitor& v) override;
    // Binds the recipe buttons to ButtonClicked with their item numbers.
    void Awake() override;
    // The buttons' states, once, when the panel first starts.
    void Start() override;
    void OnDestroy() override;

    void Setup();
    // A recipe button's press: crafts when the button is active, else the error sound.
    void ButtonClicked(int number);
    void Craft(int itemNumber);
    // Parts an item costs; 0 outside 1 to 4.
    static int GetPrice(int itemNumber);

    // Where a recipe stands for this player record and inventory.
    enum class RecipeState { Available, Locked, Crafted };
    static RecipeState StateOf(int itemNumber, const PlayerData& player, const Inventory& inventory);

    CraftingMenuButtonController* ButtonAt(int index) const;

private:
    std::vector<Ref<CraftingMenuButtonController>> _buttons;  // in item order
    struct Binding {
        Ref<Button> button;
        int id;
    };
    std::vector<Binding> _bindings;
};
