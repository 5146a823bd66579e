/*
 * Derives every application path from one home folder by plain text concatenation, so the empty
 * home yields paths that start at the root.
 */
#include "app/settings/ApplicationPaths.h"

#include "platform/ApplicationHome.h"

// With home "/opt/app" the settings file is "/opt/app/jre/corvane.ini"; with the empty home it is
// "/jre/corvane.ini".
ApplicationPaths ApplicationPaths::ForHome(const std::string& home) {
    ApplicationPaths paths;
    paths.home = home;
    paths.homeWithSeparator = home + "/";
    paths.toolsFolder = home + "/jre/bincv/";
    paths.settingsFile = home + "/jre/corvane.ini";
    paths.proxyFile = home + "/jre/proxy.cfg";
    paths.updateCheckFile = home + "/jre/bincv/ConfigTest.ini";
    paths.languageFolder = home + "/jre/bincv/language/";
    paths.dataFolder = home + "/jre/data/";
    return paths;
}

ApplicationPaths ApplicationPaths::Current() {
    return ForHome(platform::ApplicationHome());
}
