// The wastebasket's options: whether deletions go for good at once, and whether deleting
// inside the wastebasket asks first. The stored age is not shown here.
#pragma once
#include <QDialog>
#include <cstdint>

class CLanguageFile;
class QCheckBox;

class CWasteDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 1562;
    static constexpr std::uint32_t kDeleteDirectly = 1125;
    static constexpr std::uint32_t kConfirm = 1127;

    // `texts` may be null (English texts).
    CWasteDialog(bool deleteDirectly, bool confirm, const CLanguageFile* texts, QWidget* parent = nullptr);

    // Reads the boxes back.
    void accept() override;

    QCheckBox* DeleteDirectlyBox() const { return m_deleteDirectly; }
    QCheckBox* ConfirmBox() const { return m_confirm; }

    bool m_bDeleteDirectly;  // in: the shown value; out: the value at OK
    bool m_bConfirm;

private:
    QCheckBox* m_deleteDirectly;
    QCheckBox* m_confirm;
};
