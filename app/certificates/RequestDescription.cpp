/*
 * Opens a registration office's request file and reads its description. ReadRequestDescription
 * decrypts the file and extracts the signed S/MIME content through two scratch files beside it.
 * ApplyRequestDescription parses that content and sets RequestFlags from the root element's
 * attributes.
 */
#include "app/certificates/RequestDescription.h"

#include "app/settings/DeploymentSettings.h"
#include "app/xml/XmlNode.h"
#include "bridge/Owned.h"
#include "bridge/cipher/CipherUtils.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kReadBlock = 31000;

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string content;
    std::string block(kReadBlock, '\0');
    // Reads in 31000-byte blocks. The last short read fails the stream, but its gcount is still
    // appended, so 70000 bytes arrive as 31000, 31000 and 8000.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        content.append(block.data(), static_cast<std::size_t>(in.gcount()));
    return content;
}

void SetFlag(XmlNode& root, const char* name, int& flag) {
    // Any value but "1", including "true", gives 0.
    if (const XmlAttribute* attribute = root.FindAttribute(name))
        flag = attribute->value == "1" ? 1 : 0;
}

} // namespace

std::string UnlockKey(const std::string& user, const std::string& webPassword) {
    const EnrollmentSettings settings = EnrollmentSettingsFromDeployment();
    return settings.unlockPrefix + user + settings.unlockSeparator + webPassword;
}

std::string ReadRequestDescription(bridge::Signature::SignatureService* service,
                                   const std::string& path, const std::string& key) {
    const std::string opened = path + "1";
    const std::string content = path + "2";
    std::string text;
    // The decryption is tried before the service is checked, so without a service the opened file
    // is still made and then removed.
    if (bridge::Cipher::CipherUtilsDecrypt(key, path, opened) && service != nullptr) {
        bridge::Owned<bridge::Signature::Data::SignedData> data;
        const int read =
            service->readSignedData(platform::Utf8ToUtf16(opened), "S/MIME", bridge::Into(data));
        if (read == bridge::kSuccess && data &&
            service->saveSignedContent(data.get(), platform::Utf8ToUtf16(content)) ==
                bridge::kSuccess)
            text = ReadTextFile(content);
    }
    // Both scratch files are removed on every path, with errors ignored, including when they were
    // never made.
    std::error_code ignored;
    std::filesystem::remove(opened, ignored);
    std::filesystem::remove(content, ignored);
    return text;
}

bool ApplyRequestDescription(const std::string& content, RequestFlags& flags) {
    if (content.empty())
        return false;
    XmlNode root;
    XmlParseOptions options;
    root.ParseElement(content, options);
    SetFlag(root, "exportable", flags.exportable);
    SetFlag(root, "qualified", flags.qualified);
    SetFlag(root, "catcertn4", flags.catcertn4);
    // The return value rests only on the qualified attribute; exportable and catcertn4 may be set
    // even when this returns false.
    return root.FindAttribute("qualified") != nullptr;
}
