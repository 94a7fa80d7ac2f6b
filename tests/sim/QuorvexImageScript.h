// A QUORVEX tester's memory described in readable text, made into its three images by the
// image builder when a scenario is loaded, so that no image is kept as an opaque file.
//
//   # a comment
//   job 1 SITE A              a job record: its number and name (the rest of the line)
//   deleted job 2 OLD         a deleted job record
//   test                      a test record; the fields below it are its own
//   deleted test              a deleted test record
//     sets = 2                how often the repeated sections come (1 or 2)
//     from = "A01"            a text field, in double quotes
//     flags = 0x0005          a number field: decimal or 0x hexadecimal
//     wiremap.pins = 0 1 2    several numbers, separated by blanks
//   cable                     a record of the cable image
//   custom 3                  custom cable record 3 (0-9)
//
// Field names are the image builder's.
#pragma once
#include <string>

class CQuorvexImageBuilder;

// Adds the described records to `builder`; false with `error` naming the line when the text
// is not understood.
bool BuildQuorvexImages(const std::string& text, CQuorvexImageBuilder& builder, std::string& error);
