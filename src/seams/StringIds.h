// Named string ids of the language library. Ids are the contract between the code and the
// language files: every file defines every id named here.
#pragma once
#include <cstdint>

using StringId = std::uint32_t;

namespace ids {
// Error list and log.
inline constexpr StringId kLogCannotOpen = 146;     // inserts: %1 system error, %2 log path
inline constexpr StringId kSettingsNotSaved = 31771;  // %1 the settings file; the cause follows
inline constexpr StringId kCommUnknown = 192;       // unknown serial-port or line-status code
inline constexpr StringId kEngineUnknown = 193;     // unknown engine code
inline constexpr StringId kErrorDialogCaption = 518;

// Engine results mapped by CodeBaseErrorId.
inline constexpr StringId IDS_R4EOF = 258;
inline constexpr StringId IDS_R4BOF = 259;
inline constexpr StringId IDS_R4UNIQUE = 262;
inline constexpr StringId IDS_R4LOCKED = 264;
inline constexpr StringId kEngineFirst = 256;       // 256..275: positive engine codes
inline constexpr StringId kEngineNegativeFirst = 276;  // 276..351: negative engine codes
inline constexpr StringId kEngineFileFirst = 399;   // 399..404

// Tree-control results mapped by TreeErrorId.
inline constexpr StringId kTreeFirst = 359;         // 359..384
inline constexpr StringId kTreeUnknown = 385;

// Serial-port results mapped by CommErrorId and LineStatusErrorId.
inline constexpr StringId kCommFirst = 20700;       // 20700..20783 in runs
inline constexpr StringId kLineStatusFirst = 20705;  // 20705..20709

// Length units.
inline constexpr StringId kUnitFeet = 480;
inline constexpr StringId kUnitMetres = 519;

// Tester drivers: measurement labels (stored as sub-test names, the same in every language).
inline constexpr StringId kLabelNext = 1;
inline constexpr StringId kLabelReturnLoss = 2;
inline constexpr StringId kLabelLength = 4;
inline constexpr StringId kLabelAttenuation = 5;
inline constexpr StringId kLabelImpedance = 7;
inline constexpr StringId kLabelCapacitance = 9;
inline constexpr StringId kLabelDelay = 11;
inline constexpr StringId kLabelResistance = 12;
inline constexpr StringId kLabelFiberAutotest = 13;
inline constexpr StringId kLabelFiberDiagnostic = 14;
inline constexpr StringId kLabelNoise = 15;
inline constexpr StringId kLabelAcr = 16;
inline constexpr StringId kLabelElfext = 17;
inline constexpr StringId kLabelH = 18;
inline constexpr StringId kLabelPsAcr = 19;
inline constexpr StringId kLabelPsNext = 20;
inline constexpr StringId kLabelPsFext = 21;
inline constexpr StringId kLabelFiber = 22;
// Tester drivers: results columns, texts and messages.
inline constexpr StringId kTestFail = 134;
inline constexpr StringId kTestPass = 135;
inline constexpr StringId kUploadTestsWord = 197;   // the caption's "tests"
inline constexpr StringId kReadingTestList = 229;
inline constexpr StringId kColValue = 233;
inline constexpr StringId kColLimit = 234;
inline constexpr StringId kColFrequency = 236;
inline constexpr StringId kColEnd = 237;
inline constexpr StringId kColLowLimit = 238;
inline constexpr StringId kColHighLimit = 239;
inline constexpr StringId kStoringTest = 240;
inline constexpr StringId kColPairCombination = 415;
inline constexpr StringId kColFiberResult = 416;
inline constexpr StringId kColFiberMargin = 419;  // the fibre rows' fifth column
inline constexpr StringId kTestMarginalPass = 420;
inline constexpr StringId kTestMarginalFail = 421;
inline constexpr StringId kColFiberType = 424;
inline constexpr StringId kColPair = 452;
inline constexpr StringId kTransferringListedTest = 514;  // %1 test name, %2 position, %3 count
inline constexpr StringId kListedTest = 515;         // %1 test name
inline constexpr StringId kJobExistsQuestion = 516;  // %1 tester job, %2 same, %3 new name
inline constexpr StringId kAskingTestCount = 517;
inline constexpr StringId kNearEnd = 523;
inline constexpr StringId kFarEnd = 524;
inline constexpr StringId kColFiberName = 525;
inline constexpr StringId kNotAvailable = 528;       // placeholder text
inline constexpr StringId kTransferringTest = 529;   // %1 job, %2 test, %3 position, %4 count
inline constexpr StringId kUnknownTestType = 532;    // %1 test name
inline constexpr StringId kSkippedStoredTest = 533;  // %1 From label
inline constexpr StringId kCoaxPair = 536;
inline constexpr StringId kColFiberLoss = 549;
inline constexpr StringId kColFiberLimit = 550;
inline constexpr StringId kColCopperType = 552;
inline constexpr StringId kSkippedDeletedTest = 107; // %1 test name
inline constexpr StringId kBadTesterName = 31001;    // a tester's name unfit for a command
inline constexpr StringId kImageTestWithoutCable = 31002;  // logged: a test's cable code names no cable record
inline constexpr StringId kListingShort = 31013;     // logged: fewer tests listed than announced
inline constexpr StringId kBadTesterCount = 31014;   // logged: a count out of range in a job line
inline constexpr StringId kNoReceivingJob = 31015;   // the receiving job is not in the tables
// Application shell: main window, busy animation, exit.
inline constexpr StringId kLogAtExit = 147;         // heading of errors written at exit
inline constexpr StringId kTestCountMany = 197;     // word after the test count: "tests"
inline constexpr StringId kAnimateDeleting = 242;   // title of the deletion animation
inline constexpr StringId kTestCountOne = 465;      // word after a count of exactly 1: "test"

// Sub-test names (measurement labels). Stored in the database, so the same in every language.
inline constexpr StringId kSubTestNext = 1;
inline constexpr StringId kSubTestReturnLoss = 2;
inline constexpr StringId kSubTestWiremap = 3;
inline constexpr StringId kSubTestLength = 4;
inline constexpr StringId kSubTestAttenuation = 5;
inline constexpr StringId kSubTestImpedance = 7;
inline constexpr StringId kSubTestCapacitance = 9;
inline constexpr StringId kSubTestDelay = 11;
inline constexpr StringId kSubTestResistance = 12;
inline constexpr StringId kSubTestFiberAutotest = 13;
inline constexpr StringId kSubTestFiberDiagnostic = 14;
inline constexpr StringId kSubTestNoise = 15;
inline constexpr StringId kSubTestAcr = 16;
inline constexpr StringId kSubTestElfext = 17;
inline constexpr StringId kSubTestH = 18;
inline constexpr StringId kSubTestPsAcr = 19;
inline constexpr StringId kSubTestPsNext = 20;
inline constexpr StringId kSubTestPsFext = 21;
inline constexpr StringId kSubTestFiber = 22;
inline constexpr StringId kSubTestNameFirst = 1;  // 1..22
inline constexpr StringId kSubTestNameLast = 22;

// Cable-type catalogue.
inline constexpr StringId kNotApplicable = 528;         // a fixed column value; fourth text of a miss
inline constexpr StringId kCableStandardUnknown = 539;  // third text of a miss
// A cable type the catalogue lacks, as the reports and the test sheet show it: 539 is stored
// (and compared) alike in every language, this one is in the user's.
inline constexpr StringId kUnknownCableType = 31800;
inline constexpr StringId kCableTypeFirst = 600;        // 600..739: "number;name;text2;text3;class;text4;"
inline constexpr StringId kCableTypeLast = 739;

// Tester communication.
inline constexpr StringId kImageReceiveTitle = 230;  // caption of the image receive's animation
}  // namespace ids

