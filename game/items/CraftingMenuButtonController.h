// One recipe of the workbench's crafting menu: its three looks (available, locked, crafted) and whether
// pressing it tries to craft.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class CraftingMenuButtonController : public Component {
public:
    static constexpr const char* kTypeName = "CraftingMenuButtonController";
    const char* TypeName() const override { return kTypeName; }

    bool Active = true;  // pressing the button tries to craft

    void VisitFields(FieldVisitor& v) override;
    // Opens with its "HorizontalOpening" animation every time it is shown.
    void OnEnable() override;

    // No sword or pistol yet, or no blueprint.
    void Lock();
    void SetAlreadyCrafted();
    // Writes the recipe's price on the button (the menu's price table is the one home of the prices).
    void SetPrice(int price);

private:
    Ref<GameObject> _enabledNode;
    Ref<GameObject> _lockedNode;
    Ref<GameObject> _activatedNode;
    Ref<Text> _priceText;  // optional
};
