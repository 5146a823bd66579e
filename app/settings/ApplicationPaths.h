#pragma once
// The files and folders of the application below its home (the folder of
// the program file, platform/ApplicationHome.h).
//
// A program without a home (it lies in "/") gets the empty home, so every
// path below starts at the root: the settings file is then /jre/corvane.ini.
// Paths are built as home + "/jre/..." textually for that reason.

#include <string>

struct ApplicationPaths {
    std::string home;              // "" when there is none
    std::string homeWithSeparator; // home + "/"
    std::string toolsFolder;       // home + "/jre/bincv/"
    std::string settingsFile;      // home + "/jre/corvane.ini"
    std::string proxyFile;         // home + "/jre/proxy.cfg"
    std::string updateCheckFile;   // home + "/jre/bincv/ConfigTest.ini"
    std::string languageFolder;    // home + "/jre/bincv/language/"
    std::string dataFolder;        // home + "/jre/data/"

    static ApplicationPaths ForHome(const std::string& home);
    // For the running program's home.
    static ApplicationPaths Current();
};
