// Shared by the scenarios that play the executable's own scripts through the harness.
#pragma once

#include "engine/core/Resources.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace scenario {

// tests/scenarios/<name> as the executable reads it, less its screenshots (the harness has no display).
inline std::string Script(const char* name) {
    auto text = Resources::ReadFile(Resources::DataRoot() / "tests/scenarios" / name);
    EXPECT_TRUE(text.has_value()) << name;
    return std::regex_replace(text.value_or(""), std::regex("(^|\n)screenshot [^\n]*"), "$1");
}

inline bool Shown(const char* name) { return UIQuery::FindScreenRect(name).has_value(); }

}  // namespace scenario
