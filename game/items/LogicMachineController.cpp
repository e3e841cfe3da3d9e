/*
 * Joins the incoming logic numbers into one string and compares it with the solution after each
 * press. A full match solves the room, a matching beginning keeps the attempt going, and anything
 * else empties the string. Each unfinished step also schedules the lamp's return to its idle look.
 */
#include "game/items/LogicMachineController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/items/LevelButtonController.h"

GEARKEEP_REGISTER_COMPONENT(LogicMachineController);

void LogicMachineController::Activate(int logicNumber) {
    if (_activated) return;
    _currentCombination += std::to_string(logicNumber);
    // Tested before the prefix check below, because the complete solution is also a prefix of
    // itself and would pass as one more right step.
    if (_currentCombination == SuccessCombination) {
        FullyActivate(true);
        return;
    }
    SoundController* sound = SoundController::GetInstance();
    // With "213", presses 2 and 1 give "2" and "21", both prefixes; a further 2 gives "212", which
    // is not, so the string is cleared.
    if (SuccessCombination.starts_with(_currentCombination)) {
        Debug::LogDebug("Right step!");
        if (sound) sound->Success();
        ShowLight(_successLightMaterial, _lightColorSuccess);
    } else {
        // The wrong number is not the start of a new attempt.
        _currentCombination.clear();
        if (sound) sound->Error();
        Debug::LogDebug("Wrong step! Start again");
        ShowLight(_errorLightMaterial, _lightColorError);
    }
    // Restarts the delay, so the previous step's pending call cannot cut this step's light short.
    CancelInvoke("BringLightBack");
    Invoke("BringLightBack", LightBackDelay, [this] { BringLightBack(); });
}

void LogicMachineController::FullyActivate(bool sound) {
    LevelButtonController::SolveRoom();
    // A step's pending return to the idle look must not put out the solved lamp.
    CancelInvoke("BringLightBack");
    ShowLight(_successLightMaterial, _lightColorSuccess);
    _activated = true;
    if (sound)
        if (SoundController* player = SoundController::GetInstance()) player->SuccessBig();
}

void LogicMachineController::BringLightBack() { ShowLight(_defaultLightMaterial, _lightColorDefault); }

void LogicMachineController::ShowLight(const AssetRef<Material>& material, const Color& color) {
    if (MeshRenderer* lamp = _lightRenderer.get())
        if (auto shared = material.shared()) lamp->SetSharedMaterial(shared);
    if (Light* light = _light.get()) light->color = color;
}
