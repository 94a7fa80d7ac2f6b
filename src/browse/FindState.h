// What the last find looked for, kept once for the whole program: the job tree's find and the
// test grid's find share it, so either proposes what the other looked for last.
#pragma once
#include <string>

struct FindState {
    std::string text;
    bool matchCase = false;
    bool down = true;
};

// The program's one find state.
FindState& SharedFindState();
