// The modal dialogs through which the document edits a job, a test's labels and a customer.
// Each takes the texts to show and, after OK, holds the user's edited texts.
#pragma once
#include <string>

class CTessaraDoc;

struct JobDialogData {
    std::string title;
    std::string customerKey;    // the customer button may replace it
    bool hideCustomer = false;  // true: no customer button, the customer is left alone
    std::string name;           // at most 32 characters
    std::string notes;
};

struct TestDialogData {
    std::string title;
    std::string from;
    std::string to;
    std::string notes;
};

struct CustomerDialogData {
    std::string title;
    std::string customerKey;  // the customer shown at start; after OK the chosen or saved one
};

class IDocumentDialogs {
public:
    virtual ~IDocumentDialogs() = default;
    // Each returns true for OK. The job and customer dialogs reach the document for the
    // customer button and for writing a customer.
    virtual bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc) = 0;
    virtual bool RunTestDialog(TestDialogData& data) = 0;
    virtual bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) = 0;
};
