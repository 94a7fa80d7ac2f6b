// The catalogue entry that the reports, the exports and the test sheet show for a cable's Type
// text: one look-up for all of them.
#pragma once
#include <string>

#include "database/CableType.h"

class CCableTypeCatalog;
class IProgramServices;

// The entry of `typeText` found by name, else, with `byNumber`, by the number the text holds.
// A type found neither way keeps its text as the name and shows as unknown in the user's
// language: the catalogue's own miss holds the text that uploads store alike in every language.
CCableType ShownCableType(const CCableTypeCatalog* catalog, const std::string& typeText, bool byNumber,
                          const IProgramServices& program);
