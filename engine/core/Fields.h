// Editable fields: each component (and each plain struct used inside one) lists its fields once:
//
//   void VisitFields(FieldVisitor& v) override {
//       v.Field("Speed", Speed);            // units/s, default 3.5
//       v.Field("_target", _target);        // Ref<Transform>: a child path in a template
//       v.Field("_hitSound", _hitSound);    // AssetRef<AudioClip>
//       v.Field("Drops", Drops);            // std::vector<DropInfo>, DropInfo has VisitFields
//   }
//
// The template and scene loaders read fields through this list; tools write them. A visitor that reads
// leaves a field untouched when the data has no value for it, so defaults live in the declaration.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class GameObject;

class FieldVisitor;
template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // True when values flow from data into the fields (loading), false when they are written out.
    virtual bool reading() const = 0;

    // A null name means "the next element" inside a list.
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Vector2Int& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;  // Euler degrees in data
    virtual void Value(const char* name, Color& v) = 0;
    // References by path: an object of the same template/scene, a component on one, an asset.
    virtual void ObjectRef(const char* name, Ref<GameObject>& ref) = 0;
    virtual void ComponentRef(const char* name, Ref<Component>& ref, const std::function<bool(Component*)>& accepts) = 0;
    virtual void AssetReference(const char* name, AssetRefBase& ref) = 0;
    // Nesting. Begin* returns false when reading and the data has no such value (the field keeps its default).
    virtual bool BeginStruct(const char* name) = 0;
    virtual void EndStruct() = 0;
    // Reading sets `count` from the data; writing passes the list's size.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;

    void Field(const char* name, bool& v) { Value(name, v); }
    void Field(const char* name, int& v) { Value(name, v); }
    void Field(const char* name, float& v) { Value(name, v); }
    void Field(const char* name, std::string& v) { Value(name, v); }
    void Field(const char* name, Vector2& v) { Value(name, v); }
    void Field(const char* name, Vector3& v) { Value(name, v); }
    void Field(const char* name, Vector2Int& v) { Value(name, v); }
    void Field(const char* name, Quaternion& v) { Value(name, v); }
    void Field(const char* name, Color& v) { Value(name, v); }
    void Field(const char* name, Ref<GameObject>& v) { ObjectRef(name, v); }

    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int i = static_cast<int>(e);
        Value(name, i);
        e = static_cast<E>(i);
    }

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Field(const char* name, Ref<T>& ref) {
        Ref<Component> erased(ref.get());
        ComponentRef(name, erased, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
        ref = Ref<T>(dynamic_cast<T*>(erased.get()));
    }

    template <class T>
    void Field(const char* name, AssetRef<T>& ref) {
        AssetReference(name, ref);
    }

    template <class T>
        requires HasVisitFields<T> && (!std::is_base_of_v<Component, T>)
    void Field(const char* name, T& record) {
        if (!BeginStruct(name)) return;
        record.VisitFields(*this);
        EndStruct();
    }

    template <class T>
    void Field(const char* name, std::vector<T>& list) {
        static_assert(!std::is_same_v<T, bool>, "use std::vector<int> for flags: vector<bool> has no references");
        size_t count = list.size();
        if (!BeginList(name, count)) return;
        if (reading()) list.resize(count);
        for (auto& element : list) Field(nullptr, element);
        EndList();
    }
};
