// Which page moves the webview may make. The window shows the embedded site
// and nothing else: a move of its page away from the private origin (a file or
// link dropped on the window, a script assigning the location, a form sent
// elsewhere) would put a page without the bridge in the application's place,
// with no way back. Addresses meant for the outside reach the system's browser
// or mail program through the opener, never through the webview.
#pragma once

#include <string_view>

namespace bilvaro {

enum class NavigationKind {
  // A load into the window: its page, or a frame inside the page. Inner frames
  // follow the page's rule: the embedded site uses no frames of other origins,
  // and WebKitGTK does not say which frame a navigation is for.
  kInWindow,
  // A link or script asking for another window.
  kNewWindow,
};

enum class NavigationDecision {
  kAllow,
  kRefuse,
  // Saved as a file; the page stays where it is.
  kDownload,
};

// Loads into the window stay within the private origin; there is exactly one
// window, so a new one is never opened. A move to a blob the page itself made
// (blob:<private origin>/<id>, as for a file the page hands over, such as the
// month's CSV export) is a download: such an address is data the page built,
// never a page to show.
NavigationDecision DecideNavigation(NavigationKind kind, std::string_view address);

// Injected into the window's pages at document start. WebKit loads a link or
// file dropped on a page that does not take the drop in place of the page
// (even over a text field); for a link into the embedded site that is a
// reload, which loses what the page held. The script takes every drag for the
// page (cancelling dragenter, dragover and drop before the page's own
// listeners), so no drop ever becomes a load. A drop on an editable text
// field puts the dragged text (a link's address, for a link) in at the
// field's caret, as an edit of the person's, which the page hears as input.
std::string_view DropGuardScript();

}  // namespace bilvaro
