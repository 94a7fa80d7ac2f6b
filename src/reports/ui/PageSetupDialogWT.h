// The page-setup dialog: the printer, the paper, the orientation and the four margins, in
// inches while lengths show in feet and in millimetres while they show in metres. The print
// settings store the margins without a unit, in thousandths of an inch or hundredths of a
// millimetre, and the paper as its printer code.
#pragma once
#include <QDialog>
#include <QPageLayout>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <optional>

#include "core/PrintSettings.h"

class CLanguageFile;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

class CPageSetupDialogWT : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 1546;
    static constexpr std::uint32_t kPrinterList = 1136;
    static constexpr std::uint32_t kPaperList = 1137;
    static constexpr std::uint32_t kPortrait = 1056;
    static constexpr std::uint32_t kLandscape = 1057;
    // Left, top, right, bottom, as the settings keep the margins.
    static constexpr std::array<std::uint32_t, 4> kMarginEdits{1155, 1156, 1157, 1158};

    // The dialog's texts from `texts` (English ones when null).
    CPageSetupDialogWT(const CLanguageFile* texts, QWidget* parent = nullptr);

    // Shows the stored printer, paper, orientation and margins, the margins in the unit of
    // `units` (UNITS_FEET or UNITS_METERS) as a print will use them (PageMargins); true.
    bool LoadSettings(const PrintSettings& settings, int units);
    int DoModal() { return exec(); }
    // After OK: the chosen paper (kept when the list has no choice), orientation, printer and
    // margins, and the printer's least margins for that paper, in the stored units. The driver
    // and port names mean nothing here and stay as they were.
    void ReadBack(PrintSettings& settings) const;

    QWidget* Control(std::uint32_t id) const;

private:
    // The chosen printer's papers that have a printer code (every such paper when the printer
    // names none), the paper of `code` chosen when listed.
    void FillPapers(int code);
    // Stored units per inch or per millimetre shown.
    double Scale() const;
    // The chosen printer's page of the paper of `paperCode` (its own page when Qt does not know
    // that paper), turned as chosen, in the unit shown.
    QPageLayout PrinterLayout(int paperCode) const;
    // The room the margins may take across and down: the chosen paper less the printer's least
    // margins and the body's least room (kLeastBodyWidthInches); unlimited for a paper of
    // unknown size.
    void MeasureRoom();
    // Each margin at most the room less the opposite one, so that no margins leave the body
    // less than its least room.
    void LimitMargins();

    int m_units = 0;
    QComboBox* m_printers;
    QComboBox* m_papers;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QLabel* m_inches;
    QLabel* m_millimetres;
    std::array<QDoubleSpinBox*, 4> m_margins{};
    std::optional<QSizeF> m_room;  // none: a paper of unknown size, the margins unlimited
};
