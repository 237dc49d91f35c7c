// The dialog title that carries the customer-service contact. The address itself is a setting
// (data/service.json), copied into Constant at start.
#pragma once

namespace bridge_config {
inline constexpr const char* kContactTitle = "客服邮箱";
}  // namespace bridge_config
