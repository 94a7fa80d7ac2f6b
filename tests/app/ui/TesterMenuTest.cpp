// The Tester menu of the assembled application, offscreen, over pseudo-terminals named as COM
// ports in the settings: the port dialog's choice reaches the settings file at once, Find
// Tester works with no database open, and an upload borrows the application's drivers.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "seams/CommandIds.h"
#include "sim/PtyPair.h"
#include "sim/TesterSim.h"
#include "support/FakeTtyClass.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "tester/ui/SerialPortDialog.h"
#include "tester/ui/TesterIDDialog.h"
#include "tester/ui/UploadDialog.h"

namespace fs = std::filesystem;

namespace {

class TesterMenuTest : public AppUiTest {
protected:
    // The settings file the application starts with: the device of each COM port named.
    void NamePorts(const std::vector<std::string>& devices, const std::string& baud = "", const std::string& port = "")
    {
        CIniProfile profile;
        for (std::size_t i = 0; i < devices.size(); ++i)
            profile.Set("SerialPort", "COM" + std::to_string(i + 1), devices[i]);
        if (!baud.empty()) profile.Set("SerialPort", "Baud", baud);
        if (!port.empty()) profile.Set("SerialPort", "Port", port);
        ASSERT_TRUE(profile.WriteFile(m_tmp.Path("config/korv.ini")).ok());
    }
    // Started with no database: File New is never reached.
    CTessaraApp& StartedWithoutDatabase()
    {
        CTessaraApp& app = MakeApp();
        EXPECT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        EXPECT_EQ(app.GetDocument(), nullptr);
        return app;
    }
    QAction* Command(CommandId command)
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        EXPECT_NE(action, nullptr) << command;
        return action;
    }
    using Fields = std::vector<std::string>;
    // The rows of a table as korvdb dumps them, split at tabs; the header row left out.
    std::vector<Fields> DumpRows(const std::string& folder, const std::string& table)
    {
        std::string dump;
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + folder + " " + table, &dump), 0);
        std::vector<Fields> rows;
        std::istringstream lines(dump);
        std::getline(lines, dump);
        for (std::string line; std::getline(lines, line);) {
            Fields fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
            rows.push_back(std::move(fields));
        }
        return rows;
    }
    // A value of the settings file as Python's configparser reads it.
    std::string ConfigValue(const std::string& section, const std::string& entry)
    {
        const std::string script = "import configparser,sys\n"
                                   "c = configparser.ConfigParser(interpolation=None)\n"
                                   "c.read(sys.argv[1])\n"
                                   "print(c[sys.argv[2]][sys.argv[3]], end='')\n";
        WriteFileText(m_tmp.Path("read.py"), script);
        std::string out;
        EXPECT_EQ(RunCommand("python3 " + m_tmp.Path("read.py") + " " + m_tmp.Path("config/korv.ini") + " '" + section +
                                 "' '" + entry + "'",
                             &out),
                  0)
            << out;
        return out;
    }
};

TEST_F(TesterMenuTest, PortDialogOkWritesBaudAndPortAtOnce)
{
    PtyPair com1, com2;
    ASSERT_TRUE(com1.Ok() && com2.Ok());
    NamePorts({com1.SlavePath(), com2.SlavePath()}, "9600", "COM1:");
    StartedWithoutDatabase();
    QAction* serialPort = Command(cmd::kSerialPort);
    ASSERT_TRUE(serialPort && serialPort->isEnabled());

    QStringList ports;
    OnNextDialog<CSerialPortDialog>([&](CSerialPortDialog* dialog) {
        for (int i = 0; i < dialog->PortCombo()->count(); ++i) ports << dialog->PortCombo()->itemText(i);
        dialog->PortCombo()->setCurrentIndex(1);
        dialog->BaudCombo()->setCurrentText("38400");
        dialog->accept();
    });
    serialPort->trigger();

    EXPECT_EQ(ports, (QStringList{QString::fromStdString("COM1: " + com1.SlavePath()),
                                  QString::fromStdString("COM2: " + com2.SlavePath())}));
    // Read while the program still runs: written at once, not at exit.
    EXPECT_EQ(ConfigValue("SerialPort", "Baud"), "38400");
    EXPECT_EQ(ConfigValue("SerialPort", "Port"), "COM2:");
}

