/*
 * Turns a certificate's end of validity and the current UTC time, both in milliseconds since the
 * epoch, into fractional days.
 */
#include "domain/DaysToExpiry.h"

#include "bridge/certificate/X509Certificate.h"

#include <chrono>

namespace domain {
namespace {

constexpr double kMillisPerDay = 86'400'000.0;

} // namespace

double DaysToExpiry(std::int64_t notAfterUtcMillis, std::int64_t nowUtcMillis) {
    // Subtracts in integers before dividing: 129,600,000 ms left gives 1.5 days, and an end that
    // has passed gives a negative number.
    return static_cast<double>(notAfterUtcMillis - nowUtcMillis) / kMillisPerDay;
}

std::optional<double> DaysToExpiry(bridge::Certificate::X509Certificate& certificate) {
    std::int64_t notAfter = 0;
    if (!certificate.getNotAfterUtcMillis(&notAfter))
        return std::nullopt;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return DaysToExpiry(notAfter, now);
}

} // namespace domain
