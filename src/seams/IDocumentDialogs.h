// The modal dialogs through which the document edits a job, a test's labels and a customer.
// Each takes the texts to show and, after OK, holds the user's edited texts.
#pragma once
#include <functional>
#include <string>

#include "platform/CodePage.h"

class CTessaraDoc;

// Texts are limited and checked in the code page of the table they go to (`codePage`): a
// name or a label takes at most 32 bytes there, and a character it cannot hold is refused.
// `unreadableNotes`, when not empty, says that the stored notes cannot be read: the notes
// start empty with this text shown in their place, and notes left empty keep the stored ones.
struct JobDialogData {
    std::string title;
    std::string customerKey;    // the customer button may replace it; Cancel there keeps it
    bool hideCustomer = false;  // true: no customer button, the customer is left alone
    std::string name;           // at most 32 bytes as stored
    std::string notes;
    CodePage codePage = CodePage::Cp1252;
    std::string unreadableNotes{};
};

struct TestDialogData {
    std::string title;
    std::string from;  // at most 32 bytes as stored, as is `to`
    std::string to;
    std::string notes;
    CodePage codePage = CodePage::Cp1252;
    std::string unreadableNotes{};
};

struct CustomerDialogData {
    std::string title;
    std::string customerKey;  // the customer shown at start; after OK the chosen or saved one
};

// The operator dialog: the known operators to pick from, or a name typed in. OK adds the name
// to the operators list, or removes it when asked to; the caller then changes no test.
struct OperatorDialogData {
    std::string name;      // in: the preset; out: the name chosen
    bool removed = false;  // out: OK removed the name from the list
    CodePage codePage = CodePage::Cp1252;
};

// What OK writes, handed the data as edited: a dialog that writes runs it while it is still on
// the screen, and closes once it returns, so that it never closes before its change is on the
// disk (docs/done-points.md). A failure has been told by then.
template <typename Data>
using CommitOnOk = std::function<void(const Data&)>;

class IDocumentDialogs {
public:
    virtual ~IDocumentDialogs() = default;
    // Each returns true for OK, after `commit` has run. The job and customer dialogs reach the
    // document for the customer button, and the customer dialog writes its customer itself.
    virtual bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc, const CommitOnOk<JobDialogData>& commit) = 0;
    virtual bool RunTestDialog(TestDialogData& data, const CommitOnOk<TestDialogData>& commit) = 0;
    virtual bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) = 0;
    // `commit` runs after the operators list took the choice, also when the name was removed.
    virtual bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) = 0;
};
