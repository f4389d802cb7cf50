// What counts as a power request, for every test and the benchmark alike: logind's names, and
// the calls on its manager that ask for something rather than ask about something.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace moxel::harness {

inline constexpr const char* kLogin = "org.freedesktop.login1";
inline constexpr const char* kLoginPath = "/org/freedesktop/login1";
inline constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// `call` as BusClient::Calls writes it ("PowerOff(true)"). Everything but the queries a caller
// makes before deciding (Can..., List..., Get...) and the idle inhibitor a countdown holds
// counts: a power-off, reboot, suspend, hibernate or end of a session, and any other change
// nobody should have asked for.
bool IsPowerRequest(std::string_view call);

// The power requests among `calls`, in order.
std::vector<std::string> PowerRequests(const std::vector<std::string>& calls);

}  // namespace moxel::harness
