// The logic machine: the room's numbered buttons feed it their logic numbers, and it opens the room when
// the numbers received since the last mistake spell its solution. Each step lights the lamp for a moment:
// the success look for a right step, the error look (and a fresh start) for a wrong one.
#pragma once

#include <string>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/ActivatableObjectController.h"

class LogicMachineController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "LogicMachineController";

    static constexpr float LightBackDelay = 0.2f;  // seconds the lamp shows a step's result

    std::string SuccessCombination;  // the solving numbers as decimal texts, no separators ("213")

    void VisitFields(FieldVisitor& v) override {
        v.Field("SuccessCombination", SuccessCombination);
        v.Field("_lightRenderer", _lightRenderer);
        v.Field("_defaultLightMaterial", _defaultLightMaterial);
        v.Field("_successLightMaterial", _successLightMaterial);
        v.Field("_errorLightMaterial", _errorLightMaterial);
        v.Field("_light", _light);
        v.Field("_lightColorDefault", _lightColorDefault);
        v.Field("_lightColorSuccess", _lightColorSuccess);
        v.Field("_lightColorError", _lightColorError);
    }

    // One step of the combination; ignored once the machine is solved.
    void Activate(int logicNumber) override;
    // Solves the machine and opens the room; without sound when a solved room is shown again.
    void FullyActivate(bool sound);
    void BringLightBack();

    bool activated() const { return _activated; }
    const std::string& currentCombination() const { return _currentCombination; }

private:
    void ShowLight(const AssetRef<Material>& material, const Color& color);

    std::string _currentCombination;
    bool _activated = false;
    Ref<MeshRenderer> _lightRenderer;
    AssetRef<Material> _defaultLightMaterial;
    AssetRef<Material> _successLightMaterial;
    AssetRef<Material> _errorLightMaterial;
    Ref<Light> _light;
    Color _lightColorDefault = Color::White();
    Color _lightColorSuccess = Color::Green();
    Color _lightColorError = Color::Red();
};
