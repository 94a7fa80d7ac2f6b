#include "support/QtApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Made before any fixture, since fixtures hold widgets as members.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override { EnsureQtApp(); }
};
[[maybe_unused]] testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

void EnsureQtApp()
{
    static int argc = 1;
    static char name[] = "korv_ui_tests";
    static char* argv[] = {name, nullptr};
    // Window tests never need a display; a run outside CTest gets the offscreen platform too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) new QApplication(argc, argv);
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}
