// The sound effects the HUD and the message popups play. Each goes to the surviving sound-effect
// player when there is one and is skipped otherwise (a scene without sound still works).
#pragma once

namespace UISound {
void PopupSmall();
void PopupMedium();
void PopupBig();
void PopupClose();
void CraftingMenuOpen();
void UseButtonAppears();
}  // namespace UISound
