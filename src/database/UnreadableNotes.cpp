/*
 * Scans every live row of a table for memo fields the xbase layer reports as damaged, and records
 * each with the file names and a name the user knows the row by. It then builds a message from
 * string resources: a heading with the total count, at most kListedNotes detail lines, and a count
 * of the rest.
 */
#include "database/UnreadableNotes.h"

#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "platform/xbase/File.h"

namespace {

// Keeps only the file part of the path for display.
std::string FileName(const std::string& path) { return xbase::SplitPath(path).second; }

// What the user knows the row by: a job's name, or a test's From and To.
std::string RowName(const CSchemaTable& table)
{
    // A table without a Name field is read as having From and To fields. For example, From "A1"
    // and To "B2" give "A1 - B2".
    std::string name, to;
    if (table.Field("Name") >= 0) {
        table.GetString(name, table.Field("Name"));
        return name;
    }
    table.GetString(name, table.Field("From"));
    table.GetString(to, table.Field("To"));
    return name + " - " + to;
}

StringId LineFor(xbase::MemoDamage damage)
{
    switch (damage) {
    case xbase::MemoDamage::NotANumber: return ids::kNoteNotANumber;
    case xbase::MemoDamage::HeaderBlock: return ids::kNoteHeaderBlock;
    case xbase::MemoDamage::PastEnd: return ids::kNotePastEnd;
    case xbase::MemoDamage::NoEndMark: return ids::kNoteNoEndMark;
    // Any other damage kind is shown with the general read-failure line.
    default: return ids::kNoteReadFailed;
    }
}

}  // namespace

std::vector<UnreadableNote> FindUnreadableNotes(CSchemaTable& table)
{
    std::vector<UnreadableNote> found;
    // A closed table yields an empty list and is not moved.
    if (!table.IsOpen()) return found;
    std::vector<FieldHandle> memos;
    for (std::size_t i = 0; i < table.Schema().fields.size(); ++i)
        if (table.Schema().fields[i].type == xbase::FieldType::Memo) memos.push_back(table.Field(i));
    // A table with no memo field returns here before any row is visited, so its position is kept.
    if (memos.empty()) return found;
    for (std::uint32_t recno = 1; recno <= table.RecordCount(); ++recno) {
        // A failed move stops the scan, and rows after it go unreported.
        if (!table.GoRow(recno)) break;
        if (table.RowDeleted()) continue;
        // One note is added per damaged memo field, so a row with two damaged memos gives two
        // notes.
        for (FieldHandle field : memos)
            if (const xbase::MemoDamage damage = table.MemoDamageOf(field); damage != xbase::MemoDamage::None)
                found.push_back({FileName(table.FilePath()), recno, RowName(table), FileName(table.MemoPath()), damage});
    }
    (void)table.GoEof();
    return found;
}

std::string UnreadableNotesText(const std::vector<UnreadableNote>& notes)
{
    if (notes.empty()) return {};
    // The heading carries the total count, not just the number of lines listed.
    std::string text = FormatInserts(theGlobals.String(ids::kNotesUnreadableAtOpen), {std::to_string(notes.size())});
    for (std::size_t i = 0; i < notes.size() && i < kListedNotes; ++i) {
        const UnreadableNote& note = notes[i];
        text += "\n" + FormatInserts(theGlobals.String(LineFor(note.damage)),
                                     {note.table, std::to_string(note.row), note.name, note.memoFile});
    }
    // For example, with 25 notes there are 20 detail lines, then a line saying 5 more.
    if (notes.size() > kListedNotes)
        text += "\n" + FormatInserts(theGlobals.String(ids::kNotesMore), {std::to_string(notes.size() - kListedNotes)});
    return text;
}
