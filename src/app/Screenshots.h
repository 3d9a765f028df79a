#pragma once

namespace zepora::app {

// The screenshot mode: renders the login window, signs in and renders the main window after ticks have
// flowed. Arguments after argv[0]: --app-dir DIR --out DIR --user ID --password PW [--seconds N].
// Meant for an offscreen platform. Exit code: 0 done, 1 failed, 2 usage error.
int RunScreenshots(int argc, char** argv);

} // namespace zepora::app
