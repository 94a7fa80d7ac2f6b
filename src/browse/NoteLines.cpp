/*
 * Converts note line ends between the stored CR LF and the edit box's LF; storing normalises
 * first, so an existing CR LF never becomes CR CR LF.
 */
#include "browse/NoteLines.h"

std::string NotesForEdit(const std::string& stored)
{
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\r') {
            out += stored[i];
        } else {
            out += '\n';
            // Skipping the LF keeps CR LF one line end.
            if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
        }
    }
    return out;
}

std::string NotesForStore(const std::string& edited)
{
    const std::string plain = NotesForEdit(edited);
    std::string out;
    out.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
