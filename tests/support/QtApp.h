// The one QApplication of the window tests, made on first use (offscreen, from the test
// environment), and a wait that lets events run until a condition holds.
#pragma once
#include <functional>

void EnsureQtApp();
// Processes events until `done` is true or `ms` pass; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);
