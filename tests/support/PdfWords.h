// The words poppler's pdftotext finds on a PDF's pages, with their boxes: what a reader sees
// where, checked by a tool independent of the program that drew the page.
#pragma once
#include <string>
#include <vector>

struct WordBox {
    double xMin, yMin, xMax, yMax;  // points from the page's top left, y down
    std::string text;               // entities such as &amp; turned back into their characters
};

struct PdfPages {
    std::vector<std::vector<WordBox>> pages;  // each page's words, in poppler's reading order
    std::vector<double> widths;               // each page's width in points
};

// Every page of a PDF; a failed pdftotext fails the test that asked.
PdfPages ReadPdfPages(const std::string& pdf);
// The words of one page, from 1; none when the PDF has no such page.
std::vector<WordBox> ReadPdfPageWords(const std::string& pdf, int page);
