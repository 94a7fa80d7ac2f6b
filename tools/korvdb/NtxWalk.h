// Reads the entries of a Clipper NTX index file in key order straight from its pages, apart
// from the engine, so that `korvdb check` judges the files the engine wrote by their bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct NtxEntry {
    std::string key;      // stored bytes
    std::uint32_t recno;  // 1-based
};

struct NtxContents {
    std::string expression;  // as written in the header
    std::uint16_t keySize = 0;
    bool unique = false;
    std::vector<NtxEntry> entries;  // in-order walk
};

// Walks the whole tree. Returns an empty text on success, else what is wrong with the file
// (a page reached twice, offsets outside the page or file, too many levels, a short read,
// a free list that runs in a circle or names a page of the tree).
std::string WalkNtx(const std::string& path, NtxContents& out);
