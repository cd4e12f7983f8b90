#pragma once

#include "content/ui/ui_framework.h"

namespace content {
// "Main": the runner, its managers and the whole interface.
void BuildMainScene();
// The screen and popup layers of the last Main scene built; screen builders add to them.
const UiFramework& MainSceneUi();
}  // namespace content