// Table layer and table classes.
namespace ids {
inline constexpr StringId kNoAliasSlot = 245;        // a 17th open of one table class
inline constexpr StringId kFieldRefused = 246;       // the engine refused a field assignment
inline constexpr StringId kTextNotStorable = 31020;  // %1 the characters the code page cannot hold
inline constexpr StringId kMemoEndRemoved = 31021;   // notes may not hold 0x1A; it was taken out
inline constexpr StringId kLabelEndRemoved = 31940;  // nor may a label
inline constexpr StringId kFieldsNotStorable = 31801;  // %1 a line for each field (31802)
inline constexpr StringId kFieldNotStorable = 31802;   // %1 the field's name, %2 its characters
inline constexpr StringId kPositionLost = 248;       // a saved position was not found again
inline constexpr StringId kNotDeleted = 354;         // first line of every deletion refusal
inline constexpr StringId kJobHasChildren = 355;
inline constexpr StringId kJobProtected = 356;       // 356 and 357 are worded to fit any job
inline constexpr StringId kJobSystem = 357;          // that is never deleted (R, T, U, blank)
inline constexpr StringId kSeekFailed = 386;         // inserts: %1 key, %2 source tag, %3 line
inline constexpr StringId kIndexMissing = 388;       // an index file missing after a rebuild
inline constexpr StringId kIndexRebuilt = 23723;     // an index file missing or damaged at open, built anew
inline constexpr StringId kKeysUsedUp = 31570;       // %1 the table whose seven-digit keys are all given
}  // namespace ids

