#pragma once
// The two signing procedures behind the seven signing exports: a
// time-stamped signature with a store certificate (new document or one
// added to a signed file), and a plain signature with a given chain.

#include "bridge/certificate/PrivateKeyCertificateChain.h"

#include <string_view>

namespace sealkit {

// What is written after signing: 0 an HTML signed document, 2 the signed
// document; anything else nothing.
inline constexpr int kModeHtmlDocument = 0;
inline constexpr int kModeSignedData = 2;

inline constexpr const char* kDefaultTimestampService = "Timestamp Service";

enum class Document { New, Existing };

struct TimestampedSigning {
    std::string_view tsName;
    std::string_view docPath;
    std::string_view outPath; // docPath itself for an existing document
    std::string_view organisation;
    std::string_view application;
    int index = 0;
    std::string_view password;
    Document document = Document::New;
    int mode = kModeSignedData;
};

// Signs with the local store's chain at request.index (6 when none).
int SignWithTimestamp(const TimestampedSigning& request);

// Signs docPath with chain and password and writes the signed document to
// outPath.
int SignPlain(const bridge::Certificate::Chain::PrivateKeyCertificateChain& chain,
              std::string_view docPath, std::string_view outPath, std::string_view organisation,
              std::string_view application, std::string_view password);

} // namespace sealkit
