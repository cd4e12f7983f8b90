#pragma once

namespace content {
// "Main": the runner, its managers and the whole interface.
void BuildMainScene();
}  // namespace content
