// Named command, menu, toolbar, accelerator, dialog, icon and bitmap ids of the language
// files. Like the string ids, they are the contract between the code and the language files:
// every file defines every menu, toolbar, accelerator table, dialog text, icon and bitmap
// named here, and every command named here is reachable from menu 98, menu 94 or toolbar 98
// (the language tests check both). Command ids keep their designed values, so a message-map
// table reads the same.
#pragma once
#include <cstdint>

using CommandId = std::uint32_t;
using ResourceId = std::uint32_t;

namespace cmd {
// Framework commands.
inline constexpr CommandId ID_FILE_NEW = 57600;
inline constexpr CommandId ID_FILE_OPEN = 57601;
inline constexpr CommandId ID_FILE_CLOSE = 57602;
inline constexpr CommandId ID_FILE_SAVE = 57603;
inline constexpr CommandId ID_FILE_PAGE_SETUP = 57605;
inline constexpr CommandId ID_FILE_PRINT = 57607;
inline constexpr CommandId ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr CommandId ID_FILE_MRU_FILE1 = 57616;  // 57616..57631: recent folders
inline constexpr CommandId ID_EDIT_COPY = 57634;
inline constexpr CommandId ID_EDIT_CUT = 57635;
inline constexpr CommandId ID_EDIT_FIND = 57636;
inline constexpr CommandId ID_EDIT_PASTE = 57637;
inline constexpr CommandId ID_EDIT_SELECT_ALL = 57642;
inline constexpr CommandId ID_APP_ABOUT = 57664;
inline constexpr CommandId ID_APP_EXIT = 57665;
inline constexpr CommandId ID_HELP_FINDER = 57667;   // Help Topics: the contents
inline constexpr CommandId ID_HELP_USING = 57668;    // the page on the help window itself
inline constexpr CommandId ID_CONTEXT_HELP = 57669;  // Shift+F1, then a click on a window
inline constexpr CommandId ID_HELP = 57670;          // F1: the page of the window in use

// Application commands.
inline constexpr CommandId kBackup = 32772;
inline constexpr CommandId kRestore = 32773;
inline constexpr CommandId kUnitsFeet = 32788;
inline constexpr CommandId kUnitsMeters = 32789;
inline constexpr CommandId kSerialPort = 32790;
inline constexpr CommandId kBackupOptions = 32791;
inline constexpr CommandId kLanguageEnglish = 32792;  // 32792..32797 in language index order
inline constexpr CommandId kLanguageFrench = 32793;
inline constexpr CommandId kLanguageGerman = 32794;
inline constexpr CommandId kLanguageItalian = 32795;
inline constexpr CommandId kLanguageSpanish = 32796;
inline constexpr CommandId kLanguageJapanese = 32797;
inline constexpr CommandId kSaveSettings = 32798;
inline constexpr CommandId kFindTester = 32799;
inline constexpr CommandId kChooseFont = 32808;
inline constexpr CommandId kHeaderFooter = 32827;
inline constexpr CommandId kTesterErase = 32881;
inline constexpr CommandId kTesterPack = 32882;

// Document commands.
inline constexpr CommandId kUpload = 32774;
inline constexpr CommandId kPackAndReindex = 32835;
inline constexpr CommandId kExport = 32872;
inline constexpr CommandId kImport = 32883;

// Job tree and test grid commands.
inline constexpr CommandId kEditJob = 32776;
inline constexpr CommandId kSelectCurrentJob = 32777;
inline constexpr CommandId kSortTestsAlt = 32787;  // a second menu entry of the sort command
inline constexpr CommandId kSortTests = 32800;
inline constexpr CommandId kDisplayProperties = 32802;
inline constexpr CommandId kAddJob = 32806;
inline constexpr CommandId kTestInfo = 32836;
inline constexpr CommandId kEditTestLabels = 32840;
inline constexpr CommandId kSelectRow = 32841;
inline constexpr CommandId kFindTest = 32846;
inline constexpr CommandId kChangeOperator = 32847;
inline constexpr CommandId kDelete = 32869;
inline constexpr CommandId kRestoreFromWastebasket = 32870;
inline constexpr CommandId kEmptyWastebasket = 32873;
inline constexpr CommandId kWastebasketOptions = 32874;
}  // namespace cmd

// Framework commands that no menu, toolbar or key carries: the program sends them itself.
namespace cmd_sent {
inline constexpr CommandId ID_DEFAULT_HELP = 57671;  // help without a context: the contents
}  // namespace cmd_sent

