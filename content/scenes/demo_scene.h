#pragma once

namespace content {
// A small scene that exercises the frame loop until the game's own scenes exist.
void BuildDemoScene();
}
