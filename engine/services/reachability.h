#pragma once
// The device's internet reachability, as a cached value refreshed in the background. Reading it
// is an atomic load, so game code may poll it every frame. The check itself runs on a worker
// thread every `refreshSeconds` (and at once after start or refreshNow()). The default check
// sends nothing over the network: it looks for a default route on an interface that is up,
// reading the kernel's routing tables; a route through a mobile-data interface (wwan*, ppp*,
// rmnet*) counts as a carrier network. Until the first check has finished the state reads
// NotReachable.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

enum class NetworkReachability : int {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  using Probe = std::function<NetworkReachability()>;

  explicit Reachability(Probe probe = {}, double refreshSeconds = 10.0);
  ~Reachability();  // stops the worker (waits for a probe in progress)
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  NetworkReachability status() const { return static_cast<NetworkReachability>(status_.load()); }
  bool isReachable() const { return status() != NetworkReachability::NotReachable; }
  // Number of finished checks (tests wait for the first one).
  int checkCount() const { return checks_.load(); }
  // Asks for a check soon; returns at once.
  void refreshNow();

  // The routing-table check (no network traffic).
  static NetworkReachability routeProbe();

 private:
  void run();

  Probe probe_;
  double refreshSeconds_;
  std::atomic<int> status_{static_cast<int>(NetworkReachability::NotReachable)};
  std::atomic<int> checks_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool refreshRequested_ = true;
  std::thread thread_;
};

}  // namespace eng
