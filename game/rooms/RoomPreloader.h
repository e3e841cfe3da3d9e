// Loads what the current room will need while a menu or the story is on screen, so the room that
// follows builds from the caches: the game scene's file with every template and asset it names, then
// the catalogue template of each kind of object in the room's level file. One step a frame, the first
// after the scene's first frame is drawn, so the menu appears as fast as before.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

#include <string>
#include <vector>

class RoomPreloader : public Component {
public:
    static constexpr const char* kTypeName = "RoomPreloader";
    void VisitFields(FieldVisitor& v) override { v.Field("_scene", _scene); }
    void Update() override;

    // True once every step has run.
    bool done() const { return _step > 0 && _pending.empty() && _listed; }

private:
    std::string _scene = "GameScene";  // the scene whose files are read
    int _step = 0;
    bool _listed = false;
    std::vector<const TemplateRef*> _pending;  // the room's templates not loaded yet
};