// The job window: job tree and test grid.
namespace ids {
inline constexpr StringId kGridRefreshCaption = 222;  // progress window of the grid's load
inline constexpr StringId kTreeBuilding = 223;        // status text while the tree is built
inline constexpr StringId kGridOutOfMemory = 251;
inline constexpr StringId kTreeBuildFailed = 391;
inline constexpr StringId kGridLoadingTest = 465;     // progress: "<465> <n>: <From>"
inline constexpr StringId kGridNoLength = 528;        // length of a test without one
inline constexpr StringId kGridNoCableName = 219;     // cable of a test whose cable row is missing
inline constexpr StringId kGridHeaderFrom = 428;
inline constexpr StringId kGridHeaderTo = 435;
inline constexpr StringId kGridHeaderLength = 208;
inline constexpr StringId kGridHeaderCable = 429;
inline constexpr StringId kGridHeaderType = 430;
inline constexpr StringId kGridHeaderDate = 431;
inline constexpr StringId kGridHeaderTime = 441;
inline constexpr StringId kSortKeyNone = 436;         // the sort dialog's "no key"
inline constexpr StringId kSortKeyResult = 427;       // the sort dialog's result key
inline constexpr StringId kMenuDelete = 174;
inline constexpr StringId kMenuPaste = 455;
inline constexpr StringId kMenuAddJob = 492;
inline constexpr StringId kMenuEditJob = 493;
inline constexpr StringId kMenuUpload = 495;
inline constexpr StringId kMenuSelectAll = 496;
inline constexpr StringId kMenuExport = 534;
inline constexpr StringId kMenuEmptyWastebasket = 540;
inline constexpr StringId kMenuWastebasketOptions = 541;
inline constexpr StringId kMenuRestore = 544;
inline constexpr StringId kDeleteJobsQuestion = 395;  // delete the selected jobs?
inline constexpr StringId kDeleteJobQuestion = 498;   // delete the job %1?
inline constexpr StringId kJobMenuTitle = 499;        // the job popup's title in the menu bar
// The grid's context menu.
inline constexpr StringId kGridMenuEditLabels = 173;
inline constexpr StringId kGridMenuDelete = 174;
inline constexpr StringId kGridMenuSelectRow = 175;
inline constexpr StringId kGridMenuSelectAll = 176;
inline constexpr StringId kGridMenuCut = 232;
inline constexpr StringId kGridMenuCopy = 453;
inline constexpr StringId kGridMenuPaste = 455;
inline constexpr StringId kGridMenuChangeOperator = 530;
inline constexpr StringId kGridMenuRestore = 544;
// Deleting tests from the grid.
inline constexpr StringId kDeleteTestsQuestion = 394;  // delete the selected tests?
inline constexpr StringId kDeletingRows = 242;         // the deletion's progress caption
inline constexpr StringId kDeletingRowsCount = 31990;  // its message: %1 rows in all, %2 the one being deleted
inline constexpr StringId kFindProgressCaption = 1540;  // progress window of a long find
}  // namespace ids

