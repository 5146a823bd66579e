#pragma once
// An update source, a local installation and a host for renewkit's tests:
// the source folder (also what the FTP and HTTP servers serve), the INI
// configuration, the trust anchor, and librenewkit.so loaded by path with
// every notification kept (a copy of the whole record).

#include "renewkit/tests/helpers/TestServers.h"
#include "renewkit/updater/UpdaterHost.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace renewkit::test {

struct Seen {
    unsigned message;
    TUpdNotification record;
    std::string Text() const { return record.message; }
};

struct Application {
    std::string name;
    std::string downVer = "1.0.0.0";
    std::string installVer = "1.0.0.0";
};

class UpdateWorld {
public:
    UpdateWorld();
    ~UpdateWorld();

    std::string source;    // the update source's root
    std::string local;     // PathUpdateFiles
    std::string configDir; // ConfigPath
    std::string configName = "updates";
    std::string password = "s3cret-pw";
    SigningKey key; // a self-signed key of openssl's: no signer the updater trusts

    // Puts version V of an application on the source: the files, a script
    // (update.scr) that copies payload.txt to <target>/<app>.txt and logs,
    // zipped, with its manifest signed by the local authority's update
    // signer (unless told not to).
    struct Version {
        std::map<std::string, std::string> files;
        std::string script; // empty: the default script
        bool sign = true;
    };
    void AddVersion(const std::string& app, const std::string& version, Version contents);
    void AddVersion(const std::string& app, const std::string& version) {
        AddVersion(app, version, Version{});
    }
    std::string DefaultScript(const std::string& app, const std::string& version) const;
    void WriteCurrentVersion(const std::string& app, const std::string& text);
    // The authority's signed manifest for the archive at zip, naming app and version.
    void SignManifest(const std::string& zip, const std::string& app, const std::string& version);
    // A detached signature (DER) of file into signature by another
    // certificate of the same authority (no code-signing usage, not pinned).
    void SignAsOtherSubscriber(const std::string& file, const std::string& signature);

    // The local authority that publishes (one per test program): its root,
    // the trust anchor, and the pinned update signer's key identifier.
    static const std::string& AuthorityRoot();
    static const std::string& SignerKeyId();

    // The INI configuration: main section settings (key=value) and the
    // applications in order.
    void WriteConfig(const std::vector<Application>& apps,
                     const std::map<std::string, std::string>& settings = {});
    std::string ReadVersion(const std::string& app, const std::string& key) const;
    std::string ConfigFile() const;

    // Loads the library (once) and opens a session.
    UpdaterHost& Host();
    void Init(uint32_t protocol);

    std::vector<Seen> seen;
    std::vector<unsigned> Messages() const;
    std::vector<std::string> Errors() const;
    std::function<void(const Seen&)> onSeen;

    std::string target; // where the default scripts copy to

private:
    ScratchFolder m_scratch;
    std::string m_previousFolder;
    std::unique_ptr<UpdaterHost> m_host;
};

} // namespace renewkit::test
