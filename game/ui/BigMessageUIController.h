// The letter-like big popup: a sender line, a body and two colour themes (info and warning).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class BigMessageUIController : public Component {
public:
    static constexpr const char* kTypeName = "BigMessageUIController";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;

    void Setup(const std::string& title, const std::string& message);
    void ShowInfoTheme();
    void ShowWarningTheme();

private:
    Ref<Text> _title;
    Ref<Text> _message;
    std::vector<Ref<GameObject>> _warningThemeObjects;
    std::vector<Ref<GameObject>> _infoThemeObjects;
};
