// The courier that collects the answers of requests already sent: when the system gives it no
// wake-up descriptor or no worker thread, the request counts as not sent and nothing is left
// waiting; each request is seen out to its answer or to its own time limit.
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "harness/held_method.h"
#include "system/linux/bus.h"
#include "system/linux/request_courier.h"
#include "system/linux/standins.h"
#include "tests/system/power_fixture.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using sys::standin::CourierResources;
using sys::standin::DefaultCourierResources;
using sys::standin::RequestsInFlight;
using sys::standin::SetCourierResources;

class RequestCourier : public PowerServicesTest {
 protected:
  void TearDown() override {
    SetCourierResources(DefaultCourierResources());
    held_.reset();
    EXPECT_TRUE(harness::WaitUntil([] { return RequestsInFlight() == 0; }, harness::kGiveUpAfter));
  }

  // logind keeps the power-off unanswered, so a request that was carried stays in flight.
  const HeldMethod& HoldPowerOff() {
    return held_.emplace(Logind(), kLogin, kLoginPath, kLoginManager, "PowerOff", "b", "", "");
  }

  static sys::BOOL PowerOff() { return sys::Sys().ExitWindowsEx(sys::kEwxPowerOff | sys::kEwxForce, 0); }

 private:
  std::optional<HeldMethod> held_;
};

int NoDescriptor() {
  errno = EMFILE;
  return -1;
}

std::thread NoThread(const std::function<void()>& /*work*/) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

struct MissingResource {
  const char* name;
  CourierResources resources;
};

void PrintTo(const MissingResource& row, std::ostream* out) { *out << row.name; }

class WithoutResource : public RequestCourier, public ::testing::WithParamInterface<MissingResource> {};

// Without its descriptor the worker would sleep through new requests and through the end of
// the program, until a connection's answer timeout; without its thread nobody would ever
// collect the answer. Either way the request is reported as not made, and the next one, once
// the system has what it takes again, is carried as usual.
TEST_P(WithoutResource, ARequestCountsAsNotSentAndNothingStaysInFlight) {
  const HeldMethod& powerOff = HoldPowerOff();
  SetCourierResources(GetParam().resources);
  EXPECT_FALSE(PowerOff());
  EXPECT_EQ(sys::Sys().GetLastError(), sys::standin::kErrorServerUnavailable);
  EXPECT_EQ(RequestsInFlight(), 0u);

  SetCourierResources(DefaultCourierResources());
  EXPECT_TRUE(PowerOff());
  ASSERT_TRUE(harness::WaitUntil([&] { return powerOff.Arrived(); }, harness::kGiveUpAfter));
  EXPECT_EQ(RequestsInFlight(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Courier, WithoutResource,
    ::testing::Values(MissingResource{"NoWakeDescriptor", {NoDescriptor, DefaultCourierResources().startWorker}},
                      MissingResource{"NoWorkerThread", {DefaultCourierResources().openWake, NoThread}}),
    [](const auto& info) { return info.param.name; });

// Closing the program waits for a request only as long as the request itself would: its own
// time limit ends the wait when logind never answers.
TEST_F(RequestCourier, AwaitingEndsAtARequestsOwnTimeLimit) {
  const HeldMethod& powerOff = HoldPowerOff();
  sys::standin::Bus bus = sys::standin::OpenSystemBus();
  ASSERT_TRUE(bus);
  ASSERT_TRUE(sys::standin::SendAndForget(
      std::move(bus),
      {{sys::standin::kLoginService, sys::standin::kLoginPath, sys::standin::kLoginManager, "PowerOff"},
       sys::standin::Arguments(sys::standin::Boolean(true))},
      sys::standin::kQueryTimeoutUsec, 1'000'000));
  ASSERT_TRUE(harness::WaitUntil([&] { return powerOff.Arrived(); }, harness::kGiveUpAfter));
  sys::standin::AwaitRequestsInFlight();
  EXPECT_EQ(RequestsInFlight(), 0u);
}

// The far end of a connection of our own, speaking D-Bus by hand. It answers the
// authentication, after `delay`; a refusing peer refuses the connection's first call in the
// same write, before that call has even been written, so the refusal is there to be read
// while the request is still being written out, whatever the scheduling. A silent one never
// answers a call.
class HandWrittenPeer {
 public:
  enum class Calls { kRefused, kUnanswered };

  explicit HandWrittenPeer(Calls calls, std::chrono::milliseconds delay = 0ms) : calls_(calls), delay_(delay) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
      ours_ = ends[0];
      theirs_ = ends[1];
      server_ = std::thread([this] { Serve(); });
    }
  }
  ~HandWrittenPeer() {
    if (theirs_ >= 0) ::close(theirs_);  // never handed to a client: the peer's read ends
    if (server_.joinable()) server_.join();
    if (ours_ >= 0) ::close(ours_);
  }
  HandWrittenPeer(const HandWrittenPeer&) = delete;
  HandWrittenPeer& operator=(const HandWrittenPeer&) = delete;

  // A client connection on the other end, its authentication started; the peer takes the
  // descriptor over.
  sys::standin::Bus Connect() {
    sd_bus* raw = nullptr;
    if (theirs_ < 0 || sd_bus_new(&raw) < 0) return nullptr;
    sys::standin::Bus bus(raw);
    if (sd_bus_set_fd(raw, theirs_, theirs_) < 0 || sd_bus_start(raw) < 0) return nullptr;
    theirs_ = -1;
    return bus;
  }

 private:
  // An error message answering serial 1, as the wire carries it (little-endian).
  static std::string Refusal() {
    std::string fields;
    const auto align = [&fields](std::size_t to) { fields.resize((fields.size() + to - 1) / to * to, '\0'); };
    const auto u32 = [&fields](std::uint32_t value) {
      for (int shift = 0; shift < 32; shift += 8) fields.push_back(static_cast<char>((value >> shift) & 0xff));
    };
    const std::string name = "org.freedesktop.DBus.Error.AccessDenied";
    fields += std::string("\x04\x01s\0", 4);  // ERROR_NAME, signature "s"
    u32(static_cast<std::uint32_t>(name.size()));
    fields += name;
    fields.push_back('\0');
    align(8);
    fields += std::string("\x05\x01u\0", 4);  // REPLY_SERIAL, signature "u"
    u32(1);
    std::string message("l\x03\x01\x01", 4);  // little-endian, error, no reply expected, version 1
    const std::uint32_t fieldsLength = static_cast<std::uint32_t>(fields.size());
    for (const std::uint32_t value : {0U, 1U, fieldsLength}) {  // body length, serial, fields length
      for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<char>((value >> shift) & 0xff));
    }
    message += fields;
    message.resize((message.size() + 7) / 8 * 8, '\0');
    return message;
  }

  void Serve() {
    std::string heard;
    char buffer[256];
    while (heard.find("BEGIN\r\n") == std::string::npos) {
      const ssize_t n = ::read(ours_, buffer, sizeof buffer);
      if (n <= 0) return;
      heard.append(buffer, static_cast<std::size_t>(n));
    }
    // The client sends its whole side at once: AUTH EXTERNAL without its identity, an empty
    // DATA once asked for it, maybe NEGOTIATE_UNIX_FD, BEGIN.
    std::string answer = "DATA\r\nOK 0123456789abcdef0123456789abcdef\r\n";
    if (heard.find("NEGOTIATE_UNIX_FD") != std::string::npos) answer += "AGREE_UNIX_FD\r\n";
    if (calls_ == Calls::kRefused) answer += Refusal();
    std::this_thread::sleep_for(delay_);
    // MSG_NOSIGNAL: a client that has already gone is no reason to end the test program.
    [[maybe_unused]] const ssize_t written = ::send(ours_, answer.data(), answer.size(), MSG_NOSIGNAL);
    // Reads on until the client goes, so its writes never fail for want of a reader.
    while (::read(ours_, buffer, sizeof buffer) > 0) {
    }
  }

  Calls calls_;
  std::chrono::milliseconds delay_;
  int ours_ = -1;
  int theirs_ = -1;
  std::thread server_;
};

