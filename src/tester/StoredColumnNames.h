// The column names of the results rows a stored test carries, taken from the language in use.
// Where the database's code page cannot hold one (Japanese names in a database made under
// another language), the English name is stored in its place: a text of our own never fails an
// upload. The user hears once which names were stored in place of which; the error log keeps it.
#pragma once
#include <set>
#include <string>

#include "platform/CodePage.h"
#include "seams/StringIds.h"

class IProgramServices;

class CStoredColumnNames {
public:
    explicit CStoredColumnNames(IProgramServices& program) : m_program(program) {}

    // The text to store for column name `id` in a table that keeps its text in `codePage`.
    std::string Text(StringId id, CodePage codePage);

private:
    // Tells every column name of the language in use that `codePage` cannot hold and has not
    // been told yet, `id`'s among them, with the English name stored in its place.
    void Tell(StringId id, CodePage codePage);

    IProgramServices& m_program;
    std::set<std::string> m_told;  // the stand-ins told: each English name with the language's
};
