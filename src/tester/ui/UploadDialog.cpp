/*
 * Builds the upload dialog: a tree of jobs read from an IJobRowSource, four radio buttons for
 * which tests to take, and OK and Cancel. FillTree walks the jobs from the root down, leaves out
 * the wastebasket type and selects the preselected job; OK is enabled only while a job is
 * selected. accept records the checked mode and the selected job's key and name.
 */
#include "tester/ui/UploadDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "core/JobRowSource.h"
#include "core/ui/DialogTexts.h"

namespace {
// Each item keeps its job key under this role, beside its shown name.
constexpr int kKeyRole = Qt::UserRole;
constexpr const char* kWastebasketType = "T";
}

CUploadDialog::CUploadDialog(IJobRowSource& jobs, const std::string& preselectKey, const CLanguageFile* texts,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName("uploadDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Upload from Tester"));
    auto* layout = new QVBoxLayout(this);

    auto* jobBox = new QGroupBox(DialogText(texts, kTemplate, 1040, "Store the tests under this job"), this);
    auto* jobLayout = new QVBoxLayout(jobBox);
    m_tree = new QTreeWidget(jobBox);
    m_tree->setObjectName("jobTree");
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMinimumSize(260, 220);
    jobLayout->addWidget(m_tree);
    layout->addWidget(jobBox);

    auto* modeBox = new QGroupBox(DialogText(texts, kTemplate, 1041, "Tests to upload"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    auto* group = new QButtonGroup(this);
    const char* english[4] = {"&All tests", "&Passed tests only", "&Failed tests only", "&Choose the tests..."};
    for (int i = 0; i < 4; ++i) {
        m_modes[i] = new QRadioButton(DialogText(texts, kTemplate, kModeFirst + i, english[i]), modeBox);
        m_modes[i]->setObjectName(QString("mode%1").arg(i));
        // The group makes the buttons exclusive; each id is the mode index, 0 to 3 in the order of
        // the English texts.
        group->addButton(m_modes[i], i);
        modeLayout->addWidget(m_modes[i]);
    }
    m_modes[0]->setChecked(true);
    layout->addWidget(modeBox);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    FillTree(jobs, preselectKey);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CUploadDialog::UpdateOk);
    UpdateOk();
}

void CUploadDialog::FillTree(IJobRowSource& jobs, const std::string& preselectKey)
{
    MasterRow root;
    // A missing root leaves the tree empty, so OK stays disabled.
    if (!jobs.ReadRootJob(root)) return;
    std::set<std::string> placed;  // Parent links that loop must not nest forever
    QTreeWidgetItem* preselected = nullptr;
    auto add = [&](auto& self, const MasterRow& row, QTreeWidgetItem* parent) -> void {
        // The wastebasket receives no upload: it and what lies in it are not offered.
        if (row.type == kWastebasketType) return;
        // A key already placed is skipped along with its subtree: a job listed twice shows once,
        // and a loop such as A to B to A ends at the second A.
        if (!placed.insert(row.key).second) return;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromStdString(row.name));
        item->setData(0, kKeyRole, QString::fromStdString(row.key));
        if (row.key == preselectKey) preselected = item;
        // The lambda passes itself along in order to recurse, since a lambda cannot name itself;
        // children are read only for rows that were placed.
        for (const MasterRow& child : jobs.ReadChildJobs(row.key)) self(self, child, item);
    };
    add(add, root, nullptr);
    m_tree->expandToDepth(0);
    if (preselected) {
        // Both the current item and the selection are set, since the selection drives OK and
        // accept reads selectedItems.
        m_tree->setCurrentItem(preselected);
        preselected->setSelected(true);
        m_tree->scrollToItem(preselected);
    }
}

void CUploadDialog::UpdateOk()
{
    // Without a job there is nowhere to store the tests.
    m_ok->setEnabled(!m_tree->selectedItems().isEmpty());
}

void CUploadDialog::accept()
{
    // If no button is checked the previous mode stays; the first button is checked from the start
    // and the group keeps exactly one checked.
    for (int i = 0; i < 4; ++i)
        if (m_modes[i]->isChecked()) m_chosenMode = i;
    // Cleared first, so an accept with no selection gives an empty key and name.
    m_chosenJob = {};
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (!selected.isEmpty()) {
        m_chosenJob.key = selected.front()->data(0, kKeyRole).toString().toStdString();
        m_chosenJob.name = selected.front()->text(0).toStdString();
    }
    QDialog::accept();
}
