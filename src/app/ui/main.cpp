// The korv program: start-up in the designed order, then the main window's event loop.
#include <QApplication>
#include <QIcon>

#include "app/AppFolders.h"
#include "app/CommandLine.h"
#include "app/ui/CloseOnSignal.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/SplashWnd.h"
#include "database/ProgramGlobals.h"
#include "platform/InstanceLock.h"

namespace {
// Built in, in English, since it may show before any language library is loaded.
constexpr const char* kSecondInstance = "Running 2 KORV seesions is NOT allowed!";
constexpr const char* kLockFile = "KORV_EXE.lock";
constexpr int kSplashBitmap = 111;
constexpr int kSplashMs = 3000;
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("korv");
    QApplication::setDesktopFileName("korv");
    QApplication::setWindowIcon(QIcon(":/korv/korv.png"));

    theGlobals.m_StartFolder = CurrentFolder();
    std::optional<std::string> logFolder = ChooseLogFolder();
    if (!logFolder) return 1;  // nowhere to log: end without a word, as designed
    theGlobals.m_LogFolder = *logFolder;

    CQtUserInterface userInterface;
    theGlobals.m_pUserInterface = &userInterface;

    std::optional<std::string> lockFolder = InstanceLockFolder();
    Result<CInstanceLock> lock = lockFolder ? CInstanceLock::Acquire(*lockFolder + kLockFile)
                                            : Result<CInstanceLock>(Errc::NotFound, "no folder for the lock");
    if (!lock.ok()) {
        userInterface.MessageBox(kSecondInstance, "", mb::kOk);
        return 1;
    }

    // A start for embedding or automation has nothing to serve here: end at once, releasing
    // the lock, with success.
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
    if (IsEmbeddingStart(args)) return 0;

    CMainFrame frame;
    theGlobals.m_pMainFrame = &frame;
    userInterface.SetParent(&frame);
    CCloseOnSignal closeOnSignal(&frame);
    frame.PlaceWindow({});  // the saved rectangle arrives with the settings

    auto* splash = new CSplashWnd(&frame, kSplashBitmap, kSplashMs);
    if (!splash->Create()) delete splash;

    frame.show();
    int status = QApplication::exec();

    // Errors still listed when the main window closed go to the log under their heading.
    if (!theGlobals.m_ErrorList.IsEmpty()) {
        theGlobals.m_ErrorList.WriteLog(theGlobals.String(ids::kLogAtExit));
        theGlobals.m_ErrorList.DeleteAll();
    }

    theGlobals.m_pMainFrame = nullptr;
    theGlobals.m_pUserInterface = nullptr;
    return status;
}
