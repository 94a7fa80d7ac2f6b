// The application object every window test needs, made before any fixture.
#include <QApplication>

#include <gtest/gtest.h>

namespace {
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tester_ui_tests";
        static char* argv[] = {name, nullptr};
        // Window tests never need a display, whatever the environment holds.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
[[maybe_unused]] testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
