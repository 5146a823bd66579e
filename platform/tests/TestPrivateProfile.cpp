/*
 * Tests the INI-style settings reader and writer against the rules the tables set out. Lookups
 * ignore case and trim blanks, and matched outer quotes are taken off values. Fixed buffers are
 * cut with a terminating zero, and lists of entries or section names end in two zeros. The write
 * cases check that a change touches only the lines it must and keeps line endings, byte order
 * marks and key spelling. They also check that writes refuse line breaks and fail without leaving
 * stray files or replacing files they may not change. Each test works inside a ScratchFolder and
 * writes each case's file fresh before reading it.
 */
#include "platform/PrivateProfile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// The key rule of the settings class that sits on the section read: the text
// before the first "=", or the whole entry; empty keys left out.
std::vector<std::string> KeysOf(const std::vector<std::string>& entries) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) {
        // find gives npos for an entry without "=", and substr(0, npos) keeps the whole entry, so
        // "B" gives the key B while "=x" gives an empty key that is dropped.
        const std::string key = entry.substr(0, entry.find('='));
        if (!key.empty())
            keys.push_back(key);
    }
    return keys;
}

// Keeps exactly size bytes, zeros included, so a double-zero list can be compared whole where a
// char* constructor would stop at the first zero.
std::string Raw(const char* buffer, size_t size) {
    return std::string(buffer, size);
}

} // namespace

TEST(PrivateProfile, ReadsKeysLikeTheSystem) {
    struct Case {
        const char* name;
        const char* file;
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    };
    // Only matched quotes at both ends of a value are removed. A value found empty wins over the
    // default, which loses only its trailing blanks. A header name runs to the last "]" on its
    // line.
    const Case cases[] = {
        {"plain", "[LANGUAGE]\nALIAS=ca\n", "LANGUAGE", "ALIAS", "es", "ca"},
        {"names ignore case", "[Language]\nAlias=ca\n", "LANGUAGE", "aLiAs", "es", "ca"},
        {"blanks trimmed", "  [ LANGUAGE ]  \n \t ALIAS \t=  ca \t\n", "LANGUAGE", "ALIAS", "",
         "ca"},
        {"lookup names trimmed", "[LANGUAGE]\nALIAS=ca\n", " LANGUAGE ", " ALIAS ", "", "ca"},
        {"double quotes removed", "[S]\nK=\" two words \"\n", "S", "K", "", " two words "},
        {"single quotes removed", "[S]\nK='x'\n", "S", "K", "", "x"},
        {"unmatched quotes kept", "[S]\nK=\"x'\n", "S", "K", "", "\"x'"},
        {"lone quote kept", "[S]\nK=\"\n", "S", "K", "", "\""},
        {"inner quotes kept", "[S]\nK=a \"b\" c\n", "S", "K", "", "a \"b\" c"},
        {"value holds =", "[S]\nURL=http://h/?a=b\n", "S", "URL", "", "http://h/?a=b"},
        {"empty value is not the default", "[S]\nK=\n", "S", "K", "d", ""},
        {"missing key gives default", "[S]\nK=1\n", "S", "OTHER", "d", "d"},
        {"missing section gives default", "[S]\nK=1\n", "T", "K", "d", "d"},
        {"default loses trailing spaces", "", "S", "K", "  d  ", "  d"},
        {"comment is no key", "[S]\n;K=1\n  ; K=2\n", "S", "K", "d", "d"},
        {"key after comment", "[S]\n; note\nK=1\n", "S", "K", "d", "1"},
        {"line without = reads as missing", "[TOOLS]\nB\n", "TOOLS", "B", "d", "d"},
        {"first duplicate wins", "[S]\nK=1\nK=2\n", "S", "K", "", "1"},
        {"first section wins", "[S]\nK=1\n[S]\nK=2\n", "S", "K", "", "1"},
        {"key of the next section not seen", "[S]\n[T]\nK=1\n", "S", "K", "d", "d"},
        {"keys before any section not read", "K=1\n[S]\n", "S", "K", "d", "d"},
        {"CRLF line endings", "[S]\r\nK=1\r\nL=2\r\n", "S", "L", "", "2"},
        {"last line without ending", "[S]\nK=end", "S", "K", "", "end"},
        {"header name runs to the last ]", "[a]b]\nK=1\n", "a]b", "K", "", "1"},
        {"[ without ] is no header", "[S]\n[broken\nK=1\n", "S", "K", "", "1"},
        {"empty key matches =x", "[S]\n=x\n", "S", "", "d", "x"},
        {"byte order mark skipped", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", "", "1"},
        {"UTF-8 kept as bytes", "[S]\nK=Se\xc3\xb1or\n", "S", "K", "", "Se\xc3\xb1or"},
    };
    ScratchFolder folder;
    const std::string file = folder / "settings.ini";
    for (const auto& c : cases) {
        // The same file is overwritten for each case, so no earlier case's content can leak into
        // the next.
        ScratchFolder::Write(file, c.file);
        EXPECT_EQ(ReadProfileString(file, c.section, c.key, c.defaultValue), c.expected) << c.name;
    }
}

TEST(PrivateProfile, KeyBufferIsCutLikeTheSystem) {
    ScratchFolder folder;
    const std::string file = folder / "settings.ini";
    ScratchFolder::Write(file, "[S]\nK=abcdef\n");
    struct Case {
        const char* key;
        size_t size;
        size_t length;
        const char* text;
    };
    // The size counts the terminating zero, so size 6 gives "abcde" and returns 5, and size 1
    // gives an empty string. A missing key copies the default cut the same way: "default" in 4
    // bytes is "def".
    const Case cases[] = {
        {"K", 100, 6, "abcdef"}, {"K", 7, 6, "abcdef"}, {"K", 6, 5, "abcde"},
        {"K", 2, 1, "a"},        {"K", 1, 0, ""},       {"MISSING", 4, 3, "def"},
    };
    for (const auto& c : cases) {
        // One byte more than the size given is filled with '#', so a write past the stated size
        // shows up in buffer[c.size].
        std::vector<char> buffer(c.size + 1, '#');
        const size_t n = ReadProfileString(file, "S", c.key, "default", buffer.data(), c.size);
        EXPECT_EQ(n, c.length) << c.key << " size " << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.text) << c.key << " size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer, size " << c.size;
    }
    // With no buffer nothing is copied and 0 is returned.
    EXPECT_EQ(ReadProfileString(file, "S", "K", "", nullptr, 10), 0u);
}

