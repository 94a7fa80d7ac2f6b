// The serial port dialog and the tester-id dialog, offscreen: what the combos hold and
// preselect, what the two buttons pass on and show, and that the identification cannot be edited.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "database/ProgramGlobals.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "support/FakeUserInterface.h"
#include "support/QtApp.h"
#include "support/ScopedGlobals.h"
#include "tester/ui/SerialPortDialog.h"
#include "tester/ui/TesterIDDialog.h"

namespace {

// The combo's item texts in order, so a whole list can be compared in one check.
QStringList Items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Each test gets the application object and has the dialogs read their strings and user interface
// from the fakes held here.
class SerialPortDialogTest : public testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    // Builds a request with the given ports, the six fixed baud rates and the saved baud and port
    // texts.
    PortDialogRequest Request(std::vector<PortEntry> ports, const char* baud, const char* port)
    {
        PortDialogRequest request;
        request.ports = std::move(ports);
        request.baudRates = {9600, 14400, 19200, 28800, 38400, 57600};
        request.initial = {baud, port};
        return request;
    }
    // Two plain ports at indices 0 and 1, shown as COM1: and COM2:.
    const std::vector<PortEntry> kTwoPorts{{0, "/dev/ttyS0", ""}, {1, "/dev/ttyS1", ""}};
    FakeUserInterface ui;
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings, .userInterface = &ui}};
};

// Each port shows its device, an adapter its maker and product, a saved port not there says
// whether nothing or something else is at its path; the choice is the COM text alone, as the
// settings keep it.
TEST_F(SerialPortDialogTest, CombosHoldTheDriversListsAndThePortChosenIsItsComText)
{
    // "%1" is replaced by the device path, as the expected entries show.
    strings.texts[ids::kPortEntryMissing] = "%1 (missing)";
    strings.texts[ids::kPortEntryNotSerial] = "%1 (no serial device)";
    CSerialPortDialog dialog(theGlobals,
                             Request({{0, "/dev/ttyS0", ""},
                                      {4, "/dev/ttyUSB0", "FTDI FT232R USB UART"},
                                      {5, "/dev/ttyACM0", "", PortState::Missing},
                                      {6, "/home/u/notes.txt", "", PortState::NotSerial}},
                                     "", ""),
                             nullptr);
    // Each entry's COM number is its index plus one: index 4 gives COM5 and 6 gives COM7; an
    // adapter's description follows the path in parentheses.
    EXPECT_EQ(Items(dialog.PortCombo()),
              (QStringList{"COM1: /dev/ttyS0", "COM5: /dev/ttyUSB0 (FTDI FT232R USB UART)",
                           "COM6: /dev/ttyACM0 (missing)", "COM7: /home/u/notes.txt (no serial device)"}));
    EXPECT_EQ(Items(dialog.BaudCombo()), (QStringList{"9600", "14400", "19200", "28800", "38400", "57600"}));
    // The choice is only "COM5:", without path or description.
    dialog.PortCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.CurrentChoice().port, "COM5:");
}

// One preselection row: the saved baud and port texts and what the combos must show for them.
struct PreselectCase {
    const char* name;
    const char* baud;
    const char* port;
    const char* baudShown;
    const char* portShown;
};
// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const PreselectCase& row, std::ostream* os) { *os << row.name; }

class SerialPortPreselect : public SerialPortDialogTest, public testing::WithParamInterface<PreselectCase> {};

TEST_P(SerialPortPreselect, FirstEntryBeginningWithTheSavedTextInAnyCase)
{
    const PreselectCase& row = GetParam();
    CSerialPortDialog dialog(theGlobals, Request(kTwoPorts, row.baud, row.port), nullptr);
    EXPECT_EQ(dialog.CurrentChoice().baud, row.baudShown);
    EXPECT_EQ(dialog.CurrentChoice().port, row.portShown);
}

