// The pickers the core asks the user through, as Qt dialogs: the job picker over the open
// database and the folder picker.
#pragma once
#include <functional>

#include "seams/IPickers.h"

class CTessaraDoc;
class QWidget;

class CQtPickers : public IPickers {
public:
    // `document` answers the open document (null when none); `parent` owns the dialogs.
    CQtPickers(std::function<CTessaraDoc*()> document, QWidget* parent)
        : m_document(std::move(document)), m_pParent(parent)
    {
    }
    // Nullopt when cancelled or when no database is open.
    std::optional<JobChoice> PickJob(const std::string& title, const std::string& preselectKey) override;
    // The folder picker keeps its own title; `start` is not used, as the picker starts at home.
    std::optional<std::string> PickFolder(const std::string& title, const std::string& start) override;

private:
    std::function<CTessaraDoc*()> m_document;
    QWidget* m_pParent;
};
