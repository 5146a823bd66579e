#pragma once
// Whether the process runs with the system's administrator rights (root on
// POSIX systems), for the few services that must behave differently then.

namespace platform {

bool RunsAsAdministrator();

} // namespace platform
