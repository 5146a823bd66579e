// Reads the version note of an ELF file (the layout of <elf.h>): the
// section headers, the section names, then the notes of the version section.
#include "platform/FileVersion.h"

#include "platform/AtomicFile.h"

#include <elf.h>

#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kSectionName = ".note.kelvora.version";
constexpr std::string_view kNoteName = "Kelvora";

template <typename T> bool ReadAt(const std::string& bytes, size_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

// The version text of the notes in [offset, offset + size), or nothing.
Result<FileVersion> VersionFromNotes(const std::string& bytes, size_t offset, size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset)
        return Error{ENOEXEC, "version note outside the file"};
    const size_t end = offset + size;
    while (end - offset >= sizeof(Elf64_Nhdr)) {
        Elf64_Nhdr header;
        ReadAt(bytes, offset, header);
        const size_t name = offset + sizeof header;
        const size_t descriptor = name + Align4(header.n_namesz);
        if (header.n_namesz > end || header.n_descsz > end || descriptor > end ||
            descriptor + header.n_descsz > end)
            break;
        const std::string_view noteName(bytes.data() + name,
                                        header.n_namesz > 0 ? header.n_namesz - 1 : 0);
        if (header.n_type == kFileVersionNoteType && noteName == kNoteName) {
            std::string_view text(bytes.data() + descriptor, header.n_descsz);
            text = text.substr(0, text.find('\0'));
            return FileVersion::Parse(text);
        }
        offset = descriptor + Align4(header.n_descsz);
    }
    return Error{ENODATA, "no version note"};
}

} // namespace

Result<FileVersion> ReadFileVersion(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return bytes.error();
    const std::string& file = *bytes;
    Elf64_Ehdr elf;
    if (!ReadAt(file, 0, elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr))
        return Error{ENOEXEC, "not a 64-bit ELF file"};
    Elf64_Shdr names;
    if (elf.e_shstrndx >= elf.e_shnum ||
        !ReadAt(file, elf.e_shoff + size_t{elf.e_shstrndx} * sizeof(Elf64_Shdr), names) ||
        names.sh_offset > file.size() || names.sh_size > file.size() - names.sh_offset)
        return Error{ENOEXEC, "no section names"};
    for (size_t i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!ReadAt(file, elf.e_shoff + i * sizeof(Elf64_Shdr), section))
            break;
        if (section.sh_name >= names.sh_size)
            continue;
        const char* name = file.data() + names.sh_offset + section.sh_name;
        const size_t room = names.sh_size - section.sh_name;
        if (std::string_view(name, strnlen(name, room)) == kSectionName)
            return VersionFromNotes(file, section.sh_offset, section.sh_size);
    }
    return Error{ENODATA, "no version note"};
}

} // namespace platform
