// Component classes by type name, so templates and scenes can create them from data.
//
// A component names itself once and registers from its own .cpp file:
//
//   class EnemyController : public Component {
//   public:
//       static constexpr const char* kTypeName = "EnemyController";
//       void VisitFields(FieldVisitor& v) override { v.Field("Speed", Speed); }
//       float Speed = 3.5f;  // units/s
//   };
//   GEARKEEP_REGISTER_COMPONENT(EnemyController);   // in EnemyController.cpp
//
// The game is an object library, so every such registrar runs. The engine is a static library whose
// unreferenced object files the linker drops, registrar and all: each engine module hands out its
// list of components, and RegisterEngineComponents() (EngineComponents.cpp) registers them all.
// A registered class reports its name through Component::TypeName() without overriding it.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers T under `name` (T::kTypeName by default). Registering the same class again is a no-op;
    // another class under a taken name is refused with an error line. Returns true when T is known by name.
    template <class T>
    static bool Register(const char* name = T::kTypeName) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
        return Register(name, typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static bool Register(std::string name, std::type_index type, Factory factory);
    // For lists of (name, factory) that modules hand out: the class is learnt from one instance.
    static bool Register(std::string name, Factory factory);

    // A new, unattached component; nullptr for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    // The registered name of the component's class, or nullptr.
    static const char* NameOf(const Component& component);
    static const char* NameOf(std::type_index type);
    // Every registered name, sorted.
    static std::vector<std::string> Names();
    // Whether the component's class is one of the engine's own (renderers, colliders, UI, …), as
    // opposed to a behaviour the game registers. Tools strip behaviours and keep the rest.
    static bool IsEngineComponent(const Component& component);
    // RegisterEngineComponents brackets its registrations with this.
    static void MarkEngineRegistration(bool active);
};

// The components of every engine module present in the build, through each module's own list
// (render, physics, audio, animation, UI). Once; SceneData::Install calls it, so data can name them.
void RegisterEngineComponents();

#define GEARKEEP_REGISTRAR_CAT2(a, b) a##b
#define GEARKEEP_REGISTRAR_CAT(a, b) GEARKEEP_REGISTRAR_CAT2(a, b)
// Registers a component class at start-up, by its kTypeName. Put it in the class's .cpp file.
#define GEARKEEP_REGISTER_COMPONENT(T)                                                              \
    [[maybe_unused]] static const bool GEARKEEP_REGISTRAR_CAT(s_registered_, __LINE__) = \
        ComponentRegistry::Register<T>()
