/*
 * Fills the two texts of a popup and switches its look by turning one list of objects on and the
 * other off. Text and theme are independent, so Setup and the theme calls can come in either
 * order. References that resolve to nothing are skipped.
 */
#include "game/ui/BigMessageUIController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(BigMessageUIController);

void BigMessageUIController::VisitFields(FieldVisitor& v) {
    v.Field("_title", _title);
    v.Field("_message", _message);
    v.Field("_warningThemeObjects", _warningThemeObjects);
    v.Field("_infoThemeObjects", _infoThemeObjects);
}

void BigMessageUIController::Setup(const std::string& title, const std::string& message) {
    if (Text* t = _title.get()) t->text = title;
    if (Text* m = _message.get()) m->text = message;
}

namespace {
void SetAll(std::vector<Ref<GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (GameObject* go = o.get()) go->SetActive(active);
}
}  // namespace

void BigMessageUIController::ShowInfoTheme() {
    // Hiding comes first, so an object listed in both themes ends up active.
    SetAll(_warningThemeObjects, false);
    SetAll(_infoThemeObjects, true);
}

void BigMessageUIController::ShowWarningTheme() {
    SetAll(_infoThemeObjects, false);
    SetAll(_warningThemeObjects, true);
}
