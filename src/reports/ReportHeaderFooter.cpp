// The header and footer bands of a printed page: each part's text for the page, and where the
// texts and the logo go.
#include "reports/Report.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/PrintSettings.h"
#include "reports/HeaderFooterFields.h"
#include "platform/Numbers.h"

namespace {

enum class FieldContent { None, Company, CustomText, PageNumber, Date, DateTime, Logo };

// What each entry of the choice list prints, in list order.
constexpr FieldContent kChoiceContents[] = {
    FieldContent::None,       FieldContent::Company, FieldContent::PageNumber, FieldContent::PageNumber,
    FieldContent::Date,       FieldContent::DateTime, FieldContent::CustomText, FieldContent::Logo};
static_assert(std::size(kChoiceContents) == kHeaderFooterChoices.size());

constexpr TextAlign kPositions[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
// Space under a logo taller than its band, before the body begins.
constexpr int kLogoGap = 10;

}  // namespace

void CReport::LoadLogo(IReportPictures& dc)
{
    m_LogoImage.reset();
    if (!m_pSettings || m_pSettings->LogoFilename.empty()) return;
    std::optional<CanvasImage> image = dc.LoadImage(m_pSettings->LogoFilename);
    if (image && image->width > 0 && image->height > 0) m_LogoImage = image;
}

void CReport::PrepareHeaderFooter(IReportText& dc)
{
    assert(m_pInfo && "printing has begun");
    if (!m_pInfo) return;
    // The bands are one line of the font they are drawn in, on every page alike.
    const FontRole before = SelectNormalFont(dc);
    const int line = dc.LineHeight();
    dc.SelectFont(before);

    const IntRect& area = m_pInfo->m_rectDraw;
    m_rcHeader = {area.left, area.top, area.right, area.top - line};
    m_rcFooter = {area.left, area.bottom + line, area.right, area.bottom};
    // The company option shows the current job's company on every page, page 1 included.
    std::string job, company;
    LoadCompanyName(job, company);
    ExpandHeaderFooter();
}

void CReport::ExpandHeaderFooter()
{
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
        m_strParts[i] = {};
        if (!m_pSettings) continue;
        const HeaderFooterField& field = kHeaderFooterFields[i];
        ExpandField(m_strParts[i], m_pSettings->*field.choice, m_pSettings->*field.text);
    }
}

void CReport::ExpandField(HeaderFooterPart& part, const std::string& option, const std::string& custom)
{
    // The empty choice prints nothing, also where a label is missing from the language file.
    if (option.empty()) return;
    const int entry = HeaderFooterChoiceOf(option, [this](StringId id) { return id == 0 ? std::string() : Label(id); });
    if (entry < 0) return;
    // Texts are printed as they stand: none of them is ever used as a format.
    switch (kChoiceContents[static_cast<std::size_t>(entry)]) {
    case FieldContent::None: break;
    case FieldContent::Company: part = {m_strCompany, false}; break;
    case FieldContent::CustomText: part = {custom, false}; break;
    case FieldContent::PageNumber: part = {m_pInfo ? FormatInt(m_pInfo->m_nCurPage) : std::string(), false}; break;
    case FieldContent::Date: part = {GetDateText(), false}; break;
    case FieldContent::DateTime: part = {GetDateText() + " " + GetTimeText(), false}; break;
    case FieldContent::Logo: part = {std::string(), true}; break;
    }
}

int CReport::DrawHeader(IReportCanvas& dc, PrintInfo* info)
{
    SelectNormalFont(dc);
    int height = 0;
    for (int position = 0; position < 3; ++position)
        height = std::max(height, DrawHeaderFooterPart(dc, info, m_rcHeader, m_strParts[position], position));
    ShrinkRect(0, height, 0, 0);
    return height;
}

int CReport::DrawFooter(IReportCanvas& dc, PrintInfo* info)
{
    SelectNormalFont(dc);
    int height = 0;
    for (int position = 0; position < 3; ++position)
        height = std::max(height, DrawHeaderFooterPart(dc, info, m_rcFooter, m_strParts[3 + position], position));
    ShrinkRect(0, 0, 0, height);
    return height;
}

int CReport::DrawHeaderFooterPart(IReportCanvas& dc, PrintInfo* info, const IntRect& band,
                                  const HeaderFooterPart& part, int position)
{
    assert(position >= 0 && position < 3);
    const int bandHeight = std::abs(band.bottom - band.top);
    if (!part.logo) {
        dc.DrawText(band, part.text, kPositions[position]);
        return bandHeight;
    }
    if (!m_LogoImage || !info) return bandHeight;

    const IntRect& area = info->m_rectDraw;
    const int third = (area.right - area.left) / 3;
    const int width = std::min(m_LogoImage->width, third);
    // Taller than the band, the logo keeps its proportions at its width; else it fills the band.
    const int height = m_LogoImage->height > bandHeight ? m_LogoImage->height * width / m_LogoImage->width : bandHeight;
    const int left = area.left + std::abs((width - third) / 2) + position * third;
    // A band in the lower half of the printable area is a footer band: its logo stands on the
    // band's bottom, so it stays on the page however small the paper.
    const bool footer = band.bottom < area.top - (area.top - area.bottom) / 2;
    const int top = footer ? band.bottom + height : band.top;
    dc.DrawImage(*m_LogoImage, IntRect{left, top, left + width, top - height});
    return height > bandHeight ? height + kLogoGap : bandHeight;
}
