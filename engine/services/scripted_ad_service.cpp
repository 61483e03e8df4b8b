/*
 * Plays back scripted ad results from a single worker thread. The start functions record the call,
 * copy the format's script and queue a job; the worker runs jobs in order and passes each outcome
 * to the report functions of AdService. One mutex guards the scripts, the call log, the job queue
 * and the flags, and it is released while a job runs.
 */
#include "engine/services/scripted_ad_service.h"

namespace eng {

ScriptedAdService::ScriptedAdService(MainThreadQueue& queue)
    : AdService(queue), thread_([this] { run(); }) {}

// The worker leaves only when the queue is empty, so jobs already queued still run before join()
// returns. They use this object, which is why the join has to happen here, before members and base
// are destroyed.
ScriptedAdService::~ScriptedAdService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ScriptedAdService::setScript(AdFormat format, AdScript script) {
  std::lock_guard lock(mutex_);
  scripts_[format] = std::move(script);
}

AdScript ScriptedAdService::scriptFor(AdFormat format) const {
  std::lock_guard lock(mutex_);
  auto it = scripts_.find(format);
  return it == scripts_.end() ? AdScript{} : it->second;
}

void ScriptedAdService::waitIdle() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: a job is taken off the queue before it runs, and busy_ covers
  // that time.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::vector<std::string> ScriptedAdService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void ScriptedAdService::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void ScriptedAdService::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ScriptedAdService::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty() && stopping_) return;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    // Runs unlocked, so other threads can record calls and queue jobs meanwhile.
    job();
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

void ScriptedAdService::startLoad(const std::shared_ptr<Ad>& ad, const AdRequest&) {
  record("load " + std::string(adFormatName(ad->format())) + " " + ad->unitId());
  // Copied when the load starts, so a later setScript() does not change an answer already queued.
  // startShow() does the same.
  AdScript script = scriptFor(ad->format());
  enqueue([this, ad, script] {
    if (script.loadSucceeds) {
      reportLoaded(ad);
    } else {
      reportLoadFailed(ad, script.loadError);
    }
  });
}

void ScriptedAdService::startShow(const std::shared_ptr<Ad>& ad) {
  record("show " + std::string(adFormatName(ad->format())) + " " + ad->unitId());
  AdScript script = scriptFor(ad->format());
  enqueue([this, ad, script] {
    if (!script.showSucceeds) {
      reportPresentFailed(ad, script.showError);
      return;
    }
    // The order of events is fixed here. The default script on a rewarded format gives presented,
    // impression, a reward of 10 coins, then dismissed; there is no paid event, because paid is
    // empty.
    reportPresented(ad);
    if (script.impression) reportImpression(ad);
    if (script.paid) reportPaid(ad, *script.paid);
    if (script.earnReward && isRewarded(ad->format())) reportReward(ad, script.reward);
    if (script.dismissed) reportDismissed(ad);
  });
}

void ScriptedAdService::bannerVisibilityChanged(const std::shared_ptr<Ad>& ad, bool visible) {
  record(std::string(visible ? "banner shown " : "banner hidden ") + ad->unitId());
  AdScript script = scriptFor(AdFormat::Banner);
  if (visible && script.impression) enqueue([this, ad] { reportImpression(ad); });
}

void ScriptedAdService::adDestroyed(const std::shared_ptr<Ad>& ad) {
  record("destroy " + std::string(adFormatName(ad->format())) + " " + ad->unitId());
}

}  // namespace eng
