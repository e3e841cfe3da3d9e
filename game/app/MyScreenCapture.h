// Development aid: the P key writes the current picture to "Screens/<prefix>_yyMMdd_HHmmss.png"
// (relative to the working folder). Two shots in one second share a name; the later one wins.
#pragma once

#include "engine/core/Core.h"

#include <ctime>
#include <string>

class MyScreenCapture : public Component {
public:
    static constexpr const char* kTypeName = "MyScreenCapture";
    void VisitFields(FieldVisitor& v) override { v.Field("filenamePrefix", filenamePrefix); }
    void Update() override;
    // False when the picture could not be written (the log says why).
    bool CaptureScreenshot();
    // "Screens/" + prefix + "_" + yyMMdd_HHmmss + ".png" for a local time.
    static std::string FileName(const std::string& prefix, const std::tm& localTime);

    std::string filenamePrefix = "screenshot";
};