// The document: its tables, row writers, job and test operations.
namespace ids {
inline constexpr StringId kLengthSubTest = 4;        // the length sub-test's name
inline constexpr StringId kCloseFailed = 149;        // the tables could not all be closed
inline constexpr StringId kReopenFailed = 31761;     // the tables did not open again: Retry or Cancel (closes)
inline constexpr StringId kNewCustomerTitle = 156;
inline constexpr StringId kEditCustomerTitle = 157;
inline constexpr StringId kCableWriteFailed = 196;   // the writers' own messages follow 401
inline constexpr StringId kSubTestWriteFailed = 197;
inline constexpr StringId kResultsWriteFailed = 199;
inline constexpr StringId kTestWriteFailed = 201;
inline constexpr StringId kCustomerWriteFailed = 202;
inline constexpr StringId kJobWriteFailed = 203;     // also "job" after 291 and before 294
inline constexpr StringId kNoSubTestName = 219;      // type name of a test without sub-tests
inline constexpr StringId kEditFailed = 291;         // followed by what could not be edited
inline constexpr StringId kNoCurrentJob = 294;
inline constexpr StringId kWriteFailed = 401;        // followed by the writer's message
inline constexpr StringId kWiremapWriteFailed = 405; // also the wiremap's test type name
inline constexpr StringId kSortedTitle = 440;
inline constexpr StringId kEditTestTitle = 442;
inline constexpr StringId kEditJobTitle = 445;
inline constexpr StringId kAddJobTitle = 471;
inline constexpr StringId kJobTypeBlank = 553;       // after 354: a job without a Type
inline constexpr StringId kCutWritesCleaned = 31012;  // logged at open: what a killed write left
inline constexpr StringId kCutWritesRepaired = 31700;  // heading of what an open took out past the durable point
inline constexpr StringId kCutRowsOfTable = 31701;     // %1 a table file, %2 the rows taken out of it
inline constexpr StringId kUnfinishedTestsRemoved = 31702;  // %1 tests still being stored, taken out
inline constexpr StringId kRepairDamagedTables = 31703;  // the question after the damaged tables' names
inline constexpr StringId kRowsFoundUnplaced = 31704;  // heading of the rows an open found and kept as they are
inline constexpr StringId kRowsNeverWritten = 31705;   // %1 a table file, %2 rows neither live nor deleted
inline constexpr StringId kRowsKeyHeldTwice = 31706;   // %1 a table file, %2 rows whose key another row holds
inline constexpr StringId kCutCountCorrected = 31750;  // %1 a table file, %2 the rows it holds: its header counted more
inline constexpr StringId kCutRepairRefused = 31751;   // %1 a table file the repair at open could not mend
inline constexpr StringId kRowsKeptUnproved = 31730;   // heading of the rows a cut would leave, kept: nothing proves the cut
inline constexpr StringId kRowsKeptOfTable = 31731;    // %1 a table file, %2 the rows kept
inline constexpr StringId kUnfinishedTestsKept = 31732;  // heading of the unfinished tests kept, by job
inline constexpr StringId kUnfinishedTestsOfJob = 31733; // %1 a job's name, %2 its unfinished tests
inline constexpr StringId kPointIsALink = 31734;       // %1 the durable point's file name
inline constexpr StringId kPointHasOtherName = 31781;  // %1 the durable point's file name: a hard link
inline constexpr StringId kPointIsNotAFile = 31782;    // %1 the durable point's file name: a folder, device or pipe
inline constexpr StringId kRowsOfNoJob = 31783;        // %1 a table file, %2 rows whose job is no row of the folder
}  // namespace ids

// The upload command.
namespace ids {
inline constexpr StringId kNoUploadableTesterTitle = 224;
inline constexpr StringId kNoUploadableTester = 225;
inline constexpr StringId kUploadProgressTitle = 230;     // the text road's progress window
inline constexpr StringId kNothingUploaded = 241;
inline constexpr StringId kUploadDriverException = 407;   // logged only
inline constexpr StringId kUploadFailed = 513;
inline constexpr StringId kUploadStoredNotDurable = 31736;  // %1 the tests stored; the cause follows
inline constexpr StringId kUploadNoneWhole = 31760;  // the disk took none of the tests whole; the cause follows
inline constexpr StringId kUnknownTestTypesListed = 520;
// A failed upload's one box: the cause as a sentence, the tests stored before it (by number:
// none, one, more), and what to do.
inline constexpr StringId kCauseSentence = 31960;        // %1 the cause's words
inline constexpr StringId kStoredNone = 31961;
inline constexpr StringId kStoredOne = 31962;
inline constexpr StringId kStoredMany = 31963;           // %1 the tests stored
inline constexpr StringId kAdviceCheckTester = 31964;    // after silence, a hang-up, no answer
inline constexpr StringId kAdviceRestartTester = 31965;  // after a flood or a broken transfer
inline constexpr StringId kAdviceCheckPort = 31966;      // after the port failed
inline constexpr StringId kAdviceMakeRoom = 31967;       // after the disk refused
inline constexpr StringId kAdviceUploadAgain = 31968;    // after any other cause
// Causes of the memory-image road's work files, logged with the system's words or the lengths.
inline constexpr StringId kImageNoRoom = 31969;
inline constexpr StringId kImageFolderFailed = 31970;
inline constexpr StringId kImageFileUnreadable = 31971;
}  // namespace ids

