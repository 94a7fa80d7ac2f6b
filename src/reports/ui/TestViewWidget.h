// The window of a print view in its screen role, on a measurement page of the test sheet: it
// owns the view with the test's detailed report, restricted to one section, and draws that
// section at every repaint. The report's units are hundredths of an inch, y up; they map onto
// the widget either scaled so that a given logical area fills it (the pages whose section fits
// the page) or at their true size over a fixed area that a scroll area moves (the ELFEXT page).
#pragma once
#include <QWidget>
#include <cstdint>
#include <string>

#include "reports/ReportContext.h"
#include "reports/TestView.h"
#include "seams/Geometry.h"

class CDetailedReport;
class IReportCanvas;

class CTestViewWidget : public QWidget {
    Q_OBJECT
public:
    // The report shows section bits `sectionMask` of the test with KeyNo `testKey`; a mask of 0
    // draws nothing.
    CTestViewWidget(const ReportContext& context, std::uint32_t sectionMask, const std::string& testKey,
                    QWidget* parent);

    // `area` (logical units, both positive) fills the widget whatever its size.
    void SetScaleToFitSize(QSize area);
    // One logical unit is a hundredth of an inch at the widget's logical dpi.
    void SetTrueSize();
    // Where the report draws, in logical units.
    void SetBody(const IntRect& body) { m_body = body; }

    CDetailedReport* Report() const;
    // One repaint's drawing on `dc`, whose units are already those of the report.
    void Draw(IReportCanvas& dc);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTestView m_view;
    IntRect m_body{};
    QSize m_fit;  // empty: true size
};
