// The world validator: reads the level file of every room and checks what the game relies on but no
// single file can show — doors that meet their neighbours, the special doors of the world progress,
// the rooms with fixed contents, and that every room can be reached from the start with the keys,
// bombs and feed found on the way. A development tool (WorldValidator) and a test of the real world.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/PersistenceTypes.h"

class LevelObjects;

struct WorldProblem {
    std::string file;  // "Levels/35.json", or "world" for what belongs to no single file
    std::string message;

    // "Levels/35.json: …"
    std::string ToString() const { return file + ": " + message; }
};

class WorldValidator {
public:
    // The text of a room's level file, or nothing when the room has none.
    using LevelTextSource = std::function<std::optional<std::string>(int roomNumber)>;
    // Whether the object catalogue holds a template for the type.
    using TemplateCheck = std::function<bool(LevelObjectType type)>;

    // What the route's purchases cost, in parts: a bomb shop's fill, a shooting range round.
    struct Prices {
        int bombs = 0;
        int range = 0;
    };
    struct Result {
        std::vector<WorldProblem> problems;
        int statesChecked = 0;  // states of the world's progress visited by the softlock search
    };

    // Every problem of the world, in room order, then the world-wide ones. Empty for a sound world.
    static Result Check(const LevelTextSource& levels, const TemplateCheck& hasTemplate, const Prices& prices);
    static std::vector<WorldProblem> Validate(const LevelTextSource& levels, const TemplateCheck& hasTemplate,
                                              const Prices& prices);
    // Without prices: purchases are free.
    static std::vector<WorldProblem> Validate(const LevelTextSource& levels, const TemplateCheck& hasTemplate);
    // The same on the game's own resources: the level files through Resources, the catalogue asset and
    // the prices on its templates.
    static Result CheckResources();
    static std::vector<WorldProblem> ValidateResources();
    // The prices set on the templates of the catalogue (0 for a template without one, logged).
    static Prices PricesOf(const LevelObjects& catalogue);

    // The checks of one room on its own (what the file holds, its size, doors on the sides its size type
    // builds, at most one chest, locks that can open, doors reachable on foot); problems carry `fileName`.
    static std::vector<WorldProblem> ValidateRoom(std::string_view text, const TemplateCheck& hasTemplate,
                                                  std::string_view fileName, int roomNumber = 0);

    // The rooms that must have a level file: every grid value that is not a marker, and 101 to 104.
    static std::vector<int> RoomNumbers();
    // The file a room's level is read from, "Levels/<n>.json".
    static std::string FileName(int roomNumber);
};
