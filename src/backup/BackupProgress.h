// A backup's or restore's progress shown in the shared progress window: the file being written
// as its message, the bytes done on its bar, and its Cancel asked between chunks (which also
// lets the window paint). The window is asked no more often than the bar or the file changes.
#pragma once
#include "platform/ZipJob.h"

class IProgress;

// The call a zip job reports to; `window` outlives the job.
UnzipProgress ProgressIn(IProgress& window);
