/*
 * Registers commands and looks them up. Each Add variant wraps its functions in a state function
 * that answers nullopt for ids it does not carry, and Insert appends that under a fresh entry id
 * handed back inside a Registration. Lookup walks the entries in insertion order, so the first
 * entry that answers for an id wins. A Registration removes its entry when reset or destroyed;
 * moving it hands that duty over and leaves the source null.
 */
#include "core/CommandTable.h"

#include <algorithm>
#include <utility>

CCommandTable::Registration::Registration(Registration&& other) noexcept
    : m_table(std::exchange(other.m_table, nullptr)), m_entryId(other.m_entryId)
{
}

CCommandTable::Registration& CCommandTable::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // Drops the entry this registration already held before taking over the other's; without
        // it that entry would stay in the table with no owner.
        Reset();
        m_table = std::exchange(other.m_table, nullptr);
        m_entryId = other.m_entryId;
    }
    return *this;
}

void CCommandTable::Registration::Reset()
{
    // Clearing m_table before Remove makes a second Reset, or the destructor after one, do
    // nothing.
    if (m_table) std::exchange(m_table, nullptr)->Remove(m_entryId);
}

CCommandTable::Registration CCommandTable::Add(CommandId id, std::function<CommandState()> state,
                                               std::function<void()> run)
{
    return Insert(
        [id, state = std::move(state)](CommandId asked) -> std::optional<CommandState> {
            if (asked != id) return std::nullopt;
            return state();
        },
        [run = std::move(run)](CommandId) { run(); });
}

CCommandTable::Registration CCommandTable::AddRange(CommandId first, CommandId last,
                                                    std::function<CommandState(int)> state,
                                                    std::function<void(int)> run)
{
    return Insert(
        [first, last, state = std::move(state)](CommandId asked) -> std::optional<CommandState> {
            if (asked < first || asked > last) return std::nullopt;
            // Example: AddRange(100, 103, ...) asked for 102 passes offset 2.
            return state(static_cast<int>(asked - first));
        },
        [first, run = std::move(run)](CommandId id) { run(static_cast<int>(id - first)); });
}

CCommandTable::Registration CCommandTable::AddAny(StateFn state, RunFn run)
{
    return Insert(std::move(state), std::move(run));
}

CCommandTable::Registration CCommandTable::Insert(StateFn state, RunFn run)
{
    const int entryId = m_nextEntryId++;
    m_entries.push_back({entryId, std::move(state), std::move(run)});
    return Registration(this, entryId);
}

void CCommandTable::Remove(int entryId)
{
    // An id already removed matches nothing, so removing twice is harmless.
    std::erase_if(m_entries, [entryId](const Entry& e) { return e.entryId == entryId; });
}

const CCommandTable::Entry* CCommandTable::Find(CommandId id, CommandState& state) const
{
    for (const Entry& entry : m_entries) {
        if (std::optional<CommandState> answer = entry.state(id)) {
            state = *answer;
            return &entry;
        }
    }
    return nullptr;
}

CommandState CCommandTable::StateOf(CommandId id) const
{
    // Stays disabled with no check mark when no entry answers.
    CommandState state;
    Find(id, state);
    return state;
}

bool CCommandTable::Run(CommandId id)
{
    CommandState state;
    const Entry* entry = Find(id, state);
    if (!entry || !state.enabled) return false;
    // The action may change the table (a command that closes a window takes that window's
    // commands out), so it runs from a copy.
    RunFn run = entry->run;
    run(id);
    return true;
}
