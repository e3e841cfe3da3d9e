// One cell of the world map: the room's theme tint, its doorways drawn by one of a few sprites turned to
// fit, or the fog that covers a room not yet visited.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/persistence/PersistenceTypes.h"

class MapCellController : public Component {
public:
    static constexpr const char* kTypeName = "MapCellController";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // Tints the cell with the theme's colour (a pale blue without a theme, white for any other value).
    void SetTheme(LevelTheme theme);
    // Chooses and turns the doorway sprite; no doorways at all means fog.
    void SetDirections(Direction transitionDirection, Direction emptySideDirection);

    // The sprite and the counter-clockwise turn (degrees) a pair of doorways and open sides is drawn
    // with; nothing for a pair no room has (the cell keeps what it shows).
    struct Look {
        const AssetRef<Sprite>* sprite = nullptr;  // nullptr: fog
        float rotation = 0;
    };
    std::optional<Look> LookOf(Direction transitions, Direction emptySides) const;

private:
    AssetRef<Sprite> _transitions1;                   // one doorway, at the bottom
    AssetRef<Sprite> _transitions2;                   // two opposite doorways, left and right
    AssetRef<Sprite> _transitions2edge;               // two doorways at a corner, right and bottom
    AssetRef<Sprite> _transitions3;                   // right, bottom and left
    AssetRef<Sprite> _transitions4;                   // all four
    AssetRef<Sprite> _transitionLeftWithEmptyRight;   // half of a wide room: doorway left, open right
    AssetRef<Sprite> _transitionDownWithEmptyRight;   // half of a wide room: doorway bottom, open right
    AssetRef<Sprite> _transitionDownWithEmptyUp;      // lower half of a tall room: doorway bottom, open up
    AssetRef<Sprite> _noTransitionWithEmptyDown;      // upper half of a tall room: no doorway, open down
    Ref<Image> _backgroundImage;                      // shows the doorway sprite, turned
    Ref<Image> _superBackgroundImage;                 // the theme tint
    Ref<GameObject> _hiddenBackground;                // the fog cover
    Color _storehouseColor{0.86f, 0.66f, 0.36f, 1};
    Color _hallColor{0.56f, 0.82f, 0.82f, 1};
    Color _gardenColor{0.56f, 0.80f, 0.42f, 1};
    Color _bossColor{0.64f, 0.22f, 0.40f, 1};

    Quaternion _backgroundRotation{1, 0, 0, 0};  // the template's own turn of the doorway image
};
