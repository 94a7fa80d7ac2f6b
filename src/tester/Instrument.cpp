/*
 * Builds the driver's line to the tester and finds out which tester answers on a port. The
 * constructor wraps the context's link, or a link it owns over the serial driver, in a code-page
 * link that asks TesterCodePage at each exchange, so a document lent later by ServeDocument
 * changes the conversion too. Identify opens and formats the port, then repeats "IDN?" with
 * line-format detection until a reply from the maker parses to a positive result, and copies the
 * answering format into the settings. ParseIdentification cuts model name, tester ID, serial
 * number and version out of the reply.
 */
#include "tester/Instrument.h"

#include <array>
#include <vector>

#include "core/SerialSettings.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"
#include "tester/CodePageLink.h"
#include "tester/IUploadDocument.h"
#include "tester/SerialLink.h"
#include "tester/StoredColumnNames.h"

namespace {

constexpr const char* kTorVikPro = "TORVIK PRO";
// Searched in this order; the position (from 1) is the model number.
constexpr std::array<const char*, 5> kModels = {"QX2314", "QX2426", "QX2479", "QX2731", "QX2753"};

// The text after the first "[" up to the next "]" (or the end); false without a "[".
bool Bracketed(const std::string& text, std::string& out)
{
    std::size_t open = text.find('[');
    if (open == std::string::npos) return false;
    std::size_t close = text.find(']', open + 1);
    // Example: for "X [ 12 ]" open is 2 and close 7, so the length is 4 and " 12 " trims to "12";
    // without a "]" the rest of the text is taken.
    out = Trim(text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    return true;
}

}  // namespace

CInstrument::CInstrument(IProgramServices& program, IUploadDocument* document, int driverKind, CSerialDriver* serial,
                         SerialSettings* settings, InstrumentContext context)
    : m_pDocument(document), m_pSerial(serial), m_pSettings(settings), m_nDriverKind(driverKind), m_program(program),
      m_ctx(context), m_pLink(context.link)
{
    // With neither a context link nor a serial driver m_pLink stays null, and IdentifiedModel
    // gives 0.
    if (!m_pLink && m_pSerial) {
        m_ownLink = std::make_unique<CSerialLink>(*m_pSerial);
        m_pLink = m_ownLink.get();
    }
    if (m_pLink) {
        // The lambda captures this, so the code-page link must not outlive the driver.
        m_codePageLink = std::make_unique<CCodePageLink>(*m_pLink, [this] { return TesterCodePage(); });
        m_pLink = m_codePageLink.get();
    }
    if (!m_ctx.columnNames) {
        m_ownColumnNames = std::make_unique<CStoredColumnNames>(program);
        m_ctx.columnNames = m_ownColumnNames.get();
    }
    LoadLabels();
    ClearRecord();
}

CInstrument::~CInstrument() = default;

void CInstrument::ServeDocument(IUploadDocument* document, IProgress* progress, IUploadPicker* picker)
{
    m_pDocument = document;
    m_ctx.progress = progress;
    m_ctx.picker = picker;
    LoadLabels();
}

CodePage CInstrument::TesterCodePage() const
{
    // Without a document, as after ServeDocument lends none, tester bytes are read as Cp1252.
    return m_pDocument ? m_pDocument->GetCodePage() : CodePage::Cp1252;
}

std::string CInstrument::TesterText(std::string_view bytes) const { return ToUtf8(bytes, TesterCodePage()); }

int CInstrument::IdentifiedModel() const
{
    return m_pLink ? m_pLink->IdentifiedModel() : 0;
}

int CInstrument::Identify(long baud, int port, std::string& modelName, std::string& testerId,
                          std::string& serialNumber, std::string& version)
{
    // Expects m_pSerial and m_pSettings non-null; IdentifyWithSettings checks both before calling.
    if (!m_pSerial->IsPortAvailable(port)) return model::kNone;
    int r = m_pSerial->OpenPort(port);
    // A non-zero return means the error was recorded, and the identification gives up with no
    // model.
    if (m_program.Errors().AddCommError(r, 0, "%s %d", "Instrument", 296) != 0) return model::kNone;
    r = m_pSerial->SetDataFormat(baud, m_pSettings->m_cParity, m_pSettings->m_nDataBits, m_pSettings->m_nStopBits);
    if (m_program.Errors().AddCommError(r, 0, "%s %d", "Instrument", 299) != 0) return model::kNone;

    // The same cursors are handed to every detection pass of the loop below.
    std::vector<unsigned> cursors{0, 0, 0, 0};
    int retries = 0;
    int result = model::kNone;
    for (;;) {
        std::string reply;
        // A line that hung up or floods ends the identification, told as what it is.
        if (const int r = m_pSerial->AutodetectFormat(reply, "IDN?", cursors); r < 0) {
            m_program.Errors().AddCommError(r, 0, "%s %d", "Instrument", __LINE__);
            break;
        }
        if (reply.empty()) break;
        if (reply.find(kTesterMaker) != std::string::npos) {
            result = ParseIdentification(reply, modelName, testerId, serialNumber, version);
            // Any positive result ends the loop, a model or the message id a failed "MEMORY?"
            // query returns; the line format is saved either way.
            if (result > 0) {
                m_pSettings->m_nDataBits = m_pSerial->GetDataBits();
                m_pSettings->m_nStopBits = m_pSerial->GetStopBits();
                m_pSettings->m_cParity = m_pSerial->GetParity();
                m_pSettings->m_nModeIn = m_pSerial->GetHandshakeIn();
                m_pSettings->m_nModeOut = m_pSerial->GetHandshakeOut();
                break;
            }
        }
        // With m_nIdentifyRetries at 4, at most five "IDN?" queries are sent: the fifth reply
        // finds retries at 4 and stops.
        if (retries >= m_nIdentifyRetries) break;
        ++retries;
    }
    return result;
}

int CInstrument::IdentifyWithSettings(std::string& modelName, std::string& testerId, std::string& serialNumber,
                                      std::string& version)
{
    if (!m_pSerial || !m_pSettings) return model::kNone;
    long baud = static_cast<long>(ParseIntLoose(m_pSettings->m_strBaud));
    // A port text that PortIndexOf does not accept gives no model without touching the port.
    std::optional<int> port = PortIndexOf(m_pSettings->m_strPort);
    if (!port) return model::kNone;
    return Identify(baud, *port, modelName, testerId, serialNumber, version);
}

int CInstrument::ParseIdentification(const std::string& replyIn, std::string& modelName, std::string& testerId,
                                     std::string& serialNumber, std::string& version, IdentitySource source)
{
    // A null port keeps a record file's line from setting the family or sending "MEMORY?".
    CSerialDriver* const port = source == IdentitySource::Tester ? m_pSerial : nullptr;
    // A record file's line is our text already; a tester's reply is its bytes.
    std::string reply = source == IdentitySource::Tester ? TesterText(replyIn) : replyIn;
    // National variants carry a "J" after "QX"; without it they read as the model they are.
    if (std::size_t j = reply.find("QXJ"); j != std::string::npos) reply.erase(j + 2, 1);

    // The model name is the text before the first "(" from "TORVIK PRO" on and the version all
    // after it, both trimmed; without a "(" neither is set.
    if (std::size_t at = reply.find(kTorVikPro); at != std::string::npos) {
        if (port) port->SetKind(model::kTorVikPro);
        std::string rest = reply.substr(at);
        if (std::size_t paren = rest.find('('); paren != std::string::npos) {
            modelName = Trim(rest.substr(0, paren));
            version = Trim(rest.substr(paren + 1));
        }
        (void)Bracketed(rest, serialNumber);

        if (source == IdentitySource::RecordFile) return model::kTorVikPro;
        if (!port) return model::kNone;
        std::string command = "MEMORY?";
        std::uint16_t status = 0;
        int r = port->SendCommand(command, status);
        // The value AddCommError returns becomes the result, a message id rather than a model
        // number.
        if (r < 0) return static_cast<int>(m_program.Errors().AddCommError(r, status, "%s %d", "Instrument", 421));
        std::string memory;
        r = port->ReadReply(memory, status);
        if (r < 0) return static_cast<int>(m_program.Errors().AddCommError(r, status, "%s %d", "Instrument", 428));
        // The tester ID is what follows the last comma of the "MEMORY?" reply, e.g. "A,B,T42"
        // gives "T42"; no comma, or one in first place, gives no model.
        std::size_t comma = memory.rfind(',');
        if (comma == std::string::npos || comma == 0) return model::kNone;
        testerId = Trim(TesterText(memory.substr(comma + 1)));
        return model::kTorVikPro;
    }

    // Not a known family: the name, ID and serial number are cleared, but version keeps its value.
    if (reply.find("QX2") == std::string::npos) {
        modelName.clear();
        testerId.clear();
        serialNumber.clear();
        return model::kNone;
    }
    int found = 0;
    std::size_t at = std::string::npos;
    // The first listed model found wins, and its position is the result: "QX2479" gives 3.
    for (std::size_t i = 0; i < kModels.size() && found == 0; ++i) {
        at = reply.find(kModels[i]);
        if (at != std::string::npos) found = static_cast<int>(i) + 1;
    }
    if (found == 0) return model::kNone;
    if (port) port->SetKind(found);

    std::string rest;
    // The model name runs to the next blank; without one, modelName keeps its earlier value and
    // rest starts one character before the model.
    if (std::size_t blank = reply.find(' ', at); blank != std::string::npos) {
        modelName = Trim(reply.substr(at, blank - at));
        rest = reply.substr(blank);
    } else {
        rest = reply.substr(at == 0 ? 0 : at - 1);
    }
    // The text before "(" is the tester ID, kept in m_strTesterId as well; without a "(" neither
    // ID nor version is set.
    if (std::size_t paren = rest.find('('); paren != std::string::npos) {
        testerId = Trim(rest.substr(0, paren));
        m_strTesterId = testerId;
        version = Trim(rest.substr(paren + 1));
    }
    (void)Bracketed(rest, serialNumber);
    return found;
}
