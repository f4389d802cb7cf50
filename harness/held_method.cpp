/*
 * Gives a mock's method a Python body that creates the file "arrived" and then polls for the file
 * "gate", so that the test and the mock's process signal each other through a shared directory.
 */
#include "harness/held_method.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace moxel::harness {

namespace {
// Makes a Python string literal without escaping, so the path must hold no quote or backslash.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }
}  // namespace

HeldMethod::HeldMethod(BusClient& bus, const std::string& service, const std::string& path,
                       const std::string& interface, const std::string& method, const std::string& inSignature,
                       const std::string& outSignature, const std::string& answer, const std::string& onArrival) {
  const std::string arrived = directory_.Path() + "/arrived";
  const std::string gate = directory_.Path() + "/gate";
  bus.AddMethod(service, path, interface, method, inSignature, outSignature,
                "import os, time\n" + onArrival + "\nopen(" + Quoted(arrived) +
                    ", 'w').close()\n"
                    // A removed directory lets it go as well: the gate may vanish with it before
                    // the mock has looked.
                    "while os.path.isdir(" +
                    Quoted(directory_.Path()) + ") and not os.path.exists(" + Quoted(gate) + "): time.sleep(0.02)\n" +
                    answer);
}

// Runs before directory_ is destroyed, so a waiting call can find the gate.
HeldMethod::~HeldMethod() { Release(); }

bool HeldMethod::Arrived() const { return std::filesystem::exists(directory_.Path() + "/arrived"); }

// The file's existence is what opens the gate, so releasing twice does no more than once.
void HeldMethod::Release() const { std::ofstream(directory_.Path() + "/gate").put('\n'); }

}  // namespace moxel::harness
