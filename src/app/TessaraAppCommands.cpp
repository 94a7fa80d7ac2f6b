// The application's own commands (the About box, File Save, the length unit, the display font)
// and what it lends the open document for its commands (progress windows, the wait cursor).
#include "app/TessaraApp.h"

#include "app/IAppWindows.h"
#include "database/StringHelpers.h"

void CTessaraApp::OnAppAbout() { m_Windows.ShowAboutBox(); }

void CTessaraApp::OnFileSave()
{
    if (m_pDocument) m_pDocument->OnFileSave();
}

void CTessaraApp::OnUnitsFeet() { SetUnits(UNITS_FEET); }

void CTessaraApp::OnUnitsMeters() { SetUnits(UNITS_METERS); }

void CTessaraApp::SetUnits(int units)
{
    if (m_Settings.m_nUnits == units) return;
    m_Settings.m_nUnits = units;
    if (!m_pDocument) return;
    m_Windows.DisplayOptionsChanged();
    m_pDocument->Views().RefreshGrid();
}

void CTessaraApp::OnChooseFont()
{
    FontChoice preset{m_Settings.m_strFontFace, m_Settings.m_nFontSize * 10, m_Settings.m_nFontWeight};
    std::optional<FontChoice> chosen = m_Windows.ChooseFont(preset);
    if (!chosen || chosen->face.empty()) return;
    m_Settings.m_strFontFace = chosen->face;
    m_Settings.m_nFontWeight = chosen->weight;
    m_Settings.m_nFontSize = chosen->tenthsOfPoint / 10;
    if (!m_pDocument) return;
    m_Windows.DisplayOptionsChanged();
    m_pDocument->Views().OnFontChanged();
}

std::unique_ptr<IProgress> CTessaraApp::MakeProgress(StringId captionId)
{
    return m_Windows.MakeProgressDialog(captionId);
}

void CTessaraApp::BeginWaitCursor() { m_Windows.BeginWaitCursor(); }

void CTessaraApp::EndWaitCursor() { m_Windows.EndWaitCursor(); }
