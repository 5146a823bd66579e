// The extractor over libzip. Member names are checked as a whole before the
// first file is written; folders are opened relative to the destination
// folder without following links, and files are replacement files renamed
// into place (platform/ReplacementFile.h), so neither a name nor an existing
// link can lead outside it.
#include "renewkit/dunzip/Dunzip.h"

#include "platform/ReplacementFile.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool Matches(const char* name, const char* mask) {
    if (std::strcmp(mask, "*.*") == 0 || std::strcmp(mask, "*") == 0)
        return true;
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*name) {
        if (*mask == '?' || *mask == *name) {
            ++name;
            ++mask;
        } else if (*mask == '*') {
            star = mask++;
            mark = name;
        } else if (star) {
            mask = star + 1;
            name = ++mark;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == 0;
}

int Fail(DunzipCommand* command, int code, const std::string& text) {
    std::snprintf(command->errorText, sizeof command->errorText, "%s", text.c_str());
    return code;
}

// The member's path components, or false when it may not be written.
bool SplitSafe(const std::string& name, std::vector<std::string>& parts) {
    parts.clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        char c = i < name.size() ? name[i] : '/';
        if (c == '/' || c == '\\') {
            if (part == "..")
                return false;
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else if (c == '\0') {
            return false;
        } else {
            part += c;
        }
    }
    return true;
}

// Opens (making when missing) the folders of parts[0..count) below root.
int OpenFolders(int root, const std::vector<std::string>& parts, size_t count) {
    int current = dup(root);
    for (size_t i = 0; i < count && current >= 0; ++i) {
        mkdirat(current, parts[i].c_str(), 0755);
        int next =
            openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(current);
        current = next;
    }
    return current;
}

int Extract(DunzipCommand* command) {
    const char* pattern =
        command->filePattern && *command->filePattern ? command->filePattern : "*.*";
    std::string mask = pattern;
    if (mask.size() >= 2 && mask.front() == '"' && mask.back() == '"')
        mask = mask.substr(1, mask.size() - 2);

    int error = 0;
    zip_t* archive = nullptr;
    const std::string archiveName = command->zipFile ? command->zipFile : "(descriptor)";
    if (command->useDescriptor) {
        // libzip closes what it is given: a descriptor of its own on the same file.
        int fd = fcntl(command->zipDescriptor, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0 && lseek(fd, 0, SEEK_SET) == 0)
            archive = zip_fdopen(fd, ZIP_RDONLY, &error);
        if (!archive && fd >= 0)
            close(fd);
    } else {
        archive = zip_open(command->zipFile, ZIP_RDONLY, &error);
    }
    if (!archive)
        return Fail(command, DUNZIP_E_OPEN, "No es un archivo ZIP: " + archiveName);
    const uint64_t limit =
        command->maxTotalSize ? command->maxTotalSize : uint64_t(DUNZIP_DEFAULT_MAX_TOTAL);
    uint64_t total = 0;
    uint64_t declared = 0;
    struct Closer {
        zip_t* archive;
        ~Closer() { zip_discard(archive); }
    } closer{archive};

    zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> parts;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name || !SplitSafe(name, parts))
            return Fail(command, DUNZIP_E_UNSAFE,
                        std::string("Nombre no permitido en el archivo: ") + (name ? name : "?"));
        // The sizes the archive declares, before anything is written; the
        // bytes really unpacked are counted again below.
        zip_stat_t info;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) == 0 &&
            (info.valid & ZIP_STAT_SIZE)) {
            declared += info.size;
            if (declared > limit)
                return Fail(command, DUNZIP_E_SIZE,
                            "El archivo descomprimido supera " + std::to_string(limit) + " bytes");
        }
    }

    int root = open(command->destination, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return Fail(command, DUNZIP_E_WRITE,
                    std::string("No se puede abrir ") + command->destination);
    struct FdCloser {
        int fd;
        ~FdCloser() { close(fd); }
    } rootCloser{root};

    int matched = 0;
    std::vector<char> buffer(1 << 16);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        std::string name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        SplitSafe(name, parts);
        bool isFolder = name.back() == '/' || name.back() == '\\';
        std::string leaf = parts.empty() ? std::string() : parts.back();
        if (!Matches(command->recurse ? name.c_str() : leaf.c_str(), mask.c_str()) &&
            !Matches(leaf.c_str(), mask.c_str()))
            continue;
        ++matched;
        if (isFolder) {
            if (!command->recurse)
                continue;
            int folder = OpenFolders(root, parts, parts.size());
            if (folder < 0)
                return Fail(command, DUNZIP_E_WRITE, "No se puede crear la carpeta " + name);
            close(folder);
            continue;
        }
        if (parts.empty())
            continue;
        if (!command->recurse)
            parts.erase(parts.begin(), parts.end() - 1);
        int folder = OpenFolders(root, parts, parts.size() - 1);
        if (folder < 0)
            return Fail(command, DUNZIP_E_WRITE, "No se puede crear la carpeta de " + name);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        unsigned mode = 0644;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111))
            mode = 0755;
        struct stat existing;
        if (!command->overwrite &&
            fstatat(folder, parts.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            close(folder);
            continue;
        }
        auto out = platform::ReplacementFile::CreateIn(folder, parts.back(), mode);
        close(folder);
        if (!out)
            return Fail(command, DUNZIP_E_WRITE,
                        "No se puede escribir " + name + ": " + std::strerror(out.error().code));
        zip_file_t* member = zip_fopen_index(archive, index, 0);
        if (!member)
            return Fail(command, DUNZIP_E_READ,
                        "No se puede leer " + name + ": " + zip_strerror(archive));
        zip_int64_t got = 0;
        bool written = true;
        bool tooBig = false;
        while ((got = zip_fread(member, buffer.data(), buffer.size())) > 0) {
            total += static_cast<uint64_t>(got);
            if (total > limit) {
                tooBig = true;
                break;
            }
            if (!out->Write(std::string_view(buffer.data(), static_cast<size_t>(got)))) {
                written = false;
                break;
            }
        }
        std::string readError = got < 0 ? zip_file_strerror(member) : "";
        zip_fclose(member);
        if (tooBig)
            return Fail(command, DUNZIP_E_SIZE,
                        "El archivo descomprimido supera " + std::to_string(limit) + " bytes");
        if (got < 0)
            return Fail(command, DUNZIP_E_READ, "No se puede leer " + name + ": " + readError);
        if (!written || !out->Commit())
            return Fail(command, DUNZIP_E_WRITE, "No se puede escribir " + name);
    }
    if (matched == 0 && count > 0)
        return Fail(command, DUNZIP_E_NOMATCH, "Ningún miembro coincide con " + mask);
    return DUNZIP_OK;
}

} // namespace

extern "C" int32_t dunzip(DunzipCommand* command) {
    if (!command)
        return DUNZIP_E_ARGUMENT;
    try {
        if (command->size != sizeof(DunzipCommand))
            return DUNZIP_E_ARGUMENT;
        command->errorText[0] = 0;
        if (command->action != DUNZIP_EXTRACT || (!command->zipFile && !command->useDescriptor) ||
            !command->destination)
            return Fail(command, DUNZIP_E_ARGUMENT, "Orden no admitida");
        return Extract(command);
    } catch (...) {
        return Fail(command, DUNZIP_E_READ, "Error interno");
    }
}
