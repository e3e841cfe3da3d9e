// Anything in a room the player walks up to and uses with the HUD's Use (or Buy) button: chests, shops,
// terminals, stations, door locks. One component serves them all; its Type picks the action from the
// object type table (WorldFacts), and each action has one handler here.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/WorldFacts.h"

class UsableObjectController : public Component {
public:
    static constexpr const char* kTypeName = "UsableObjectController";
    const char* TypeName() const override { return kTypeName; }

    LevelObjectType Type = LevelObjectType::None;
    int Price = 0;  // parts; 0 or less is free (Use), more is a shop (Buy)

    void VisitFields(FieldVisitor& v) override;

    void Use();
    // Chests override this with their opening; other objects have none.
    virtual void ActivateChest() {}

    void ShowNotEnoughMoneyMessage();
    void IncreasePlayerHealthBy1AndSave();
    // Door locks: the door on this object or a parent opens and is recorded open; this component goes.
    void UnlockDoorUsingKey();
    void ExplodeDoor();
    // The room's hidden doors: recorded open at once, opened with their animation later.
    void PreActivateHiddenDoorAndSave();
    void ActivateHiddenDoor();
    // Opens the hidden floor with this number (1 or 2) of the support room.
    void ActivateHiddenFloor(int number);
    void ActivateHiddenFloor1();
    void ActivateHiddenFloor2();

    void SetVisualStateActivated();
    void SetVisualStateDeactivated();

    // Every bomb-locked and hidden door of the scene blows open (a bomb exploded in the room).
    static void ExplodeBombDoors();

protected:
    Ref<MeshRenderer> _rendererToSwitchStates;
    int _materialIndexToChange = 0;
    AssetRef<Material> _deactivatedMaterial;
    AssetRef<Material> _activatedMaterial;

private:
    using Handler = void (UsableObjectController::*)(const ObjectTypeInfo&);
    static Handler HandlerOf(UseAction action);

    // Takes Price from the parts, or shows the not-enough message and takes nothing.
    [[nodiscard]] bool Pay();
    // The refusal of a use: a small message and the error sound.
    static void Refuse(std::string_view term);
    void SetMaterial(const AssetRef<Material>& material);

    void UseChestSword(const ObjectTypeInfo& row);
    void UseChestPistol(const ObjectTypeInfo& row);
    void UseChestPistol3(const ObjectTypeInfo& row);
    void UseChestSword3(const ObjectTypeInfo& row);
    void UseChestKey(const ObjectTypeInfo& row);
    void UseChestHeart(const ObjectTypeInfo& row);
    void UseChestMoney(const ObjectTypeInfo& row);
    void UseChestPersonalMap(const ObjectTypeInfo& row);
    void UseChestRocketBoots(const ObjectTypeInfo& row);
    void UseChestBlueprint(const ObjectTypeInfo& row);
    void UseMedicineShop(const ObjectTypeInfo& row);
    void UseHeartsShop(const ObjectTypeInfo& row);
    void UseBombShop(const ObjectTypeInfo& row);
    void UseHeal(const ObjectTypeInfo& row);
    void UseElectricGenerator(const ObjectTypeInfo& row);
    void UseTeleport(const ObjectTypeInfo& row);
    void UseMapTable(const ObjectTypeInfo& row);
    void UseWorkbench(const ObjectTypeInfo& row);
    void UseShootingRangeTerminal(const ObjectTypeInfo& row);
    void UseInfoTerminal(const ObjectTypeInfo& row);
    void UseInfoTerminalRateUs(const ObjectTypeInfo& row);
    void UseWeaponColorChanger(const ObjectTypeInfo& row);
    void UseLockedBombDoor(const ObjectTypeInfo& row);
    void UseLockedKeyDoor(const ObjectTypeInfo& row);
    void UseHiddenDoor(const ObjectTypeInfo& row);
    void UseAquarium(const ObjectTypeInfo& row);
    void UseFinalBossComputer(const ObjectTypeInfo& row);
};
