/*
 * A dialog that edits the header, footer and logo file of PrintSettings. The parts are laid out in
 * rows of three columns, each with a choice list and a custom text edit beneath it. The
 * constructor builds the widgets and then calls OnInitDialog to fill them from the settings.
 * UpdateControls enables a custom text edit only when its list picks custom text, and enables the
 * logo controls when any list picks the logo. Closing with Accepted writes everything back through
 * OnOK; any other close leaves the settings untouched.
 */
#include "reports/ui/HeaderFooterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "database/ProgramServices.h"
#include "reports/FileDialogFilter.h"

namespace {
// Labels of the rows and columns; the template gives them no ids of their own, so these are ours.
constexpr std::uint32_t kHeaderLabel = 1063;
constexpr std::uint32_t kFooterLabel = 1064;
constexpr std::uint32_t kColumnLabels[] = {1065, 1066, 1067};
constexpr const char* kColumnEnglish[] = {"Left", "Center", "Right"};
constexpr std::uint32_t kLogoLabel = 1068;

// Object names built from control ids, which Control finds again.
QString HeaderFooterControlName(std::uint32_t id) { return QStringLiteral("control%1").arg(id); }

}  // namespace

CHeaderFooterDialog::CHeaderFooterDialog(IProgramServices& program, PrintSettings& settings, const CLanguageFile* texts,
                                         QWidget* parent)
    : QDialog(parent), m_program(program), m_pSettings(&settings), m_texts(texts), m_logo(new QLineEdit(this)), m_browse(nullptr)
{
    setObjectName("headerFooterDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Header and Footer"));
    auto* layout = new QVBoxLayout(this);

    // Three columns (left, centre, right), a header and a footer row of lists, each list with
    // its custom text under it.
    auto* grid = new QGridLayout;
    // The column captions go on grid row 0, in columns 1 to 3; column 0 holds the row labels.
    for (int column = 0; column < 3; ++column)
        grid->addWidget(new QLabel(DialogText(texts, kTemplate, kColumnLabels[column], kColumnEnglish[column]), this), 0,
                        column + 1);
    const std::uint32_t rowLabels[] = {kHeaderLabel, kFooterLabel};
    const char* rowEnglish[] = {"&Header", "&Footer"};
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
        // Part i belongs to band i / 3 and column i % 3. For example, i = 4 is the centre of the
        // footer, placed in grid rows 3 and 4 at column 2.
        const int band = static_cast<int>(i / 3), column = static_cast<int>(i % 3);
        m_lists[i] = new QComboBox(this);
        m_lists[i]->setObjectName(HeaderFooterControlName(kParts[i].list));
        m_lists[i]->setMinimumContentsLength(14);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(HeaderFooterControlName(kParts[i].edit));
        grid->addWidget(m_lists[i], 1 + 2 * band, column + 1);
        grid->addWidget(m_edits[i], 2 + 2 * band, column + 1);
        // Each band gets one row label, whose buddy is that band's left list.
        if (column == 0) {
            auto* label = new QLabel(DialogText(texts, kTemplate, rowLabels[band], rowEnglish[band]), this);
            label->setBuddy(m_lists[i]);
            grid->addWidget(label, 1 + 2 * band, 0);
        }
        // Any list change reruns UpdateControls, so the edits and logo controls follow the current
        // choices.
        connect(m_lists[i], &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    }
    layout->addLayout(grid);

    auto* logoRow = new QHBoxLayout;
    auto* logoLabel = new QLabel(DialogText(texts, kTemplate, kLogoLabel, "&Logo file:"), this);
    logoLabel->setBuddy(m_logo);
    m_logo->setObjectName(HeaderFooterControlName(kLogoEdit));
    m_browse = new QPushButton(DialogText(texts, kTemplate, kBrowse, "&Browse..."), this);
    m_browse->setObjectName(HeaderFooterControlName(kBrowse));
    logoRow->addWidget(logoLabel);
    logoRow->addWidget(m_logo, 1);
    logoRow->addWidget(m_browse);
    layout->addLayout(logoRow);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
    connect(m_browse, &QPushButton::clicked, this, &CHeaderFooterDialog::OnBrowseLogo);

    // Called only after every widget exists, because it fills all the lists and edits.
    OnInitDialog();
}

void CHeaderFooterDialog::OnInitDialog()
{
    QStringList choices;
    // Id 0 becomes an empty entry. Every list gets the same items, so an index means the same
    // choice in each list.
    for (StringId id : kHeaderFooterChoices) choices << (id == 0 ? QString() : ProgramText(m_program, id));
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
        const HeaderFooterField& field = kHeaderFooterFields[i];
        m_lists[i]->addItems(choices);
        // A text of another language names no choice: the list is left without one.
        m_lists[i]->setCurrentIndex(HeaderFooterChoiceOf(m_pSettings->*field.choice, [this](StringId id) {
            return id == 0 ? std::string() : m_program.String(id);
        }));
        // The stored custom text is shown even when its edit ends up disabled.
        m_edits[i]->setText(QString::fromStdString(m_pSettings->*field.text));
    }
    m_logo->setText(QString::fromStdString(m_pSettings->LogoFilename));
    UpdateControls();
}

void CHeaderFooterDialog::UpdateControls()
{
    bool logo = false;
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
        // m_nCustomTextIndex and m_nLogoIndex are list positions, compared with each list's
        // current index.
        m_edits[i]->setEnabled(m_lists[i]->currentIndex() == m_nCustomTextIndex);
        // The logo edit and Browse button are enabled when at least one part shows the logo.
        logo = logo || m_lists[i]->currentIndex() == m_nLogoIndex;
    }
    m_logo->setEnabled(logo);
    m_browse->setEnabled(logo);
}

void CHeaderFooterDialog::OnBrowseLogo()
{
    QFileDialog picker(this);
    picker.setObjectName("logoPicker");
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user pick only a file that already exists.
    picker.setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : FileDialogFilters(m_program.String(ids::kLogoFileFilter)))
        filters << QString::fromStdString(filter);
    picker.setNameFilters(filters);
    picker.setDefaultSuffix(ProgramText(m_program, ids::kLogoDefaultExtension));
    if (picker.exec() != QDialog::Accepted) return;
    const QStringList chosen = picker.selectedFiles();
    // The logo edit is changed only when the picker was accepted and returned a file.
    if (!chosen.isEmpty()) m_logo->setText(chosen.front());
}

void CHeaderFooterDialog::OnOK()
{
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
        const HeaderFooterField& field = kHeaderFooterFields[i];
        // The custom text is saved for every part, even one whose list does not choose custom
        // text.
        m_pSettings->*field.text = m_edits[i]->text().toStdString();
        // No choice stores an empty text.
        const int entry = m_lists[i]->currentIndex();
        // The index is mapped to the language-independent key in kHeaderFooterChoiceKeys, not to
        // the displayed text.
        m_pSettings->*field.choice = entry < 0 ? std::string() : std::string(kHeaderFooterChoiceKeys[static_cast<std::size_t>(entry)]);
    }
    m_pSettings->LogoFilename = m_logo->text().toStdString();
}

// Null when no child has that id's object name.
QWidget* CHeaderFooterDialog::Control(std::uint32_t id) const { return findChild<QWidget*>(HeaderFooterControlName(id)); }

void CHeaderFooterDialog::done(int result)
{
    // OnOK runs before QDialog::done, so the settings hold the new values by the time exec returns
    // Accepted.
    if (result == Accepted) OnOK();
    QDialog::done(result);
}
