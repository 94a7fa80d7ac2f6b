// Turns SIGTERM and SIGHUP into a readable byte on a pipe, so that the one UI thread can close
// the program the ordinary way (a signal handler may do almost nothing itself).
#pragma once

namespace signal_pipe {
// Installs the handlers once; returns the pipe's read end (non-blocking, close-on-exec), or -1
// when the pipe or the handlers could not be set up.
int Install();
// Reads and discards what is waiting; returns the last signal number seen, 0 when none.
int Drain();
}  // namespace signal_pipe
