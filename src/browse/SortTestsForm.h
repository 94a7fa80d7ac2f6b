// What the sort dialog decides: the three key boxes, each offering the key names that the
// boxes before it have not taken, the second and third in use only while the box before holds
// a key, and the keys that OK turns their texts back into. The boxes work on the names, so a
// name shown twice maps to the first key of that name.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "browse/GridSort.h"

struct SortKeyBox {
    bool enabled = false;
    std::vector<std::string> items;
    int selected = -1;  // -1: none
    // The selected item's text; "" when none.
    std::string Text() const;
};

class CSortTestsForm {
public:
    // The key names in key order (the first is that of no key).
    explicit CSortTestsForm(std::vector<std::string> names);

    // Fills the boxes for the preset keys.
    void Open(const SortChoice& preset);
    // The user picked entry `index` of a box (0 to 2); the boxes after it follow.
    void Select(int box, int index);
    // OK: each box's text as its key number (0 for an empty or unknown text), with the order.
    SortChoice Result(int order) const;

    const SortKeyBox& Box(int box) const { return m_boxes[static_cast<std::size_t>(box)]; }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    void FirstChanged();
    void SecondChanged();
    // Fills `box` with every name but `taken`, selecting `keep` or else the first entry.
    void Fill(SortKeyBox& box, const std::vector<std::string>& taken, const std::string& keep);
    // Refills an enabled box (keeping its text) or enables an empty one.
    void Follow(SortKeyBox& box, const std::vector<std::string>& taken);
    std::string NameOf(int key) const;
    int KeyOf(const std::string& text) const;

    std::vector<std::string> m_names;
    std::array<SortKeyBox, 3> m_boxes;
};
