#pragma once
// The answer of the telematic-invoice tool: one line of up to seven fields
// separated by single blanks,
//   1 path of the invoice document     5 a further attachment, "none" = none
//   2 invoice number                   6 time-stamp responder, URL-encoded
//   3 mail address for the invoice     7 seven "0"/"1" switches
//   4 a decimal number, 2 when missing: the output is interpretable unless 2
// Fields after the seventh are ignored; missing ones are empty.

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct InvoiceAnswer {
    std::string document;
    std::string invoiceNumber;
    std::string mailAddress;
    bool interpretable = false;
    std::string extraAttachment;
    std::string responderName;
    std::string switches; // field 7 as given
};

// Nothing for an empty answer.
std::optional<InvoiceAnswer> ParseInvoiceAnswer(std::string_view answer);

// "+" is a blank, "%" and two hexadecimal digits is that byte, a "%" not
// followed by two hexadecimal digits is dropped.
std::string DecodeResponderName(std::string_view encoded);

// Switch i is on when character i of the text is "1" (characters 0 to 6);
// an empty text gives every switch off.
std::array<bool, 7> OptionSwitches(std::string_view text);
