// Registration of the "bilvaro:" scheme with the desktop for this user.
#pragma once

namespace bilvaro {

// When no program handles "bilvaro:" links yet (no installed launcher entry,
// nothing chosen by the person), writes a launcher entry for the running
// executable and its icon into the user's data folder and makes it the
// handler of x-scheme-handler/bilvaro. An existing handler is left alone.
// Failures are dropped: links then simply do not reach the program.
void RegisterSchemeHandlerForUser();

}  // namespace bilvaro
