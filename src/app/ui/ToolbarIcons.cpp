/*
 * Looks a command up in a fixed table of freedesktop names and asks the desktop theme for that
 * name. The program's resource copies serve as the fallback.
 */
#include "app/ui/ToolbarIcons.h"

#include <QFile>

namespace {

struct CommandIcon {
    CommandId command;
    const char* name;  // freedesktop icon name
};
const CommandIcon kIcons[] = {
    {cmd::ID_FILE_NEW, "document-new"},
    {cmd::ID_FILE_OPEN, "document-open"},
    {cmd::ID_FILE_SAVE, "document-save"},
    {cmd::ID_EDIT_CUT, "edit-cut"},
    {cmd::ID_EDIT_COPY, "edit-copy"},
    {cmd::ID_EDIT_PASTE, "edit-paste"},
    {cmd::ID_FILE_PRINT, "document-print"},
    {cmd::ID_FILE_PRINT_PREVIEW, "document-print-preview"},
    {cmd::kUpload, "document-import"},
    {cmd::kSortTestsAlt, "view-sort-ascending"},
    {cmd::ID_APP_ABOUT, "help-about"},
};

// Adds the resource file at each size in kToolbarIconSizes and skips sizes with no file; with
// none, the icon stays null.
QIcon OwnCopy(const QString& name)
{
    QIcon icon;
    for (int size : kToolbarIconSizes) {
        // Example: size 24 and "edit-cut" give ":/korv/icons/24/edit-cut.png".
        const QString file = QStringLiteral(":/korv/icons/%1/%2.png").arg(size).arg(name);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon ToolbarIcon(CommandId command)
{
    for (const CommandIcon& entry : kIcons) {
        if (entry.command != command) continue;
        const QString name = QString::fromLatin1(entry.name);
        // QIcon::fromTheme returns the fallback when the theme has no icon of that name. The
        // fallback is built even when the theme has one.
        return QIcon::fromTheme(name, OwnCopy(name));
    }
    return {};
}
