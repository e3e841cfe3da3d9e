/*
 * Switches a recipe button between its looks by turning three nodes on and off, and keeps Active
 * in step with them. Nothing here switches back to the available look: it is the state the scene
 * data starts with.
 */
#include "game/items/CraftingMenuButtonController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

GEARKEEP_REGISTER_COMPONENT(CraftingMenuButtonController);

void CraftingMenuButtonController::VisitFields(FieldVisitor& v) {
    v.Field("Active", Active);
    v.Field("_enabledNode", _enabledNode);
    v.Field("_lockedNode", _lockedNode);
    v.Field("_activatedNode", _activatedNode);
    v.Field("_priceText", _priceText);
}

void CraftingMenuButtonController::SetPrice(int price) {
    if (Text* label = _priceText.get()) label->text = std::to_string(price);
}

void CraftingMenuButtonController::OnEnable() {
    // Time 0 rewinds the animation, so a reopened menu plays it from the beginning.
    if (Animator* animator = GetComponent<Animator>()) animator->Play("HorizontalOpening", -1, 0);
}

namespace {
// A node left unset in the scene data is skipped.
void Show(const Ref<GameObject>& node, bool on) {
    if (GameObject* o = node.get()) o->SetActive(on);
}
}  // namespace

void CraftingMenuButtonController::Lock() {
    Show(_enabledNode, false);
    Show(_lockedNode, true);
    Show(_activatedNode, false);
    // The look alone does not stop a press; the menu checks this flag before crafting.
    Active = false;
}

void CraftingMenuButtonController::SetAlreadyCrafted() {
    Active = false;
    Show(_enabledNode, false);
    Show(_lockedNode, false);
    Show(_activatedNode, true);
}