namespace res {
inline constexpr ResourceId kMenuMain = 98;         // while no database is open
inline constexpr ResourceId kMenuJob = 94;          // the job window's menu
inline constexpr ResourceId kMenuJobPopup = 91;     // its job popup for ordinary jobs
inline constexpr ResourceId kMenuWastebasketPopup = 100;  // its job popup inside the wastebasket
inline constexpr ResourceId kMenuGridPopup = 90;     // in the job popup's place while the grid is active
inline constexpr ResourceId kMenuGridWastebasketPopup = 99;  // the same inside the wastebasket
inline constexpr ResourceId kToolbarMain = 98;      // its buttons' pictures: bitmap kToolbarMain
inline constexpr ResourceId kAccelMain = 98;        // main frame
inline constexpr ResourceId kAccelDocument = 99;    // job window
inline constexpr ResourceId kIconMain = 98;         // the main window's icon
inline constexpr ResourceId kIconDocument = 99;     // the job window's icon
inline constexpr ResourceId kBitmapToolbar = 98;    // the toolbar's pictures, 16 by 16 each, side by side
inline constexpr ResourceId kDialogAbout = 100;
inline constexpr ResourceId kDialogHeaderFooter = 116;
inline constexpr ResourceId kDialogPageSetup = 1546;
inline constexpr ResourceId kDialogHelp = 31100;    // the help window: caption, 1 Contents, 2 Back, 3 Forward
inline constexpr ResourceId kDialogPrint = 425;     // the print dialog's report tab: caption, and below
inline constexpr ResourceId kBitmapJobPlain = 121;      // the job picker's pictures, 21 by 21,
inline constexpr ResourceId kBitmapJobTests = 122;      // black drawn as transparent: a job
inline constexpr ResourceId kBitmapJobPlainOpen = 131;  // without and with tests, and each
inline constexpr ResourceId kBitmapJobTestsOpen = 132;  // selected

// Control ids of dialog texts; 0 is the caption.
inline constexpr ResourceId kCaption = 0;
inline constexpr ResourceId IDOK = 1;
inline constexpr ResourceId IDCANCEL = 2;
inline constexpr ResourceId kAboutVersion = 1087;   // filled at run time
inline constexpr ResourceId kAboutProduct = 1088;   // filled at run time
inline constexpr ResourceId kAboutCopyright = 1089; // string 447 at run time
inline constexpr ResourceId kPrintSingleLine = 1045;  // the print dialog's report types,
inline constexpr ResourceId kPrintBrief = 1046;       //   in ReportKind order
inline constexpr ResourceId kPrintDetailed = 1047;
inline constexpr ResourceId kPrintSummary = 1084;
inline constexpr ResourceId kPrintAllTests = 1102;    // its ranges: every test of the job,
inline constexpr ResourceId kPrintPages = 1103;       //   pages (never offered: there are no page numbers),
inline constexpr ResourceId kPrintSelection = 1104;   //   the selected tests
inline constexpr ResourceId kPrintPreview = 57609;    // its Preview button

// The port dialog and the tester-id dialog of the tester commands.
inline constexpr ResourceId kDialogSerialPort = 109;
inline constexpr ResourceId kPortCombo = 1020;        // "COM%d:" of each port found
inline constexpr ResourceId kBaudCombo = 1002;        // each baud rate
inline constexpr ResourceId kPortLabel = 1018;
inline constexpr ResourceId kBaudLabel = 1019;
inline constexpr ResourceId kIdentifyButton = 120;
inline constexpr ResourceId kModemTestButton = 1085;
inline constexpr ResourceId kDialogTesterId = 110;
inline constexpr ResourceId kTesterModelField = 1022;
inline constexpr ResourceId kTesterIdField = 1023;
inline constexpr ResourceId kTesterSerialField = 1024;
inline constexpr ResourceId kTesterPortField = 1120;
inline constexpr ResourceId kTesterBaudField = 1002;
inline constexpr ResourceId kTesterModelLabel = 1032;  // the labels of the five fields
inline constexpr ResourceId kTesterIdLabel = 1033;
inline constexpr ResourceId kTesterSerialLabel = 1034;
inline constexpr ResourceId kTesterPortLabel = 1035;
inline constexpr ResourceId kTesterBaudLabel = 1036;
}  // namespace res
