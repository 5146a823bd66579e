#pragma once
// The status of a chain's main certificate as the engine's OCSP check gave
// it. Status objects hold no engine object: getStatusCode tells the kind
// (0 good, 1 revoked, 2 unknown); a revoked status carries the engine's
// revocation reason and the revocation time in local time.

#include "bridge/proxy.h"

#include <memory>

namespace bridge::Certificate::Status {

// The layout of the C library's broken-down time; the last three fields are
// not filled.
struct RevocationTime {
    int seconds = 0;
    int minutes = 0;
    int hour = 0;  // 0..23
    int day = 0;   // 1..31
    int month = 0; // 0..11
    int year = 0;  // years since 1900
    int dayOfWeek = 0;
    int dayOfYear = 0;
    int daylight = 0;
};

class CertificateStatus : public CryptoObject {
public:
    CertificateStatus() : CryptoObject(nullptr) {}
    virtual int getStatusCode() = 0;
};

class GoodCertificateStatus : public CertificateStatus {
public:
    int getStatusCode() override { return 0; }
};

class RevokedCertificateStatus : public CertificateStatus {
public:
    RevokedCertificateStatus(int reason, std::unique_ptr<RevocationTime> time)
        : m_reason(reason), m_time(std::move(time)) {}
    int getStatusCode() override { return 1; }
    int revocationReason() const { return m_reason; }
    // None when the engine gave no time.
    const RevocationTime* revocationTime() const { return m_time.get(); }

private:
    int m_reason;
    std::unique_ptr<RevocationTime> m_time;
};

class UnknownCertificateStatus : public CertificateStatus {
public:
    int getStatusCode() override { return 2; }
};

} // namespace bridge::Certificate::Status