// The application's tester commands: the search for a tester and the memory commands.
namespace ids {
inline constexpr StringId kFindTesterTitle = 226;       // the search's progress window
inline constexpr StringId kFindTesterAttempt = 460;     // %1 the port number, %2 the baud rate
inline constexpr StringId kEraseTesterTitle = 557;      // the erase question and its progress window
inline constexpr StringId kPackTesterTitle = 558;
inline constexpr StringId kEraseTesterFailed = 559;
inline constexpr StringId kPackTesterFailed = 560;
inline constexpr StringId kEraseTesterQuestion = 561;
}  // namespace ids

// The application: start-up, opening and creating database folders.
namespace ids {
inline constexpr StringId kSavingDatabase = 71;     // insert: %1 the database folder
inline constexpr StringId kOpenFailed = 148;        // the database could not be opened
inline constexpr StringId kLogDeleteFailed = 150;   // the old "tessara.log" could not be removed
inline constexpr StringId kBackupDone = 158;
inline constexpr StringId kRestoreDone = 159;
inline constexpr StringId kCreateFailed = 353;      // the new database could not be made
inline constexpr StringId kFolderIsDatabase = 390;  // File New on a database: open it instead?
inline constexpr StringId kFolderMissing = 392;     // after the path and a line break
inline constexpr StringId kNotADatabase = 393;
inline constexpr StringId kCreateFolder = 426;      // after the path and a line break
inline constexpr StringId kReplaceTableFiles = 23720;  // File New over table files of another database
inline constexpr StringId kRebuildingIndexes = 23721;  // caption while index files are rebuilt at open
inline constexpr StringId kOpenedWithDamage = 23722;   // before the damaged tables' names, shown once at open
inline constexpr StringId kIndexesRebuiltAtOpen = 23724;  // before the index files built anew at open
inline constexpr StringId kNoRootJob = 23740;         // the Master table has no root job: a stand-in is shown
inline constexpr StringId kJobsNotUnderRoot = 23741;  // before the jobs not reached from the root, shown under it
inline constexpr StringId kDeletedJobsWithTests = 23751;  // before the deleted jobs that still hold tests
inline constexpr StringId kTestReplyUnreadable = 23742;        // the tester's reply to a test's transfer was refused
inline constexpr StringId kTestReplyUnreadableDetail = 23743;  // %1 test name, %2 sends
}  // namespace ids

// Application and document commands: the About box and the compression of the database.
namespace ids {
inline constexpr StringId kOutOfMemory = 251;           // a window for the work could not be made
inline constexpr StringId kAboutVersion = 410;          // before the file and product versions
inline constexpr StringId kCompressionFailed = 412;     // after the built-in failure text
inline constexpr StringId kAboutDescription = 447;
inline constexpr StringId kPackAndReindexCaption = 562;
inline constexpr StringId kPackAllCaption = 20784;
}  // namespace ids

// Counted work on items the user chose: the progress window's caption and its count line.
namespace ids {
inline constexpr StringId kItemsProgressCaption = 554;
inline constexpr StringId kItemsProgressCount = 556;  // inserts: %1 items done, %2 of them in all
}  // namespace ids

// Backup and restore: the messages of the archive's failures.
namespace ids {
inline constexpr StringId kBackupNoMemory = 155;     // also pushes kGridOutOfMemory (251)
inline constexpr StringId kFileCreateFailed = 277;
inline constexpr StringId kFileReadFailed = 287;
inline constexpr StringId kBackupFailed = 20625;     // any other failure
inline constexpr StringId kRestoreNoArchive = 23760;
inline constexpr StringId kRestoreNotAZip = 23761;
inline constexpr StringId kRestoreForeign = 23762;   // an archive without the database's tables
inline constexpr StringId kRestoreDamaged = 23763;   // an entry fails its checksum
inline constexpr StringId kRestoreNoSpace = 23764;
inline constexpr StringId kRestoreRefused = 23765;   // an entry unsafe, or not the file its name says
inline constexpr StringId kRestoreNotOpened = 23766; // the restored folder failed to open: put back
inline constexpr StringId kRestoreFinishedAtOpen = 23767;  // %1: the archive's date
inline constexpr StringId kRestoreUndoneAtOpen = 23768;    // %1: the archive's date
inline constexpr StringId kRestoreCancelled = 23769;
inline constexpr StringId kBackupCancelled = 23770;
inline constexpr StringId kBackupNoSpace = 23771;
inline constexpr StringId kBackupProgressCaption = 23772;
inline constexpr StringId kRestoreProgressCaption = 23773;
inline constexpr StringId kRestoreCutShort = 23774;  // the archive ends before its directory's end
}  // namespace ids

