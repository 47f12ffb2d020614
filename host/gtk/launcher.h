// Registration of the "bilvaro:" scheme with the desktop for this user.
#pragma once

namespace bilvaro {

// When no program handles "bilvaro:" links yet (no installed launcher entry,
// nothing chosen by the person), writes a launcher entry for the running
// executable and its icon into the user's data folder and makes it the
// handler of x-scheme-handler/bilvaro. The Exec line names the executable as
// every launcher reads it (host/core/launcher_entry.h): as it is when its path
// is plain, else through an alias, a symbolic link in the program's data
// folder. The program's own entry naming this executable in another form, or
// naming a program that is gone, is written again; any other handler is left
// alone. Failures are dropped: links then simply do not reach the program.
void RegisterSchemeHandlerForUser();

}  // namespace bilvaro
