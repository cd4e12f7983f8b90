#pragma once

namespace content {
// The boot scene: the loading bar while the publisher SDK starts, then "Main".
void BuildBootScene();
}  // namespace content
