#pragma once
// What an operation of the engine came to, as the windows and sealkit speak
// of it. The numbers are the result codes every proxy, every sealkit export
// and every workflow share (0 success ... 7 bad format), so a caller that must
// hand a code on (sealkit's exports) converts with CodeOf and loses nothing.

#include <string_view>

namespace domain {

enum class Outcome : int {
    Ok = 0,
    WrongPassword = 1, // the key cannot be used: wrong password or damaged key
    RemoteFailed = 2,  // the remote service failed or refused
    FileNotFound = 3,  // a file could not be opened
    IoFailure = 4,     // input/output or communication failure
    NotAuthorised = 5, // the service did not authorise the user
    OtherFailure = 6,  // the engine failed otherwise (or gave nothing)
    BadFormat = 7,     // bad format or invalid data
};

// The outcome of a bridge result code; an unknown code is OtherFailure.
Outcome OutcomeOf(int resultCode);
inline int CodeOf(Outcome outcome) {
    return static_cast<int>(outcome);
}

// A short English text for diagnostic lines ("wrong password").
std::string_view OutcomeText(Outcome outcome);

} // namespace domain
