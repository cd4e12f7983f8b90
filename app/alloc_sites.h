#pragma once

#include <string>

// Where steady frames allocate: with the frame report open, every allocation of a frame is
// sampled with its call stack, and the stacks of frames that turn out steady are tallied. The
// file holds raw module offsets (one site a line: "count frames module+0xoff ..."), so recording
// costs no symbol lookups; scripts/alloc_sites.py names and groups them.
namespace app::alloc_sites {

// False where the platform has no stack walker; the report then says nothing of sites.
bool Available();
bool Open(const std::string& path);
bool IsOpen();
// Called from operator new; does nothing unless a frame is being sampled.
void Note() noexcept;
void BeginFrame();
// Stops sampling the frame; its stacks are tallied only when the frame was steady.
void Pause();
void EndFrame(bool steady);
void Close();

}  // namespace app::alloc_sites
