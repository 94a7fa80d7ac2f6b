#include "support/QtApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Made before any fixture, since fixtures hold widgets as members.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override { EnsureQtApp(); }
};
[[maybe_unused]] testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

// A modal window left open this long has nothing to answer it: the program would wait in it
// for ever. Answers come within milliseconds, even in the sanitizer build on a busy machine.
constexpr int kUnansweredModalMs = 30000;

// Keeps one test's dialogs to that test. An answer left waiting for a dialog that never opened
// would otherwise answer the next test's dialog in place of that test's own answer, and write
// into the ended test's variables; a modal window nobody answers would hang the whole run.
class DialogWatch : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        if (!QApplication::instance()) return;
        m_watch = new QTimer;
        m_watch->setInterval(250);
        QObject::connect(m_watch, &QTimer::timeout, [this] { Check(); });
        m_watch->start();
        m_modal = nullptr;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        delete m_watch;
        m_watch = nullptr;
        qDeleteAll(PendingDialogAnswers()->children());
    }

private:
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_modal) {
            m_modal = modal;
            m_since.start();
            return;
        }
        if (!modal || m_since.elapsed() < kUnansweredModalMs) return;
        ADD_FAILURE() << "the modal " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\" was left open with nothing to answer it"
                      << (qobject_cast<QMessageBox*>(modal) ? ": " + qobject_cast<QMessageBox*>(modal)->text().toStdString() : "");
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        m_modal = nullptr;
    }

    QTimer* m_watch = nullptr;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_since;
};
[[maybe_unused]] const bool kDialogWatch = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DialogWatch);
    return true;
}();
}  // namespace

QObject* PendingDialogAnswers()
{
    static QObject* owner = new QObject;
    return owner;
}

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
