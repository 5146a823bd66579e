// The library's load-time object: one per process, made when the library
// is loaded, as the framework's application object was. It holds nothing;
// its start-up writes one trace line.

#include "bridge/Trace.h"

namespace sealkit {

class CsealkitApp {
public:
    CsealkitApp() { InitInstance(); }
    bool InitInstance() {
        bridge::Trace("CsealkitApp::InitInstance() ---------->: \n");
        return true;
    }
};

namespace {
// Never throws: Trace only formats and writes.
CsealkitApp theApp;
} // namespace

} // namespace sealkit
