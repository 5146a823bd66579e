/*
 * Maps engine result codes to outcomes, and outcomes to short diagnostic texts.
 */
#include "domain/Outcome.h"

namespace domain {

Outcome OutcomeOf(int resultCode) {
    // The enum's values equal the codes, so 0 to 7 cast directly: 7 becomes BadFormat, while 8 or
    // -1 become OtherFailure.
    return resultCode >= 0 && resultCode <= 7 ? static_cast<Outcome>(resultCode)
                                              : Outcome::OtherFailure;
}

std::string_view OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Ok:
        return "done";
    case Outcome::WrongPassword:
        return "wrong password or unusable key";
    case Outcome::RemoteFailed:
        return "the remote service failed";
    case Outcome::FileNotFound:
        return "file not found";
    case Outcome::IoFailure:
        return "input/output or communication failure";
    case Outcome::NotAuthorised:
        return "not authorised";
    case Outcome::OtherFailure:
        return "the engine failed";
    case Outcome::BadFormat:
        return "bad format or invalid data";
    }
    // Reached only by a value outside the enumerators, which reads as an engine failure.
    return "the engine failed";
}

} // namespace domain
