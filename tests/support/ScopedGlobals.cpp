/*
 * Saves six program globals in the constructor's initialiser list, overwrites only those the
 * TestGlobals sets, and puts all six back in the destructor. The error list is emptied at both
 * ends.
 */
#include "support/ScopedGlobals.h"

#include "database/ProgramGlobals.h"

ScopedGlobals::ScopedGlobals(const TestGlobals& values)
    : m_databaseFolder(theGlobals.m_DatabaseFolder),
      m_logFolder(theGlobals.m_LogFolder),
      m_startFolder(theGlobals.m_StartFolder),
      m_pStrings(theGlobals.m_pStrings),
      m_pUserInterface(theGlobals.m_pUserInterface),
      m_pMainFrame(theGlobals.m_pMainFrame)
{
    // Every value was saved before any is overwritten, so the destructor restores the earlier
    // ones, including members left unset.
    if (values.databaseFolder) theGlobals.m_DatabaseFolder = *values.databaseFolder;
    if (values.logFolder) theGlobals.m_LogFolder = *values.logFolder;
    if (values.startFolder) theGlobals.m_StartFolder = *values.startFolder;
    if (values.strings) theGlobals.m_pStrings = *values.strings;
    if (values.userInterface) theGlobals.m_pUserInterface = *values.userInterface;
    if (values.mainFrame) theGlobals.m_pMainFrame = *values.mainFrame;
    theGlobals.m_ErrorList.DeleteAll();
}

ScopedGlobals::~ScopedGlobals()
{
    // Errors are cleared before the old folders and seams return, so the errors a scope raised
    // leave with it.
    theGlobals.m_ErrorList.DeleteAll();
    theGlobals.m_DatabaseFolder = m_databaseFolder;
    theGlobals.m_LogFolder = m_logFolder;
    theGlobals.m_StartFolder = m_startFolder;
    theGlobals.m_pStrings = m_pStrings;
    theGlobals.m_pUserInterface = m_pUserInterface;
    theGlobals.m_pMainFrame = m_pMainFrame;
}
