/*
 * Builds Qt's own save dialog from an ExportDialogRequest, with the filters, default suffix and
 * first file name, and puts a disabled pair of scope radio buttons under it. Choice reads the
 * chosen path and filter index back once the dialog has run.
 */
#include "reports/ui/ExportFileDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "core/ui/DialogTexts.h"
#include "reports/FileDialogFilter.h"

namespace {

// Ids of the dialog template and of its two scope buttons, used to look up their texts.
constexpr int kTemplate = 1553;
constexpr int kSelectedTests = 1117;
constexpr int kAllTests = 1126;

}  // namespace

CExportFileDialog::CExportFileDialog(const ExportDialogRequest& request, const CLanguageFile* texts,
                                     QWidget* parent)
    : QFileDialog(parent)
{
    // Only the non-native dialog is a Qt widget with a layout, which the scope group is added to
    // further down.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const std::string& filter : FileDialogFilters(request.filter)) filters << QString::fromStdString(filter);
    setNameFilters(filters);
    // Qt appends this suffix when a typed name has none.
    if (!request.defaultExtension.empty()) setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    selectFile(QString::fromStdString(request.fileName));
    setWindowTitle(DialogText(texts, kTemplate, 0, "Export Tests"));

    auto* scope = new QGroupBox(this);
    auto* row = new QHBoxLayout(scope);
    m_pSelected = new QRadioButton(DialogText(texts, kTemplate, kSelectedTests, "&Selected tests"), scope);
    m_pAll = new QRadioButton(DialogText(texts, kTemplate, kAllTests, "&All tests"), scope);
    // The object names carry the control ids, so findChild can find the buttons.
    m_pSelected->setObjectName(QStringLiteral("scope%1").arg(kSelectedTests));
    m_pAll->setObjectName(QStringLiteral("scope%1").arg(kAllTests));
    (request.scope == 0 ? m_pSelected : m_pAll)->setChecked(true);
    row->addWidget(m_pSelected);
    row->addWidget(m_pAll);
    scope->setEnabled(false);
    // The group goes on a new row spanning every column. If the layout is not a grid, the group is
    // not shown.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(scope, grid->rowCount(), 0, 1, -1);
}

ExportDialogChoice CExportFileDialog::Choice() const
{
    ExportDialogChoice choice;
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) choice.path = files.first().toStdString();
    // indexOf gives -1 when the selected filter is not in the list.
    choice.filterIndex = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    return choice;
}
