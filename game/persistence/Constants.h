// Values shared by the data layer that are not settings.
#pragma once

struct Constants {
    // Format version of the stored world progress record (WorldData::Version).
    static constexpr int WORLD_VERSION = 1;
};
