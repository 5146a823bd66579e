#pragma once
// Days until a certificate's end of validity: the end and the current time
// on the same clock (UTC), as a fractional number of days, negative once it
// has passed. (Subtracting a local time from a UTC time would move the 60-
// and 90-day limits by the zone's offset.)

#include <cstdint>
#include <optional>

namespace bridge::Certificate {
class X509Certificate;
}

namespace domain {

double DaysToExpiry(std::int64_t notAfterUtcMillis, std::int64_t nowUtcMillis);

// The same for a certificate and the current time; none when the engine
// gives no end of validity.
std::optional<double> DaysToExpiry(bridge::Certificate::X509Certificate& certificate);

} // namespace domain
