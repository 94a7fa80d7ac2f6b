// Shared set-up of the tester tests: the language texts as "<id>", a recording user
// interface, and builders of expected rows.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "database/CableTypeCatalog.h"
#include "seams/StringIds.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "tester/TesterRecords.h"

// Fake texts and a fake user interface, installed in the program globals for the test's lifetime.
struct ScopedTesterGlobals {
    FakeStringSource strings;
    FakeUserInterface ui;
    ScopedGlobals installed{{.strings = &strings, .userInterface = &ui}};
};

// The catalogue as the language library would fill it: each entry "number;name;text2;text3;
// class;text4;" goes into one of strings 600 and up, which are then loaded.
inline void LoadCatalogue(CCableTypeCatalog& catalogue, FakeStringSource& strings,
                          std::initializer_list<const char*> entries)
{
    StringId id = 600;
    for (const char* e : entries) strings.texts[id++] = e;
    for (; id <= 739; ++id) strings.texts[id] = "";
    catalogue.Load();
}

// A results row: name, NoColumns, result letter and the (column name, data) pairs in order.
inline CResultRecord ResultsRow(const std::string& parent, const std::string& name, const std::string& columns,
                                const std::string& result,
                                std::initializer_list<std::pair<std::string, std::string>> cells)
{
    CResultRecord row;
    row[result_el::kParent] = parent;
    row[result_el::kName] = name;
    row[result_el::kNoColumns] = columns;
    row[result_el::kResult] = result;
    std::size_t c = 0;
    for (const auto& [colName, data] : cells) {
        row[result_el::ColName(c)] = colName;
        row[result_el::ColData(c)] = data;
        ++c;
    }
    return row;
}

// A complete transfer reply of a QX2479 (11 curve points), lines ended by "\r": wiremap
// and length lines (mask 5), four length rows.
inline std::string QuorvexReply(const std::string& from, const std::string& op = "Ann")
{
    const std::string curve = "1,2,3,4,5,6,7,8,9,10,11";
    return from + ",,P\r" + op + "\rQX9,8.2,7.9\r69,69,69,69\rComplete\r" +
           "CAT6,C6,1300,18,54,69,120,568B,0,2,I,10,5,69,69,69,69,250,1,250,1,250\r" +
           "M,0,1000,0,1150,850,5550,500,560,250,100,4,240," + curve + "\r" + "300,5," + curve + ",61,3," + curve +
           "\r" + "100,4," + curve + ",174,5," + curve + "\r" + "12345678S,12345678S,0,P\r" +
           "45.2,P,45.0,P,45.9,P,45.6,P\r";
}

// The cable line (index 12) of the TORVIK PRO replies below: an unknown four-pair cable,
// its pair codes listed 12, 36, 45, 78.
inline constexpr const char* kTorVikCableLine =
    "CAT5E,(12,36,45,78),X,0.69,90.0,20,9.38,1,100,Channel,24.0,Basic Link,30.1,6.1,85,115,X,X,555,10.0";

// A TORVIK PRO's reply to "TRANSFER?" for an autotest, lines 0 to 12 ended by "\r\n": the
// wiremap, DC resistance and length measured, the rest untested or blank.
inline std::string TorVikAutotestReply()
{
    return std::string("PASS\r\n"
                       "P,12345678S,12345678S\r\n"
                       "P,9.8,9.9,10.1,10.0,X,PPPPX\r\n"
                       "P,91.2,91.0,90.8,91.5,X,PPPPX\r\n"
                       "UNTESTED\r\nUNTESTED\r\nUNTESTED\r\n"
                       "\r\n"  // a blank line still takes its index
                       "UNTESTED\r\nUNTESTED\r\nUNTESTED\r\nUNTESTED\r\n") +
           kTorVikCableLine + "\r\n";
}

// A TORVIK PRO's reply for a wire map alone: its line, the cable line, and a line after
// them that the driver does not read.
inline std::string TorVikLinemapReply(const std::string& result = "P")
{
    return result + ",12345678S,12345678S\r\n" + kTorVikCableLine + "\r\nP,not,a,line,to,read\r\n";
}
