#include "game/ui/UISound.h"

// The sound-effect player comes with the combat module; until it is part of the build the HUD is silent.
#if __has_include("game/app/SoundController.h")
#include "game/app/SoundController.h"
#define GEARKEEP_UI_SOUND(effect) \
    do {                                                              \
        if (SoundController* s = SoundController::GetInstance()) s->effect(); \
    } while (false)
#else
#define GEARKEEP_UI_SOUND(effect) \
    do {                          \
    } while (false)
#endif

namespace UISound {
void PopupSmall() { GEARKEEP_UI_SOUND(PopupSmall); }
void PopupMedium() { GEARKEEP_UI_SOUND(PopupMedium); }
void PopupBig() { GEARKEEP_UI_SOUND(PopupBig); }
void PopupClose() { GEARKEEP_UI_SOUND(PopupClose); }
void CraftingMenuOpen() { GEARKEEP_UI_SOUND(CraftingMenuOpen); }
void UseButtonAppears() { GEARKEEP_UI_SOUND(UseButtonAppears); }
}  // namespace UISound