// Reports: titles, the job and test blocks, units, the job summary.
namespace ids {
inline constexpr StringId kReportJob = 170;             // before the job's name
inline constexpr StringId kReportPrinted = 171;         // before the report's date
inline constexpr StringId kReportTitleSingleLine = 178;  // after the certification text
inline constexpr StringId kReportTitleBrief = 179;
inline constexpr StringId kReportTitleDetailed = 180;
inline constexpr StringId kReportCompany = 181;          // before the job's company
inline constexpr StringId kReportOperator = 182;         // followed directly by the operator
inline constexpr StringId kReportContractor = 183;
inline constexpr StringId kReportEnd = 184;              // "<184> 1: From", "<184> 2: To"
inline constexpr StringId kReportResult = 185;
inline constexpr StringId kReportDate = 186;
inline constexpr StringId kReportCable = 187;
inline constexpr StringId kReportStandard = 188;
inline constexpr StringId kReportHeadingTo = 435;         // the single-line report's column headings
inline constexpr StringId kReportHeadingLength = 208;     //   that are not the test block's labels
inline constexpr StringId kReportHeadingLimit = 418;
inline constexpr StringId kReportOtherCable = 219;        // cable of a test without a Cable row
inline constexpr StringId kPrintingCaption = 20930;       // the progress window of a print or preview
inline constexpr StringId kPrintingPage = 20931;          // its message: %1 the page number
inline constexpr StringId kUnitMhz = 422;
inline constexpr StringId kUnitOhm = 425;
inline constexpr StringId kReportAt = 450;               // value "at" frequency
inline constexpr StringId kUnitDbm = 451;
inline constexpr StringId kReportTitleExport = 461;
inline constexpr StringId kReportDelay = 479;
inline constexpr StringId kUnitDb = 481;
inline constexpr StringId kUnitNs = 482;
inline constexpr StringId kUnitPf = 483;
inline constexpr StringId kReportFrequencyRange = 490;
inline constexpr StringId kReportNvp = 491;
// The export: its command, dialog and the CSV writer's titles and messages.
inline constexpr StringId kExportUnknownType = 231;     // the file's extension names no export
inline constexpr StringId kCsvFrequencyRange = 189;
inline constexpr StringId kCsvValue = 417;
inline constexpr StringId kCsvLimit = 418;
inline constexpr StringId kCsvFrom = 434;
inline constexpr StringId kCsvCompany = 169;            // the header's own title of the company
inline constexpr StringId kCsvSkewHigh = 31941;         // the pair of the longest delay
inline constexpr StringId kCsvSkewLow = 31942;          // the pair of the shortest delay
inline constexpr StringId kExportFilter = 454;          // "description|pattern|...||", CSV first
inline constexpr StringId kExportCaption = 456;
inline constexpr StringId kExportProgress = 457;        // inserts: %1 tests written, %2 From
inline constexpr StringId kExportDone = 458;
inline constexpr StringId kExportNoTests = 459;
inline constexpr StringId kExportFileName = 466;
inline constexpr StringId kExtensionText = 467;         // upper case, without the point
inline constexpr StringId kExtensionCsv = 468;
inline constexpr StringId kExportWriteFailed = 740;     // insert: %1 what failed
inline constexpr StringId kExportReplaceFile = 742;     // insert: %1 the file's path
inline constexpr StringId kSummaryAllTests = 504;       // job summary column headings
inline constexpr StringId kSummaryTwistedPair = 505;
inline constexpr StringId kSummaryCoax = 506;
inline constexpr StringId kSummaryFiber = 507;          // also the fibre table's verdict line
inline constexpr StringId kSummaryOther = 508;
inline constexpr StringId kSummaryTests = 509;
inline constexpr StringId kSummaryLength = 510;
inline constexpr StringId kSummaryTitle = 511;
inline constexpr StringId kSummaryNoLength = 512;       // some tests have no length
inline constexpr StringId kUnitNm = 527;
inline constexpr StringId kFiberModeLoss = 32884;       // fibre modes 0 to 3
inline constexpr StringId kFiberModeTwoWay = 32803;
inline constexpr StringId kFiberModeReference = 32804;
inline constexpr StringId kFiberModePower = 32782;
// Display names of the measurements (the test types of the grid) that label report lines.
inline constexpr StringId kTypeLength = 208;
inline constexpr StringId kTypeResistance = 209;
inline constexpr StringId kTypeCapacitance = 210;
inline constexpr StringId kTypeH = 217;
inline constexpr StringId kTypeNoise = 228;
inline constexpr StringId kTypeImpedance = 486;
// The brief report's tables: the copper table's headings (its margin heading heads the margin
// column of every report table) and the fibre loss table's verdict lines.
inline constexpr StringId kBriefHeadingResult = 416;
inline constexpr StringId kBriefHeadingValue = 417;
inline constexpr StringId kBriefHeadingPair = 415;
inline constexpr StringId kBriefHeadingLimit = 418;
inline constexpr StringId kReportHeadingMargin = 419;
inline constexpr StringId kBriefFiberAutotest = 522;
inline constexpr StringId kBriefFiberDiagnostic = 531;
}  // namespace ids

