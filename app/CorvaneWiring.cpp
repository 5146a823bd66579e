#include "app/CorvaneWiring.h"

#include "app/CConfiguracion.h"

CorvaneWorkflows ProgramWorkflows() {
    CorvaneWorkflows w = NotAvailableWorkflows();
    w.runConfiguration = RunConfiguration;
    return w;
}
