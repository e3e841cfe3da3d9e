/*
 * Feeds argument lists to ParseAppOptions and checks the returned options or the error text. The
 * lists hold the arguments alone, without a program name. The tests cover the defaults, both ways
 * of writing a value, and command lines that must be refused.
 */
#include "engine/app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AppOptions, DefaultsWithNoArguments) {
    AppOptionsResult r = ParseAppOptions({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
    EXPECT_FLOAT_EQ(r.options.frameTime, 1.0f / 60.0f);
    EXPECT_TRUE(r.options.scene.empty());
}

TEST(AppOptions, EveryOptionInBothSpellings) {
    // The same options are parsed twice, first as "--name value" in two arguments, then as
    // "--name=value" in one. The values with spaces check that an argument is not split any
    // further.
    for (bool inlineValues : {false, true}) {
        std::vector<std::string> args = {"--headless"};
        auto add = [&](const std::string& name, const std::string& value) {
            if (inlineValues) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        };
        add("--data-dir", "/tmp/save dir");
        add("--data-root", "/opt/game data");
        add("--scene", "GameScene");
        // The largest 64-bit unsigned number, 2^64 - 1; parsing it through a signed type or a
        // double would lose it.
        add("--seed", "18446744073709551615");
        add("--frames", "300");
        add("--script", "walk.txt");
        add("--screenshot", "out/shot.png");
        add("--language", "ru");
        add("--width", "640");
        add("--height", "360");
        add("--frame-time", "0.02");
        AppOptionsResult r = ParseAppOptions(args);
        ASSERT_TRUE(r.ok()) << r.error;
        const AppOptions& o = r.options;
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.dataDir, "/tmp/save dir");
        EXPECT_EQ(o.dataRoot, "/opt/game data");
        EXPECT_EQ(o.scene, "GameScene");
        EXPECT_EQ(o.seed, 18446744073709551615ull);
        EXPECT_EQ(o.frames, 300);
        EXPECT_EQ(o.script, "walk.txt");
        EXPECT_EQ(o.screenshot, "out/shot.png");
        EXPECT_EQ(o.language, "ru");
        EXPECT_EQ(o.width, 640);
        EXPECT_EQ(o.height, 360);
        EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
        EXPECT_FALSE(o.help);
        EXPECT_FALSE(o.verbose);
    }
    // These switches take no value, so they are tested once, outside the loop over spellings.
    EXPECT_TRUE(ParseAppOptions({"--verbose"}).options.verbose);
    EXPECT_TRUE(ParseAppOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseAppOptions({"-h"}).options.help);
}

TEST(AppOptions, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Numbers must be whole, in range and without trailing text. Asking for 0 frames is an error
    // even though 0 is the default when the option is absent. An empty inline value, as in
    // "--scene=", is refused too.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--seed"}, "--seed wants a value"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "2.5"}, "--frames"},
        {{"--width", "10"}, "--width"},
        {{"--height", "100000"}, "--height"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--language", "../../etc/passwd"}, "--language"},
        {{"--language", "EN"}, "--language"},
        {{"--scene="}, "--scene"},
        {{"--headless", "stray"}, "unknown option \"stray\""},
    };
    for (const Case& c : cases) {
        AppOptionsResult r = ParseAppOptions(c.args);
        // Each fragment names at least the offending option or argument, so the error has to tell
        // the user which one to correct.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}
