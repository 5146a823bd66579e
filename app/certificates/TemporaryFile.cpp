/*
 * Joins the temporary folder and the name; returns empty when there is no folder.
 */
#include "app/certificates/TemporaryFile.h"

#include "platform/EnvironmentFolders.h"

std::string TemporaryFile(const std::string& name) {
    auto folder = platform::TemporaryFolder();
    return folder ? *folder + name : std::string();
}
