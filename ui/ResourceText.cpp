// A line-oriented reader: each line is cut into tokens (words, numbers,
// quoted texts); a dialog statement switches to dialog lines until "end", a
// heredoc swallows raw lines until its end word. Nothing is kept from a
// failed parse.

#include "ui/ResourceText.h"

#include "platform/Text.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>
#include <vector>

namespace ui {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

platform::Error FormatError(int line, const std::string& what) {
    return platform::Error{EINVAL, "line " + std::to_string(line) + ": " + what};
}

platform::Result<std::vector<Token>> Tokenize(std::string_view line, int lineNumber) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text += d;
                    continue;
                }
                if (i >= line.size())
                    break;
                const char e = line[i++];
                switch (e) {
                case 'n':
                    token.text += '\n';
                    break;
                case 'r':
                    token.text += '\r';
                    break;
                case 't':
                    token.text += '\t';
                    break;
                case '"':
                    token.text += '"';
                    break;
                case '\\':
                    token.text += '\\';
                    break;
                case 'x': {
                    const int high = i < line.size() ? platform::HexDigitValue(line[i]) : -1;
                    const int low = i + 1 < line.size() ? platform::HexDigitValue(line[i + 1]) : -1;
                    if (high < 0 || low < 0)
                        return FormatError(lineNumber, "\\x needs two hexadecimal digits");
                    token.text += static_cast<char>(high * 16 + low);
                    i += 2;
                    break;
                }
                default:
                    return FormatError(lineNumber, std::string("unknown escape \\") + e);
                }
            }
            if (!closed)
                return FormatError(lineNumber, "text without closing quote");
            tokens.push_back(std::move(token));
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\r' && line[end] != '"' && line[end] != '#')
                ++end;
            tokens.push_back(Token{std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

std::optional<int> ToInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool IsNumber(const Token& token) {
    return !token.quoted && ToInt(token.text).has_value();
}

// A resource name: an upper-case identifier such as IDC_SIGN_NEXT.
bool IsName(const Token& token) {
    if (token.quoted || token.text.empty() || !(token.text[0] >= 'A' && token.text[0] <= 'Z'))
        return false;
    for (char c : token.text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Takes the optional NAME after a statement's NUMBER out of the tokens.
std::string TakeName(std::vector<Token>& t, size_t at) {
    if (t.size() <= at || !IsName(t[at]) || (at > 0 && !IsNumber(t[at - 1])))
        return {};
    std::string name = t[at].text;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(at));
    return name;
}

platform::Result<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return platform::Error{ENOENT, "cannot read " + path};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Resolve(const std::string& baseFolder, const std::string& path) {
    if (baseFolder.empty() || (!path.empty() && path[0] == '/'))
        return path;
    return baseFolder.back() == '/' ? baseFolder + path : baseFolder + "/" + path;
}

class Parser {
public:
    Parser(std::string_view text, std::string baseFolder)
        : m_text(text), m_base(std::move(baseFolder)) {}

    platform::Result<ResourceSet> Run() {
        std::string_view line;
        while (NextLine(line)) {
            auto tokens = Tokenize(line, m_line);
            if (!tokens)
                return tokens.error();
            if (tokens->empty())
                continue;
            auto done = Statement(*tokens);
            if (!done)
                return done.error();
        }
        return std::move(m_set);
    }

private:
    bool NextLine(std::string_view& line) {
        if (m_pos >= m_text.size())
            return false;
        const size_t end = m_text.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        ++m_line;
        return true;
    }

    platform::Result<void> Named(const std::string& name, ResourceKind kind, int number) {
        if (name.empty())
            return {};
        auto added = m_set.AddName(name, kind, number);
        if (!added)
            return FormatError(m_line, added.error().context);
        return {};
    }

    platform::Result<void> Statement(std::vector<Token> t) {
        const std::string word = t[0].quoted ? std::string() : t[0].text;
        const std::string name = word == "data" || word == "bitmap" || word == "icon" ||
                                         word == "string" || word == "dialog"
                                     ? TakeName(t, 2)
                                     : std::string();
        if (word == "string") {
            if (t.size() != 3 || !IsNumber(t[1]) || !t[2].quoted)
                return FormatError(m_line, "expected: string NUMBER TEXT");
            m_set.SetString(*ToInt(t[1].text), t[2].text);
            return Named(name, ResourceKind::String, *ToInt(t[1].text));
        }
        if (!name.empty() && word == "data") {
            if (!IsNumber(t[1]))
                return FormatError(m_line, "only numbered data takes a NAME");
            if (auto named = Named(name, ResourceKind::Data, *ToInt(t[1].text)); !named)
                return named;
        }
        if (!name.empty() && word == "bitmap" && IsNumber(t[1]))
            if (auto named = Named(name, ResourceKind::Bitmap, *ToInt(t[1].text)); !named)
                return named;
        if (!name.empty() && word == "icon" && IsNumber(t[1]))
            if (auto named = Named(name, ResourceKind::Icon, *ToInt(t[1].text)); !named)
                return named;
        if (word == "dialog" && !name.empty() && IsNumber(t[1]))
            if (auto named = Named(name, ResourceKind::Dialog, *ToInt(t[1].text)); !named)
                return named;
        if (word == "data")
            return Data(t);
        if (word == "bitmap")
            return Picture(std::move(t), &ResourceSet::SetBitmap);
        if (word == "icon")
            return Picture(std::move(t), &ResourceSet::SetIcon);
        if (word == "dialog")
            return Dialog(t, name);
        return FormatError(m_line, "unknown statement '" + t[0].text + "'");
    }

    // The value of a data or bitmap statement from its tokens after the key.
    platform::Result<std::string> Value(const std::vector<Token>& t, size_t at, bool& fromFile) {
        fromFile = false;
        if (t.size() == at + 1 && t[at].quoted)
            return t[at].text;
        if (t.size() == at + 2 && !t[at].quoted && t[at].text == "file" && t[at + 1].quoted) {
            fromFile = true;
            return t[at + 1].text;
        }
        if (t.size() == at + 1 && !t[at].quoted && t[at].text.rfind("<<", 0) == 0 &&
            t[at].text.size() > 2) {
            const std::string endWord = t[at].text.substr(2);
            const int start = m_line;
            std::string body;
            std::string_view line;
            bool first = true;
            while (NextLine(line)) {
                std::string_view bare = line;
                if (!bare.empty() && bare.back() == '\r')
                    bare.remove_suffix(1);
                if (bare == endWord)
                    return body;
                if (!first)
                    body += '\n';
                body.append(line);
                first = false;
            }
            return FormatError(start, "no line '" + endWord + "' ends the text");
        }
        return FormatError(m_line, "expected TEXT, file TEXT or <<WORD");
    }

    platform::Result<void> Data(const std::vector<Token>& t) {
        if (t.size() < 3 || t[1].quoted)
            return FormatError(m_line, "expected: data NUMBER-or-NAME ...");
        bool fromFile = false;
        auto value = Value(t, 2, fromFile);
        if (!value)
            return value.error();
        std::string bytes = std::move(*value);
        if (fromFile) {
            auto read = ReadFileBytes(Resolve(m_base, bytes));
            if (!read)
                return FormatError(m_line, read.error().context);
            bytes = std::move(*read);
        }
        if (IsNumber(t[1]))
            m_set.SetData(*ToInt(t[1].text), std::move(bytes));
        else
            m_set.SetData(t[1].text, std::move(bytes));
        return {};
    }

    // A bitmap or an icon statement.
    // Takes the statement's tokens (a picture written inline is its bytes).
    platform::Result<void> Picture(std::vector<Token> tokens,
                                   void (ResourceSet::*set)(int, Image)) {
        if (tokens.size() < 3 || !IsNumber(tokens[1]))
            return FormatError(m_line, "expected: " + tokens[0].text + " NUMBER file TEXT");
        int scale = 1;
        if (!tokens.back().quoted && tokens.back().text.rfind("scale=", 0) == 0) {
            const auto value = ToInt(std::string_view(tokens.back().text).substr(6));
            if (!value || *value < 1 || *value > 8)
                return FormatError(m_line, "scale=N wants N from 1 to 8");
            scale = *value;
            tokens.pop_back();
        }
        bool fromFile = false;
        auto value = Value(tokens, 2, fromFile);
        if (!value)
            return value.error();
        Image image;
        if (fromFile) {
            const std::string path = Resolve(m_base, *value);
            std::ifstream probe(path, std::ios::binary);
            if (!probe)
                return FormatError(m_line, "cannot read " + path);
            image = Image::FromFile(path);
        } else {
            image = Image::FromBytes(std::move(*value));
        }
        image.scale = scale;
        (m_set.*set)(*ToInt(tokens[1].text), std::move(image));
        return {};
    }

    platform::Result<void> Dialog(const std::vector<Token>& t, const std::string& name) {
        if (t.size() != 5 || !IsNumber(t[1]) || !t[2].quoted || !IsNumber(t[3]) || !IsNumber(t[4]))
            return FormatError(m_line, "expected: dialog NUMBER TEXT WIDTH HEIGHT");
        DialogTemplate dialog;
        dialog.id = *ToInt(t[1].text);
        dialog.name = name;
        dialog.caption = t[2].text;
        dialog.width = *ToInt(t[3].text);
        dialog.height = *ToInt(t[4].text);
        const int start = m_line;
        std::string_view line;
        while (NextLine(line)) {
            auto tokens = Tokenize(line, m_line);
            if (!tokens)
                return tokens.error();
            if (tokens->empty())
                continue;
            auto& d = *tokens;
            const std::string word = d[0].quoted ? std::string() : d[0].text;
            if (word == "end" && d.size() == 1) {
                m_set.AddDialog(std::move(dialog));
                return {};
            }
            if (word == "font") {
                if (d.size() != 3 || !d[1].quoted || !IsNumber(d[2]))
                    return FormatError(m_line, "expected: font TEXT POINTS");
                dialog.fontName = d[1].text;
                dialog.fontPoints = *ToInt(d[2].text);
                continue;
            }
            if (word == "units") {
                if (d.size() == 2 && d[1].text == "dialog" && !d[1].quoted)
                    dialog.units = Units::Dialog;
                else if (d.size() == 2 && d[1].text == "pixels" && !d[1].quoted)
                    dialog.units = Units::Pixels;
                else
                    return FormatError(m_line, "expected: units dialog | units pixels");
                continue;
            }
            auto control = Control(d);
            if (!control)
                return control.error();
            dialog.items.push_back(std::move(*control));
        }
        return FormatError(start, "dialog " + std::to_string(dialog.id) + " has no 'end'");
    }

    platform::Result<ControlTemplate> Control(std::vector<Token>& d) {
        const auto kind = d[0].quoted ? std::nullopt : KindFromName(d[0].text);
        if (!kind)
            return FormatError(m_line, "unknown control kind '" + d[0].text + "'");
        const std::string name = TakeName(d, 2);
        if (d.size() < 7 || !IsNumber(d[1]) || !d[2].quoted)
            return FormatError(m_line, "expected: KIND NUMBER TEXT X Y W H FLAG...");
        if (auto named = Named(name, ResourceKind::Control, *ToInt(d[1].text)); !named)
            return named.error();
        for (size_t i = 3; i < 7; ++i)
            if (!IsNumber(d[i]))
                return FormatError(m_line, "expected four numbers for the rectangle");
        ControlTemplate item;
        item.kind = *kind;
        item.id = *ToInt(d[1].text);
        item.name = name;
        item.text = d[2].text;
        item.rect =
            Rect{*ToInt(d[3].text), *ToInt(d[4].text), *ToInt(d[5].text), *ToInt(d[6].text)};
        for (size_t i = 7; i < d.size(); ++i) {
            const std::string& flag = d[i].text;
            if (d[i].quoted)
                return FormatError(m_line, "unexpected text after the rectangle");
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                const auto value = ToInt(std::string_view(flag).substr(eq + 1));
                const std::string key = flag.substr(0, eq);
                if (!value || *value < 0)
                    return FormatError(m_line, "bad value in '" + flag + "'");
                if (key == "maxlength")
                    item.maxLength = *value;
                else if (key == "maxbytes")
                    item.maxBytes = *value;
                else if (key == "image")
                    item.imageId = *value;
                else
                    return FormatError(m_line, "unknown setting '" + key + "'");
                continue;
            }
            const auto style = StyleFromName(flag);
            if (!style)
                return FormatError(m_line, "unknown flag '" + flag + "'");
            item.style |= *style;
        }
        return item;
    }

    std::string_view m_text;
    std::string m_base;
    size_t m_pos = 0;
    int m_line = 0;
    ResourceSet m_set;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

platform::Result<ResourceSet> ParseResourceText(std::string_view text,
                                                const std::string& baseFolder) {
    return Parser(text, baseFolder).Run();
}

platform::Result<ResourceSet> LoadResourceFile(const std::string& path) {
    auto text = ReadFileBytes(path);
    if (!text)
        return text.error();
    auto set = ParseResourceText(*text, FolderOf(path));
    if (!set)
        return platform::Error{set.error().code, path + " " + set.error().context};
    return set;
}

std::string QuoteResourceText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

namespace {

// "NUMBER" or "NUMBER NAME".
std::string NumberAndName(int number, const std::string& name) {
    return name.empty() ? std::to_string(number) : std::to_string(number) + " " + name;
}

} // namespace

std::string WriteResourceText(const ResourceSet& resources) {
    std::string out;
    for (const auto& [number, text] : resources.Strings())
        out += "string " + NumberAndName(number, resources.NameOf(ResourceKind::String, number)) +
               " " + QuoteResourceText(text) + "\n";
    for (const auto& [number, bytes] : resources.NumberedData())
        out += "data " + NumberAndName(number, resources.NameOf(ResourceKind::Data, number)) + " " +
               QuoteResourceText(bytes) + "\n";
    for (const auto& [name, bytes] : resources.NamedData())
        out += "data " + name + " " + QuoteResourceText(bytes) + "\n";
    for (const auto& [word, kind, pictures] :
         {std::tuple{"bitmap", ResourceKind::Bitmap, &resources.Bitmaps()},
          std::tuple{"icon", ResourceKind::Icon, &resources.Icons()}})
        for (const auto& [number, image] : *pictures) {
            out += std::string(word) + " " + NumberAndName(number, resources.NameOf(kind, number)) +
                   " ";
            out += image.path.empty()
                       ? QuoteResourceText(image.bytes ? *image.bytes : std::string())
                       : "file " + QuoteResourceText(image.path);
            if (image.scale != 1)
                out += " scale=" + std::to_string(image.scale);
            out += "\n";
        }
    for (const auto& [number, dialog] : resources.Dialogs()) {
        out += "dialog " + NumberAndName(number, dialog.name) + " " +
               QuoteResourceText(dialog.caption) + " " + std::to_string(dialog.width) + " " +
               std::to_string(dialog.height) + "\n";
        out += "  font " + QuoteResourceText(dialog.fontName) + " " +
               std::to_string(dialog.fontPoints) + "\n";
        if (dialog.units == Units::Pixels)
            out += "  units pixels\n";
        for (const auto& item : dialog.items) {
            out += "  " + std::string(KindName(item.kind)) + " " +
                   NumberAndName(item.id, item.name) + " " + QuoteResourceText(item.text) + " " +
                   std::to_string(item.rect.x) + " " + std::to_string(item.rect.y) + " " +
                   std::to_string(item.rect.width) + " " + std::to_string(item.rect.height);
            const std::string flags = StyleNames(item.style);
            if (!flags.empty())
                out += " " + flags;
            if (item.maxLength > 0)
                out += " maxlength=" + std::to_string(item.maxLength);
            if (item.maxBytes > 0)
                out += " maxbytes=" + std::to_string(item.maxBytes);
            if (item.imageId > 0)
                out += " image=" + std::to_string(item.imageId);
            out += "\n";
        }
        out += "end\n";
    }
    return out;
}

std::string WriteResourceIdHeader(const ResourceSet& resources, std::string_view nameSpace,
                                  std::string_view source) {
    static const char* const kKinds[] = {"strings", "raw data", "bitmaps",
                                         "dialogs", "controls", "icons"};
    std::string out = "// Generated from " + std::string(source) +
                      " by corvane-resource-ids; do not edit.\n#pragma once\n\nnamespace " +
                      std::string(nameSpace) + " {\n";
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
        std::string block;
        for (const auto& [name, value] : resources.Names())
            if (static_cast<int>(value.kind) == kind)
                block +=
                    "inline constexpr int " + name + " = " + std::to_string(value.number) + ";\n";
        if (!block.empty())
            out += "\n// " + std::string(kKinds[kind]) + "\n" + block;
    }
    out += "\n} // namespace " + std::string(nameSpace) + "\n";
    return out;
}

} // namespace ui
