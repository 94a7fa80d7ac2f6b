// The grid's display-properties dialog: grid lines, column headers and the three colours, with
// a box to save them as the default of every job window. It edits a copy; only OK returns it.
#pragma once
#include <optional>
#include <utility>

#include <QDialog>

#include "browse/GridDisplay.h"

class CLanguageFile;
class QCheckBox;
class QPushButton;

class CGridDisplayDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 20010;
    static constexpr std::uint32_t kGridLines = 1001;
    static constexpr std::uint32_t kHeaders = 1002;
    static constexpr std::uint32_t kBackground = 1003;
    static constexpr std::uint32_t kText = 1004;
    static constexpr std::uint32_t kLines = 1005;
    static constexpr std::uint32_t kSaveDefault = 1006;

    CGridDisplayDialog(const GridDisplay& display, const CLanguageFile* texts, QWidget* parent = nullptr);

    GridDisplay Display() const { return m_display; }
    bool SaveAsDefault() const;
    // What a colour button sets when the colour picker answers that colour.
    void SetColour(std::uint32_t control, const QString& colour);

private:
    void Pick(std::uint32_t control);
    void ShowColours();

    GridDisplay m_display;
    QCheckBox* m_gridLines;
    QCheckBox* m_headers;
    QCheckBox* m_saveDefault;
    QPushButton* m_colours[3];
};

// Runs the dialog over the main window in the language of `texts` (may be null: English): the
// edited properties and the save-as-default choice, nullopt when cancelled.
std::optional<std::pair<GridDisplay, bool>> RunGridDisplayDialog(const GridDisplay& display, const CLanguageFile* texts,
                                                                 QWidget* parent);
