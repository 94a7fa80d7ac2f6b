/*
 * Builds the page-setup dialog from widgets named "control<id>", so Control can find each one.
 * LoadSettings must run before the dialog is shown. It sets the unit, fills the margins, the
 * printer list and the paper list, and ticks the orientation. Signals then keep the lists and
 * limits in step: a new printer refills the papers, and a new paper or orientation measures the
 * room again. Every margin edit re-caps the opposite margins. ReadBack turns the shown values back
 * into the stored whole units, including the printer's least margins.
 */
#include "reports/ui/PageSetupDialogWT.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <set>

#include "core/ui/DialogTexts.h"
#include "database/StringHelpers.h"
#include "reports/TestView.h"

namespace {
// Labels of the groups and margins; the template gives them no ids of their own, so these are ours.
constexpr std::uint32_t kPrinterLabel = 1093;
constexpr std::uint32_t kPaperGroup = 1073;
constexpr std::uint32_t kPaperLabel = 1089;
constexpr std::uint32_t kOrientationGroup = 1072;
constexpr std::uint32_t kMarginsInches = 1075;
// The entry of printing to a PDF file, named as the CUPS queue of that kind usually is.
constexpr const char* kPdfPrinter = "PDF";
constexpr std::uint32_t kMarginsMillimetres = 1076;
constexpr std::array<std::uint32_t, 4> kMarginLabels{1102, 1104, 1103, 1105};  // left, top, right, bottom
constexpr std::array<const char*, 4> kMarginEnglish{"&Left:", "&Top:", "&Right:", "&Bottom:"};
constexpr int kPortraitCode = 1;
constexpr int kLandscapeCode = 2;
constexpr double kThousandthsPerInch = 1000.0;
constexpr double kHundredthsPerMillimetre = 100.0;
constexpr double kMaxMarginInches = 99.0;
constexpr double kMillimetresPerInch = 25.4;

QString PageSetupControlName(std::uint32_t id) { return QStringLiteral("control%1").arg(id); }

// Rounds to the nearest stored unit. For example, 0.25 in at scale 1000 gives 250, and 6.35 mm at
// scale 100 gives 635.
int Stored(double shown, double scale) { return static_cast<int>(std::lround(shown * scale)); }
}  // namespace

CPageSetupDialogWT::CPageSetupDialogWT(const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent),
      m_printers(new QComboBox(this)),
      m_papers(new QComboBox(this)),
      m_portrait(new QRadioButton(DialogText(texts, kTemplate, kPortrait, "P&ortrait"), this)),
      m_landscape(new QRadioButton(DialogText(texts, kTemplate, kLandscape, "L&andscape"), this)),
      m_inches(new QLabel(DialogText(texts, kTemplate, kMarginsInches, "Margins (inches)"), this)),
      m_millimetres(new QLabel(DialogText(texts, kTemplate, kMarginsMillimetres, "Margins (millimeters)"), this))
{
    setObjectName("pageSetupDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Page Setup"));
    auto* layout = new QVBoxLayout(this);

    auto* printerRow = new QFormLayout;
    m_printers->setObjectName(PageSetupControlName(kPrinterList));
    printerRow->addRow(DialogText(texts, kTemplate, kPrinterLabel, "&Printer:"), m_printers);
    layout->addLayout(printerRow);

    auto* paper = new QGroupBox(DialogText(texts, kTemplate, kPaperGroup, "Paper"), this);
    auto* paperRow = new QFormLayout(paper);
    m_papers->setObjectName(PageSetupControlName(kPaperList));
    paperRow->addRow(DialogText(texts, kTemplate, kPaperLabel, "Si&ze:"), m_papers);
    layout->addWidget(paper);

    auto* lower = new QHBoxLayout;
    auto* orientation = new QGroupBox(DialogText(texts, kTemplate, kOrientationGroup, "Orientation"), this);
    auto* orientationColumn = new QVBoxLayout(orientation);
    m_portrait->setObjectName(PageSetupControlName(kPortrait));
    m_landscape->setObjectName(PageSetupControlName(kLandscape));
    orientationColumn->addWidget(m_portrait);
    orientationColumn->addWidget(m_landscape);
    lower->addWidget(orientation);

    auto* margins = new QVBoxLayout;
    m_inches->setObjectName(PageSetupControlName(kMarginsInches));
    m_millimetres->setObjectName(PageSetupControlName(kMarginsMillimetres));
    margins->addWidget(m_inches);
    margins->addWidget(m_millimetres);
    auto* marginRows = new QFormLayout;
    for (std::size_t i = 0; i < m_margins.size(); ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        m_margins[i]->setObjectName(PageSetupControlName(kMarginEdits[i]));
        auto* label = new QLabel(DialogText(texts, kTemplate, kMarginLabels[i], kMarginEnglish[i]), this);
        label->setBuddy(m_margins[i]);
        marginRows->addRow(label, m_margins[i]);
    }
    margins->addLayout(marginRows);
    lower->addLayout(margins);
    layout->addLayout(lower);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));

    // Reads the current paper code before FillPapers clears the list, so the same paper stays
    // chosen when the new printer lists it too.
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { FillPapers(m_papers->currentData().toInt()); });
    // Each paper or orientation change measures the room again, and that in turn re-caps the
    // margins.
    connect(m_papers, &QComboBox::currentIndexChanged, this, &CPageSetupDialogWT::MeasureRoom);
    connect(m_landscape, &QRadioButton::toggled, this, &CPageSetupDialogWT::MeasureRoom);
    for (QDoubleSpinBox* margin : m_margins)
        connect(margin, &QDoubleSpinBox::valueChanged, this, &CPageSetupDialogWT::LimitMargins);
}

