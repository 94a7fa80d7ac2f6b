// The stored page choices on the application's printer.
#pragma once

class QPrinter;

// `paperSize` is a Windows paper code as the settings keep it (1 Letter, 9 A4, ...), and
// `orientation` 1 portrait or 2 landscape; a code Qt does not know leaves that choice alone.
// The margins become the printer's own minimum: the reports apply the user's margins.
void ApplyPrinterSettings(QPrinter& printer, int paperSize, int orientation);