// The detailed text export's H section title (its other texts are the detailed report's, below).
namespace ids {
inline constexpr StringId kSectionH = 217;
}  // namespace ids

// The import of the older program's record files.
namespace ids {
inline constexpr StringId kRecordFileRefused = 565;    // %1 the file's path
inline constexpr StringId kRecordFileNotStored = 566;  // %1 the file's path
inline constexpr StringId kNoRecordFiles = 567;
inline constexpr StringId kRecordFilesImported = 568;  // %1 files, %2 stored, %3 already held
inline constexpr StringId kImportCaption = 32883;
}  // namespace ids

// Page header and footer: the choices of each part (the dialog's list entries, which the
// settings store as they read) and the logo file's picker.
namespace ids {
inline constexpr StringId kLogoDefaultExtension = 138;  // appended to a logo name typed without one
inline constexpr StringId kLogoFileFilter = 162;        // "description|pattern|...||"
inline constexpr StringId kFieldPage = 163;             // the page number
inline constexpr StringId kFieldPageNumber = 164;       // the page number too
inline constexpr StringId kFieldDate = 165;
inline constexpr StringId kFieldDateTime = 166;
inline constexpr StringId kFieldCustomText = 167;
inline constexpr StringId kFieldLogo = 168;
inline constexpr StringId kFieldCompany = 169;
}  // namespace ids

// The test clipboard: the paste's progress window (the copy's is the shared one above).
namespace ids {
inline constexpr StringId kPasteTestsCaption = 555;
inline constexpr StringId kPasteHeldOne = 31974;   // a test the job holds already was left out
inline constexpr StringId kPasteHeldMany = 31975;  // %1 the tests left out
}  // namespace ids

// The detailed report: the measurement tables' titles and headings, the pair-data table's
// texts and the wire map's pin letters.
namespace ids {
inline constexpr StringId kTitleNext = 211;
inline constexpr StringId kTitleAttenuation = 212;
inline constexpr StringId kTitleAcr = 213;
inline constexpr StringId kTitleReturnLoss = 214;
inline constexpr StringId kTitleElfext = 218;
inline constexpr StringId kTitlePsAcr = 463;
inline constexpr StringId kTitlePsNext = 464;
inline constexpr StringId kTitlePsFext = 469;
inline constexpr StringId kTableHeadingEnd = 414;     // over the second column; not for attenuation
inline constexpr StringId kTableHeadingPair = 415;
inline constexpr StringId kTableHeadingResult = 416;
inline constexpr StringId kTableHeadingValue = 417;
inline constexpr StringId kTableHeadingLimit = 418;
inline constexpr StringId kTableHeadingMargin = 419;
inline constexpr StringId kPairDataHeadingTest = 465;  // over the row labels
inline constexpr StringId kPairDataSpreadTo = 487;     // "<pair> <487> <pair>" of a spread
inline constexpr StringId kPairDataTitle = 489;
inline constexpr StringId kWiremapPinLetters = 501;    // the first nine characters label the pins
}  // namespace ids

// The detailed report's wire-map and pair-data sections.
namespace ids {
inline constexpr StringId kWiremapPairText = 100;  // followed by " <pair>-<pair>"
inline constexpr StringId kWiremapTitle = 405;
inline constexpr StringId kSkewRowLabel = 216;
}  // namespace ids

// The test information dialog and its sheet.
namespace ids {
inline constexpr StringId kTestInfoTitle = 196;    // before ":" and the test's From in the title
inline constexpr StringId kTestInfoNoCable = 219;  // the title's cable when the test has none
inline constexpr StringId kTestInfoMHz = 236;      // after the frequency range
inline constexpr StringId kTestInfoNvp = 488;      // the one NVP entry when the four agree
inline constexpr StringId kTestInfoNone = 528;     // a missing NVP, frequency range or tester family
}  // namespace ids

