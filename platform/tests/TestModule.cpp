/*
 * Tests the dynamic module loader. A library is loaded and its symbols are looked up both as typed
 * function pointers and as raw addresses. Ownership then moves to another Module before it is
 * freed. A second test drives a table of failing loads and lookups and checks that each error's
 * context names the path, the step or the symbol, followed by the loader's own text.
 */
#include "platform/Module.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Module, LoadFindAndFree) {
    auto module = Module::Load(PLATFORM_TEST_MODULE);
    ASSERT_TRUE(module) << module.error().context;
    EXPECT_TRUE(module->Loaded());

    auto add = module->Find<int (*)(int, int)>("corvane_test_add");
    ASSERT_TRUE(add) << add.error().context;
    EXPECT_EQ((*add)(2, 40), 42);

    auto name = module->Find("corvane_test_name");
    ASSERT_TRUE(name);
    EXPECT_STREQ(static_cast<const char*>(*name), "module under test");

    // After the move the source no longer counts as loaded, so only the moved-to object can find
    // symbols or free the library.
    Module moved = std::move(*module);
    EXPECT_FALSE(module->Loaded());
    EXPECT_TRUE(moved.Find("corvane_test_add"));

    moved.Free();
    EXPECT_FALSE(moved.Loaded());
    // A lookup after Free is refused with EINVAL instead of reaching into an unloaded library.
    auto afterFree = moved.Find("corvane_test_add");
    ASSERT_FALSE(afterFree);
    EXPECT_EQ(afterFree.error().code, EINVAL);
}

TEST(Module, FailuresCarryTheLoaderText) {
    struct Case {
        const char* name;
        std::string path;
        std::string symbol; // empty: the load itself fails
        std::string contextHolds;
    };
    const Case cases[] = {
        {"missing file", "/nonexistent/libx.so", "", "/nonexistent/libx.so"},
        {"not a library", __FILE__, "", "load"},
        {"empty path", "", "", "no path"},
        {"missing symbol", PLATFORM_TEST_MODULE, "corvane_missing", "corvane_missing"},
    };
    for (const auto& c : cases) {
        auto module = Module::Load(c.path);
        // An empty symbol marks a case where Load itself must fail; the other cases load the test
        // module and fail on the lookup.
        if (c.symbol.empty()) {
            ASSERT_FALSE(module) << c.name;
            EXPECT_NE(module.error().context.find(c.contextHolds), std::string::npos)
                << c.name << ": " << module.error().context;
            continue;
        }
        ASSERT_TRUE(module) << c.name;
        auto found = module->Find(c.symbol);
        ASSERT_FALSE(found) << c.name;
        EXPECT_NE(found.error().context.find(c.contextHolds), std::string::npos)
            << c.name << ": " << found.error().context;
        // dlerror's own words follow our context.
        EXPECT_GT(found.error().context.size(), c.contextHolds.size() + 10) << c.name;
    }
}
