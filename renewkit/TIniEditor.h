#pragma once
// TIniEditor: typed reads and writes of one INI file through the platform's
// private-profile functions. The file is never kept open; every call works
// out the full file name again and goes to the file.
//
// Full file name: with no folder, or when FileName has a drive part (its
// second character is ":"), FileName as it stands; else the folder followed
// by FileName (a leading "/" of FileName dropped). ".INI" is appended when
// the result holds no "." at all. A name without any folder or drive part
// is looked for in the folder that stands for the Windows folder
// (WindowsFolder below), as the platform's INI service does there.
//
// The folder comes from FileLocation, and only once it is assigned: a new
// editor says ApplicationPath but behaves like PathInFileName until then.
//   ApplicationPath  the folder of the running program, with a trailing "/"
//   WindowsPath      WindowsFolder(), with a trailing "/"
//   PathInFileName   no folder: FileName says where the file is
//
// Values are texts: booleans "True"/"False", integers in decimal, a
// character as a one-character text, real numbers in the general format
// (up to 15 significant digits, "." as the decimal point). Reads with an
// empty section, key or file name give the default without touching the
// file; a missing file reads as empty. Writes with an empty section or file
// name do nothing; an empty value deletes the key, an empty key and value
// the whole section (an empty key with a value writes nothing). Write
// failures are not reported. Names and values are not cut to any length.

#include <string>
#include <string_view>
#include <vector>

namespace renewkit {

enum class FileLocation { ApplicationPath, WindowsPath, PathInFileName };

class TIniEditor {
public:
    TIniEditor() = default;

    const std::string& FileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }
    FileLocation GetFileLocation() const { return m_location; }
    void SetFileLocation(FileLocation location);

    std::string FullFileName() const;

    std::string ReadStr(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;
    void WriteStr(std::string_view section, std::string_view key, std::string_view value) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteBool(std::string_view section, std::string_view key, bool value) const;
    int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;
    void WriteInt(std::string_view section, std::string_view key, int value) const;
    char ReadChar(std::string_view section, std::string_view key, char defaultValue) const;
    void WriteChar(std::string_view section, std::string_view key, char value) const;
    double ReadReal(std::string_view section, std::string_view key, double defaultValue) const;
    void WriteReal(std::string_view section, std::string_view key, double value) const;
    void EraseEntry(std::string_view section, std::string_view key) const;
    void EraseSection(std::string_view section) const;
    // Appends the names of all sections of the file, in file order.
    void getSectionsNames(std::vector<std::string>& list) const;

    // The folders that stand for the Windows folder and the system folder,
    // each with a trailing "/": $WINDIR when set and not empty, else the
    // per-user folder <configuration folder>/kelvora/windows (by default
    // ~/.config/kelvora/windows; without a home, "windows" in the private
    // temporary folder); the system folder is its "system32". Neither is
    // created here.
    static std::string WindowsFolder();
    static std::string SystemFolder();

    // Number texts as the editor reads and writes them.
    static std::string FormatReal(double value);

private:
    std::string m_fileName;
    FileLocation m_location = FileLocation::ApplicationPath;
    std::string m_folder;
};

} // namespace renewkit
