#include "app/CorvaneWiring.h"

#include "app/CConfiguracion.h"
#include "app/ProgramVersion.h"
#include "app/services/CorvaneServices.h"
#include "app/update/UpdateCheck.h"
#include "platform/ApplicationHome.h"

CorvaneWorkflows ProgramWorkflows() {
    CorvaneWorkflows w = NotAvailableWorkflows();
    w.runConfiguration = RunConfiguration;
    // The day is recorded whatever the check found.
    w.updateCheck = [](CorvaneServices& services) {
        (void)RunUpdateCheck(nullptr, services.signatureService(), ProgramFileVersion(),
                             platform::ApplicationHome(), UpdateSettings::FromDeployment());
        return true;
    };
    return w;
}
