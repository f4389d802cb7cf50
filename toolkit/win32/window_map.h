// Which peer object a window of the program belongs to, kept in the process. Window
// procedures ask for every message they get; a window property would answer the same, but
// under Wine each property look-up is a request to the wineserver, and that cost showed in
// the processor time of a running countdown.
#pragma once

#include <unordered_map>

#include "toolkit/win32/native.h"

namespace tk::win32 {

// One map per kind of peer; the backend's windows all live on the one thread that runs the
// message loop, so no lock is needed.
template <typename Peer>
class WindowMap {
 public:
  static void Add(HWND window, Peer* peer) { Peers()[window] = peer; }
  static void Remove(HWND window) { Peers().erase(window); }
  static Peer* Find(HWND window) {
    if (window == nullptr) return nullptr;
    const auto& peers = Peers();
    const auto found = peers.find(window);
    return found != peers.end() ? found->second : nullptr;
  }

 private:
  static std::unordered_map<HWND, Peer*>& Peers() {
    static std::unordered_map<HWND, Peer*> peers;
    return peers;
  }
};

}  // namespace tk::win32