// Worked rows: "192" picks 19200, the first rate beginning with it; "com2" picks "COM2:" in spite
// of case; "12345" begins no rate and "COM7:" is not among the two ports, so the first entries,
// 9600 and COM1:, are taken.
INSTANTIATE_TEST_SUITE_P(Texts, SerialPortPreselect,
                         testing::Values(PreselectCase{"Saved", "38400", "COM2:", "38400", "COM2:"},
                                         PreselectCase{"LowerCasePrefix", "192", "com2", "19200", "COM2:"},
                                         PreselectCase{"NoCandidateTakesTheFirst", "12345", "COM7:", "9600", "COM1:"},
                                         PreselectCase{"EmptyTakesTheFirst", "", "", "9600", "COM1:"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SerialPortDialogTest, ButtonsActOnTheCurrentChoiceHeldAndOpen)
{
    std::vector<PortChoice> identified;
    bool heldDuringAction = false;
    // No ports at all, so the saved "COM1:" cannot be matched and the port text stays empty.
    PortDialogRequest request = Request({}, "19200", "COM1:");
    CSerialPortDialog* shown = nullptr;
    // Records each choice and checks, from inside the callback, that both buttons are disabled
    // while the action runs.
    request.identify = [&](const PortChoice& choice) {
        identified.push_back(choice);
        heldDuringAction = !shown->IdentifyButton()->isEnabled() && !shown->ModemTestButton()->isEnabled();
    };
    std::vector<PortChoice> tested;
    // Found, not found, and a port that would not open: the test told the user why already.
    const std::vector<std::optional<bool>> answers{true, false, std::nullopt};
    request.modemTest = [&](const PortChoice& choice) {
        tested.push_back(choice);
        return answers[tested.size() - 1];
    };
    CSerialPortDialog dialog(theGlobals, request, nullptr);
    shown = &dialog;
    dialog.show();

    // No port was found: the buttons pass an empty port text.
    dialog.IdentifyButton()->click();
    ASSERT_EQ(identified.size(), 1u);
    EXPECT_EQ(identified[0].baud, "19200");
    EXPECT_EQ(identified[0].port, "");
    EXPECT_TRUE(heldDuringAction) << "no second exchange can start during one";
    // Once the action returns the buttons are enabled again.
    EXPECT_TRUE(dialog.IdentifyButton()->isEnabled());

    // A baud picked after the dialog opened is what the modem test receives.
    dialog.BaudCombo()->setCurrentText("57600");
    dialog.ModemTestButton()->click();
    dialog.ModemTestButton()->click();
    dialog.ModemTestButton()->click();
    ASSERT_EQ(tested.size(), 3u);
    EXPECT_EQ(tested[0].baud, "57600");
    // Three tests give two messages: found and not found each show one, nullopt shows none.
    ASSERT_EQ(ui.messages.size(), 2u);
    // The fake strings have no text for these ids, so each message is the id's number in angle
    // brackets.
    EXPECT_EQ(ui.messages[0].text, "<" + std::to_string(ids::kModemFound) + ">");
    EXPECT_EQ(ui.messages[1].text, "<" + std::to_string(ids::kModemNotFound) + ">");
    // Every message is an information box with only an OK button.
    for (const auto& m : ui.messages) EXPECT_EQ(m.flags, mb::kOk | mb::kIconInformation);
    EXPECT_TRUE(dialog.isVisible()) << "neither button closes the dialog";
}

TEST(TesterIDDialog, ShowsTheFiveTextsAndTakesNoEdits)
{
    EnsureQtApp();
    // The five texts must appear in the fields in the order given.
    CTesterIDDialog dialog({"QX2479", "QX-0042", "SN12345", "COM2:", "19200"}, nullptr);
    dialog.show();
    QStringList texts;
    for (QLineEdit* field : dialog.Fields()) {
        texts << field->text();
        EXPECT_TRUE(field->isReadOnly());
        QTest::keyClicks(field, "x");
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    QStringList after;
    for (QLineEdit* field : dialog.Fields()) after << field->text();
    EXPECT_EQ(texts, (QStringList{"QX2479", "QX-0042", "SN12345", "COM2:", "19200"}));
    EXPECT_EQ(after, texts);
}

}  // namespace
