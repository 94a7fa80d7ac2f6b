// Installs a test's folders and seams into the program globals for a scope, and puts back
// what was there before, so that no test sees another's folders, seams or errors.
#pragma once
#include <optional>
#include <string>

class IMainFrame;
class IStringSource;
class IUserInterface;

// What a test puts into the program globals; a member left unset keeps its current value.
// Members follow CProgramGlobals, which designated initialisers must name in order; each has
// a default so that the compiler does not warn about the ones a test leaves out.
struct TestGlobals {
    std::optional<std::string> databaseFolder = std::nullopt;  // ends in "/", as the program keeps it
    std::optional<std::string> logFolder = std::nullopt;
    std::optional<std::string> startFolder = std::nullopt;
    std::optional<const IStringSource*> strings = std::nullopt;
    std::optional<IUserInterface*> userInterface = std::nullopt;
    std::optional<IMainFrame*> mainFrame = std::nullopt;
};

// The error list is emptied when the installer is made and again when it goes: a test
// starts with none and leaves none. Made inside another's scope, it empties the list there too.
class ScopedGlobals {
public:
    explicit ScopedGlobals(const TestGlobals& values = {});
    ~ScopedGlobals();
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;

private:
    std::string m_databaseFolder;
    std::string m_logFolder;
    std::string m_startFolder;
    const IStringSource* m_pStrings;
    IUserInterface* m_pUserInterface;
    IMainFrame* m_pMainFrame;
};
