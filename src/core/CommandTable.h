// The program's commands by id: whether each can be chosen now and what choosing it does.
// The shell fills it with its own commands; each feature adds its commands while its window
// is open, and takes them out by letting its registration go. The main window asks the table
// for every menu item, toolbar button and shortcut, so it needs no switch over command ids.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "seams/CommandIds.h"

// Whether a command can be chosen now, and its check mark (nullopt: none).
struct CommandState {
    bool enabled = false;
    std::optional<bool> checked;
};

class CCommandTable {
public:
    // Answers the state of the commands an entry carries, nullopt for any other id.
    using StateFn = std::function<std::optional<CommandState>(CommandId)>;
    // Carries out a command the entry answered for.
    using RunFn = std::function<void(CommandId)>;

    // Keeps an entry in the table while it lives; moving it moves the entry's ownership.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration() { Reset(); }
        // Takes the entry out of the table now.
        void Reset();

    private:
        friend class CCommandTable;
        Registration(CCommandTable* table, int entryId) : m_table(table), m_entryId(entryId) {}
        CCommandTable* m_table = nullptr;  // null once reset or moved from
        int m_entryId = 0;
    };

    CCommandTable() = default;
    CCommandTable(const CCommandTable&) = delete;
    CCommandTable& operator=(const CCommandTable&) = delete;
    // Registrations must not outlive the table.
    ~CCommandTable() = default;

    // One command with its state and action.
    [[nodiscard]] Registration Add(CommandId id, std::function<CommandState()> state, std::function<void()> run);
    // The commands first..last (inclusive); both functions get the offset from `first`.
    [[nodiscard]] Registration AddRange(CommandId first, CommandId last, std::function<CommandState(int)> state,
                                        std::function<void(int)> run);
    // Whatever commands `state` answers for (a pane that knows its own command set).
    [[nodiscard]] Registration AddAny(StateFn state, RunFn run);

    // The state of the first entry that answers for `id`, in the order they were added;
    // disabled when none does.
    CommandState StateOf(CommandId id) const;
    // Carries the command out when an entry answers for it and it is enabled; false otherwise.
    bool Run(CommandId id);

private:
    struct Entry {
        int entryId;
        StateFn state;
        RunFn run;
    };
    Registration Insert(StateFn state, RunFn run);
    void Remove(int entryId);
    const Entry* Find(CommandId id, CommandState& state) const;

    std::vector<Entry> m_entries;
    int m_nextEntryId = 1;
};
