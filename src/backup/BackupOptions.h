// The backup options as the options dialog edits them. Only the folder and the choices are
// kept: nothing in the program acts on them yet.
#pragma once
#include <string>

struct BackupOptions {
    std::string folder;    // "Backup Folder"
    int type = 0;          // "Type": 0 or 1; no control shows it
    int frequency = 0;     // "Frequency": 0 to 3
    int reminderTime = 1;  // "Reminder Time": 0 or 1
    int reminderType = 1;  // "Reminder Type": 0 or 1

    // The reminder's type is chosen only while a reminder is set (Reminder Time's second choice).
    bool ReminderTypeEnabled() const { return reminderTime == 1; }
};
