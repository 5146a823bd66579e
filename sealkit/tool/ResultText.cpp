/*
 * Maps each library result code to a short phrase for error messages.
 */
#include "sealkit/tool/ResultText.h"

namespace sealkit::tool {

// Covers 0 to 7 and -1; any other code, including the tool's own 64, gives "unknown result".
const char* ResultMeaning(int code) {
    switch (code) {
    case 0:
        return "success";
    case 1:
        return "the private key cannot be used (wrong password?)";
    case 2:
        return "the remote service failed or refused";
    case 3:
        return "a file could not be opened or created";
    case 4:
        return "input/output or communication failure";
    case 5:
        return "the service did not authorise the user";
    case 6:
        return "failure (no such certificate, or the engine lacks this operation)";
    case 7:
        return "bad format or invalid data";
    case -1:
        return "the file cannot be opened as PKCS#12 with that password";
    default:
        return "unknown result";
    }
}

} // namespace sealkit::tool
