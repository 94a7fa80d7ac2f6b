// The application's tester commands, which need no database: the serial port dialog, the
// search for a tester over every port and rate, the identification and the modem test of the
// port dialog, and the two memory commands of a QUORVEX tester. They run on the application's
// serial driver and its tester object, which serves identification with or without a
// database open; the windows are reached through ITesterWindows, messages through the program's services.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "seams/StringIds.h"
#include "tester/TesterIdentity.h"

class CQuorvex;
class CSerialDriver;
class IProfileWriter;
class IProgramServices;
class ITesterWindows;
struct SerialSettings;

class CTesterCommands {
public:
    // All are the application's and outlive the commands; `settings` holds the saved port and
    // baud texts, `profile` takes the port dialog's choice at once. `syncStored` puts every
    // file the process wrote on the disk (the engine's sync, in the program).
    CTesterCommands(IProgramServices& program, CSerialDriver& serial, CQuorvex& instrument, SerialSettings& settings,
                    IProfileWriter& profile, ITesterWindows& windows, std::function<Status()> syncStored = {});
    CTesterCommands(const CTesterCommands&) = delete;
    CTesterCommands& operator=(const CTesterCommands&) = delete;

    // The port dialog on the ports found now and the saved texts; OK keeps its choice,
    // trimmed, and writes it as "Baud" and "Port" of "SerialPort" at once, with the device
    // behind the port ("COM5" = "/dev/ttyUSB0"), so that the text finds it again next time.
    void OnSerialPort();
    // Every port found, at every rate from the fastest, until a tester answers or Cancel; the
    // tester's identification, or the not-found box, which says why ports would not open.
    void OnFindTester();
    void OnTesterErase() { TesterMemoryCommand(true); }
    void OnTesterPack() { TesterMemoryCommand(false); }

    // Identifies on a baud text (57600 when empty) and a port text "COM%d:" (when empty, the
    // first serial device there now; any other text names no port): a model number, 0, or a
    // message id above 5. With none found, the identity's failure says why.
    int IdentifyTester(const std::string& baud, const std::string& port, TesterIdentity& identity);
    int IdentifyAt(long baud, int port, TesterIdentity& identity);
    // The identification on the two texts shown: the tester-id dialog, or a box saying why
    // none was found (the port refused, or nothing answered on that device at that rate).
    void ShowTesterId(const std::string& baud, const std::string& port);
    // True when a modem on the port answers "AT" with "0\r" or "OK\r". The port text must be
    // "COM%d:" of a port found; the port stays open. nullopt when the port would not open:
    // a box has told why.
    std::optional<bool> TestModem(const std::string& baud, const std::string& port);
    // "ERASE" (after the user confirms) or "PACK" on a QUORVEX tester identified on the saved
    // port and baud. A command that fails is reported; one that completes shows nothing. The
    // erase is sent only once the uploaded tests are synced to the disk: a failed sync is
    // reported and the tester keeps its memory.
    void TesterMemoryCommand(bool erase);

private:
    // The not-found box, titled by the command the user gave: `why`, or the plain text that
    // no tester answered.
    void ShowNotFound(StringId title, const std::string& why);
    // A port the last scan did not find is looked for again: its device may have been plugged
    // in since (the port dialog shows a missing port that way).
    void LookAgainIfMissing(int port);
    // "AT" on the open port at `baud`: true when a modem answered.
    bool ModemAnswers(const std::string& baud);
    void ShowIdentity(const TesterIdentity& identity, const std::string& baud, const std::string& port);
    bool WhileWaiting();

    IProgramServices& m_program;
    CSerialDriver& m_serial;
    CQuorvex& m_instrument;
    SerialSettings& m_settings;
    IProfileWriter& m_profile;
    ITesterWindows& m_windows;
    std::function<Status()> m_syncStored;
};
