// Giving the selected tests (the current one when none is selected) another operator, and
// the operator dialog's choices: which known name a preset selects, and what OK does to the
// list of known operators.
#pragma once
#include <string>
#include <vector>

class COperatorList;
class CTestGridState;
class IJobWindowDocument;

// The change-operator command: the selection is cleared, the dialog opens with the Operator
// of the last of the rows; on OK each test is rewritten with the chosen name, all in one
// command and before the dialog closes, unless the dialog removed it from the list.
void ChangeOperatorCommand(CTestGridState& grid, IJobWindowDocument& doc);

// The known names in list order, trailing blanks removed.
std::vector<std::string> KnownOperators(COperatorList& list);
// The index of the name a preset selects: an exact match (ignoring case) first, else the first
// name beginning with it (ignoring case); -1 when none does. An empty preset selects the first.
int OperatorPresetIndex(const std::vector<std::string>& names, const std::string& preset);
// OK of the dialog: removes the name from the list (answers true) or adds it (an empty name
// is not added; answers false).
bool ApplyOperatorChoice(COperatorList& list, const std::string& name, bool remove);
