// Every input kept in fuzz/regressions/<target>/ (inputs that once made a fuzz target fail) and every
// seed of the stored records goes through its target again: no crash, no sanitizer report, no broken
// promise (the targets abort on one).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Resources.h"
#include "fuzz/FuzzTargets.h"

namespace {

TEST(FuzzRegressionTest, KeptInputsAndSeedsPassTheirTargets) {
    fuzz::Initialize();
    int replayed = 0;
    for (const fuzz::Target& target : fuzz::kTargets) {
        for (const char* folder : {"regressions", "seeds"}) {
            const std::filesystem::path dir = Resources::DataRoot() / "fuzz" / folder / target.name;
            std::error_code ec;
            if (!std::filesystem::is_directory(dir, ec)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                SCOPED_TRACE(entry.path().string());
                std::optional<std::string> text = Resources::ReadFile(entry.path());
                ASSERT_TRUE(text.has_value());
                target.run(*text);
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
