// The program's title: the main window's caption, and the caption of every message box that
// is given none of its own (never the executable's name, which Qt would show instead).
#pragma once

inline constexpr char kProgramTitle[] = "KORV";
