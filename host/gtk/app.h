// bilvaro-desktop on Linux: one GtkApplication (single instance over D-Bus),
// one window `main` with one WebKitGTK webview showing the embedded site, a
// tray indicator, the page bridge, deep links and the external opener.
//
// Threading: everything here runs on the main thread, the thread that called
// Run(); GTK, WebKitGTK and the indicator allow no other. Only the serving of
// the private scheme moves work to GLib's thread pool (site_scheme.cc).
#pragma once

namespace bilvaro {

// The process entry. Returns the exit status: 0 after quit, 101 when the
// application context cannot be created or setup fails (with one line on
// standard error), GApplication's status otherwise.
int Run(int argc, char** argv);

}  // namespace bilvaro
