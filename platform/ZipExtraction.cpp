// The extractor over libzip. Member names are checked as a whole before the
// first file is written; folders are opened relative to the destination
// folder without following links, and files are replacement files renamed
// into place, so neither a name nor an existing link can lead outside it.
#include "platform/ZipExtraction.h"

#include "platform/ReplacementFile.h"

#include <zip.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

bool Matches(const char* name, const char* mask) {
    // "*.*" and "*" match every name, including names without a dot.
    if (std::strcmp(mask, "*.*") == 0 || std::strcmp(mask, "*") == 0)
        return true;
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*name) {
        // Wildcard matching with backtracking: star keeps the last '*', and mark keeps the name
        // position it started from. On a mismatch the '*' takes one more character and matching
        // resumes after it. For example, "*.txt" against "a.b.txt" first fails at "b" and then
        // succeeds.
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
    // Trailing stars match the empty rest of a name.
    while (*mask == '*')
        ++mask;
    return *mask == 0;
}

Error Fail(int code, std::string text) {
    return Error{code, std::move(text)};
}

// The member's path components, or false when it may not be written.
bool SplitSafe(const std::string& name, std::vector<std::string>& parts) {
    parts.clear();
    // Absolute names, names rooted at a backslash and drive-letter names such as "C:x" are
    // refused.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        // A virtual separator after the last character flushes the final component.
        char c = i < name.size() ? name[i] : '/';
        if (c == '/' || c == '\\') {
            // Any ".." component refuses the whole name, so no entry can climb above the
            // destination.
            if (part == "..")
                return false;
            // Empty and "." components are dropped. For example, "a//./b" gives {"a", "b"}.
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
    // The root is duplicated, so the caller keeps its own descriptor. The returned descriptor, or
    // -1, belongs to the caller. A count of 0 returns the duplicate of root.
    int current = dup(root);
    for (size_t i = 0; i < count && current >= 0; ++i) {
        // The result is ignored because the folder may already exist. A real failure shows up in
        // the openat call that follows.
        mkdirat(current, parts[i].c_str(), 0755);
        int next =
            openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(current);
        current = next;
    }
    return current;
}

std::string SizeText(uint64_t limit) {
    return "El archivo descomprimido supera " + std::to_string(limit) + " bytes";
}

class Extraction {
public:
    Extraction(zip_t* archive, const ZipExtractOptions& options, ZipExtractObserver* observer)
        : m_archive(archive), m_options(options), m_observer(observer) {
        // An empty pattern means every member. A pattern wrapped in double quotes has the quotes
        // removed.
        m_mask = options.pattern.empty() ? "*.*" : options.pattern;
        if (m_mask.size() >= 2 && m_mask.front() == '"' && m_mask.back() == '"')
            m_mask = m_mask.substr(1, m_mask.size() - 2);
        // A maxTotalSize of 0 selects kZipDefaultMaxTotal.
        m_limit = options.maxTotalSize ? options.maxTotalSize : kZipDefaultMaxTotal;
    }
    // The extraction owns the archive handle, and zip_discard closes it without writing anything
    // back.
    ~Extraction() { zip_discard(m_archive); }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    Result<void> Run(const std::string& destination) {
        // All names are checked before the destination is opened, so an unsafe name stops the job
        // before any file exists.
        if (auto checked = CheckNames(); !checked)
            return checked;
        int root = open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return Fail(kZipWrite, "No se puede abrir " + destination);
        auto result = WriteMembers(root);
        close(root);
        return result;
    }

private:
    std::string NameAt(zip_int64_t index) const {
        const char* name =
            zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        return name ? name : "";
    }

    bool Selected(const std::string& name, const std::vector<std::string>& parts) const {
        std::string leaf = parts.empty() ? std::string() : parts.back();
        // With recurse, the mask is tried against the whole path and then against the last
        // component. Without it, only the last component counts. For example, with "*.txt",
        // "docs/a.txt" matches through "a.txt".
        return Matches(m_options.recurse ? name.c_str() : leaf.c_str(), m_mask.c_str()) ||
               Matches(leaf.c_str(), m_mask.c_str());
    }

    // Every name, and the sizes the archive declares, before anything is
    // written; the bytes really unpacked are counted again while writing.
    Result<void> CheckNames() {
        m_count = zip_get_num_entries(m_archive, 0);
        uint64_t declared = 0;
        uint64_t selected = 0;
        std::vector<std::string> parts;
        for (zip_int64_t i = 0; i < m_count; ++i) {
            const char* name =
                zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!name || !SplitSafe(name, parts))
                return Fail(kZipUnsafe, std::string("Nombre no permitido en el archivo: ") +
                                            (name ? name : "?"));
            zip_stat_t info;
            if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &info) == 0 &&
                (info.valid & ZIP_STAT_SIZE)) {
                // Every member's declared size counts against the limit, selected or not. Members
                // with no valid size are not counted here; their unpacked bytes are still counted
                // while writing.
                declared += info.size;
                if (declared > m_limit)
                    return Fail(kZipSize, SizeText(m_limit));
                if (Selected(name, parts))
                    selected += info.size;
            }
        }
        // The observer is told the declared total of the selected members only, before any
        // progress is reported.
        if (m_observer)
            m_observer->TotalSize(selected);
        return {};
    }

    Result<void> WriteMembers(int root) {
        int matched = 0;
        std::vector<std::string> parts;
        for (zip_int64_t i = 0; i < m_count; ++i) {
            std::string name = NameAt(i);
            // CheckNames has already accepted every name, so the result is not checked again.
            SplitSafe(name, parts);
            if (!Selected(name, parts))
                continue;
            ++matched;
            // CheckNames refused empty names, so back() has a character to read.
            const bool isFolder = name.back() == '/' || name.back() == '\\';
            if (isFolder) {
                // Folder entries are created only when recursing, since the flat layout has no
                // folders.
                if (!m_options.recurse)
                    continue;
                int folder = OpenFolders(root, parts, parts.size());
                if (folder < 0)
                    return Fail(kZipWrite, "No se puede crear la carpeta " + name);
                close(folder);
                continue;
            }
            // A name made only of "." components leaves nothing to write.
            if (parts.empty())
                continue;
            // Without recurse, only the file name is kept and the file lands directly in the
            // destination.
            if (!m_options.recurse)
                parts.erase(parts.begin(), parts.end() - 1);
            if (auto written = WriteFile(root, static_cast<zip_uint64_t>(i), name, parts); !written)
                return written;
        }
        // An empty archive succeeds. A non-empty archive with no selected member is an error.
        if (matched == 0 && m_count > 0)
            return Fail(kZipNoMatch, "Ningún miembro coincide con " + m_mask);
        return {};
    }

    Result<void> WriteFile(int root, zip_uint64_t index, const std::string& name,
                           const std::vector<std::string>& parts) {
        int folder = OpenFolders(root, parts, parts.size() - 1);
        if (folder < 0)
            return Fail(kZipWrite, "No se puede crear la carpeta de " + name);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        unsigned mode = 0644;
        // Unix external attributes keep the mode in their high 16 bits. Any execute bit makes the
        // file 0755; everything else is 0644.
        if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111))
            mode = 0755;
        struct stat existing;
        // Without overwrite, an existing entry of any kind, including a link, which is not
        // followed, is left alone and counts as success.
        if (!m_options.overwrite &&
            fstatat(folder, parts.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            close(folder);
            return {};
        }
        auto out = ReplacementFile::CreateIn(folder, parts.back(), mode);
        close(folder);
        if (!out)
            return Fail(kZipWrite,
                        "No se puede escribir " + name + ": " + std::strerror(out.error().code));
        zip_file_t* member = zip_fopen_index(m_archive, index, 0);
        if (!member)
            return Fail(kZipRead, "No se puede leer " + name + ": " + zip_strerror(m_archive));
        if (m_observer)
            m_observer->NewFile(name);
        std::vector<char> buffer(1 << 16);
        zip_int64_t got = 0;
        bool written = true;
        bool tooBig = false;
        while ((got = zip_fread(member, buffer.data(), buffer.size())) > 0) {
            // The running total spans all files and counts bytes actually unpacked, so a member
            // whose declared size is too small is still stopped at the limit.
            m_total += static_cast<uint64_t>(got);
            if (m_total > m_limit) {
                tooBig = true;
                break;
            }
            if (!out->Write(std::string_view(buffer.data(), static_cast<size_t>(got)))) {
                written = false;
                break;
            }
            if (m_observer)
                m_observer->Progress(static_cast<uint64_t>(got));
        }
        // The read error text is taken before zip_fclose, while the member still exists.
        std::string readError = got < 0 ? zip_file_strerror(member) : "";
        zip_fclose(member);
        // The size limit is reported before a read error. Commit is reached only when every byte
        // was read and written.
        if (tooBig)
            return Fail(kZipSize, SizeText(m_limit));
        if (got < 0)
            return Fail(kZipRead, "No se puede leer " + name + ": " + readError);
        if (!written || !out->Commit())
            return Fail(kZipWrite, "No se puede escribir " + name);
        return {};
    }

    zip_t* m_archive;
    // The extraction holds a reference to the options, which must outlive it. ExtractZip and
    // Extract keep them alive for the whole call.
    const ZipExtractOptions& m_options;
    ZipExtractObserver* m_observer;
    std::string m_mask;
    uint64_t m_limit = 0;
    // Bytes unpacked so far, over all members, compared with m_limit.
    uint64_t m_total = 0;
    zip_int64_t m_count = 0;
};

} // namespace

