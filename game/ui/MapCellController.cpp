/*
 * Draws a map cell from a theme and two sets of directions. SetDirections asks LookOf which sprite
 * and turn fit, then either puts them on the background image or switches the cell to fog. The
 * turn is applied on top of the rotation Awake saved from the template, so Awake has to run before
 * SetDirections. SetTheme is independent of this and only colours the tint image.
 */
#include "game/ui/MapCellController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(MapCellController);

void MapCellController::VisitFields(FieldVisitor& v) {
    v.Field("_transitions1", _transitions1);
    v.Field("_transitions2", _transitions2);
    v.Field("_transitions2edge", _transitions2edge);
    v.Field("_transitions3", _transitions3);
    v.Field("_transitions4", _transitions4);
    v.Field("_transitionLeftWithEmptyRight", _transitionLeftWithEmptyRight);
    v.Field("_transitionDownWithEmptyRight", _transitionDownWithEmptyRight);
    v.Field("_transitionDownWithEmptyUp", _transitionDownWithEmptyUp);
    v.Field("_noTransitionWithEmptyDown", _noTransitionWithEmptyDown);
    v.Field("_backgroundImage", _backgroundImage);
    v.Field("_superBackgroundImage", _superBackgroundImage);
    v.Field("_hiddenBackground", _hiddenBackground);
    v.Field("_storehouseColor", _storehouseColor);
    v.Field("_hallColor", _hallColor);
    v.Field("_gardenColor", _gardenColor);
    v.Field("_bossColor", _bossColor);
}

// Saved once, so that each later turn starts from the template's rotation instead of adding to the
// previous turn.
void MapCellController::Awake() {
    if (Image* background = _backgroundImage.get()) _backgroundRotation = background->transform()->localRotation();
}

void MapCellController::SetTheme(LevelTheme theme) {
    Image* tint = _superBackgroundImage.get();
    if (!tint) return;
    switch (theme) {
        case LevelTheme::None:
            tint->color = Color(0.64f, 0.86f, 1, 1);
            break;
        case LevelTheme::Storehouse:
            tint->color = _storehouseColor;
            break;
        case LevelTheme::Hall:
            tint->color = _hallColor;
            break;
        case LevelTheme::Garden:
            tint->color = _gardenColor;
            break;
        case LevelTheme::FinalBossDungeon:
            tint->color = _bossColor;
            break;
        default:
            tint->color = Color::White();
            break;
    }
}

std::optional<MapCellController::Look> MapCellController::LookOf(Direction t, Direction e) const {
    const int T = static_cast<int>(t), E = static_cast<int>(e);
    if (E == 0) {
        // Index: the doorway bits (Up 1, Right 2, Down 4, Left 8).
        static constexpr int kSprite[16] = {0, 1, 1, 3, 1, 2, 3, 4, 1, 3, 2, 4, 3, 4, 4, 5};
        // Degrees counter-clockwise from the way each sprite is drawn. Up and Right give index 3:
        // the corner sprite, drawn with right and bottom, turned by 90 so that right becomes up
        // and bottom becomes right.
        static constexpr float kTurn[16] = {0, 180, 90, 90, 0, 270, 0, 90, 270, 180, 0, 180, 270, 270, 0, 0};
        const AssetRef<Sprite>* sprites[6] = {nullptr, &_transitions1, &_transitions2, &_transitions2edge, &_transitions3,
                                              &_transitions4};
        if (T < 0 || T > 15) return std::nullopt;
        return Look{sprites[kSprite[T]], kTurn[T]};
    }
    constexpr int Up = 1, Right = 2, Down = 4, Left = 8;
    // Half rooms share a sprite through a half turn where the shapes allow it: doorway down with
    // open right, turned by 180, serves as doorway up with open left.
    if (T == 0 && E == Down) return Look{&_noTransitionWithEmptyDown, 0};
    if (T == Up && E == Left) return Look{&_transitionDownWithEmptyRight, 180};
    if (T == Right && E == Left) return Look{&_transitionLeftWithEmptyRight, 180};
    if (T == Down && E == Up) return Look{&_transitionDownWithEmptyUp, 0};
    if (T == Down && E == Right) return Look{&_transitionDownWithEmptyRight, 0};
    if (T == Left && E == Right) return Look{&_transitionLeftWithEmptyRight, 0};
    return std::nullopt;
}

void MapCellController::SetDirections(Direction transitionDirection, Direction emptySideDirection) {
    std::optional<Look> look = LookOf(transitionDirection, emptySideDirection);
    if (!look) return;
    Image* background = _backgroundImage.get();
    // Reached only with neither doorways nor open sides; the upper half of a tall room has no
    // doorway but an open side, so it is still drawn. Nothing in this method lifts the fog again,
    // so it suits a freshly made cell.
    if (!look->sprite) {
        if (background) background->gameObject()->SetActive(false);
        if (Image* tint = _superBackgroundImage.get()) tint->gameObject()->SetActive(false);
        if (GameObject* fog = _hiddenBackground.get()) fog->SetActive(true);
        return;
    }
    if (!background) return;
    background->sprite = *look->sprite;
    background->transform()->SetLocalRotation(_backgroundRotation * Rotation::AngleAxis(look->rotation, Vec3::forward));
}