double CPageSetupDialogWT::Scale() const
{
    // A stored 500 therefore shows as 0.500 in, and a stored 635 as 6.35 mm.
    return m_units == UNITS_METERS ? kHundredthsPerMillimetre : kThousandthsPerInch;
}

bool CPageSetupDialogWT::LoadSettings(const PrintSettings& settings, int units)
{
    // This is set first because Scale, PrinterLayout, MeasureRoom and LimitMargins all read
    // m_units.
    m_units = units;
    const bool metres = units == UNITS_METERS;
    m_inches->setVisible(!metres);
    m_millimetres->setVisible(metres);
    const double scale = Scale();
    // Three decimals for inches and two for millimetres make the last digit exactly one stored
    // unit.
    const int decimals = metres ? 2 : 3;  // one stored unit
    // The margins a print will use: those never set show as the default a print applies.
    const IntRect margins = PageMargins(&settings, units);
    const int stored[] = {margins.left, margins.top, margins.right, margins.bottom};
    for (std::size_t i = 0; i < m_margins.size(); ++i) {
        m_margins[i]->setDecimals(decimals);
        m_margins[i]->setSingleStep(metres ? 1.0 : 0.1);
        // The upper limit is 99 in, or 99 * 25.4 = 2514.6 mm.
        m_margins[i]->setRange(0.0, metres ? kMaxMarginInches * kMillimetresPerInch : kMaxMarginInches);
        // A stored 750 in inches, for example, shows as 0.750.
        m_margins[i]->setValue(stored[i] / scale);
    }

    {
        // While the list is rebuilt, its signal is blocked so that FillPapers does not run at each
        // passing index. FillPapers runs once afterwards with the stored paper.
        const QSignalBlocker quiet(m_printers);
        m_printers->clear();
        // The queues CUPS knows, and the PDF file every system can print to.
        QStringList names = QPrinterInfo::availablePrinterNames();
        // PDF is appended when no queue of that name exists, so the list is never empty.
        if (!names.contains(kPdfPrinter)) names << kPdfPrinter;
        m_printers->addItems(names);
        const QString device = QString::fromStdString(settings.PrinterDevice);
        const QString system = QPrinterInfo::defaultPrinterName();
        // Chooses the stored printer when it is listed, otherwise the system default, and PDF only
        // when there is no default. indexOf gives -1 for a name that is not listed, which leaves
        // no choice.
        const QString chosen = names.contains(device) ? device : system.isEmpty() ? QString(kPdfPrinter) : system;
        m_printers->setCurrentIndex(static_cast<int>(names.indexOf(chosen)));
        m_printers->setEnabled(!names.isEmpty());
    }
    // Choosing the paper here fires the paper list's signal, so MeasureRoom runs with the printer
    // just chosen.
    FillPapers(settings.PaperSize);
    (settings.Orientation == kLandscapeCode ? m_landscape : m_portrait)->setChecked(true);
    return true;
}

void CPageSetupDialogWT::FillPapers(int code)
{
    QList<QPageSize> sizes = QPrinterInfo::printerInfo(m_printers->currentText()).supportedPageSizes();
    // A printer that reports no sizes, such as an unknown queue, falls back to every size Qt knows
    // apart from Custom.
    if (sizes.isEmpty())
        for (int id = 0; id <= QPageSize::LastPageSize; ++id)
            if (id != QPageSize::Custom) sizes << QPageSize(static_cast<QPageSize::PageSizeId>(id));
    m_papers->clear();
    std::set<int> listed;
    for (const QPageSize& size : sizes) {
        const int windowsId = size.windowsId();
        // Sizes without a printer code, and codes already listed, are skipped, so each item's data
        // is a distinct printer code.
        if (windowsId <= 0 || !listed.insert(windowsId).second) continue;
        m_papers->addItem(size.name(), windowsId);
    }
    // findData gives -1 for a code the printer does not list, which leaves no paper chosen.
    m_papers->setCurrentIndex(m_papers->findData(code));
}

