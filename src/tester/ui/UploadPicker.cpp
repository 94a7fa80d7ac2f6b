#include "tester/ui/UploadPicker.h"

#include <QApplication>

#include "tester/ui/UploadListDialog.h"

std::optional<std::vector<int>> CUploadPicker::Show()
{
    CUploadListDialog dialog(m_texts ? m_texts() : nullptr, m_owner, m_second);
    for (const std::string& row : m_rows) dialog.AddRow(row);
    // The list is read while the wait cursor of the upload is up; the user must see an arrow.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int answer = dialog.exec();
    if (waiting) QApplication::restoreOverrideCursor();
    if (answer != QDialog::Accepted) return std::nullopt;
    std::vector<int> flags, picked;
    dialog.GetChosen(flags);
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) picked.push_back(static_cast<int>(i));
    return picked;
}
