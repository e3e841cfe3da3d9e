// An object template: a JSON object tree under assets/templates/ (format in docs/assets.md), read and
// checked once, cached by Assets, and built into scene objects by Instantiate (engine/scene/Instantiate.h).
#pragma once

#include "engine/core/TemplateRef.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

class ObjectTree;

class Template {
public:
    // Reads assets/<path>.json ("templates/Enemy"). nullptr and one error line naming the file and the
    // JSON path when the file is missing or names an unknown component, field or reference.
    // Game code goes through Assets::Load<Template> or a TemplateRef, which cache the result.
    static std::shared_ptr<Template> Load(const std::string& path);
    // The same from text (tools, tests); `file` names it in messages, `defaultName` names an unnamed root.
    static std::shared_ptr<Template> Parse(std::string_view text, const std::string& file, const std::string& defaultName = "GameObject");

    ~Template();
    // "templates/Enemy.json".
    const std::string& file() const;
    // The root object's name.
    const std::string& name() const;
    // Objects one instance creates, nested templates included.
    int ObjectCount() const;

    // True while the template of `path` is being read (a template that includes itself is an error).
    static bool IsLoading(const std::string& path);

    const ObjectTree& tree() const { return *_tree; }

private:
    explicit Template(std::unique_ptr<ObjectTree> tree);
    // The checks and the tree of a document read from text or from the build's pack.
    static std::shared_ptr<Template> FromDocument(std::shared_ptr<const nlohmann::ordered_json> doc, const std::string& file, const std::string& defaultName);
    std::unique_ptr<ObjectTree> _tree;
};
