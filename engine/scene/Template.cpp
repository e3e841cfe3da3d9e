/*
 * Loads templates and makes scene objects from them. Load takes a document from the build's pack
 * or from file text, FromDocument compiles it into an ObjectTree, and the Instantiate overloads
 * build that tree and return its first root. Copying a live object takes the same route:
 * SceneWriter turns it into a document plus a CloneTable, the document is compiled into a
 * temporary tree, and the build gets the table to resolve the numbered references. Failures are
 * logged where they are found and come back as nullptr.
 */
#include "engine/scene/Template.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTree.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneWriter.h"
#include "engine/json/JsonPack.h"
#include "engine/json/JsonText.h"

#include <algorithm>

namespace {
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// "templates/Enemy" gives "Enemy"; a path without a slash is returned whole.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

Template::Template(std::unique_ptr<ObjectTree> tree) : _tree(std::move(tree)) {}
// Defined here because the header only forward-declares ObjectTree, and destroying the unique_ptr
// needs the complete type.
Template::~Template() = default;

const std::string& Template::file() const { return _tree->file(); }
const std::string& Template::name() const { return _tree->roots().front().name; }
int Template::ObjectCount() const { return _tree->ObjectCount(); }

// Compares the text exactly as it was given to Load, so "templates/Enemy" matches while
// "templates/Enemy.json" does not.
bool Template::IsLoading(const std::string& path) {
    auto& stack = LoadingStack();
    return std::find(stack.begin(), stack.end(), path) != stack.end();
}

std::shared_ptr<Template> Template::Parse(std::string_view text, const std::string& file, const std::string& defaultName) {
    auto doc = std::make_shared<Json>(JsonText::Parse<Json>(text));
    if (doc->is_discarded()) {
        Debug::LogError(file + ": not valid JSON");
        return nullptr;
    }
    return FromDocument(std::move(doc), file, defaultName);
}

std::shared_ptr<Template> Template::FromDocument(std::shared_ptr<const Json> doc, const std::string& file, const std::string& defaultName) {
    std::string error;
    auto tree = ObjectTree::Compile(std::move(doc), ObjectTree::Kind::Template, file, defaultName, true, error);
    if (!tree) {
        Debug::LogError(error);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Template>(new Template(std::move(tree)));
}

std::shared_ptr<Template> Template::Load(const std::string& path) {
    const std::string file = path + ".json";
    std::optional<std::filesystem::path> contained = AssetPaths::Resolve(path, ".json");
    if (!contained) {
        Debug::LogError("Template: \"" + path + "\" is not a path inside assets/");
        return nullptr;
    }
    // The document from the build's pack while the file is as packed; else its text.
    std::optional<Json> packed = JsonPack::Find<Json>(file, *contained);
    std::optional<std::string> text = packed ? std::nullopt : Resources::ReadFile(*contained);
    if (!packed && !text) {
        Debug::LogError(file + ": file not found");
        return nullptr;
    }
    // The path is on the stack while the document is compiled, so IsLoading can reveal a template
    // that includes itself. The failure returns above come before the push, which keeps push and
    // pop paired.
    LoadingStack().push_back(path);
    auto result = packed ? FromDocument(std::make_shared<Json>(std::move(*packed)), file, BaseName(path)) : Parse(*text, file, BaseName(path));
    LoadingStack().pop_back();
    return result;
}

// [instantiate] --------------------------------------------------------------------------------------

GameObject* Instantiate(const Template* tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    return tmpl->tree().Build(parent).front();
}

GameObject* Instantiate(const Template* tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    // Null is passed through quietly, since the TemplateRef overloads hand over whatever Resolve
    // returned.
    if (!tmpl) return nullptr;
    return tmpl->tree().Build(parent, &position, &rotation).front();
}

namespace {
// The template behind a reference; an empty one is a data mistake worth a line (a broken one has
// had its line from the loader).
const Template* Resolve(const TemplateRef& ref) {
    // Has to run before ref.get(), so that the Template loader is registered by the time the
    // reference is resolved.
    SceneData::Install();
    if (ref.empty()) {
        Debug::LogError("Instantiate: the template reference is empty");
        return nullptr;
    }
    return ref.get();
}
}  // namespace

GameObject* Instantiate(const TemplateRef& ref, Transform* parent) { return Instantiate(Resolve(ref), parent); }

GameObject* Instantiate(const TemplateRef& ref, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Instantiate(Resolve(ref), position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original || !original->IsAlive()) return nullptr;
    // Must live until Build returns: it ties the "$ref" numbers in the document to the original's
    // references, and its asset entries point into the original's fields.
    CloneTable table;
    std::vector<std::string> problems;
    auto doc = std::make_shared<Json>(SceneWriter::WriteForClone(*original, table, problems));
    const std::string label = "copy of \"" + original->name + "\"";
    // One problem rejects the whole copy, because a component that could not be written would
    // otherwise be missing from it unnoticed. Just the first problem is logged.
    if (!problems.empty()) {
        Debug::LogError("Instantiate: cannot make a " + label + ": " + problems.front());
        return nullptr;
    }
    std::string error;
    auto tree = ObjectTree::Compile(std::move(doc), ObjectTree::Kind::Template, label, original->name, false, error);
    if (!tree) {
        Debug::LogError("Instantiate: " + error);
        return nullptr;
    }
    return tree->Build(parent, &position, &rotation, &table).front();
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    // Checked here as well as in the overload below the call, because the arguments already
    // dereference original.
    if (!original || !original->IsAlive()) return nullptr;
    return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}
