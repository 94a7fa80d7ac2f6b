/*
 * Prepares the fixture's private folders and working directory and builds the application over
 * them. SetUp creates start, run, log and config and moves into start. TearDown destroys the
 * application before restoring the old working directory. MakeApp points every place the
 * application uses at these folders, and OpenedApp also accepts File New.
 */
#include "AppUiFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include "support/QtApp.h"

namespace fs = std::filesystem;

void AppUiTest::SetUp()
{
    EnsureQtApp();
    m_savedCwd = fs::current_path();
    for (const char* folder : {"start", "run", "log", "config"}) fs::create_directories(m_tmp.Path(folder));
    fs::current_path(m_tmp.Path("start"));
}

void AppUiTest::TearDown()
{
    // Destroying the application writes the settings, so this happens before the working directory
    // is restored.
    m_app.reset();
    fs::current_path(m_savedCwd);
}

CTessaraApp& AppUiTest::MakeApp(const std::string& dataFolder)
{
    CTessaraApp::Places places;
    places.settingsFile = m_tmp.Path("config/korv.ini");
    places.lockFolder = m_tmp.Path("run/");
    places.dataFolder = dataFolder.empty() ? BinaryDir() + "/share/korv/" : dataFolder;
    places.logFolder = m_tmp.Path("log/");
    // The lambda reads both members at each call, so a lister set after MakeApp is still asked.
    places.serialDevices = [this] { return m_serialLister ? m_serialLister() : m_serialDevices; };
    m_app = std::make_unique<CTessaraApp>(m_windows, places);
    m_windows.SetApp(m_app.get());
    return *m_app;
}

CTessaraApp& AppUiTest::OpenedApp(const std::string& dataFolder)
{
    CTessaraApp& app = MakeApp(dataFolder);
    EXPECT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
    OnNextModal([](QWidget* modal) {
        // The new-database dialog, then the question whether to create its folder.
        OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        // The question box is answered from a handler set inside this one, because it opens only
        // after the dialog is accepted.
        static_cast<QDialog*>(modal)->accept();
    });
    app.OpenStartDatabase();
    return app;
}
