// Settings of the host bridge kept in one place: the customer-service contact and the
// dialog title that carries it. MainScene copies them into Constant at start.
#pragma once

namespace bridge_config {
inline constexpr const char* kContactTitle = "客服邮箱";
inline constexpr const char* kContactAddress = "support@quorbel.games";
}  // namespace bridge_config
