/*
 * Reports administrator rights as an effective user id of 0 (root).
 */
#include "platform/Privileges.h"

#include <unistd.h>

namespace platform {

bool RunsAsAdministrator() {
    return ::geteuid() == 0;
}

} // namespace platform
