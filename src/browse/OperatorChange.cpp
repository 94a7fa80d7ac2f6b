/*
 * Runs the change-operator command and the operator dialog's choices. The command takes the
 * selected rows before clearing the selection, presets the dialog from the last row's test, and on
 * OK rewrites every captured row inside one document command. The helpers read the operators list,
 * find the entry a preset selects by case-blind ASCII comparison, and turn OK into an add or a
 * remove.
 */
#include "browse/OperatorChange.h"

#include <algorithm>
#include <cctype>

#include "browse/JobWindowDocument.h"
#include "browse/TestGridState.h"
#include "core/OperatorList.h"
#include "platform/TextTrim.h"
#include "seams/IDocumentDialogs.h"

namespace {
// The operators list compares names without regard to ASCII case; so does the preset.
bool SameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool BeginsWith(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(), SameLetters);
}
}  // namespace

void ChangeOperatorCommand(CTestGridState& grid, IJobWindowDocument& doc)
{
    const std::vector<int> rows = grid.GetSelectedRows();
    // With no selected row no dialog opens.
    if (rows.empty()) return;
    grid.ClearSelection();
    OperatorDialogData dialog;
    // rows.back() is the last of the captured rows; its test's stored operator fills the dialog.
    dialog.name = doc.ReadTestOperator(grid.GetRowKey(rows.back()));
    // The dialog stays until every selected test is rewritten and on the disk.
    (void)doc.RunOperatorDialog(dialog, [&](const OperatorDialogData& chosen) {
        if (chosen.removed) return;
        doc.AsOneCommand([&] {
            // Only the row indexes taken before the selection was cleared are used, walked from
            // the last to the first.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                doc.WriteTestOperator(grid.GetRowKey(*row), chosen.name);
        });
    });
}

std::vector<std::string> KnownOperators(COperatorList& list)
{
    std::vector<std::string> names;
    // An empty name ends the walk, so only the names before it are returned.
    for (std::string name = list.GetFirst(); !name.empty(); name = list.GetNext())
        names.emplace_back(Trim(name, TrimEnd::Right));
    return names;
}

int OperatorPresetIndex(const std::vector<std::string>& names, const std::string& preset)
{
    auto exact = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return n.size() == preset.size() && BeginsWith(n, preset);
    });
    // Example: with names {"Anna", "Ann"} and preset "ann", the exact pass answers 1. With preset
    // "an" there is no exact match, so the prefix pass answers 0.
    if (exact == names.end())
        exact = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return BeginsWith(n, preset); });
    return exact == names.end() ? -1 : static_cast<int>(exact - names.begin());
}

bool ApplyOperatorChoice(COperatorList& list, const std::string& name, bool remove)
{
    if (remove) {
        list.Remove(name);
        return true;
    }
    list.Add(name);
    return false;
}
