// A method of a python-dbusmock object that does not answer until the test lets it: it notes
// its arrival, then waits for a gate, as a service waits behind a polkit password prompt or
// hangs. The gate opens when this goes, so the mock answers the next test again.
#pragma once

#include <string>

#include "harness/bus_client.h"
#include "harness/temp_dir.h"

namespace moxel::harness {

class HeldMethod {
 public:
  // Replaces `method` of the mock object; `answer` is the Python code that answers once the
  // gate is open (e.g. "ret = 'yes'"); `onArrival`, the code run as the call arrives, before it
  // is noted (e.g. to record the mock's state at that moment).
  HeldMethod(BusClient& bus, const std::string& service, const std::string& path, const std::string& interface,
             const std::string& method, const std::string& inSignature, const std::string& outSignature,
             const std::string& answer, const std::string& onArrival = "");
  ~HeldMethod();
  HeldMethod(const HeldMethod&) = delete;
  HeldMethod& operator=(const HeldMethod&) = delete;

  // The method was called and is waiting.
  bool Arrived() const;
  void Release() const;

 private:
  TempDir directory_;
};

}  // namespace moxel::harness
