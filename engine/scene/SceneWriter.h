// Internal to engine/scene: live objects back to the template/scene JSON.
#pragma once

#include "engine/core/Scene.h"
#include "engine/scene/FieldJson.h"
#include "engine/scene/ObjectTree.h"

#include <string>
#include <vector>

namespace SceneWriter {
// References become paths; what cannot be written goes to `problems`.
Json WriteObject(const GameObject& object, std::vector<std::string>& problems);
Json WriteScene(const Scene& scene, std::vector<std::string>& problems);
// Every reference becomes an entry of `table` ({"$ref": i}), so the copy can point at copies.
Json WriteForClone(const GameObject& object, CloneTable& table, std::vector<std::string>& problems);
}  // namespace SceneWriter
