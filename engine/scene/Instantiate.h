// Instantiation of templates and copies of objects. Every component of the new objects has its fields
// set (references included) before any of them gets Awake.
//
//   GameObject* enemy = Instantiate(_enemyTemplate, spawn->position(), Rotation::Identity(), levelRoot);
//
// Position and rotation are world values; without them the template's own root transform is used
// (relative to the parent), and a copy takes the original's world position and rotation.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/TemplateRef.h"

// nullptr (the template's loader has logged why) when the template cannot be loaded.
GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& ref, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Template* tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template* tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

// A copy of the object and its children made through their field lists: references into the copied
// objects point at their copies, references elsewhere are kept. nullptr (and one error line) when a
// component's class is not registered, since it could not be recreated.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
