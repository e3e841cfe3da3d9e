// Values shared by the data layer that are not settings.
#pragma once

// The store pages and the maker's pages come from the build (CMake cache variables of game/), so a
// release sets them in one place; a build without them has empty links, which are never opened.
#ifndef GEARKEEP_IOS_APP_LINK
#define GEARKEEP_IOS_APP_LINK ""
#endif
#ifndef GEARKEEP_ANDROID_APP_LINK
#define GEARKEEP_ANDROID_APP_LINK ""
#endif
#ifndef GEARKEEP_VK_GROUP_LINK
#define GEARKEEP_VK_GROUP_LINK ""
#endif
#ifndef GEARKEEP_TELEGRAM_GROUP_LINK
#define GEARKEEP_TELEGRAM_GROUP_LINK ""
#endif
#ifndef GEARKEEP_INSTAGRAM_LINK
#define GEARKEEP_INSTAGRAM_LINK ""
#endif

struct Constants {
    // Format version of the stored world progress record (WorldData::Version).
    static constexpr int WORLD_VERSION = 1;

    static constexpr const char* iOSAppLink = GEARKEEP_IOS_APP_LINK;
    static constexpr const char* androidAppLink = GEARKEEP_ANDROID_APP_LINK;
    static constexpr const char* vkGroupLink = GEARKEEP_VK_GROUP_LINK;
    static constexpr const char* telegramGroupLink = GEARKEEP_TELEGRAM_GROUP_LINK;
    static constexpr const char* instagrammLink = GEARKEEP_INSTAGRAM_LINK;

    // The store page of the platform this build is for (the Android page on desktop builds).
    static constexpr const char* GetCurrentPlatformAppLink() {
#if defined(__APPLE__) && defined(GEARKEEP_IOS)
        return iOSAppLink;
#else
        return androidAppLink;
#endif
    }
};
