#pragma once
// Where a decryption writes: a temporary file "decript" in the output folder,
// created exclusively (a file of that name that is already there, or a
// second decryption into the same folder, gets "decript~" and a random
// suffix instead), later renamed to the source file name. The rename never
// replaces an existing file. A temporary file that is not placed or kept is
// removed when the object ends.

#include <string>
#include <string_view>

namespace bridge::Cipher {

class DecryptedFile {
public:
    DecryptedFile() = default;
    ~DecryptedFile();
    DecryptedFile(const DecryptedFile&) = delete;
    DecryptedFile& operator=(const DecryptedFile&) = delete;

    // Creates the temporary file at folderText + "decript" (or a free
    // variant); false, with errno set, when the folder takes no new file.
    bool Reserve(std::string_view folderText);
    const std::string& temporaryPath() const { return m_temporary; }
    // The temporary file's own name (after its folder).
    std::string temporaryName() const;

    // Renames the temporary file to its folder followed by name, which must
    // be a single path element. 0 as rename gives it, or -1 when a file of
    // that name is already there or the rename failed. target receives the
    // path tried.
    int PlaceAs(std::string_view name, std::string& target);
    // Leaves the data under the temporary name.
    void Keep() { m_temporary.clear(); }

private:
    std::string m_temporary;
    std::size_t m_folderLength = 0;
};

} // namespace bridge::Cipher
