/*
 * Collects key-value sections from subsystems and writes them as one JSON file. A registration
 * adds a fill to the live list; when it ends, remove() runs the fill one last time and puts the
 * result in the kept list. collect() builds a fresh report by running the live fills and then
 * adding the kept sections whose names are not taken, and write() turns that report into text.
 */
#include "engine/core/run_report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

using ordered_json = nlohmann::ordered_json;

struct LiveSection {
  uint64_t id;
  std::string name;
  RunReport::Fill fill;
};

struct Registry {
  std::vector<LiveSection> live;
  // Sections whose registrations have gone, with the values of their last fill.
  std::vector<std::pair<std::string, ReportSection>> kept;
  // Ids start at 1 because a registration holding 0 counts as empty.
  uint64_t nextId = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

ordered_json toJsonValue(const ReportSection& s) {
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : s.entries()) {
    std::visit(
        [&out, &k = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, double>) {
            // JSON has no notation for NaN or infinity.
            if (std::isfinite(v))
              out[k] = v;
            else
              out[k] = nullptr;
          } else if constexpr (std::is_same_v<T, std::shared_ptr<ReportSection>>) {
            out[k] = v ? toJsonValue(*v) : ordered_json::object();
          } else {
            out[k] = v;
          }
        },
        value);
  }
  return out;
}

std::vector<std::pair<std::string, ReportSection>>::iterator findKept(std::string_view name) {
  auto& kept = registry().kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == name) return it;
  return kept.end();
}

}  // namespace

void ReportSection::put(std::string_view key, Value value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

ReportSection& ReportSection::section(std::string_view key) {
  for (auto& [k, v] : entries_) {
    if (k != key) continue;
    // A value of another kind under this key is replaced by a new section. Sections are held by
    // pointer, so a reference returned earlier stays valid while entries_ grows.
    if (auto* s = std::get_if<std::shared_ptr<ReportSection>>(&v); s && *s) return **s;
    v = std::make_shared<ReportSection>();
    return *std::get<std::shared_ptr<ReportSection>>(v);
  }
  auto s = std::make_shared<ReportSection>();
  entries_.emplace_back(std::string(key), s);
  return *s;
}

const ReportSection::Value* ReportSection::find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

double ReportSection::number(std::string_view key, double fallback) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (auto* d = std::get_if<double>(v)) return *d;
  if (auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  return fallback;
}

std::string ReportSection::toJson(int indent) const {
  return toJsonValue(*this).dump(indent);
}

ReportRegistration RunReport::addSection(std::string name, Fill fill) {
  Registry& r = registry();
  uint64_t id = r.nextId++;
  r.live.push_back({id, std::move(name), std::move(fill)});
  return ReportRegistration(id);
}

bool RunReport::hasSection(std::string_view name) {
  for (const LiveSection& s : registry().live)
    if (s.name == name) return true;
  return findKept(name) != registry().kept.end();
}

void RunReport::remove(uint64_t id) {
  Registry& r = registry();
  for (auto it = r.live.begin(); it != r.live.end(); ++it) {
    if (it->id != id) continue;
    // The entry leaves the list before its fill runs, because the fill may itself add or remove
    // sections and so invalidate the iterator.
    LiveSection gone = std::move(*it);
    r.live.erase(it);
    ReportSection last;
    if (gone.fill) gone.fill(last);
    // Looked up only after the fill, which may have changed the kept list. A second registration
    // of the same name overwrites the values kept from the first.
    auto k = findKept(gone.name);
    if (k != r.kept.end())
      k->second = std::move(last);
    else
      r.kept.emplace_back(std::move(gone.name), std::move(last));
    return;
  }
}

ReportSection RunReport::collect() {
  ReportSection report;
  Registry& r = registry();
  // A fill may register or remove sections; work on a copy of the list.
  std::vector<LiveSection> live = r.live;
  for (const LiveSection& s : live) {
    ReportSection& section = report.section(s.name);
    if (s.fill) s.fill(section);
  }
  for (const auto& [name, values] : r.kept) {
    if (report.find(name)) continue;  // a live section of that name supersedes it
    report.section(name) = values;
  }
  return report;
}

bool RunReport::write(const std::string& path, std::string& error) {
  std::string text = collect().toJson(2) + "\n";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  // Buffered writes fail late (a full disk shows at the flush or the close): check every step.
  int failure = 0;
  // Cleared so that a stale error is not reported; when a step fails without setting errno, EIO
  // stands in. The file is closed even after a failed write, and the first failure is the one
  // reported.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) failure = errno ? errno : EIO;
  if (std::fflush(f) != 0 && !failure) failure = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !failure) failure = errno ? errno : EIO;
  if (failure) error = std::strerror(failure);
  return failure == 0;
}

void RunReport::reset() {
  // nextId carries on, so a registration that outlives the reset cannot match a newer section:
  // remove() finds nothing for its old id and returns without a fill.
  Registry& r = registry();
  r.live.clear();
  r.kept.clear();
}

}  // namespace eng
