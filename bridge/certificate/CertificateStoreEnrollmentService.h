#pragma once
// The enrolment service of a certificate store. Its operations (provisional
// chains, requests to the certification authority, acceptance, renewal)
// come with the enrolment work.

#include "bridge/proxy.h"

namespace bridge::Certificate::Enrollment {

class CertificateStoreEnrollmentService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Certificate::Enrollment
