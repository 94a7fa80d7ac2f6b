/*
 * Finds the characters a code page cannot hold in one or more texts and turns them into messages
 * for the user. UnstorableCharactersOf merges the refused characters of several texts into one
 * list. CheckStorableFields builds one line per refusing field inside an outer message.
 * RefuseUnstorableFields shows that message through the user interface when one is set.
 */
#include "database/StorableText.h"

#include <algorithm>

#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

std::string UnstorableTextMessage(const std::vector<std::string>& characters)
{
    return FormatInserts(theGlobals.String(ids::kTextNotStorable), {QuoteCharacters(characters)});
}

std::vector<std::string> UnstorableCharactersOf(std::span<const std::string> texts, CodePage cp)
{
    std::vector<std::string> all;
    for (const std::string& text : texts)
        for (std::string& c : UnstorableCharacters(std::string_view(text), cp))
            if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(std::move(c));
    return all;
}

std::string CheckStorableFields(std::span<const NamedText> texts, CodePage cp)
{
    std::string lines;
    for (const NamedText& named : texts) {
        const std::vector<std::string> refused = UnstorableCharacters(std::string_view(named.text), cp);
        if (refused.empty()) continue;
        // The newline goes only between lines, so the message has no leading or trailing blank
        // line.
        if (!lines.empty()) lines += "\n";
        lines += FormatInserts(theGlobals.String(ids::kFieldNotStorable), {named.field, QuoteCharacters(refused)});
    }
    // No lines means no field was refused, and the empty result is the signal
    // RefuseUnstorableFields tests.
    return lines.empty() ? std::string() : FormatInserts(theGlobals.String(ids::kFieldsNotStorable), {lines});
}

bool RefuseUnstorableFields(std::span<const NamedText> texts, CodePage cp)
{
    const std::string message = CheckStorableFields(texts, cp);
    if (message.empty()) return false;
    // With no user interface set, the texts are still refused (true is returned), but nothing is
    // shown.
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(message, "", mb::kOk | mb::kIconExclamation);
    return true;
}