// The print preview's window.
namespace ids {
inline constexpr StringId kPreviewTitle = 31571;
inline constexpr StringId kPreviewPrint = 31572;
inline constexpr StringId kPreviewFirst = 31573;
inline constexpr StringId kPreviewPrevious = 31574;
inline constexpr StringId kPreviewNext = 31575;
inline constexpr StringId kPreviewLast = 31576;
inline constexpr StringId kPreviewOnePage = 31577;
inline constexpr StringId kPreviewTwoPages = 31578;
inline constexpr StringId kPreviewZoomIn = 31579;
inline constexpr StringId kPreviewZoomOut = 31580;
inline constexpr StringId kPreviewClose = 31581;
inline constexpr StringId kPreviewPage = 31582;    // %1 the page shown, before the last is known
inline constexpr StringId kPreviewPageOf = 31583;  // %1 the page shown, %2 the pages
}  // namespace ids

// The serial ports: the port dialog's entry of a saved port now missing, why a port would not
// open (each names the device, %1), and an identification that nobody answered.
namespace ids {
inline constexpr StringId kPortEntryMissing = 31900;            // %1 the entry's port and device
inline constexpr StringId kPortRefusedPermissionGroup = 31901;  // %2 the group to join
inline constexpr StringId kPortRefusedPermission = 31902;
inline constexpr StringId kPortRefusedBusy = 31903;
inline constexpr StringId kPortRefusedMissing = 31904;
inline constexpr StringId kPortRefusedNotSerial = 31905;
inline constexpr StringId kPortRefusedOther = 31906;            // %2 the system's words
inline constexpr StringId kNoTesterOnPort = 31907;              // %1 port text, %2 device, %3 baud
// The tester on a port that hung up or kept sending when asked who it is: the same inserts.
inline constexpr StringId kIdentifyHungUp = 31972;
inline constexpr StringId kIdentifyFlooded = 31973;
// The titles of the boxes of the port dialog's two buttons; the port dialog's entry of a saved
// port that is no serial device; the ports there now, after a refusal of a port not there.
inline constexpr StringId kIdentifyTitle = 31920;
inline constexpr StringId kModemTestTitle = 31921;
inline constexpr StringId kModemFound = 31976;     // the modem test's two answers
inline constexpr StringId kModemNotFound = 31977;
inline constexpr StringId kPortEntryNotSerial = 31922;          // %1 the entry's port and device
inline constexpr StringId kPortsThereNow = 31923;               // %1 one port a line
// No port chosen, and no serial device on the machine to take.
inline constexpr StringId kNoSerialPortThere = 31991;
}  // namespace ids

// Column names of results rows the database cannot hold, stored in English: the notice, and
// one line of it (%1 the English name, %2 the language's).
namespace ids {
inline constexpr StringId kColumnNamesInEnglish = 31992;
inline constexpr StringId kStoredInPlaceOf = 31993;
}  // namespace ids

// Notes that cannot be read, and the causes of refused files.
namespace ids {
inline constexpr StringId kNotesUnreadableAtOpen = 31600;  // %1 how many; before one line per note
inline constexpr StringId kNoteNotANumber = 31601;   // %1 table file, %2 row, %3 the row's name
inline constexpr StringId kNotePastEnd = 31602;      // the same, %4 the memo file
inline constexpr StringId kNoteNoEndMark = 31603;    // the same, %4 the memo file
inline constexpr StringId kNoteReadFailed = 31604;   // the same, %4 the memo file
inline constexpr StringId kNoteHeaderBlock = 31752;  // the same, %4 the memo file: a reference to block 0
inline constexpr StringId kNotesMore = 31605;        // %1 the notes past the listed ones
inline constexpr StringId kNoteUnreadable = 31606;   // in the edit dialogs, in an unreadable note's place
inline constexpr StringId kCauseDiskFull = 31610;
inline constexpr StringId kCauseQuota = 31611;
inline constexpr StringId kCauseReadOnlyDisk = 31612;
inline constexpr StringId kCauseNotAllowed = 31613;
inline constexpr StringId kCauseDiskError = 31614;
inline constexpr StringId kCauseTooManyFiles = 31615;
inline constexpr StringId kCauseRefused = 31616;     // any other refusal; the system's words follow
inline constexpr StringId kCauseMissing = 31617;
inline constexpr StringId kCauseLinkInPlace = 31735;
inline constexpr StringId kCauseNameSharedOutside = 31770;  // a hard link from outside the folder
inline constexpr StringId kCauseNotAFile = 31780;    // a folder, a device or a pipe holds the file's name
}  // namespace ids
