#pragma once

namespace app {

// The end of a session that drew to a screen. Objects go first, while the services, the GL context
// and the audio device still exist, so their last writes land and their buffers are freed; then the
// services shut down. The window itself is the caller's, and outlives this.
void TearDownDrawnSession();

}  // namespace app
