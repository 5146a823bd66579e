#pragma once
// The web signing and identification workflows wired into the main
// window's seams: the two servers' turns, command 1082's certificate choice
// and command 1079's local identification socket. They borrow the
// program's one certificate list; the socket lives as long as the seams.

#include "app/mainwindow/CorvaneWorkflows.h"

#include <memory>

class CertificateList;

void WireWebWorkflows(CorvaneWorkflows& workflows, std::shared_ptr<CertificateList> certificates);
