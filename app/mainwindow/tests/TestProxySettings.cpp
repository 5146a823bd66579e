/*
 * Checks PlanProxySettings, which turns the stored proxy record and the system-proxy setting into
 * what the engine is given, or nothing when the system proxy is to stay.
 */
#include "app/mainwindow/ProxySettings.h"

#include <gtest/gtest.h>

TEST(ProxySettings, WhatTheEngineIsGiven) {
    struct Case {
        ProxyRecord record;
        const char* windows;
        bool set;
        ProxyPlan plan;
    };
    // Only "1" keeps the system proxy; with an empty host the port defaults to 8080, a port is
    // read from its leading digits, so 80x gives 80 and an empty one 0, and user and password pass
    // only when the record's last flag is set.
    const Case cases[] = {
        {{}, "1", false, {}},                // the system proxy stays
        {{}, "0", true, {"", 8080, "", ""}}, // no proxy at all
        {{}, "", true, {"", 8080, "", ""}},
        // The system's settings win over a manual host the page kept.
        {{"proxy.lan", "3128", "ana", "secreto", true}, "1", false, {}},
        {{"proxy.lan", "3128", "ana", "secreto", false}, "", true, {"proxy.lan", 3128, "", ""}},
        {{"proxy.lan", "3128", "ana", "secreto", true},
         "0",
         true,
         {"proxy.lan", 3128, "ana", "secreto"}},
        {{"proxy.lan", "80x", "", "", false}, "0", true, {"proxy.lan", 80, "", ""}},
        {{"proxy.lan", "", "", "", false}, "0", true, {"proxy.lan", 0, "", ""}},
    };
    for (const auto& c : cases) {
        const auto plan = PlanProxySettings(c.record, c.windows);
        ASSERT_EQ(plan.has_value(), c.set) << c.record.host << " " << c.windows;
        if (!plan)
            continue;
        EXPECT_EQ(plan->host, c.plan.host);
        EXPECT_EQ(plan->port, c.plan.port) << c.record.port;
        EXPECT_EQ(plan->user, c.plan.user);
        EXPECT_EQ(plan->password, c.plan.password);
    }
}