TEST(PrivateProfile, IntegersLikeTheSystem) {
    struct Case {
        const char* value; // nullptr: no such key
        int expected;
    };
    // Leading digits are read after the blanks and an optional sign, and the rest is ignored;
    // "4294967297" is 2^32 + 1, so wrapping to 32 bits leaves 1.
    const Case cases[] = {
        {"42", 42},    {"  7  ", 7}, {"-5", -5}, {"+3", 3},         {"12.7", 12},
        {"12abc", 12}, {"abc", 0},   {"", -1},   {"4294967297", 1}, // wraps as the system does
        {nullptr, -1},
    };
    ScratchFolder folder;
    const std::string file = folder / "settings.ini";
    for (const auto& c : cases) {
        ScratchFolder::Write(file,
                             c.value ? std::string("[PDF]\nACCION=") + c.value + "\n" : "[PDF]\n");
        // Section and key are asked in lower case while the file has them in upper case, to check
        // that lookups ignore case here too.
        EXPECT_EQ(ReadProfileInt(file, "pdf", "accion", -1), c.expected)
            << (c.value ? c.value : "(missing)");
    }
}

TEST(PrivateProfile, SectionReadGivesTheEntriesAsWritten) {
    ScratchFolder folder;
    const std::string file = folder / "corvane.ini";
    ScratchFolder::Write(file, "[LANGUAGE]\nALIAS=es\n\n"
                               "[TOOLS]\nA=1\nB\n=x\n; a comment\n\n  C  =  'q'  \n"
                               "[NEXT]\nD=4\n");
    char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    const size_t n = ReadProfileSection(file, "tools", buffer, sizeof buffer);
    // Entries keep their quotes but lose the blanks around key and "=", while comments and blank
    // lines are left out. The list is 4 + 2 + 3 + 6 bytes of entries plus the closing zero, 16 in
    // all, and the count returned leaves out that last zero.
    const std::string expected("A=1\0B\0=x\0C='q'\0\0", 16);
    EXPECT_EQ(n, expected.size() - 1);
    EXPECT_EQ(Raw(buffer, expected.size()), expected);

    // The [TOOLS] rule: A=1, B and =x give the keys A and B (and here C).
    const auto entries = ReadProfileSection(file, "TOOLS", 2000);
    EXPECT_EQ(entries, (std::vector<std::string>{"A=1", "B", "=x", "C='q'"}));
    EXPECT_EQ(KeysOf(entries), (std::vector<std::string>{"A", "B", "C"}));

    // A missing section gives an empty list, and in buffer form a count of 0 with a zero in the
    // first byte.
    EXPECT_TRUE(ReadProfileSection(file, "MISSING", 2000).empty());
    EXPECT_EQ(ReadProfileSection(file, "MISSING", buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(PrivateProfile, ListsThatDoNotFitAreCutWithTwoZeros) {
    ScratchFolder folder;
    const std::string file = folder / "settings.ini";
    ScratchFolder::Write(file, "[First]\nAAA=1\nBB=2\n[Second]\n[Third]\n");
    struct Case {
        const char* name;
        bool sections; // else the entries of [First]
        size_t size;
        std::string bytes; // the whole buffer
        size_t length;
        std::vector<std::string> items;
    };
    // When a list does not fit, it is cut so that the buffer ends in two zeros, and the count
    // returned is size - 2. Size 9 holds "AAA=1", a zero, "B" and two zeros, and returns 7. A list
    // that fits returns its length without the final zero, 11 for the entries, and leaves the
    // bytes after it untouched.
    const Case cases[] = {
        {"entries fit", false, 12, std::string("AAA=1\0BB=2\0\0#", 12), 11, {"AAA=1", "BB=2"}},
        {"entries cut in the second", false, 9, std::string("AAA=1\0B\0\0", 9), 7, {"AAA=1", "B"}},
        {"entries cut after the first", false, 8, std::string("AAA=1\0\0\0", 8), 6, {"AAA=1"}},
        {"entries cut in the first", false, 4, std::string("AA\0\0", 4), 2, {"AA"}},
        {"names fit",
         true,
         21,
         std::string("First\0Second\0Third\0\0#", 21),
         19,
         {"First", "Second", "Third"}},
        {"names cut", true, 10, std::string("First\0Se\0\0", 10), 8, {"First", "Se"}},
        {"tiny buffer", true, 2, std::string("\0\0", 2), 0, {}},
    };
    for (const auto& c : cases) {
        std::string buffer(c.size, '#');
        const size_t n = c.sections
                             ? ReadProfileSectionNames(file, buffer.data(), buffer.size())
                             : ReadProfileSection(file, "First", buffer.data(), buffer.size());
        EXPECT_EQ(n, c.length) << c.name;
        EXPECT_EQ(buffer, c.bytes.substr(0, c.size)) << c.name;
        // The vector forms take the same size limit and return the items that buffer would hold,
        // the cut item included.
        const auto items = c.sections ? ReadProfileSectionNames(file, c.size)
                                      : ReadProfileSection(file, "First", c.size);
        EXPECT_EQ(items, c.items) << c.name;
    }
}

TEST(PrivateProfile, SectionNamesInFileOrder) {
    ScratchFolder folder;
    const std::string file = folder / "upd.ini";
    // Names come trimmed and in file order; an empty "[]" header and a header behind ";" are left
    // out.
    ScratchFolder::Write(file, "; head\n[Main]\nK=1\n[  corvane ]\n[]\n[Tools]\n;[Hidden]\n");
    EXPECT_EQ(ReadProfileSectionNames(file, 2048),
              (std::vector<std::string>{"Main", "corvane", "Tools"}));
}

TEST(PrivateProfile, BadFilesReadAsEmpty) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::string path;
        const char* content; // nullptr: leave the path as it is
    };
    const Case cases[] = {
        {"missing file", folder / "missing.ini", nullptr},
        {"a folder", folder.path(), nullptr},
        {"empty file", folder / "empty.ini", ""},
        {"cut in a key", folder / "cut1.ini", "[LANGUAGE]\nALIAS=ca\n[PROXY]\nWIND"},
        {"cut in a header", folder / "cut2.ini", "[LANGUAGE]\nALIAS=ca\n[PRO"},
        {"cut before the value", folder / "cut3.ini", "[PROXY]\nWINDOWS"},
        {"binary garbage", folder / "garbage.ini", "\x01\xff[\x00\x02]=\n\x7f"},
    };
    for (const auto& c : cases) {
        if (c.content)
            ScratchFolder::Write(c.path, c.content);
        // A missing, unreadable, empty, cut or garbled file gives the default, for strings and
        // integers alike.
        EXPECT_EQ(ReadProfileString(c.path, "PROXY", "WINDOWS", "1"), "1") << c.name;
        EXPECT_EQ(ReadProfileInt(c.path, "PROXY", "WINDOWS", 7), 7) << c.name;
    }
    // A file cut short in a later section still gives the keys of the sections before the cut.
    EXPECT_EQ(ReadProfileString(folder / "cut1.ini", "LANGUAGE", "ALIAS", "es"), "ca");
}

TEST(PrivateProfile, WritesKeepEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        std::optional<std::string> key;
        std::optional<std::string> value;
        std::string after;
    };
    // The comment after the ALIAS value and its odd spacing must survive every write, since only
    // the line being changed is rewritten.
    const std::string sample = "; Corvane settings\n"
                               "[LANGUAGE]\n"
                               "  ALIAS = es   ; kept as typed\n"
                               "ALIASEXT=es\n"
                               "\n"
                               "[PROXY]\n"
                               "WINDOWS=1\n";
    // A new key goes after the section's last entry, before any blank line. A new section is added
    // at the end after a blank line. Deleting a section takes its header, entries, comments and
    // trailing blank lines up to the next header. Writing an unchanged value leaves the file byte
    // for byte as it was.
    const Case cases[] = {
        {"replace a value", sample, "language", "aliasext", "ca",
         "; Corvane settings\n[LANGUAGE]\n  ALIAS = es   ; kept as typed\nALIASEXT=ca\n\n"
         "[PROXY]\nWINDOWS=1\n"},
        {"new key before the blank line", sample, "LANGUAGE", "NEW", "v",
         "; Corvane settings\n[LANGUAGE]\n  ALIAS = es   ; kept as typed\nALIASEXT=es\nNEW=v\n\n"
         "[PROXY]\nWINDOWS=1\n"},
        {"new key in the last section", sample, "PROXY", "X", "1", sample + "X=1\n"},
        {"new section at the end", sample, "FIRMAPDF", "ACCION", "2",
         sample + "\n[FIRMAPDF]\nACCION=2\n"},
        {"delete a key", sample, "LANGUAGE", "ALIASEXT", std::nullopt,
         "; Corvane settings\n[LANGUAGE]\n  ALIAS = es   ; kept as typed\n\n[PROXY]\nWINDOWS=1\n"},
        {"delete a section", sample, "language", std::nullopt, std::nullopt,
         "; Corvane settings\n[PROXY]\nWINDOWS=1\n"},
        {"delete a missing key", sample, "LANGUAGE", "NONE", std::nullopt, sample},
        {"delete a missing section", sample, "NONE", std::nullopt, std::nullopt, sample},
        {"same value", sample, "PROXY", "WINDOWS", "1", sample},
        {"CRLF kept", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2", "S", "C", "3",
         "[S]\r\nA=1\r\nC=3\r\n\r\n[T]\r\nB=2"},
        {"CRLF new section", "[S]\r\nA=1", "T", "B", "2", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"},
        {"no ending at the end", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        // A "\r" that ends the file ends its last line: that line's key is the one written,
        // and a line added after it gets a whole line ending.
        {"lone CR at the end: its key replaced", "[S]\nKEY\r", "S", "Key", "", "[S]\nKEY=\r"},
        {"lone CR at the end: a key after it", "[S]\nA=1\r", "S", "B", "2", "[S]\nA=1\r\nB=2\n"},
        {"existing spelling kept", "[S]\nKey=1\n", "s", "KEY", "2", "[S]\nKey=2\n"},
        {"line without = gets a value", "[TOOLS]\nB\n", "TOOLS", "B", "x", "[TOOLS]\nB=x\n"},
        {"into an empty section", "[S]\n[T]\n", "S", "K", "v", "[S]\nK=v\n[T]\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", "2", "\xEF\xBB\xBF[S]\nK=2\n"},
        {"quotes written as given", "", "S", "K", "'a b'", "[S]\nK='a b'\n"},
        {"new file", "", "Inicio", "LastUpdate", "12/12/2026", "[Inicio]\nLastUpdate=12/12/2026\n"},
        {"section holding comments deleted whole", "[A]\n;c\nK=1\n\n[B]\n", "A", std::nullopt,
         std::nullopt, "[B]\n"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        // The file is removed before each case, so an empty "before" means the write starts with
        // no file at all.
        const std::string file = folder / "w.ini";
        ::unlink(file.c_str());
        if (!c.before.empty())
            ScratchFolder::Write(file, c.before);
        // The optionals view the case's strings, which live until the end of the loop body, past
        // the call.
        std::optional<std::string_view> key, value;
        if (c.key)
            key = *c.key;
        if (c.value)
            value = *c.value;
        const auto result = WriteProfileString(file, c.section, key, value);
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().context;
        EXPECT_EQ(ScratchFolder::Read(file), c.after) << c.name;
        // Exactly one entry, the settings file, shows that the write left no temporary file beside
        // it.
        EXPECT_EQ(folder.EntryCount(), c.after.empty() ? 0u : 1u) << c.name << ": stray files";
    }
}

TEST(PrivateProfile, WrittenValuesReadBack) {
    ScratchFolder folder;
    const std::string file = folder / "rt.ini";
    struct Case {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"plain", "plain"},         {"  padded  ", "padded"}, {"\"quoted\"", "quoted"},
        {"'  kept  '", "  kept  "}, {"a=b;c", "a=b;c"},       {"", ""},
    };
    for (const auto& c : cases) {
        // Each write replaces the value of the one key, so every read sees only the latest value.
        ASSERT_TRUE(WriteProfileString(file, "S", "K", c.written).ok()) << c.written;
        // Blanks around a value are trimmed on read unless quotes hold them, and "=" and ";"
        // inside a value are kept.
        EXPECT_EQ(ReadProfileString(file, "S", "K", "default"), c.read) << c.written;
    }
    ASSERT_TRUE(EraseProfileKey(file, "S", "K").ok());
    EXPECT_EQ(ReadProfileString(file, "S", "K", "default"), "default");
    ASSERT_TRUE(EraseProfileSection(file, "S").ok());
    EXPECT_TRUE(ReadProfileSectionNames(file, 100).empty());
}

TEST(PrivateProfile, LineBreaksInNamesOrValuesAreRefused) {
    ScratchFolder folder;
    const std::string file = folder / "inject.ini";
    ScratchFolder::Write(file, "[S]\nK=1\n");
    struct Case {
        const char* name;
        std::string section, key, value;
    };
    // Without the check, the first value would write a new [PROXY] section with its own key into
    // the file.
    const Case cases[] = {
        {"value with LF", "S", "K", "x\n[PROXY]\nWINDOWS=0"},
        {"value with CR", "S", "K", "x\rY=1"},
        {"key with LF", "S", "K\nY", "1"},
        {"section with LF", "S]\n[T", "K", "1"},
        {"value with zero", "S", "K", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        const auto result = WriteProfileString(file, c.section, c.key, c.value);
        EXPECT_FALSE(result.ok()) << c.name;
        // Each refusal carries EINVAL, and the file must be left exactly as it was.
        EXPECT_EQ(result.ok() ? 0 : result.error().code, EINVAL) << c.name;
        EXPECT_EQ(ScratchFolder::Read(file), "[S]\nK=1\n") << c.name;
    }
}

TEST(PrivateProfile, PasswordFilesArePrivate) {
    ScratchFolder folder;
    const std::string shared = folder / "shared.ini", secret = folder / "secret.ini";
    ASSERT_TRUE(WriteProfileString(shared, "S", "K", "v").ok());
    ASSERT_TRUE(WriteProfileString(secret, "S", "Password", "p", FileAccess::Private).ok());
    // Without FileAccess::Private a new file is made 0644.
    EXPECT_EQ(ScratchFolder::Mode(shared), 0644u);
    EXPECT_EQ(ScratchFolder::Mode(secret), 0600u);
    // Asking for privacy tightens an existing file even when nothing changes.
    ASSERT_TRUE(WriteProfileString(shared, "S", "K", "v", FileAccess::Private).ok());
    EXPECT_EQ(ScratchFolder::Mode(shared), 0600u);
}

TEST(PrivateProfile, WriteIntoReadOnlyFolderFailsAndKeepsTheFile) {
    ScratchFolder folder;
    const std::string locked = folder / "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    const std::string file = locked + "/corvane.ini";
    const std::string old = "[HABILITAR]\r\nFIRMA=1\r\n";
    ScratchFolder::Write(file, old);
    ::chmod(file.c_str(), 0666);
    // The file itself is 0666, so the failure shows that the write needs to create an entry in the
    // folder instead of rewriting the file in place.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    // Root may write anywhere, so the write runs as an ordinary user then.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the child first switches to another group and user, and exits with 3 if it
        // cannot.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        // The child ends through _exit, which skips exit handlers and stdio flushing, so its copy
        // of the test framework reports nothing.
        const auto result = WriteProfileString(file, "HABILITAR", "FIRMA", "0");
        ::_exit(result.ok() ? 1 : (result.error().code == EACCES ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: write succeeded, 2: other error, 3: no user switch";
    EXPECT_EQ(ScratchFolder::Read(file), old);
    // One entry left in the folder means no temporary file was left behind after the failed write.
    size_t entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(locked))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(PrivateProfile, ReadOnlyOrUnreadableFilesAreNotReplaced) {
    ScratchFolder folder;
    const std::string file = folder / "ro.ini";
    ScratchFolder::Write(file, "[S]\nK=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // A 0444 file is refused instead of being replaced, and its mode stays 0444.
    EXPECT_FALSE(WriteProfileString(file, "S", "K", "2").ok());
    EXPECT_EQ(ScratchFolder::Read(file), "[S]\nK=1\n");
    EXPECT_EQ(ScratchFolder::Mode(file), 0444u);

    // A path that cannot be read as a file is not overwritten either.
    EXPECT_FALSE(WriteProfileString(folder.path(), "S", "K", "2").ok());
}

TEST(PrivateProfile, WritesThroughALinkKeepTheLink) {
    ScratchFolder folder;
    const std::string target = folder / "real.ini", link = folder / "link.ini";
    ScratchFolder::Write(target, "[S]\nK=1\n");
    // The link target is relative and resolves against the link's folder, so the write must reach
    // real.ini while link.ini stays a link.
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    ASSERT_TRUE(WriteProfileString(link, "S", "K", "2").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchFolder::Read(target), "[S]\nK=2\n");
}
