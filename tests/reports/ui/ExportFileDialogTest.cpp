// The export's save dialog offscreen: the designed filters and first name, the scope shown and
// disabled, the choice it hands back, and its question before a typed name replaces a file.
#include "reports/ui/ExportFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

// Filters in pipe-separated pairs of display text and pattern, ended by a double bar: the dialog
// is expected to turn this into two name filters, so filter index 0 is CSV and 1 is Text.
constexpr const char* kFilter = "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt||";

// Acts on the modal window of class T once it shows.
template <typename T>
void OnModal(std::function<void(T*)> act)
{
    // The timer is polled from inside whatever event loop is running, such as a modal's exec,
    // which blocks the test's own code; it deletes itself through deleteLater once it has acted.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        // Until a visible window of class T is the active modal, the cast yields null and polling
        // goes on; if one never shows, the timer never stops.
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // The timer is stopped before act runs, so an OnModal started inside act gets its own
        // timer and this one cannot fire twice.
        act(modal);
    });
    timer->start();
}

class ExportFileDialogTest : public testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    TempFolder dir;
};

TEST_F(ExportFileDialogTest, ShowsTheFiltersTheNameAndTheScopeDisabled)
{
    for (int scope : {0, 1}) {
        SCOPED_TRACE(scope);
        // Scope 0 should check the selected-tests button and scope 1 the all-tests one; "Export"
        // is the name the edit starts with.
        CExportFileDialog dialog({kFilter, "", "Export", scope}, nullptr, nullptr);
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"CSV Files (*.csv)", "Text Files (*.txt)"}));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // The widget-based dialog is the one with a child edit named fileNameEdit, which both
        // tests look up.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        // Overwrite confirmation stays on; the second test depends on its question.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "Export");
        // 1117 the selected tests, 1126 all of them: shown, never changed here.
        auto* selected = dialog.findChild<QRadioButton*>(QStringLiteral("scope1117"));
        auto* all = dialog.findChild<QRadioButton*>(QStringLiteral("scope1126"));
        ASSERT_TRUE(selected && all);
        EXPECT_EQ(selected->isChecked(), scope == 0);
        EXPECT_EQ(all->isChecked(), scope == 1);
        // Children report visible only once the dialog itself is shown.
        dialog.show();
        EXPECT_TRUE(selected->isVisible());
        EXPECT_FALSE(selected->isEnabled());
        EXPECT_FALSE(all->isEnabled());
    }
}

TEST_F(ExportFileDialogTest, HandsBackTheTypedNameAndFilterAndAsksBeforeReplacing)
{
    // An existing file whose content must survive the No answer.
    WriteFileText(dir.Path("old.txt"), "keep");
    struct Case {
        const char* name;
        int filter;
        bool exists;
    };
    // "tests" with the Text filter names no file; "old.txt" names the file written above, so
    // accepting it asks first.
    for (const Case& c : {Case{"tests", 1, false}, Case{"old.txt", 1, true}}) {
        SCOPED_TRACE(c.name);
        CExportFileDialog dialog({kFilter, "", "Export", 1}, nullptr, nullptr);
        const QString path = QString::fromStdString(dir.Path(c.name));
        QString question;
        // Registered before exec, since exec blocks until the dialog closes.
        OnModal<QFileDialog>([&](QFileDialog* shown) {
            shown->selectNameFilter(shown->nameFilters()[c.filter]);
            shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            if (c.exists)
                OnModal<QMessageBox>([&](QMessageBox* box) {
                    question = box->text();
                    box->button(QMessageBox::No)->click();
                    // After No the file dialog stays open; rejecting it makes exec return.
                    shown->reject();  // the user gives up after saying No
                });
            // accept is virtual, so the file dialog's own accept runs, overwrite check included.
            static_cast<QDialog*>(shown)->accept();
        });
        const int result = dialog.exec();
        if (c.exists) {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_TRUE(question.contains("old.txt")) << question.toStdString();
            EXPECT_EQ(ReadFileText(dir.Path("old.txt")), "keep");
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            const ExportDialogChoice choice = dialog.Choice();
            // The path comes back as typed: "tests" under the Text filter gets no ".txt" added.
            EXPECT_EQ(choice.path, dir.Path(c.name));
            EXPECT_EQ(choice.filterIndex, c.filter);
        }
    }
}

}  // namespace
