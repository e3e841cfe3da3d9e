/*
 * Shows the inventory as a grid of cells and turns a press on a cell into an object placed in the
 * room. OnEnable rebuilds the menu through Setup, which clears the old cells, fills new ones from
 * the template and writes the health text. Each cell's button calls PlaceObject with its entry's
 * type; that finds a spot ahead of the player, gets the rotation from CellRotationFor and asks the
 * room's builder to place the item.
 */
#include "game/items/InventoryMenuController.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/DamageableObject.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "game/ui/MenuGrid.h"

GEARKEEP_REGISTER_COMPONENT(InventoryMenuController);

void InventoryMenuController::VisitFields(FieldVisitor& v) {
    v.Field("_healthValueText", _healthValueText);
    v.Field("_cellPrefab", _cellPrefab);
    v.Field("_icons", _icons);
}

void InventoryMenuController::Start() { Inventory::GetInstance(); }

void InventoryMenuController::OnEnable() { Setup(); }

Transform* InventoryMenuController::grid() const { return FindMenuGrid(transform()); }

void InventoryMenuController::Clear() {
    // The loop below walks a copy of the child list, so changes to the real list during removal
    // cannot disturb it.
    Transform* cells = grid();
    if (!cells) return;
    // Out of the layout at once; the objects themselves go at the end of the frame.
    for (Transform* child : std::vector<Transform*>(cells->children())) {
        child->gameObject()->SetActive(false);
        Destroy(child->gameObject());
    }
}

namespace {

// Gives null when either the path or its Text is missing, so a cell template may leave a label
// out.
Text* TextAt(GameObject* cell, const char* path) {
    Transform* t = cell->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

// The item's name in the player's language; its enumeration name where no text is given for it.
std::string ItemName(LevelObjectType type) {
    // The text key is "Item" followed by the type's name, so a type named SilverKey is looked up
    // as "ItemSilverKey".
    std::string_view name = ObjectTypeInfoOf(type).name;
    const std::string& localized = Localization::Get("Item" + std::string(name));
    return localized.empty() ? std::string(name) : localized;
}

}  // namespace

std::string InventoryMenuController::HealthText(float health, int maxHealth) {
    std::ostringstream text;
    // The stream prints 9.5 as "9.5", where std::to_string would give "9.500000".
    text << health << " / " << maxHealth;
    return text.str();
}

void InventoryMenuController::Setup() {
    Clear();
    Transform* cells = grid();
    // A missing grid costs only the cells; the health text further down is still written.
    if (!cells) {
        Debug::LogError("Inventory menu: the menu has no child \"Grid\" to lay the cells out in");
    } else {
        for (const InventoryItem& entry : Inventory::GetInstance().Collection) {
            GameObject* cell = Instantiate(_cellPrefab, cells);
            if (!cell) break;  // the loader named the missing template
            cell->name = std::string(ObjectTypeInfoOf(entry.Type).name);
            if (Text* title = TextAt(cell, "TitleText")) title->text = ItemName(entry.Type);
            if (Text* count = TextAt(cell, "CountBackground/CountText")) count->text = std::to_string(entry.Count);
            if (Transform* iconAt = cell->transform()->Find("Icon")) {
                auto known = std::find_if(_icons.begin(), _icons.end(), [&](const InventoryIcon& i) { return i.Type == entry.Type; });
                Image* image = iconAt->gameObject()->GetComponent<Image>();
                // The icon object is hidden when the type has no entry in the list, the entry has
                // no sprite or the object has no Image.
                if (known != _icons.end() && image && known->Icon)
                    image->sprite = known->Icon;
                else
                    iconAt->gameObject()->SetActive(false);
            }
            if (Button* button = cell->GetComponentInChildren<Button>(true)) {
                // The listener outlives this loop, so it keeps a Ref that it checks on each press
                // and its own copy of the type, rather than a reference into the inventory's
                // collection.
                Ref<InventoryMenuController> self(this);
                const LevelObjectType type = entry.Type;
                button->onClick.AddListener([self, type] {
                    if (InventoryMenuController* menu = self.get()) menu->PlaceObject(type);
                });
            }
        }
    }

    if (Text* health = _healthValueText.get()) {
        GameObject* player = GameObject::Find("Player");
        DamageableObject* damageable = player ? player->GetComponent<DamageableObject>() : nullptr;
        if (damageable) {
            health->text = HealthText(damageable->GetHealth(), damageable->GetMaxHealth());
        } else {
            // No player in the scene (a menu shown on its own): the stored record says the same.
            PlayerData record = GameData::GetPlayer();
            health->text = HealthText(static_cast<float>(record.Health), record.MaxHealth);
        }
    }
}

// Rounds the yaw to a quarter turn and returns 180 minus that, kept within 0 to 270: 0 gives 180,
// 90 gives 90, 180 gives 0 and 270 gives 270.
int InventoryMenuController::CellRotationFor(float bodyYaw) {
    // Onto [-45, 315), where the four quarter turns start.
    float a = std::fmod(bodyYaw + 45.0f, 360.0f);
    // std::fmod keeps the sign of its first argument. A yaw of -90 leaves -45 here, which becomes
    // 315 and then 270; without this step it would stay negative and fall into the first case.
    if (a < 0) a += 360.0f;
    a -= 45.0f;
    if (a < 45) return 180;
    if (a < 135) return 90;
    if (a < 225) return 0;
    return 270;
}

void InventoryMenuController::PlaceObject(LevelObjectType type) {
    GameObject* player = GameObject::Find("Player");
    LevelBuilderPlayer* builder = FindObjectOfType<LevelBuilderPlayer>();
    if (!player || !builder) return;
    Transform* body = player->transform()->Find("Body");
    // Without a "Body" child the player's own transform supplies the heading.
    if (!body) body = player->transform();
    float yaw = Rotation::ToEuler(body->localRotation()).y;
    LevelCell cell{type, CellRotationFor(yaw)};
    // A player at (2, 0, 3) with forward (0, 0, 1) aims at (2, 0, 3.8).
    Vector3 target = player->transform()->position() + body->forward() * PlaceDistance;
    // Building comes first because it can be refused; taking the item beforehand would lose it
    // whenever the spot is not free.
    if (builder->TryBuildCellOnWorldCoordinates(target, cell)) Inventory::GetInstance().UseItem(type);
}
