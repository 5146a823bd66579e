// Reads the version note of an ELF file (the layout of <elf.h>): the
// header, the section names, then the notes of the version section; only
// those parts are read, not the whole program.
#include "platform/FileVersion.h"

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Section and note names must match exactly; the note name is compared without its terminating
// zero.
constexpr std::string_view kSectionName = ".note.kelvora.version";
constexpr std::string_view kNoteName = "Kelvora";
// Caps on the note section and the section-name table, so a corrupt header cannot demand a huge
// read or allocation.
constexpr size_t kMostNoteBytes = 4096;
constexpr size_t kMostNameBytes = 1 << 20;

// Note names and descriptors are padded to four bytes: 5 becomes 8, 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

// Reads size bytes at offset; false when the file is shorter.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* out, size_t size) {
    // Clears the eof or fail state an earlier short read left, which would otherwise make every
    // later seek and read fail.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return file.gcount() == static_cast<std::streamsize>(size);
}

Result<FileVersion> VersionFromNotes(const std::string& notes) {
    size_t offset = 0;
    // Each note is a header, the padded name, then the padded descriptor; a note claiming more
    // bytes than remain ends the scan.
    while (notes.size() - offset >= sizeof(Elf64_Nhdr)) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes.data() + offset, sizeof header);
        const size_t name = offset + sizeof header;
        const size_t descriptor = name + Align4(header.n_namesz);
        if (header.n_namesz > notes.size() || header.n_descsz > notes.size() ||
            descriptor > notes.size() || header.n_descsz > notes.size() - descriptor)
            break;
        const std::string_view noteName(notes.data() + name,
                                        header.n_namesz > 0 ? header.n_namesz - 1 : 0);
        if (header.n_type == kFileVersionNoteType && noteName == kNoteName) {
            std::string_view text(notes.data() + descriptor, header.n_descsz);
            return FileVersion::Parse(text.substr(0, text.find('\0')));
        }
        offset = descriptor + Align4(header.n_descsz);
    }
    return Error{ENODATA, "no version note"};
}

} // namespace

Result<FileVersion> ReadFileVersion(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error::FromErrno("open " + path);
    Elf64_Ehdr elf;
    if (!ReadAt(file, 0, &elf, sizeof elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr))
        return Error{ENOEXEC, "not a 64-bit ELF file"};
    Elf64_Shdr names;
    // e_shstrndx picks the section header holding the section names; an index at or past e_shnum
    // means there is none.
    if (elf.e_shstrndx >= elf.e_shnum ||
        !ReadAt(file, elf.e_shoff + std::uint64_t{elf.e_shstrndx} * sizeof(Elf64_Shdr), &names,
                sizeof names) ||
        names.sh_size > kMostNameBytes)
        return Error{ENOEXEC, "no section names"};
    std::string nameTable(names.sh_size, '\0');
    if (!ReadAt(file, names.sh_offset, nameTable.data(), nameTable.size()))
        return Error{ENOEXEC, "no section names"};
    for (size_t i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr section;
        // A header that cannot be read ends the search, which then reports ENODATA rather than
        // ENOEXEC.
        if (!ReadAt(file, elf.e_shoff + i * sizeof(Elf64_Shdr), &section, sizeof section))
            break;
        if (section.sh_name >= nameTable.size())
            continue;
        const char* name = nameTable.data() + section.sh_name;
        // strnlen bounds the name by the table's end, so a name without a terminating zero cannot
        // run past it.
        if (std::string_view(name, strnlen(name, nameTable.size() - section.sh_name)) !=
            kSectionName)
            continue;
        if (section.sh_size > kMostNoteBytes)
            return Error{ENOEXEC, "version note too large"};
        std::string notes(section.sh_size, '\0');
        if (!ReadAt(file, section.sh_offset, notes.data(), notes.size()))
            return Error{ENOEXEC, "version note outside the file"};
        // Only the first section with this name is searched; its result is returned even when it
        // holds no version note.
        return VersionFromNotes(notes);
    }
    return Error{ENODATA, "no version note"};
}

} // namespace platform
