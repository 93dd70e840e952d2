// The console the program writes to.
#pragma once

namespace platform {

// Prepares the standard streams before anything is printed. On Windows the console
// shows output as UTF-8 (its code page is put back when the program ends), and the
// streams are binary, so "\n" is written as "\n", as Go programs write it; elsewhere
// there is nothing to do.
void setUpConsole();

}  // namespace platform
