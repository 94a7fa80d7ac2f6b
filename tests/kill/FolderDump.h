// A database folder as text that two stores of the same uploads share, whatever their keys,
// record order across tests and time stamps: the kill harness compares a folder after a kill
// (and after the upload run again) with one whose store was never interrupted.
#pragma once
#include <string>

class CTessaraDoc;

// The open document's live rows, one block per test:
//   job <path>                         every job, by the names from the root down
//   test <path> <From> <Date> <Time> <Status>
//    row Tests <field>=<value>...     the test's own fields, its cable's written out
//    row Wiremap ... / row SubTests ... / row Results ... in record order under their parent
//   cable <field>=<value>...          every Cable row
//   orphans <table> <count>           rows whose parent is no live row (there must be none)
// Keys, parent keys, Created and DateMod are left out; tabs separate the parts of a line.
std::string DumpFolder(CTessaraDoc& doc);
