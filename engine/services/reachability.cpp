/*
 * Answers whether the machine has a usable default route, and repeats that question on a worker
 * thread. The worker calls the probe without holding the mutex and publishes the result through
 * atomics, so readers never wait for it. The mutex guards only the stop and refresh flags, and the
 * condition variable cuts the pause between checks short when either is set.
 */
#include "engine/services/reachability.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace eng {
namespace {

// rfind(prefix, 0) can match only at position 0, which makes it a starts-with test: "wwan0"
// matches, "xwwan0" does not.
bool carrierInterface(const std::string& name) {
  for (const char* prefix : {"wwan", "ppp", "rmnet", "wwp"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

bool interfaceUp(const std::string& name) {
  std::ifstream state("/sys/class/net/" + name + "/operstate");
  std::string s;
  if (!(state >> s)) return true;      // no sysfs entry: trust the routing table
  return s == "up" || s == "unknown";  // "unknown": point-to-point links that report no state
}

// IPv4: lines "Iface Destination Gateway Flags ..." in hex; a default route has destination 0
// and the RTF_UP flag.
NetworkReachability fromIpv4Routes() {
  std::ifstream routes("/proc/net/route");
  std::string line;
  std::getline(routes, line);  // header
  NetworkReachability best = NetworkReachability::NotReachable;
  while (std::getline(routes, line)) {
    std::istringstream in(line);
    std::string iface, destination, gateway, flagsHex;
    if (!(in >> iface >> destination >> gateway >> flagsHex)) continue;
    unsigned long flags = std::strtoul(flagsHex.c_str(), nullptr, 16);
    if (destination != "00000000" || !(flags & 0x1) || iface == "lo" || !interfaceUp(iface))
      continue;
    // The enum values rank the kinds, so std::max keeps the best route: with a carrier route (1)
    // and a local one (2), the result is 2 in either order.
    auto kind = carrierInterface(iface) ? NetworkReachability::ReachableViaCarrierDataNetwork
                                        : NetworkReachability::ReachableViaLocalAreaNetwork;
    best = std::max(best, kind);
  }
  return best;
}

// IPv6: "dest destlen src srclen nexthop metric refcnt use flags iface"; default is ::/0.
NetworkReachability fromIpv6Routes() {
  std::ifstream routes("/proc/net/ipv6_route");
  std::string line;
  NetworkReachability best = NetworkReachability::NotReachable;
  while (std::getline(routes, line)) {
    std::istringstream in(line);
    std::string dest, destLen, src, srcLen, nextHop, metric, refCount, use, flagsHex, iface;
    if (!(in >> dest >> destLen >> src >> srcLen >> nextHop >> metric >> refCount >> use >>
          flagsHex >> iface))
      continue;
    unsigned long flags = std::strtoul(flagsHex.c_str(), nullptr, 16);
    bool isDefault = destLen == "00" && dest == std::string(32, '0');
    // RTF_UP, and not RTF_REJECT (0x200): the kernel keeps "unreachable" default entries.
    if (!isDefault || !(flags & 0x1) || (flags & 0x200) || iface == "lo" || !interfaceUp(iface))
      continue;
    auto kind = carrierInterface(iface) ? NetworkReachability::ReachableViaCarrierDataNetwork
                                        : NetworkReachability::ReachableViaLocalAreaNetwork;
    best = std::max(best, kind);
  }
  return best;
}

}  // namespace

NetworkReachability Reachability::routeProbe() {
  return std::max(fromIpv4Routes(), fromIpv6Routes());
}

// A minimum of 0.05 s keeps a zero or negative interval from turning the worker into a busy loop.
// thread_ is declared last in the class, so the other members exist before run() starts using
// them.
Reachability::Reachability(Probe probe, double refreshSeconds)
    : probe_(probe ? std::move(probe) : Probe(&Reachability::routeProbe)),
      refreshSeconds_(std::max(0.05, refreshSeconds)),
      thread_([this] { run(); }) {}

Reachability::~Reachability() {
  {
    // Setting the flag under the mutex keeps it from falling between the worker's test and its
    // sleep, where the notification would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Reachability::refreshNow() {
  {
    std::lock_guard lock(mutex_);
    refreshRequested_ = true;
  }
  wake_.notify_all();
}

void Reachability::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared before the probe, not after, so a refreshNow() that arrives during a check still
    // triggers another one.
    refreshRequested_ = false;
    lock.unlock();
    NetworkReachability result = probe_();
    // Stored before the counter rises, so whoever sees the new count also sees a result at least
    // that recent.
    status_.store(static_cast<int>(result));
    checks_.fetch_add(1);
    lock.lock();
    wake_.wait_for(lock, std::chrono::duration<double>(refreshSeconds_),
                   [this] { return stopping_ || refreshRequested_; });
  }
}

}  // namespace eng
