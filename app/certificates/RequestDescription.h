#pragma once
// The request description inside a registration office's request file (.sig):
// the file is a password envelope that the unlock key opens (the engine's
// CipherUtils.decrypt), around an S/MIME signed message whose content is
// one element such as
//   <peticion qualified="1" exportable="0" catcertn4="0" .../>
// The description is readable when the content is not empty and its root
// element has a "qualified" attribute (the new format); otherwise the
// request is of the old format.

#include <string>

namespace bridge::Signature {
class SignatureService;
}

// Flag values: 2 absent (the initial value), 1 present with "1", 0 present
// with another value.
struct RequestFlags {
    int exportable = 2;
    int qualified = 2;
    int catcertn4 = 2;
};

// The unlock key: prefix + user + separator + web password.
std::string UnlockKey(const std::string& user, const std::string& webPassword);

// The content of the request file at path opened with key, or "" when it
// does not open or holds no signed message. The two scratch files beside
// the request (path + "1", path + "2") are removed again.
std::string ReadRequestDescription(bridge::Signature::SignatureService* service,
                                   const std::string& path, const std::string& key);

// Sets the flags of the attributes the root element has; true when the
// description is readable (see above). Flags keep their values otherwise.
bool ApplyRequestDescription(const std::string& content, RequestFlags& flags);
