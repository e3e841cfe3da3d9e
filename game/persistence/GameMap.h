// The map description: what the map menu draws for each place of the world grid without loading the
// level files. Written by the world map builder as Resources/gamemap.json, read as the resource "gamemap".
#pragma once

#include <vector>

#include "game/persistence/PersistenceTypes.h"

struct GameMap {
    static constexpr int PlacesCount = 96;  // entry of place (x, y) is x * 8 + y

    std::vector<Direction> transitions = std::vector<Direction>(PlacesCount, Direction::None);  // doorways drawn
    std::vector<Direction> emptySides = std::vector<Direction>(PlacesCount, Direction::None);   // where a two-place room goes on
    std::vector<LevelTheme> themes = std::vector<LevelTheme>(PlacesCount, LevelTheme::None);

    template <class V>
    void Visit(V& v) {
        v.Field("transitions", transitions);
        v.Field("emptySides", emptySides);
        v.Field("themes", themes);
    }
    bool operator==(const GameMap&) const = default;
};
