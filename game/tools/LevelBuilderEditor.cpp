/*
 * Keeps a table with one slot per room cell, each pointing at the object shown there, so that
 * single cells can be rebuilt without touching the rest. BuildClear or BuildCells must size the
 * table first, because BuildCell refuses positions outside it. The base class creates the objects;
 * this class records them and strips their behaviour.
 */
#include "game/tools/LevelBuilderEditor.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"

void LevelBuilderEditor::BuildClear(Vector2Int size) {
    // An existing table keeps its size and the argument is then ignored; only BuildCells resizes
    // it.
    if (_cells.empty()) {
        _size = {std::max(size.x, 0), std::max(size.y, 0)};
        _cells.assign(static_cast<size_t>(_size.x) * static_cast<size_t>(_size.y), Ref<GameObject>());
    }
    ClearCells();
}

void LevelBuilderEditor::ClearCells() {
    for (Ref<GameObject>& shown : _cells) {
        if (GameObject* go = shown.get()) Destroy(go);
        shown.Reset();
    }
}

void LevelBuilderEditor::BuildCells(LevelCellTable& cells, LevelData& levelData) {
    // Must come before the table is replaced, or the old objects would stay in the scene with
    // nothing pointing at them.
    ClearCells();
    _size = {cells.width, cells.height};
    _cells.assign(static_cast<size_t>(_size.x) * static_cast<size_t>(_size.y), Ref<GameObject>());
    LevelBuilderBase::BuildCells(cells, levelData);
}

GameObject* LevelBuilderEditor::BuildCell(Vector2Int position, const LevelCell& cell) {
    if (!Contains(position)) {
        Debug::LogError("LevelBuilderEditor: cell (" + std::to_string(position.x) + ", " + std::to_string(position.y) +
                        ") is outside the room of " + std::to_string(_size.x) + " x " + std::to_string(_size.y));
        return nullptr;
    }
    Ref<GameObject>& shown = _cells[IndexOf(position)];
    // The old object goes before the None test, which is what makes placing None erase the cell.
    if (GameObject* old = shown.get()) Destroy(old);
    shown.Reset();
    if (cell.type == LevelObjectType::None) return nullptr;
    GameObject* built = LevelBuilderBase::BuildCell(position, cell);
    if (!built) return nullptr;
    shown.Reset(built);
    RemoveAllControllersFromObject(built);
    return built;
}

int LevelBuilderEditor::RemoveAllControllersFromObject(GameObject* object) {
    if (!object) return 0;
    int removed = 0;
    for (const auto& component : object->components()) {
        // Components already waiting for destruction are passed over, so they are not destroyed or
        // counted twice.
        if (component->IsDestroyPending() || ComponentRegistry::IsEngineComponent(*component)) continue;
        if (dynamic_cast<Transform*>(component.get())) continue;
        Destroy(component.get());
        ++removed;
    }
    Debug::LogDebug("Removed controllers: " + std::to_string(removed));
    return removed;
}

GameObject* LevelBuilderEditor::ShownAt(Vector2Int position) const {
    return Contains(position) ? _cells[IndexOf(position)].get() : nullptr;
}

GEARKEEP_REGISTER_COMPONENT(LevelBuilderEditor);
