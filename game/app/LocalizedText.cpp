/*
 * Fills the label on waking and again whenever the language listener fires.
 */
#include "game/app/LocalizedText.h"

#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

void LocalizedText::Awake() {
    Refresh();
    // The listener holds a Ref, so a call after destruction finds null.
    Ref<LocalizedText> self(this);
    _listener = Localization::AddLanguageListener([self] {
        if (auto* label = self.get()) label->Refresh();
    });
}

void LocalizedText::OnDestroy() {
    // A negative id means there is nothing to remove.
    if (_listener >= 0) Localization::RemoveLanguageListener(_listener);
}

void LocalizedText::Refresh() {
    if (auto* label = GetComponent<Text>()) label->text = Localization::Get(Term);
}

GEARKEEP_REGISTER_COMPONENT(LocalizedText);