// A machine without built-in ports, a tester on a USB serial adapter and another serial
// device: the dialog lists both under COM texts of their own, the adapter with its name; the
// choice reaches the settings with its device, a later start finds the adapter under the same
// text although the system now lists the devices in another order, and uploads through it.
TEST_F(TesterMenuTest, PortChosenAmongTheMachinesDevicesIsKeptAndUploadedThrough)
{
    CTesterSim sim(SourceDir() + "/tests/fixtures/sim/quorvex-upload");
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    PtyPair other;
    ASSERT_TRUE(other.Ok());
    sim.Start();
    NamePorts({"/dev/korv-absent-1", "/dev/korv-absent-2", "/dev/korv-absent-3", "/dev/korv-absent-4"}, "9600", "COM1:");
    const SerialDeviceInfo adapter{sim.DevicePath(), "FTDI", "FT232R USB UART"};
    m_serialDevices = {{other.SlavePath(), "", ""}, adapter};
    StartedWithoutDatabase();

    QStringList ports;
    OnNextDialog<CSerialPortDialog>([&](CSerialPortDialog* dialog) {
        for (int i = 0; i < dialog->PortCombo()->count(); ++i) ports << dialog->PortCombo()->itemText(i);
        dialog->PortCombo()->setCurrentIndex(dialog->PortCombo()->findText("COM6:", Qt::MatchStartsWith));
        dialog->accept();
    });
    Command(cmd::kSerialPort)->trigger();
    const QString adapterEntry = QString::fromStdString("COM6: " + sim.DevicePath() + " (FTDI FT232R USB UART)");
    EXPECT_EQ(ports, (QStringList{QString::fromStdString("COM1: /dev/korv-absent-1 (missing)"),
                                  QString::fromStdString("COM5: " + other.SlavePath()), adapterEntry}));
    EXPECT_EQ(ConfigValue("SerialPort", "Port"), "COM6:");
    EXPECT_EQ(ConfigValue("SerialPort", "COM6"), sim.DevicePath());
    m_app.reset();

    m_serialDevices = {adapter, {other.SlavePath(), "", ""}};
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    QString shown;
    OnNextDialog<CSerialPortDialog>([&](CSerialPortDialog* dialog) {
        shown = dialog->PortCombo()->currentText();
        dialog->reject();
    });
    Command(cmd::kSerialPort)->trigger();
    EXPECT_EQ(shown, adapterEntry);

    OnNextDialog<CUploadDialog>([](CUploadDialog* dialog) { dialog->OkButton()->click(); });
    Command(cmd::kUpload)->trigger();
    sim.Stop();
    int stored = 0;
    for (const Fields& test : DumpRows(theGlobals.m_DatabaseFolder, "Tests")) stored += test.size() > 2;
    EXPECT_EQ(stored, 3) << sim.Transcript();
}

