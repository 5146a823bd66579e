#include "ui/ResourceSet.h"

namespace ui {

namespace {

template <typename Map, typename Key>
auto FindIn(const Map& map, const Key& key) -> decltype(&map.begin()->second) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void ResourceSet::AddDialog(DialogTemplate dialog) {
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

const DialogTemplate* ResourceSet::FindDialog(int number) const {
    return FindIn(m_dialogs, number);
}

std::optional<DialogTemplate> ResourceSet::Dialog(int number) const {
    const DialogTemplate* found = FindDialog(number);
    if (!found)
        return std::nullopt;
    DialogTemplate copy = *found;
    for (auto& item : copy.items)
        if (item.imageId != 0)
            if (const Image* image = Bitmap(item.imageId))
                item.image = *image;
    return copy;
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
}

} // namespace ui
