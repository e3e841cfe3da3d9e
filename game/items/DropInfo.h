// One row of a drop table: what is thrown, how many copies, its share of the chance and the burst.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/TemplateRef.h"

struct DropInfo {
    TemplateRef Prefab;
    int Count = 1;          // copies thrown when this row is chosen
    float Chance = 1;       // this row's slice of [0, 1]
    float ForcePower = 1;   // strength of the burst

    void VisitFields(FieldVisitor& v) {
        v.Field("Prefab", Prefab);
        v.Field("Count", Count);
        v.Field("Chance", Chance);
        v.Field("ForcePower", ForcePower);
    }
};
