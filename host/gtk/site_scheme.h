// The private scheme on the platform side: registers the scheme on a web
// context and answers each request from the embedded site.
#pragma once

#include <webkit2/webkit2.h>

namespace bilvaro {

// Registers the site scheme on `context` as secure and CORS-enabled. It is not
// registered as local: local schemes lose same-origin fetch and BroadcastChannel.
// Requests are answered off the main thread: lookup and decompression run on
// a pool of worker threads, and only the hand-over to WebKit comes back to the
// main thread, where WebKit requires it.
void RegisterSiteScheme(WebKitWebContext* context);

}  // namespace bilvaro
