#pragma once
// A program's (or a language module's) resources: dialog templates by
// number, the string table (number to text), raw-data texts by number and by
// name, and bitmaps by number. Lookups return nullptr when a resource is
// missing; an empty string is a present string (callers decide whether
// empty counts as missing).

#include "ui/DialogTemplate.h"
#include "ui/Image.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

class ResourceSet {
public:
    void AddDialog(DialogTemplate dialog);
    void SetString(int number, std::string text);
    void SetData(int number, std::string bytes);
    void SetData(const std::string& name, std::string bytes);
    void SetBitmap(int number, Image image);

    const DialogTemplate* FindDialog(int number) const;
    // A copy of the template with its bitmap controls' pictures bound from
    // this set's bitmaps.
    std::optional<DialogTemplate> Dialog(int number) const;
    const std::string* String(int number) const;
    const std::string* Data(int number) const;
    const std::string* Data(const std::string& name) const;
    const Image* Bitmap(int number) const;

    const std::map<int, DialogTemplate>& Dialogs() const { return m_dialogs; }
    const std::map<int, std::string>& Strings() const { return m_strings; }
    const std::map<int, std::string>& NumberedData() const { return m_data; }
    const std::map<std::string, std::string>& NamedData() const { return m_namedData; }
    const std::map<int, Image>& Bitmaps() const { return m_bitmaps; }

    // Adds every resource of other; other's resources replace same-numbered ones.
    void Merge(const ResourceSet& other);

private:
    std::map<int, DialogTemplate> m_dialogs;
    std::map<int, std::string> m_strings;
    std::map<int, std::string> m_data;
    std::map<std::string, std::string> m_namedData;
    std::map<int, Image> m_bitmaps;
};

} // namespace ui
