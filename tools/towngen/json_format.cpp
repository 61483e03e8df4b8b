/*
 * Prints JSON by trying each value on one line first and splitting a container only when that line
 * is too long. Members keep the order the value holds them in.
 */
#include "tools/towngen/json_format.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

std::string inlineText(const Json& v) {
  // nlohmann's compact form has no spaces; add one after commas and colons for reading.
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += Json(it.key()).dump() + ": " + inlineText(it.value());
    }
    return s + "}";
  }
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) s += ", ";
      s += inlineText(v[i]);
    }
    return s + "]";
  }
  return v.dump();
}

// Appends v where the caller stopped, after the indent and any key, whose length is prefixLength.
// With indent 4, a key text of 6 and width 110, a value of 100 characters stays on the line and a
// container of 101 is split. Scalars and empty containers are never split.
void write(const Json& v, int indent, int width, int prefixLength, std::string& out) {
  std::string one = inlineText(v);
  if (!v.is_structured() || v.empty() ||
      indent + prefixLength + static_cast<int>(one.size()) <= width) {
    out += one;
    return;
  }
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  bool object = v.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    out += pad;
    int prefix = 0;
    if (object) {
      std::string key = Json(it.key()).dump() + ": ";
      out += key;
      prefix = static_cast<int>(key.size());
    }
    write(it.value(), indent + 2, width, prefix, out);
    if (i + 1 < v.size()) out += ",";
    out += "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string formatJson(const Json& value, int width) {
  std::string out;
  write(value, 0, width, 0, out);
  out += "\n";
  return out;
}

double round3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  // For example, -0.0002 rounds to -0.0, which compares equal to 0.0 and is replaced by plain
  // zero.
  return r == 0.0 ? 0.0 : r;
}

}  // namespace towngen
