// Serial waits a few times shorter than the product's, yet long enough that a loaded machine (a
// sanitizer build on two cores) does not split a reply or miss a block: for the simulator.
#pragma once
#include "tester/SerialDriver.h"

inline SerialTiming QuickTiming()
{
    SerialTiming t;
    t.firstByteMs = 600;
    t.replySettleMs = 60;
    t.lineTimeoutMs = 800;
    t.afterWriteMs = 2;
    t.identityPauseMs = 1;
    t.imageRetryMs = 5;
    t.imagePauseMs = 5;
    t.customPauseMs = 5;
    t.xmodemStartMs = 1500;
    t.xmodemStartTries = 4;
    t.xmodemByteMs = 600;
    t.xmodemBlockMs = 1000;
    t.xmodemPurgeMs = 30;
    return t;
}
