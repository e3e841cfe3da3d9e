// A static menu label: the text label on its object shows the term's text in the current language, and
// follows a change of language.
#pragma once

#include "engine/core/Core.h"

#include <string>

class LocalizedText : public Component {
public:
    static constexpr const char* kTypeName = "LocalizedText";
    void VisitFields(FieldVisitor& v) override { v.Field("Term", Term); }
    void Awake() override;
    void OnDestroy() override;
    void Refresh();

    std::string Term;

private:
    int _listener = -1;
};
