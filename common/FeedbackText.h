// The about box's two mail templates as text, from the support side's address and signature.
#pragma once

#include <string>

namespace common {

// Both templates fit the clipboard block with room to spare when address and signature are
// at most this many bytes; longer ones are cut on a character boundary.
inline constexpr size_t kFeedbackBlockSize = 1024;
inline constexpr size_t kFeedbackSettingBytes = 127;

// The comments-and-wishes template (CP932, line feeds only, "/E" at the end).
std::string FeedbackTemplate(const std::string& to, const std::string& signature);
// The fault-report template, without a signature.
std::string FaultReportTemplate(const std::string& to);

} // namespace common