const sys::standin::BusCall kPowerOff = {
    {sys::standin::kLoginService, sys::standin::kLoginPath, sys::standin::kLoginManager, "PowerOff"},
    sys::standin::Arguments(sys::standin::Boolean(true))};

// A refusal that has already come when the request returns is reported, as Windows reports
// a request refused at once.
TEST(RequestCourierAnswer, ARefusalAlreadyInIsReportedAsNotMade) {
  HandWrittenPeer peer(HandWrittenPeer::Calls::kRefused);
  sys::standin::Bus bus = peer.Connect();
  ASSERT_TRUE(bus);
  EXPECT_FALSE(sys::standin::SendAndForget(std::move(bus), kPowerOff));
  EXPECT_EQ(RequestsInFlight(), 0u);
}

void Interrupt(int /*signal*/) {}

// A signal this thread handles while the request is being written out (a timer's, a child
// process ending) cuts the wait short; the request is still sent, within its time. Without
// the retry it would count as not made, and its connection closed, whether or not logind had
// already been asked.
TEST(RequestCourierAnswer, AnInterruptedWaitGoesOnUntilTheRequestIsSent) {
  // Left in place afterwards: a signal still on its way must not end the test program.
  struct sigaction quiet {};
  quiet.sa_handler = Interrupt;  // no SA_RESTART: poll would not be restarted anyway
  ASSERT_EQ(::sigaction(SIGUSR1, &quiet, nullptr), 0);
  // The peer takes its time with the authentication, so the request waits for it.
  HandWrittenPeer peer(HandWrittenPeer::Calls::kUnanswered, 300ms);
  sys::standin::Bus bus = peer.Connect();
  ASSERT_TRUE(bus);
  std::atomic<bool> sending{true};
  const pthread_t caller = ::pthread_self();
  std::thread interrupter([&] {
    while (sending.load()) {
      ::pthread_kill(caller, SIGUSR1);
      std::this_thread::sleep_for(20ms);
    }
  });
  const bool sent = sys::standin::SendAndForget(std::move(bus), kPowerOff, 5'000'000, 500'000);
  sending.store(false);
  interrupter.join();
  EXPECT_TRUE(sent);
  sys::standin::AwaitRequestsInFlight();  // the unanswered request's own time limit
  EXPECT_EQ(RequestsInFlight(), 0u);
}

}  // namespace
}  // namespace moxel::test
