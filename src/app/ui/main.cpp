// The korv program: start-up in the designed order, then the main window's event loop, then
// shut-down.
#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/CloseOnSignal.h"
#include "app/ui/QtUserInterface.h"
#include "database/ProgramGlobals.h"
#include "platform/SignalPipe.h"

int main(int argc, char* argv[])
{
    // Caught from the first moment: a SIGTERM while the program starts up (the instance lock
    // already taken) waits in the pipe and closes the program once its window runs, instead of
    // killing it before the settings are written back.
    signal_pipe::Install();
    QApplication app(argc, argv);
    QApplication::setApplicationName("korv");
    QApplication::setDesktopFileName("korv");
    QApplication::setWindowIcon(QIcon(":/korv/korv.png"));

    CQtUserInterface userInterface;
    theGlobals.m_pUserInterface = &userInterface;
    CAppWindows windows(userInterface);
    int status = 0;
    {
        CTessaraApp tessara(windows, CTessaraApp::DefaultPlaces());
        windows.SetApp(&tessara);
        std::vector<std::string> args;
        for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
        switch (tessara.InitInstance(args)) {
        case CTessaraApp::StartResult::Fail:
            status = 1;
            break;
        case CTessaraApp::StartResult::EndSuccess:
            break;
        case CTessaraApp::StartResult::Run: {
            CCloseOnSignal closeOnSignal(windows.Frame());
            QTimer::singleShot(0, windows.Frame(), [&tessara] { tessara.OpenStartDatabase(); });
            status = QApplication::exec();
            // Errors still listed when the main window closed go to the log under their heading.
            if (!theGlobals.m_ErrorList.IsEmpty()) {
                theGlobals.m_ErrorList.WriteLog(theGlobals.String(ids::kLogAtExit));
                theGlobals.m_ErrorList.DeleteAll();
            }
            break;
        }
        }
        tessara.ExitInstance();
        windows.SetApp(nullptr);
    }  // the settings are written back here
    theGlobals.m_pUserInterface = nullptr;
    return status;
}
