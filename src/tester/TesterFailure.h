// A failed tester command told as the user reads it, in one box: what happened (the cause the
// error list holds nearest the tester or the disk, in words), how many tests were stored
// before it, and what to do. Ids and sources stay in the error log.
#pragma once
#include <optional>
#include <string>

#include "seams/StringIds.h"

class CErrorList;
class IErrorListHost;

// The cause of the failure on the list: its oldest entry's id; 0 when the list is empty.
StringId FailureCause(const CErrorList& errors);

// "No test was stored.", "1 test was stored before that; it is kept.", "%1 tests were ...".
std::string StoredBeforeText(const IErrorListHost& program, int stored);

// The box of a failed upload: the cause's sentence, the tests stored before it, and what to do
// about that cause; without a cause (a cancel) the plain failure and the tests stored.
std::string UploadFailureText(const IErrorListHost& program, StringId cause, int stored);

// The box of another tester command that failed: what failed (`what`), then the cause's
// sentence when there is one.
std::string TesterCommandFailureText(const IErrorListHost& program, StringId what, StringId cause);
