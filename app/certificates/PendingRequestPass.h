#pragma once
// The start-up pass over the request files waiting in the home's jre/data
// folder (*.sig, in name order): the certificate request wizard runs once for
// each. When it does not end with OK, the old format's chains it created
// leave the store; its work file is deleted in every case. A request file
// stays until its requests were sent, so it is offered again at every start.

#include <string>

class CorvaneServices;

void PendingRequestPass(CorvaneServices& services, const std::string& dataFolder);
