// The sort dialog: up to three keys, each box offering what the boxes before it left, and the
// order. The boxes follow the sort dialog's rules in CSortTestsForm; OK hands back the keys.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include <QDialog>

#include "browse/SortTestsForm.h"

class CLanguageFile;
class IProgramServices;
class QComboBox;
class QRadioButton;

class CSortTestsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 108;
    static constexpr std::uint32_t kKey1 = 1017;
    static constexpr std::uint32_t kAscending = 1018;  // the first of the order buttons
    static constexpr std::uint32_t kKey2 = 1019;
    static constexpr std::uint32_t kKey3 = 1021;
    static constexpr std::uint32_t kDescending = 1022;
    static constexpr std::uint32_t kKey1Label = 1023;
    static constexpr std::uint32_t kKey2Label = 1024;
    static constexpr std::uint32_t kKey3Label = 1025;

    // Opens with `preset`'s keys and order; the key names are the language's strings.
    CSortTestsDialog(IProgramServices& program, const SortChoice& preset, const CLanguageFile* texts,
                     QWidget* parent = nullptr);

    QComboBox* KeyBox(int box) const { return m_boxes[static_cast<std::size_t>(box)]; }
    QRadioButton* Descending() const { return m_descending; }
    // The keys and order chosen (at OK).
    SortChoice Choice() const { return m_choice; }

    void accept() override;

private:
    // The boxes show what the form holds.
    void ShowForm();

    CSortTestsForm m_form;
    std::array<QComboBox*, 3> m_boxes{};
    QRadioButton* m_ascending;
    QRadioButton* m_descending;
    SortChoice m_choice;
};

// Runs the dialog over `parent`'s window: the keys and order chosen, nullopt when cancelled.
std::optional<SortChoice> RunSortTestsDialog(IProgramServices& program, const SortChoice& preset,
                                             const CLanguageFile* texts, QWidget* parent);
