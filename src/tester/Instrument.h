// Base of the two tester drivers. So far it holds the tester's identity and finds it out:
// which family and model answers on a port, with its tester ID, serial number and firmware.
#pragma once
#include <string>

class CSerialDriver;
class CTessaraDoc;
struct SerialSettings;

// The model numbers an identification yields. A value above kTorVikPro is the message id
// of a failed tester-ID query and means no usable tester.
namespace model {
inline constexpr int kNone = 0;
inline constexpr int kQX2314 = 1;
inline constexpr int kQX2426 = 2;
inline constexpr int kQX2479 = 3;
inline constexpr int kQX2731 = 4;
inline constexpr int kTorVikPro = 5;  // also the QX2753
}  // namespace model

class CInstrument {
public:
    // `serial` and `settings` are the application's and outlive the driver; the settings
    // give the saved port and baud and receive the line format that answered.
    CInstrument(CTessaraDoc* document, int driverKind, CSerialDriver* serial, SerialSettings* settings);
    virtual ~CInstrument() = default;
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    // Opens the port (0-based) at `baud`, finds the handshake at which a tester of the maker
    // answers "IDN?" and parses its reply; the port stays open. Returns a model number, 0,
    // or a message id above 5.
    int Identify(long baud, int port, std::string& modelName, std::string& testerId, std::string& serialNumber,
                 std::string& version);
    // Identify on the saved baud text and port text ("COM%d:"); 0 when the port text is not one.
    int IdentifyWithSettings(std::string& modelName, std::string& testerId, std::string& serialNumber,
                             std::string& version);
    // Cuts the identity out of an "IDN?" reply (or an imported file's identification line).
    // A TORVIK PRO reply asks the tester for its ID with "MEMORY?".
    int ParseIdentification(const std::string& reply, std::string& modelName, std::string& testerId,
                            std::string& serialNumber, std::string& version);

    CTessaraDoc* m_pDocument;
    std::string m_strTesterId;
    std::string m_strModelName;
    std::string m_strVersion;
    CSerialDriver* m_pSerial;
    SerialSettings* m_pSettings;
    int m_nCurrentTest = 0;
    int m_nRetry = 0;
    int m_nIdentifyRetries = 4;  // further "IDN?" queries after unusable replies
    int m_nDriverKind;           // 1 TORVIK PRO, 2 QUORVEX
};