// A desktop whose built-in ports are placeholders, started with no port chosen: the adapter
// plugged in afterwards is the one the upload uses, and is kept with its device. The next
// start without it keeps that choice (nothing takes its place), and the upload says it is
// missing, naming the port that is there instead.
TEST_F(TesterMenuTest, AdapterPluggedInAfterTheStartIsUsedAndKeptWithItsDevice)
{
    CTesterSim sim(SourceDir() + "/tests/fixtures/sim/quorvex-upload");
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    sim.Start();
    FakeTtyClass sys;
    TempFolder dev;
    std::vector<std::string> builtIn;
    for (int n = 0; n < 4; ++n) {
        sys.BuiltIn("ttyS" + std::to_string(n), false);
        builtIn.push_back(dev.Path("ttyS" + std::to_string(n)));
    }
    NamePorts(builtIn, "9600");
    m_serialLister = [&] { return ListSerialDevices(sys.ClassFolder(), dev.Path()); };
    const auto upload = [this] {
        OnNextDialog<CUploadDialog>([](CUploadDialog* dialog) { dialog->OkButton()->click(); });
        Command(cmd::kUpload)->trigger();
    };
    const std::string adapter = dev.Path("ttyUSB0");

    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(app.Settings().m_Serial.m_strPort, "");
    sys.FtdiAdapter("ttyUSB0", "pci0/usb1/1-1");
    fs::create_symlink(sim.DevicePath(), adapter);
    upload();
    int stored = 0;
    for (const Fields& test : DumpRows(theGlobals.m_DatabaseFolder, "Tests")) stored += test.size() > 2;
    EXPECT_EQ(stored, 3) << sim.Transcript();
    EXPECT_EQ(app.Settings().m_Serial.m_strPort, "COM5:");
    EXPECT_EQ(ConfigValue("SerialPort", "COM5"), adapter) << "written at once";
    m_app.reset();
    EXPECT_EQ(ConfigValue("SerialPort", "Port"), "COM5:");

    // Unplugged; another adapter, without a tester, is there instead.
    sys.Unplug("ttyUSB0");
    fs::remove(adapter);
    PtyPair other;
    ASSERT_TRUE(other.Ok());
    sys.FtdiAdapter("ttyUSB1", "pci0/usb1/1-2");
    fs::create_symlink(other.SlavePath(), dev.Path("ttyUSB1"));
    CTessaraApp& again = MakeApp();
    ASSERT_EQ(again.InitInstance({}), CTessaraApp::StartResult::Run);
    again.OpenStartDatabase();
    ASSERT_NE(again.GetDocument(), nullptr);
    EXPECT_EQ(again.Settings().m_Serial.m_strPort, "COM5:");
    QString told;
    OnNextDialog<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        box->accept();
    });
    upload();
    EXPECT_TRUE(told.contains(QString::fromStdString(adapter))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString("COM6: " + dev.Path("ttyUSB1") + " (FTDI FT232R USB UART)")))
        << told.toStdString();
    m_app.reset();
    EXPECT_EQ(ConfigValue("SerialPort", "Port"), "COM5:");
    EXPECT_EQ(ConfigValue("SerialPort", "COM5"), adapter);
    sim.Stop();
}

TEST_F(TesterMenuTest, FindTesterWorksWithNoDatabaseOpen)
{
    CTesterSim sim(SourceDir() + "/tests/fixtures/sim/quorvex-upload");
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    sim.m_line.baud = 57600;  // the first rate tried
    sim.Start();
    NamePorts({sim.DevicePath(), "/dev/korv-no-such-port"});
    StartedWithoutDatabase();
    QAction* find = Command(cmd::kFindTester);
    ASSERT_TRUE(find && find->isEnabled());
    for (CommandId memory : {cmd::kTesterErase, cmd::kTesterPack}) EXPECT_TRUE(Command(memory)->isEnabled());

    QStringList shown;
    OnNextDialog<CTesterIDDialog>([&](CTesterIDDialog* dialog) {
        for (QLineEdit* field : dialog->Fields()) shown << field->text();
        dialog->accept();
    });
    find->trigger();
    sim.Stop();
    EXPECT_EQ(shown, (QStringList{"QX2426", "SIM-7", "S-1001", "COM1:", "57600"}));
    EXPECT_EQ(m_app->Settings().m_Serial.m_strBaud, "57600");
}

TEST_F(TesterMenuTest, UploadBorrowsTheApplicationsDrivers)
{
    CTesterSim sim(SourceDir() + "/tests/fixtures/sim/quorvex-upload");
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    sim.Start();
    NamePorts({sim.DevicePath()}, "9600", "COM1:");
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    QAction* upload = Command(cmd::kUpload);
    ASSERT_TRUE(upload && upload->isEnabled());

    OnNextDialog<CUploadDialog>([](CUploadDialog* dialog) { dialog->OkButton()->click(); });
    upload->trigger();
    sim.Stop();

    // korvdb dumps a row as "\tKeyNo\t<fields>...": the job named SITE, then its tests.
    const std::string folder = theGlobals.m_DatabaseFolder;
    const std::vector<Fields> jobs = DumpRows(folder, "Master");
    auto site = std::find_if(jobs.begin(), jobs.end(),
                             [](const Fields& row) { return std::find(row.begin(), row.end(), "SITE") != row.end(); });
    ASSERT_NE(site, jobs.end()) << sim.Transcript();
    int stored = 0;
    for (const Fields& test : DumpRows(folder, "Tests")) stored += test.size() > 2 && test[2] == (*site)[1];
    EXPECT_EQ(stored, 3);
}

}  // namespace
