// Kept apart from FuzzTargets.cpp: the scene module's document type and the JSON records' namespace
// share the name Json.
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/scene/ObjectTree.h"
#include "fuzz/FuzzTargets.h"

void fuzz::Scene(std::string_view text) {
    auto doc = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false));
    if (doc->is_discarded()) return;
    std::string error;
    ObjectTree::Compile(std::move(doc), ObjectTree::Kind::Scene, "fuzz.json", "GameObject", true, error);
}
