// Every dialog the program opens is titled: its template's caption from the language file,
// or the program's title for a message box; never empty, and never the executable's name,
// which is what the desktop shows for a window without a title.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "core/LanguageFile.h"
#include "core/ui/AnimateRemove.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/ui/UploadListDialog.h"

namespace {

// Adds a helper that reads a modal window's title and closes the window without accepting anything
// in it.
class DialogTitles : public AppUiTest {
protected:
    // The title of the modal window `open` shows, which is then closed unanswered.
    static QString TitleOfModal(const std::function<void()>& open)
    {
        // The placeholder survives when no modal appears, and the loop below rejects it.
        QString title = "(no window)";
        OnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            // A message box is closed with Cancel when it offers one and with OK otherwise. Any
            // other modal is rejected, treated as a QDialog.
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                                   : QMessageBox::Ok)
                    ->click();
            else
                static_cast<QDialog*>(modal)->reject();
        });
        // The handler is registered before open() because open() is what shows the window. The
        // title is returned once open() comes back.
        open();
        return title;
    }
};

TEST_F(DialogTitles, EveryDialogShowsATitleOfItsOwn)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    // Naming the application "korv" lets the loop catch a window that falls back to the program's
    // name.
    QApplication::setApplicationName("korv");  // as main() names the program
    const CLanguageFile* texts = app.Language().File();
    IUserInterface& ui = *theGlobals.m_pUserInterface;
    // Wraps a command id in a callable that sends it to the windows as a menu choice would.
    auto command = [this](CommandId id) { return [this, id] { m_windows.OnCommand(id); }; };
    auto titleOf = [](QWidget* window) { return window->windowTitle(); };

    // Each row names a window for SCOPED_TRACE and yields its title. Some titles come from a
    // command, some from a direct call, and some from building the window without showing it.
    const struct {
        const char* name;
        std::function<QString()> title;
    } rows[] = {
        {"File New", [&] { return TitleOfModal(command(cmd::ID_FILE_NEW)); }},
        {"folder picker", [&] { return TitleOfModal(command(cmd::ID_FILE_OPEN)); }},
        {"upload", [&] { return TitleOfModal(command(cmd::kUpload)); }},
        {"add job", [&] { return TitleOfModal(command(cmd::kAddJob)); }},
        {"backup options", [&] { return TitleOfModal(command(cmd::kBackupOptions)); }},
        {"about", [&] { return TitleOfModal(command(cmd::ID_APP_ABOUT)); }},
        {"message box", [&] {
             // A message box given an empty caption must come out titled "KORV".
             const QString title = TitleOfModal([&] { ui.MessageBox("Text", "", mb::kOk); });
             EXPECT_EQ(title, "KORV");
             return title;
         }},
        {"list", [&] { return TitleOfModal([&] { ui.ShowList("", {"a line"}); }); }},
        {"progress, no caption", [&] { return titleOf(dynamic_cast<QWidget*>(m_windows.MakeProgressDialog(0).get())); }},
        {"progress", [&] {
             return titleOf(dynamic_cast<QWidget*>(m_windows.MakeProgressDialog(ids::kUploadProgressTitle).get()));
         }},
        {"test list", [&] { return CUploadListDialog(texts).windowTitle(); }},
        {"test labels", [&] {
             return CAddTestsDialog(theGlobals, {theGlobals.String(ids::kEditTestTitle), "", "", ""}, texts).windowTitle();
         }},
        {"customer", [&] {
             return CCustomerDialog({theGlobals.String(ids::kNewCustomerTitle), ""}, *app.GetDocument(), texts)
                 .windowTitle();
         }},
        {"animation", [&] { return CAnimateRemove("FILEDELR.AVI", ids::kAnimateDeleting, nullptr).windowTitle(); }},
    };
    // Every title must be non-empty, must differ from the application name, and must show that a
    // window appeared.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString title = row.title();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_NE(title, QApplication::applicationName());
        EXPECT_NE(title, "(no window)");
    }
}

}  // namespace
