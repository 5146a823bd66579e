/*
 * Parses the one-line answer of the telematic-invoice tool into an InvoiceAnswer. Trailing line
 * breaks are dropped, the line is cut into seven blank-separated fields, and fields 4, 5 and 6 are
 * interpreted while the rest are kept as text. DecodeResponderName undoes the URL encoding of
 * field 6, and OptionSwitches turns field 7 into flags for a caller.
 */
#include "app/mainwindow/InvoiceAnswer.h"

#include "platform/Text.h"

#include <cstdlib>
#include <vector>

namespace {

// Split at single blanks: two blanks in a row make an empty field.
std::vector<std::string> Fields(std::string_view text, size_t most) {
    // The last field kept also stops at a blank, so with most 2, "a b c" gives "a" and "b". The
    // resize pads a short line with empty fields, so f[6] always exists.
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < most) {
        const size_t blank = text.find(' ', start);
        fields.emplace_back(
            text.substr(start, blank == std::string_view::npos ? text.npos : blank - start));
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
    fields.resize(most);
    return fields;
}

} // namespace

std::string DecodeResponderName(std::string_view encoded) {
    std::string text;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            text += ' ';
        } else if (c == '%') {
            // A "%" with fewer than two hexadecimal digits after it is dropped and what follows is
            // kept as text: "50%" gives "50", "%2" gives "2", "%20" a blank.
            const int high = i + 1 < encoded.size() ? platform::HexDigitValue(encoded[i + 1]) : -1;
            const int low = i + 2 < encoded.size() ? platform::HexDigitValue(encoded[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                text += static_cast<char>(high * 16 + low);
                i += 2;
            }
        } else {
            text += c;
        }
    }
    return text;
}

std::array<bool, 7> OptionSwitches(std::string_view text) {
    std::array<bool, 7> switches{};
    for (size_t i = 0; i < switches.size() && i < text.size(); ++i)
        switches[i] = text[i] == '1';
    return switches;
}

std::optional<InvoiceAnswer> ParseInvoiceAnswer(std::string_view answer) {
    // The tool's output ends with its line break; it is not part of field 7.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.remove_suffix(1);
    if (answer.empty())
        return std::nullopt;
    const std::vector<std::string> f = Fields(answer, 7);
    InvoiceAnswer result;
    result.document = f[0];
    result.invoiceNumber = f[1];
    result.mailAddress = f[2];
    // A missing field counts as 2; text that is not a number parses as 0 and so counts as
    // interpretable.
    const long number = f[3].empty() ? 2 : std::strtol(f[3].c_str(), nullptr, 10);
    result.interpretable = number != 2;
    result.extraAttachment = f[4] == "none" ? std::string() : f[4];
    result.responderName = DecodeResponderName(f[5]);
    result.switches = f[6];
    return result;
}
