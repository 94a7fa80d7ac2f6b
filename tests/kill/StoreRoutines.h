// The stores the kill harness interrupts, by name. Each runs on an open document whose tree
// shows its jobs, and calls `finished` after each test that is stored whole (or found stored
// already), naming it "<tester job>/<test>". A store for another part of the program is one
// more row of the table in StoreRoutines.cpp.
#pragma once
#include <functional>
#include <span>
#include <string>

class CTessaraDoc;

using FinishedTest = std::function<void(const std::string& test)>;

struct StoreRoutine {
    const char* name;
    const char* what;
    void (*run)(CTessaraDoc& doc, const std::string& rootKey, const FinishedTest& finished);
};

std::span<const StoreRoutine> StoreRoutines();
