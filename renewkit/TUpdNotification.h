#pragma once
// The record every notification message carries (lParam), and the message
// numbers. A binary interface with the host: 8744 bytes, little-endian,
// texts zero-terminated and cut to their fields.
//
//   offset    size  field
//        0     512  application
//      512      32  version
//      544    8192  message
//     8736       4  maximum   (bytes of a download, or script lines)
//     8740       4  position  (bytes received, or script lines done)

#include "platform/MessageQueue.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace renewkit {

inline constexpr unsigned UPD_ERROR = platform::kFirstUserMessage + 4001; // 5025
inline constexpr unsigned UPD_DOWNLOAD_BEGIN = platform::kFirstUserMessage + 4002;
inline constexpr unsigned UPD_DOWNLOAD_PROGRESS = platform::kFirstUserMessage + 4003;
inline constexpr unsigned UPD_DOWNLOAD_END = platform::kFirstUserMessage + 4004;
inline constexpr unsigned UPD_SCRIPT_BEGIN = platform::kFirstUserMessage + 4005;
inline constexpr unsigned UPD_SCRIPT_PROGRESS = platform::kFirstUserMessage + 4006;
inline constexpr unsigned UPD_SCRIPT_END = platform::kFirstUserMessage + 4007; // 5031

struct TUpdNotification {
    char application[512];
    char version[32];
    char message[8192];
    uint32_t maximum;
    uint32_t position;

    // Copies text into a field, cut to leave room for the zero.
    static void SetText(char* field, size_t size, std::string_view text);
    void SetApplication(std::string_view text) { SetText(application, sizeof application, text); }
    void SetVersion(std::string_view text) { SetText(version, sizeof version, text); }
    void SetMessage(std::string_view text) { SetText(message, sizeof message, text); }
};

static_assert(std::endian::native == std::endian::little, "the record's numbers are little-endian");
static_assert(sizeof(TUpdNotification) == 8744);
static_assert(offsetof(TUpdNotification, version) == 512);
static_assert(offsetof(TUpdNotification, message) == 544);
static_assert(offsetof(TUpdNotification, maximum) == 8736);
static_assert(offsetof(TUpdNotification, position) == 8740);

} // namespace renewkit
