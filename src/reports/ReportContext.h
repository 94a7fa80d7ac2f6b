// What a report is handed when it is made: the program around it, what it reads (the open
// document, or any other source of tests), the cable-type catalogue and the application's
// choices that shape a report. Nothing here is owned; the application keeps it all alive for
// the report's life.
#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "database/StringHelpers.h"
#include "seams/ReportKind.h"

class CCableTypeCatalog;
class CReportScope;
class CTessaraDoc;
class IProgramServices;
class IReportSource;
struct PrintSettings;

struct ReportContext {
    explicit ReportContext(IProgramServices& program) : program(program) {}

    // The texts of the user's language, the user and the error list.
    IProgramServices& program;
    CTessaraDoc* document = nullptr;
    // What the report reads; null: the document's own tables.
    const IReportSource* source = nullptr;
    // The print scope the document's tests are taken by; null: no test is in it.
    const CReportScope* scope = nullptr;
    const CCableTypeCatalog* cableTypes = nullptr;
    int units = UNITS_FEET;
    // The display font of the settings; an empty face gives the report's own default.
    std::string fontFace;
    int fontSize = 0;  // points
    const PrintSettings* printSettings = nullptr;
    ReportKind kind = ReportKind::SingleLine;
    bool reportSummary = false;  // the job summary on page 1
    // The local time now; empty: the system's clock. A report asks it once.
    std::function<std::tm()> clock;
};