Result<void> ExtractZip(const std::string& zipPath, const std::string& destination,
                        const ZipExtractOptions& options, ZipExtractObserver* observer) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return Fail(kZipOpen, "No es un archivo ZIP: " + zipPath);
    Extraction extraction(archive, options, observer);
    return extraction.Run(destination);
}

Result<void> ExtractZipFromDescriptor(int descriptor, const std::string& destination,
                                      const ZipExtractOptions& options,
                                      ZipExtractObserver* observer, const std::string& name) {
    // libzip closes what it is given: a descriptor of its own on the same file.
    int error = 0;
    zip_t* archive = nullptr;
    // The duplicate shares its file offset with the original. Seeking to 0 therefore rewinds both,
    // so earlier reads through the descriptor do not matter.
    int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0 && lseek(fd, 0, SEEK_SET) == 0)
        archive = zip_fdopen(fd, ZIP_RDONLY, &error);
    // If opening fails, the duplicate is closed here and the caller's descriptor stays open.
    if (!archive && fd >= 0)
        close(fd);
    if (!archive)
        return Fail(kZipOpen, "No es un archivo ZIP: " + name);
    Extraction extraction(archive, options, observer);
    return extraction.Run(destination);
}

Result<ZipArchiveFile> ZipArchiveFile::Open(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Error::FromErrno("open " + path);
    return ZipArchiveFile(fd, path);
}

ZipArchiveFile::ZipArchiveFile(ZipArchiveFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

ZipArchiveFile& ZipArchiveFile::operator=(ZipArchiveFile&& other) noexcept {
    if (this != &other) {
        // The descriptor this object already holds is closed before it takes the other's.
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

ZipArchiveFile::~ZipArchiveFile() {
    if (m_fd >= 0)
        close(m_fd);
}

Result<void> ZipArchiveFile::Extract(const std::string& destination,
                                     const ZipExtractOptions& options,
                                     ZipExtractObserver* observer) const {
    // Each call works on its own duplicate of m_fd, so the file can be extracted more than once.
    return ExtractZipFromDescriptor(m_fd, destination, options, observer, m_path);
}

} // namespace platform
