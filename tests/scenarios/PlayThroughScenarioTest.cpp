// The game played from a fresh store at the main menu, as the executable plays it with its headless
// default seed: the route of docs/world.md segment by segment (PlayThrough.h) in one run. The store is
// read at the end of every stage, and no stage may log an error.
#include "tests/scenarios/PlayThrough.h"

#include "engine/core/Time.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using playthrough::Segment;

using PlayThroughScenario = scenario::NewGame;

TEST_F(PlayThroughScenario, FromANewGameAlongTheRoute) {
    const auto started = std::chrono::steady_clock::now();
    TestHarness::Options options;
    options.scene = "MainMenuScene";
    options.seed = 1;  // the executable's headless default: the fights are played for it
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    const int64_t firstFrame = Time::frameCount();
    for (const Segment& segment : playthrough::Route()) {
        playthrough::Play(h, segment);
        ASSERT_FALSE(HasFailure()) << "the route breaks in " << segment.name;
    }
    const double gameSeconds = static_cast<double>(Time::frameCount() - firstFrame) / 60.0;
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("game_seconds", std::to_string(gameSeconds));
    RecordProperty("wall_seconds", std::to_string(wallSeconds));
    std::printf("play-through: %.1f s of game time in %.1f s\n", gameSeconds, wallSeconds);
}

// Each later segment alone, from a store seeded where it starts: a break shows in the segment it is in,
// even while an earlier one is broken.
class PlayThroughSegment : public scenario::FreshStart, public ::testing::WithParamInterface<Segment> {};

TEST_P(PlayThroughSegment, PlaysFromItsStart) {
    const Segment& segment = GetParam();
    TestHarness::Options options;
    options.seed = 1;
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    playthrough::Seed(*segment.start);
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepSeconds(0.5f);
    playthrough::Play(h, segment);
}

std::vector<Segment> SeededSegments() {
    std::vector<Segment> seeded;
    for (Segment& s : playthrough::Route())
        if (s.start && !s.scripts.empty()) seeded.push_back(std::move(s));
    return seeded;
}

INSTANTIATE_TEST_SUITE_P(Route, PlayThroughSegment, ::testing::ValuesIn(SeededSegments()),
                         [](const ::testing::TestParamInfo<Segment>& param) {
                             std::string name;  // "the storehouse" -> "TheStorehouse"
                             bool up = true;
                             for (char c : param.param.name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     up = true;
                                     continue;
                                 }
                                 name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 up = false;
                             }
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlayThroughSegment);

}  // namespace
