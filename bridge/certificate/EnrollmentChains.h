#pragma once
// The chains of the enrolment exchange: a provisional self-signed chain
// waiting for the certification authority, and the provisional answer
// before it is accepted into the store.

#include "bridge/certificate/PrivateKeyCertificateChain.h"

namespace bridge::Certificate::Enrollment::Chain {

class SelfSignedCertificateChain : public Certificate::Chain::PrivateKeyCertificateChain {
public:
    using PrivateKeyCertificateChain::PrivateKeyCertificateChain;
};

class TemporalPrivateKeyCertificateChain : public Certificate::Chain::PrivateKeyCertificateChain {
public:
    using PrivateKeyCertificateChain::PrivateKeyCertificateChain;
};

} // namespace bridge::Certificate::Enrollment::Chain
