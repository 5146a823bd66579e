#pragma once
// The documents of the renewal wizards (the request document with its
// viewable copy and stylesheet, the signed contract, a contract text) hold a
// name, an identity number and a bank account: they lie in a private
// scratch folder of the wizard's own ("renovacion-XXXXXX", 0700, below the
// temporary folder), written whole at 0600 without following links, made
// at the first write and removed with all it holds when the wizard ends.

#include "app/certificates/PrivateScratchFolder.h"

#include <optional>
#include <string>
#include <string_view>

class RenewalDocuments {
public:
    inline static constexpr std::string_view kFolderPrefix = "renovacion-";

    // The path of the file written; empty when it could not be written.
    std::string Write(std::string_view name, std::string_view bytes);
    // Where a file of that name goes, for a writer of its own (the engine);
    // empty when there is no folder.
    std::string PathOf(std::string_view name);

private:
    bool Ready();

    std::optional<PrivateScratchFolder> m_folder;
};
