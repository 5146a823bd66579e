#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"

#include "bridge/CryptoService.h"
#include "bridge/tests/EngineTestSupport.h"
#include "ui/DialogBuilder.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

// The four services come from the real engine in the program's order; the
// store is the session's own, the others belong to the services object.
TEST(CorvaneServices, MakesTheFourServicesOfTheEngine) {
    ASSERT_NE(bridge::test::OpenTestSession(), nullptr);
    const CorvaneServices services = CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
    EXPECT_NE(services.signatureService(), nullptr);
    EXPECT_NE(services.certificateService(), nullptr);
    EXPECT_NE(services.transportService(), nullptr);
    ASSERT_NE(services.storeService(), nullptr);
    EXPECT_EQ(services.storeService(), bridge::getLocalCertificateStoreService());
    bridge::ProxyList* chains = nullptr;
    EXPECT_EQ(services.storeService()->getPrivateKeyCertificateChains(&chains), bridge::kSuccess);
    bridge::DeleteProxyList(&chains);
}

// Long work paints the window first and shows the wait cursor while it runs.
TEST(LongOperation, PaintsFirstAndShowsTheWaitCursorMeanwhile) {
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed(backend);
    ui::Dialog window(ui::DialogBuilder(100, "Firma", 100, 50).Build());
    ASSERT_TRUE(window.CreateModeless().ok());
    ui::Cursor during = ui::Cursor::Arrow;
    const int result = RunLongOperation(&window, [&] {
        during = backend.CurrentCursor();
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(during, ui::Cursor::Wait);
    EXPECT_EQ(backend.CurrentCursor(), ui::Cursor::Arrow);
    EXPECT_GE(backend.Repaints(), 1);
    window.Destroy();
}
