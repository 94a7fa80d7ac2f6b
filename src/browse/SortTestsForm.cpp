/*
 * Keeps the state of the three sort-key boxes. Open fills them from a preset. Select records a
 * pick and cascades through FirstChanged and SecondChanged, so each later box offers only the
 * names the boxes before it have not taken. Result maps the box texts back to key numbers. A box
 * showing the name of sort_key::kNone empties and disables the boxes after it.
 */
#include "browse/SortTestsForm.h"

#include <algorithm>

std::string SortKeyBox::Text() const
{
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(selected)] : "";
}

CSortTestsForm::CSortTestsForm(std::vector<std::string> names) : m_names(std::move(names)) {}

std::string CSortTestsForm::NameOf(int key) const
{
    return key >= 0 && key < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(key)] : "";
}

int CSortTestsForm::KeyOf(const std::string& text) const
{
    const auto found = std::find(m_names.begin(), m_names.end(), text);
    return found == m_names.end() ? sort_key::kNone : static_cast<int>(found - m_names.begin());
}

void CSortTestsForm::Fill(SortKeyBox& box, const std::vector<std::string>& taken, const std::string& keep)
{
    box.items.clear();
    for (const std::string& name : m_names)
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) box.items.push_back(name);
    const auto at = std::find(box.items.begin(), box.items.end(), keep);
    // Example: names A, B, C with B taken and keep C give items A, C with 1 selected; keep B,
    // being taken, selects 0; no items selects -1.
    box.selected = at != box.items.end() ? static_cast<int>(at - box.items.begin()) : (box.items.empty() ? -1 : 0);
}

void CSortTestsForm::Open(const SortChoice& preset)
{
    m_boxes = {};
    m_boxes[0].enabled = true;
    Fill(m_boxes[0], {}, NameOf(preset.key1));
    // A preset without a first key leaves the second and third boxes disabled and empty.
    if (preset.key1 == sort_key::kNone) return;
    m_boxes[1].enabled = true;
    Fill(m_boxes[1], {NameOf(preset.key1)}, NameOf(preset.key2));
    if (preset.key2 == sort_key::kNone) return;
    m_boxes[2].enabled = true;
    Fill(m_boxes[2], {NameOf(preset.key1), NameOf(preset.key2)}, NameOf(preset.key3));
}

void CSortTestsForm::Select(int box, int index)
{
    if (box < 0 || box >= static_cast<int>(m_boxes.size())) return;
    SortKeyBox& b = m_boxes[static_cast<std::size_t>(box)];
    if (!b.enabled || index < 0 || index >= static_cast<int>(b.items.size())) return;
    b.selected = index;
    // A pick in the third box changes no other box.
    if (box == 0) FirstChanged();
    else if (box == 1) SecondChanged();
}

void CSortTestsForm::Follow(SortKeyBox& box, const std::vector<std::string>& taken)
{
    // A box enabled anew has no text to keep, so Fill selects its first entry.
    const std::string keep = box.enabled ? box.Text() : "";
    box.enabled = true;
    Fill(box, taken, keep);
}

void CSortTestsForm::FirstChanged()
{
    SortKeyBox& first = m_boxes[0];
    // A first box left with no selection takes its first entry before the cascade.
    if (first.selected < 0 && !first.items.empty()) first.selected = 0;
    // Choosing the no-key name resets both later boxes to their defaults: disabled, empty, nothing
    // selected.
    if (first.Text() == NameOf(sort_key::kNone)) {
        m_boxes[1] = {};
        m_boxes[2] = {};
        return;
    }
    Follow(m_boxes[1], {first.Text()});
    SecondChanged();
}

void CSortTestsForm::SecondChanged()
{
    if (m_boxes[1].Text() == NameOf(sort_key::kNone)) {
        m_boxes[2] = {};
        return;
    }
    Follow(m_boxes[2], {m_boxes[0].Text(), m_boxes[1].Text()});
}

SortChoice CSortTestsForm::Result(int order) const
{
    // A box not in use holds nothing, so it gives no key.
    auto key = [this](const SortKeyBox& box) { return box.enabled ? KeyOf(box.Text()) : sort_key::kNone; };
    return {key(m_boxes[0]), key(m_boxes[1]), key(m_boxes[2]), order};
}
