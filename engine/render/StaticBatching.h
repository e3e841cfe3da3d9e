// Static batching: static renderers are merged into one world-space mesh per material, drawn with one
// draw call each. A batch notices when one of its objects moves, is switched off, is destroyed or gets
// another material; it then dissolves and its objects are drawn one by one again (still correct, just
// more draw calls), until Combine is called again.
#pragma once

#include <vector>

class GameObject;

class StaticBatching {
public:
    // Merges every renderer under `root` (root included) whose object, or an ancestor below `root`, is
    // marked static. Returns the number of batches made.
    static int Combine(GameObject* root);
    // Merges the renderers of the listed objects (each object's own renderer), recording `root` as the
    // batches' owner: they go when the root is destroyed.
    static int Combine(const std::vector<GameObject*>& objects, GameObject* root);
    // Batches alive now (tests and benchmarks).
    static int BatchCount();
};
