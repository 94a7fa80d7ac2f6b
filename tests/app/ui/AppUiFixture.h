// The assembled application on the offscreen platform, for window tests: private start, run,
// log and config folders, the real user interface and windows, and answers to the modal
// dialogs the program opens, given from a timer while the program waits in the dialog.
#pragma once
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/QtUserInterface.h"
#include "support/QtApp.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

class AppUiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application over the fixture's folders and the built language files (or those of
    // `dataFolder`, ending in "/").
    CTessaraApp& MakeApp(const std::string& dataFolder = "");
    // A started application with a new database open: File New accepted into start/Data.
    CTessaraApp& OpenedApp(const std::string& dataFolder = "");

    TempFolder m_tmp;
    // The machine's serial devices as the applications made next see them; none by default.
    std::vector<SerialDeviceInfo> m_serialDevices;
    // When set, asked instead at each look, as the system is.
    std::function<std::vector<SerialDeviceInfo>()> m_serialLister;
    std::filesystem::path m_savedCwd;
    CQtUserInterface m_ui;
    ScopedGlobals m_globals{{.userInterface = &m_ui}};
    CAppWindows m_windows{m_ui};
    std::unique_ptr<CTessaraApp> m_app;
};
