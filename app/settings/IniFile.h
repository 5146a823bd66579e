#pragma once
// IniFile: every text setting of the application is read and written
// through it (private-profile semantics, platform/PrivateProfile.h). The
// object holds the path of its file, the result of its last call and the
// key list of its last ListKeys.
//
// Reads never fail: a missing file or key gives the default. Values are
// cut to 254 bytes when read (without splitting a UTF-8 character). Writes
// create the file and the section when missing; a failed write returns
// false and is otherwise not reported.
// It never shows anything: the proxy record (proxy.cfg) is read and written
// through app/configuration/ConfigRecordFile.h, whose callers show dialogs.

#include <string>
#include <vector>

inline constexpr size_t kIniValueMax = 254;
inline constexpr size_t kIniSectionBuffer = 2000;

class IniFile {
public:
    void SetFile(const std::string& path) { m_file = path; }
    const std::string& File() const { return m_file; }

    std::string GetValue(const std::string& key, const std::string& section,
                         const std::string& defaultValue) const;
    std::string GetValue(const std::string& key, const std::string& section) const;
    bool PutValue(const std::string& value, const std::string& key, const std::string& section);

    // The key names of the section in file order: the section is read into a
    // 2000-byte buffer (a longer one is cut there); the key of an entry is
    // its text before the first "=" (the whole entry without one); empty keys
    // are skipped.
    const std::vector<std::string>& ListKeys(const std::string& section);
    const std::vector<std::string>& Keys() const { return m_keys; }

    // Characters read by the last GetValue, entries of the last ListKeys,
    // 1/0 for the writes.
    long LastResult() const { return m_lastResult; }

private:
    std::string m_file;
    mutable long m_lastResult = 0;
    std::vector<std::string> m_keys;
};
