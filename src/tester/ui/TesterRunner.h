// The application's tester commands in the program's table: Serial Port, Find Tester and the
// two memory commands, offered whether or not a database is open. The shell owns the serial
// driver, the tester object and the settings, and hands the runner what it needs.
#pragma once
#include <memory>
#include <vector>

#include "core/CommandTable.h"
#include "tester/ui/TesterWindows.h"

class CQuorvex;
class CSerialDriver;
class CTesterCommands;
class IProfileWriter;
class IProgramServices;
struct SerialSettings;

struct TesterServices {
    IProgramServices& program;              // the texts, the error list and the user
    CSerialDriver* serialDriver = nullptr;  // the application's; none may be null
    CQuorvex* instrument = nullptr;         // the application's tester object
    SerialSettings* settings = nullptr;     // the saved port and baud texts
    IProfileWriter* profile = nullptr;      // takes the port dialog's choice at once
    TesterWindowServices windows;
};

class CTesterRunner {
public:
    // `owner` is the parent of the dialogs.
    CTesterRunner(TesterServices services, QWidget* owner);
    ~CTesterRunner();
    CTesterRunner(const CTesterRunner&) = delete;
    CTesterRunner& operator=(const CTesterRunner&) = delete;

    // Puts the four commands in the table for as long as the runner lives.
    void AddCommands(CCommandTable& table);
    CTesterCommands& Commands() { return *m_commands; }

private:
    CTesterWindows m_windows;
    std::unique_ptr<CTesterCommands> m_commands;
    std::vector<CCommandTable::Registration> m_registrations;
};
