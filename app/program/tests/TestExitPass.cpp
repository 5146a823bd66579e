/*
 * Checks the commands for each certificate: unqualified gives /sd, activation gives /sdh, both
 * give both in that order, and the serial -12 prints unsigned as 4294967284, that is 2^32 − 12.
 */
#include "app/program/ExitPass.h"

#include <gtest/gtest.h>

TEST(ExitPass, CommandsPerCertificate) {
    using Commands = std::vector<std::vector<std::string>>;
    struct Case {
        ExitPassCertificate certificate;
        Commands commands;
    };
    const std::string u = "/h/jre/bin/sarnexSSL";
    const Case cases[] = {
        {{5, false, false}, {{u, "/sd", "5"}}},
        {{5, true, false}, {}},
        {{77, true, true}, {{u, "/sdh", "77"}}},
        {{-12, false, true}, {{u, "/sd", "4294967284"}, {u, "/sdh", "4294967284"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExitPassCommands(u, c.certificate), c.commands) << c.certificate.serial;
}
