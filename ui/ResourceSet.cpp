/*
 * Keeps each kind of resource in its own ordered map, keyed by number (or by name for named data).
 * Every setter replaces an entry with the same key, and every lookup goes through FindIn. Dialog
 * binds bitmap pictures when it is called rather than when the dialog is added, so a bitmap set
 * after AddDialog is still picked up. Merge copies map by map, and the later set wins.
 */
#include "ui/ResourceSet.h"

#include <cerrno>

namespace ui {

namespace {

// Returns a pointer to the mapped value, or nullptr when the key is absent. The return type is
// deduced from the map, so one helper serves strings, images and templates alike.
template <typename Map, typename Key>
auto FindIn(const Map& map, const Key& key) -> decltype(&map.begin()->second) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void ResourceSet::AddDialog(DialogTemplate dialog) {
    // Copies the id first, so the key does not refer into dialog while dialog is being moved from.
    const int id = dialog.id;
    m_dialogs.insert_or_assign(id, std::move(dialog));
}

void ResourceSet::SetString(int number, std::string text) {
    m_strings.insert_or_assign(number, std::move(text));
}
void ResourceSet::SetData(int number, std::string bytes) {
    m_data.insert_or_assign(number, std::move(bytes));
}
void ResourceSet::SetData(const std::string& name, std::string bytes) {
    m_namedData.insert_or_assign(name, std::move(bytes));
}
void ResourceSet::SetBitmap(int number, Image image) {
    m_bitmaps.insert_or_assign(number, std::move(image));
}
void ResourceSet::SetIcon(int number, Image image) {
    m_icons.insert_or_assign(number, std::move(image));
}

const DialogTemplate* ResourceSet::FindDialog(int number) const {
    return FindIn(m_dialogs, number);
}

std::optional<DialogTemplate> ResourceSet::Dialog(int number) const {
    const DialogTemplate* found = FindDialog(number);
    if (!found)
        return std::nullopt;
    DialogTemplate copy = *found;
    // An imageId of 0, or one with no bitmap in this set, leaves item.image as the template had
    // it. For example, image=7 with no bitmap 7 keeps the old picture.
    for (auto& item : copy.items)
        if (item.imageId != 0)
            if (const Image* image = Bitmap(item.imageId))
                item.image = *image;
    return copy;
}

DialogTemplate ResourceSet::RequireDialog(int number) const {
    if (auto found = Dialog(number))
        return std::move(*found);
    // Only id and missing are set; the rest of the template keeps its defaults.
    DialogTemplate missing;
    missing.id = number;
    missing.missing = true;
    return missing;
}

const std::string* ResourceSet::String(int number) const {
    return FindIn(m_strings, number);
}
const std::string* ResourceSet::Data(int number) const {
    return FindIn(m_data, number);
}
const std::string* ResourceSet::Data(const std::string& name) const {
    return FindIn(m_namedData, name);
}
const Image* ResourceSet::Bitmap(int number) const {
    return FindIn(m_bitmaps, number);
}
const Image* ResourceSet::Icon(int number) const {
    return FindIn(m_icons, number);
}

platform::Result<void> ResourceSet::AddName(const std::string& name, ResourceKind kind,
                                            int number) {
    // try_emplace never overwrites an existing name, and repeating the same kind and number is
    // accepted. This lets one control name label number 1001 in several dialogs.
    auto [it, added] = m_names.try_emplace(name, ResourceName{kind, number});
    if (!added && (it->second.kind != kind || it->second.number != number))
        return platform::Error{EINVAL, "name " + name + " already stands for " +
                                           std::to_string(it->second.number)};
    return {};
}

// Scans names in alphabetical order, so when several names share a kind and number, the first in
// that order is returned.
std::string ResourceSet::NameOf(ResourceKind kind, int number) const {
    for (const auto& [name, value] : m_names)
        if (value.kind == kind && value.number == number)
            return name;
    return {};
}

// Names are copied with insert_or_assign and skip AddName's conflict check, so here a name can
// take another number or kind from other.
void ResourceSet::Merge(const ResourceSet& other) {
    for (const auto& [k, v] : other.m_dialogs)
        m_dialogs.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_strings)
        m_strings.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_data)
        m_data.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_namedData)
        m_namedData.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_bitmaps)
        m_bitmaps.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_icons)
        m_icons.insert_or_assign(k, v);
    for (const auto& [k, v] : other.m_names)
        m_names.insert_or_assign(k, v);
}

} // namespace ui
