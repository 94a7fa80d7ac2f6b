// Named string ids of the language library. Ids are the contract between the code and the
// language files: every file defines every id named here.
#pragma once
#include <cstdint>

using StringId = std::uint32_t;

namespace ids {
// Error list and log.
inline constexpr StringId kLogCannotOpen = 146;     // inserts: %1 system error, %2 log path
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
inline constexpr StringId kCableTypeFirst = 600;        // 600..739: "number;name;text2;text3;class;text4;"
inline constexpr StringId kCableTypeLast = 739;

// Tester communication.
inline constexpr StringId kImageReceiveTitle = 230;  // caption of the image receive's animation
}  // namespace ids
