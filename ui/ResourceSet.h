#pragma once
// A program's (or a language module's) resources: dialog templates by
// number, the string table (number to text), raw-data texts by number and by
// name, bitmaps by number, and icons by number (a numbering of their own, as
// the window system keeps it). Lookups return nullptr when a resource is
// missing; an empty string is a present string (callers decide whether
// empty counts as missing).

#include "platform/Result.h"
#include "ui/DialogTemplate.h"
#include "ui/Image.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

// The constant a resource file gives a number, for the header of names the
// build generates (ResourceIdHeader).
enum class ResourceKind { String, Data, Bitmap, Dialog, Control, Icon };
struct ResourceName {
    ResourceKind kind;
    int number;
};

class ResourceSet {
public:
    void AddDialog(DialogTemplate dialog);
    void SetString(int number, std::string text);
    void SetData(int number, std::string bytes);
    void SetData(const std::string& name, std::string bytes);
    void SetBitmap(int number, Image image);
    void SetIcon(int number, Image image);

    const DialogTemplate* FindDialog(int number) const;
    // A copy of the template with its bitmap controls' pictures bound from
    // this set's bitmaps.
    std::optional<DialogTemplate> Dialog(int number) const;
    // Dialog(number), or a template marked missing whose window cannot be made.
    DialogTemplate RequireDialog(int number) const;
    const std::string* String(int number) const;
    const std::string* Data(int number) const;
    const std::string* Data(const std::string& name) const;
    const Image* Bitmap(int number) const;
    const Image* Icon(int number) const;

    const std::map<int, DialogTemplate>& Dialogs() const { return m_dialogs; }
    const std::map<int, std::string>& Strings() const { return m_strings; }
    const std::map<int, std::string>& NumberedData() const { return m_data; }
    const std::map<std::string, std::string>& NamedData() const { return m_namedData; }
    const std::map<int, Image>& Bitmaps() const { return m_bitmaps; }
    const std::map<int, Image>& Icons() const { return m_icons; }

    // Names: a name stands for one number of one kind; naming it again with
    // another number or kind is an error (the text says which).
    platform::Result<void> AddName(const std::string& name, ResourceKind kind, int number);
    const std::map<std::string, ResourceName>& Names() const { return m_names; }
    // The name given to a string, data, bitmap or icon number; empty when none.
    std::string NameOf(ResourceKind kind, int number) const;

    // Adds every resource of other; other's resources replace same-numbered ones.
    void Merge(const ResourceSet& other);

private:
    std::map<int, DialogTemplate> m_dialogs;
    std::map<int, std::string> m_strings;
    std::map<int, std::string> m_data;
    std::map<std::string, std::string> m_namedData;
    std::map<int, Image> m_bitmaps;
    std::map<int, Image> m_icons;
    std::map<std::string, ResourceName> m_names;
};

} // namespace ui
