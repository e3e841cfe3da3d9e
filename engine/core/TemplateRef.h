// A reference to an object template (a JSON object tree under assets/templates/) by path.
// The template loader (engine/scene) registers the Template asset type; game code instantiates through
// engine/scene/Instantiate.h.
#pragma once

#include "engine/core/Assets.h"

class Template;
using TemplateRef = AssetRef<Template>;
