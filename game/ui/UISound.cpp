/*
 * Forwards each UI sound request to the SoundController method of the same name through one shared
 * template, which looks the controller up again on every call and does nothing when GetInstance
 * returns null.
 */
#include "game/ui/UISound.h"

#include "game/app/SoundController.h"

namespace {
template <class Effect>
void Play(Effect effect) {
    if (SoundController* s = SoundController::GetInstance()) (s->*effect)();
}
}  // namespace

namespace UISound {
void PopupSmall() { Play(&SoundController::PopupSmall); }
void PopupMedium() { Play(&SoundController::PopupMedium); }
void PopupBig() { Play(&SoundController::PopupBig); }
void PopupClose() { Play(&SoundController::PopupClose); }
void CraftingMenuOpen() { Play(&SoundController::CraftingMenuOpen); }
void UseButtonAppears() { Play(&SoundController::UseButtonAppears); }
}  // namespace UISound