void CPageSetupDialogWT::ReadBack(PrintSettings& settings) const
{
    // With no paper chosen, the stored paper code is left unchanged.
    if (m_papers->currentIndex() >= 0) settings.PaperSize = m_papers->currentData().toInt();
    settings.Orientation = m_landscape->isChecked() ? kLandscapeCode : kPortraitCode;
    settings.PrinterDevice = m_printers->currentText().toStdString();
    const double scale = Scale();
    // A shown 0.5 in becomes 500, and 12.7 mm becomes 1270.
    settings.Margins = {Stored(m_margins[0]->value(), scale), Stored(m_margins[1]->value(), scale),
                        Stored(m_margins[2]->value(), scale), Stored(m_margins[3]->value(), scale)};

    // The least margins the printer can print within, for the chosen paper and orientation.
    const QMarginsF least = PrinterLayout(settings.PaperSize).minimumMargins();
    // PrinterLayout has already converted the layout to the shown unit, so the same scale turns
    // these into stored units.
    settings.MinMargins = {Stored(least.left(), scale), Stored(least.top(), scale), Stored(least.right(), scale),
                           Stored(least.bottom(), scale)};
}

QPageLayout CPageSetupDialogWT::PrinterLayout(int paperCode) const
{
    QPrinter printer(QPrinterInfo::printerInfo(m_printers->currentText()), QPrinter::HighResolution);
    // QPageSize::id maps the printer code to Qt's size id. Custom means Qt does not know the code,
    // and then the printer keeps its own page.
    const QPageSize::PageSizeId paper = QPageSize::id(paperCode);
    if (paper != QPageSize::Custom) printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    // Converts the page's rectangles and margins into the unit the spin boxes show.
    layout.setUnits(m_units == UNITS_METERS ? QPageLayout::Millimeter : QPageLayout::Inch);
    return layout;
}

void CPageSetupDialogWT::MeasureRoom()
{
    // When no paper is chosen, code 0 is measured and handled like any code Qt maps to Custom.
    const int code = m_papers->currentIndex() >= 0 ? m_papers->currentData().toInt() : 0;
    // Reset first, so that a paper of unknown size leaves the margins limited only by the 99-inch
    // maximum.
    m_room.reset();
    if (QPageSize::id(code) != QPageSize::Custom) {
        const QPageLayout layout = PrinterLayout(code);
        const QRectF paper = layout.fullRect();
        const QMarginsF least = layout.minimumMargins();
        // Converts the body's least sizes, kept in inches, into millimetres when those are shown.
        const double perInch = m_units == UNITS_METERS ? kMillimetresPerInch : 1.0;
        // On an 8.5 by 11 in page with 0.25 in least margins, the room across is 8 in less the
        // body's least width, and the room down is 10.5 in less its least height.
        m_room = QSizeF(paper.width() - least.left() - least.right() - kLeastBodyWidthInches * perInch,
                        paper.height() - least.top() - least.bottom() - kLeastBodyHeightInches * perInch);
    }
    // Runs even when the room is unknown, so the maxima go back to the plain limit.
    LimitMargins();
}

void CPageSetupDialogWT::LimitMargins()
{
    const double most = m_units == UNITS_METERS ? kMaxMarginInches * kMillimetresPerInch : kMaxMarginInches;
    // Left and right share the width, top and bottom the height.
    const std::pair<std::size_t, std::size_t> opposites[] = {{0, 2}, {1, 3}};
    for (const auto& [a, b] : opposites) {
        // Uses the room across for the left and right pair and the room down for the top and
        // bottom pair.
        const double room = !m_room ? most : a == 0 ? m_room->width() : m_room->height();
        QDoubleSpinBox* first = m_margins[a];
        QDoubleSpinBox* second = m_margins[b];
        // setMaximum can pull a value down and emit valueChanged. Blocking the signals keeps that
        // from re-entering LimitMargins.
        const QSignalBlocker quietFirst(first), quietSecond(second);
        // With 6 in of room and a 1 in right margin, the left margin may go up to 5 in. The clamp
        // turns negative room into a maximum of 0.
        first->setMaximum(std::clamp(room - second->value(), 0.0, most));
        second->setMaximum(std::clamp(room - first->value(), 0.0, most));
    }
}

// Finds widgets by the names that PageSetupControlName gave them in the constructor.
QWidget* CPageSetupDialogWT::Control(std::uint32_t id) const { return findChild<QWidget*>(PageSetupControlName(id)); }
