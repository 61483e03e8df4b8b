/*
 * Turns the JSON text of a town into a filled TownDescription and gathers faults as messages
 * instead of stopping at the first. One reader per section walks its part of the JSON, mostly
 * through a small helper that checks types, ranges and unknown keys and leaves defaults in place
 * where a member is absent or wrong. Street defaults have to be read before the streets, which
 * start as copies of them. References between sections are resolved last, and only if the readers
 * found no fault, so sections may name each other whatever their order in the text.
 */
#include "tools/towngen/town_description.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

// Reads typed members of one JSON object and reports faults with the member's path.
class Members {
 public:
  // Keeps references to the JSON value and the error list, so both must outlive this object; only
  // the path is its own. A value that is not an object is reported once here, after which the
  // readers find no members and stay silent.
  Members(const Json& j, std::string path, std::vector<std::string>& errors)
      : j_(j), path_(std::move(path)), errors_(errors) {
    if (!j_.is_object()) fail("", "expected an object");
  }

  bool has(const char* key) const { return j_.is_object() && j_.contains(key); }
  // The pointer leads into the parsed document and is null only when the member is absent. An
  // explicit JSON null counts as present and fails the type checks of the readers.
  const Json* get(const char* key) const {
    if (!j_.is_object()) return nullptr;
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  std::string at(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  void fail(const char* key, const std::string& what) const {
    std::string where = key && *key ? at(key) : (path_.empty() ? "(top level)" : path_);
    errors_.push_back(where + ": " + what);
  }

  // Each reader leaves the value unchanged when the member is missing or wrong.
  void number(const char* key, double& v, double lo, double hi) const {
    const Json* m = get(key);
    if (!m) return;
    if (!m->is_number() || !std::isfinite(m->get<double>())) {
      fail(key, "expected a number");
    } else if (m->get<double>() < lo || m->get<double>() > hi) {
      // Dumping the limits as JSON prints them in short form, 2.5 rather than the 2.500000 of
      // std::to_string. Both limits are themselves allowed.
      fail(key, "must lie between " + Json(lo).dump() + " and " + Json(hi).dump());
    } else {
      v = m->get<double>();
    }
  }
  void integer(const char* key, int& v, int lo, int hi) const {
    const Json* m = get(key);
    if (!m) return;
    if (!m->is_number_integer()) {
      // The test goes by how the number is written, so 3.0 is refused where 3 is accepted. The
      // range is then compared in 64 bits before narrowing, so 4294967297 is reported instead of
      // turning into 1.
      fail(key, "expected a whole number");
    } else if (m->get<int64_t>() < lo || m->get<int64_t>() > hi) {
      fail(key, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    } else {
      v = static_cast<int>(m->get<int64_t>());
    }
  }
  void text(const char* key, std::string& v) const {
    const Json* m = get(key);
    if (!m) return;
    if (!m->is_string())
      fail(key, "expected a string");
    else
      v = m->get<std::string>();
  }
  void flag(const char* key, bool& v) const {
    const Json* m = get(key);
    if (!m) return;
    if (!m->is_boolean())
      fail(key, "expected true or false");
    else
      v = m->get<bool>();
  }
  void side(const char* key, Side& v) const {
    std::string s;
    // An empty s after this call means the member was missing, empty or of the wrong type. The
    // last case has already been reported, so returning early keeps the default and avoids a
    // second message.
    text(key, s);
    if (s.empty()) return;
    if (s == "right")
      v = Side::Right;
    else if (s == "left")
      v = Side::Left;
    else
      fail(key, "expected \"right\" or \"left\"");
  }
  // Tests presence only. A member of the wrong type is left to its reader, so one mistake does not
  // yield two messages.
  void required(const char* key) const {
    if (j_.is_object() && !has(key)) fail(key, "missing");
  }
  // Rejects members the format does not know, so that a misspelt key is not silently ignored.
  void only(std::initializer_list<const char*> keys) const {
    if (!j_.is_object()) return;
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) fail(it.key().c_str(), "unknown member");
    }
  }

 private:
  const Json& j_;
  std::string path_;
  std::vector<std::string>& errors_;
};

// Takes exactly two numbers as [x, z]. The size is tested before the elements are touched, and p
// keeps its old value when the shape is wrong.
bool readPoint(const Json& v, Vec2& p) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  p = {v[0].get<double>(), v[1].get<double>()};
  return std::isfinite(p.x) && std::isfinite(p.z);
}

bool isColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  // The scan starts after the '#'. The cast is needed because std::isxdigit is undefined for
  // negative char values, which non-ASCII bytes can be.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

void readNodes(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back("nodes: expected an object of id: [x, z]");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    NodeDesc n;
    n.id = it.key();
    std::string path = "nodes." + n.id;
    // A node is either a bare [x, z] or an object with "at" and optional "signals". After a fault
    // it is still added, at its default position, and the logged error makes the whole parse fail.
    if (it->is_array()) {
      if (!readPoint(*it, n.position)) errors.push_back(path + ": expected [x, z] in metres");
    } else {
      Members m(*it, path, errors);
      m.only({"at", "signals"});
      m.required("at");
      if (const Json* at = m.get("at"); at && !readPoint(*at, n.position))
        m.fail("at", "expected [x, z] in metres");
      m.flag("signals", n.signals);
    }
    out.nodes.push_back(n);
  }
}

// Street settings shared by the defaults block and each street.
void readStreetSettings(const Members& m, EdgeDesc& e) {
  // Only members that are present overwrite e, which gives three levels: the defaults in EdgeDesc,
  // then streetDefaults, then the street. With laneWidth 3.2 in streetDefaults, a street that
  // gives none gets 3.2 instead of 3.5.
  if (const Json* lanes = m.get("lanes")) {
    if (!lanes->is_array() || lanes->size() != 2 || !(*lanes)[0].is_number_integer() ||
        !(*lanes)[1].is_number_integer()) {
      m.fail("lanes", "expected [forward, backward] lane counts");
    } else {
      int f = (*lanes)[0].get<int>(), b = (*lanes)[1].get<int>();
      // One direction may have no lanes, so [1, 0] is a one-way street, while [0, 0] is refused.
      if (f < 0 || b < 0 || f > 4 || b > 4 || f + b == 0)
        m.fail("lanes", "each direction has 0 to 4 lanes and the street at least one");
      else
        e.lanesForward = f, e.lanesBackward = b;
    }
  }
  m.number("laneWidth", e.laneWidth, 2.5, 5.0);
  m.number("pavementWidth", e.pavementWidth, 1.0, 8.0);
  m.number("speedLimit", e.speedLimit, 5, 130);
  m.number("lampSpacing", e.lampSpacing, 0, 200);
  // The surface has to be read before the kerbs flag. Gravel switches kerbs off, and an explicit
  // "kerbs": true in the same object can then switch them on again; in the reverse order gravel
  // would override it.
  if (const Json* s = m.get("surface")) {
    if (*s == "asphalt")
      e.surface = Surface::Asphalt;
    else if (*s == "gravel")
      e.surface = Surface::Gravel, e.kerbs = false;
    else
      m.fail("surface", "expected \"asphalt\" or \"gravel\"");
  }
  m.flag("kerbs", e.kerbs);
}

void readStreets(const Json& j, const EdgeDesc& defaults, TownDescription& out,
                 std::vector<std::string>& errors) {
  if (!j.is_array()) {
    errors.push_back("streets: expected an array");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    std::string path = "streets[" + std::to_string(i) + "]";
    Members m(j[i], path, errors);
    m.only({"name", "nodes", "lanes", "laneWidth", "pavementWidth", "speedLimit", "lampSpacing",
            "surface", "kerbs"});
    // A street is a chain of nodes that becomes one edge per neighbouring pair, all with the same
    // settings: nodes a, b, c give the edges a-b and b-c. The settings are read before the node
    // list is checked, so their faults are reported even if the list is unusable.
    EdgeDesc e = defaults;
    m.text("name", e.street);
    readStreetSettings(m, e);
    const Json* nodes = m.get("nodes");
    if (!nodes || !nodes->is_array() || nodes->size() < 2) {
      m.fail("nodes", "expected at least two node ids");
      continue;
    }
    for (size_t k = 0; k + 1 < nodes->size(); ++k) {
      // Looks at both ends of the pair and stops at the first bad one. Going on would report the
      // same id again as the start of the next pair.
      if (!(*nodes)[k].is_string() || !(*nodes)[k + 1].is_string()) {
        m.fail("nodes", "expected node ids (strings)");
        break;
      }
      EdgeDesc edge = e;
      edge.from = (*nodes)[k].get<std::string>();
      edge.to = (*nodes)[k + 1].get<std::string>();
      edge.id = edge.from + "-" + edge.to;
      out.edges.push_back(edge);
    }
  }
}

void readStyles(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back("styles: expected an object of name: style");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    BuildingStyle s;
    s.name = it.key();
    Members m(*it, "styles." + s.name, errors);
    m.only({"frontage", "depth", "height", "setback", "gap", "colours", "facade"});
    // Borrows readPoint to read a pair, so p.x holds the minimum and p.z the maximum. For
    // frontage, [12, 25] is taken, [25, 12] is refused as reversed and [2, 10] because 2 is below
    // 4. After a fault both bounds keep their defaults.
    auto range = [&](const char* key, double& lo, double& hi, double min, double max) {
      const Json* r = m.get(key);
      if (!r) return;
      Vec2 p;
      if (!readPoint(*r, p) || p.x < min || p.z > max || p.x > p.z)
        m.fail(key, "expected [min, max] within " + Json(min).dump() + " .. " + Json(max).dump());
      else
        lo = p.x, hi = p.z;
    };
    range("frontage", s.minFrontage, s.maxFrontage, 4, 80);
    range("depth", s.minDepth, s.maxDepth, 4, 60);
    range("height", s.minHeight, s.maxHeight, 3, 120);
    m.number("setback", s.setback, 0, 20);
    m.number("gap", s.gap, 0, 20);
    if (const Json* c = m.get("colours")) {
      bool ok = c->is_array() && !c->empty();
      // The loop source is chosen once, before the first pass: a missing shape check would iterate
      // over a non-array, so an empty array stands in. Clearing ok inside the loop does not cut it
      // short, and several bad colours still give one message.
      for (const Json& v : ok ? *c : Json::array()) {
        if (!v.is_string() || !isColour(v.get<std::string>()))
          ok = false;
        else
          s.colours.push_back(v.get<std::string>());
      }
      if (!ok) m.fail("colours", "expected a non-empty array of \"#rrggbb\" colours");
    }
    // Guarantees at least one colour per style, also when the member is absent.
    if (s.colours.empty()) s.colours.push_back("#c8c0b0");
    std::string facade = "houses";
    m.text("facade", facade);
    if (facade == "shops")
      s.facade = BuildingStyle::Facade::Shops;
    else if (facade != "houses")
      m.fail("facade", "expected \"shops\" or \"houses\"");
    out.styles.push_back(s);
  }
}

void readBlocks(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  if (!j.is_array()) {
    errors.push_back("blocks: expected an array");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    std::string path = "blocks[" + std::to_string(i) + "]";
    Members m(j[i], path, errors);
    m.only({"id", "corners", "kind", "style", "trees"});
    m.required("id");
    BlockDesc b;
    m.text("id", b.id);
    const Json* corners = m.get("corners");
    if (!corners || !corners->is_array() || corners->size() != 4) {
      m.fail("corners", "expected four node ids in order around the block");
    } else {
      for (const Json& c : *corners) {
        if (c.is_string())
          b.corners.push_back(c.get<std::string>());
        else
          m.fail("corners", "expected node ids (strings)");
      }
    }
    // A block without a kind holds buildings, and then its style must name an existing one, which
    // checkReferences tests. Parks and empty blocks can leave the style out.
    std::string kind = "buildings";
    m.text("kind", kind);
    if (kind == "buildings")
      b.kind = BlockKind::Buildings;
    else if (kind == "park")
      b.kind = BlockKind::Park;
    else if (kind == "empty")
      b.kind = BlockKind::Empty;
    else
      m.fail("kind", "expected \"buildings\", \"park\" or \"empty\"");
    m.text("style", b.style);
    m.integer("trees", b.trees, 0, 200);
    out.blocks.push_back(b);
  }
}

void readTerminal(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  Members m(j, "terminal", errors);
  m.only({"name", "edge", "side", "start", "length", "bayWidth", "platformWidth", "building"});
  m.required("edge");
  TerminalDesc& t = out.terminal;
  // Set as soon as the section exists, since checkReferences looks up the edge only for a terminal
  // that is present. The members are written straight into out, so those left out keep the
  // defaults of TerminalDesc.
  t.present = true;
  m.text("name", t.name);
  m.text("edge", t.edge);
  m.side("side", t.side);
  m.number("start", t.start, 0, 5000);
  m.number("length", t.length, 15, 200);
  m.number("bayWidth", t.bayWidth, 2.5, 6);
  m.number("platformWidth", t.platformWidth, 1.5, 12);
  if (const Json* b = m.get("building")) {
    Members bm(*b, "terminal.building", errors);
    bm.only({"length", "depth", "height"});
    bm.number("length", t.buildingLength, 5, 200);
    bm.number("depth", t.buildingDepth, 4, 60);
    bm.number("height", t.buildingHeight, 3, 40);
  }
}

void readStops(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  if (!j.is_array()) {
    errors.push_back("stops: expected an array");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    Members m(j[i], "stops[" + std::to_string(i) + "]", errors);
    m.only({"id", "name", "edge", "side", "at"});
    m.required("id");
    m.required("edge");
    m.required("at");
    StopDesc s;
    m.text("id", s.id);
    m.text("name", s.name);
    m.text("edge", s.edge);
    m.side("side", s.side);
    // The upper limit is only a coarse bound; the position is not compared with the length of the
    // edge here.
    m.number("at", s.at, 0, 100000);
    out.stops.push_back(s);
  }
}

void readGarage(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  Members m(j, "garage", errors);
  m.only({"edge", "side", "at", "gateWidth", "building"});
  m.required("edge");
  m.required("at");
  GarageDesc& g = out.garage;
  g.present = true;
  m.text("edge", g.edge);
  m.side("side", g.side);
  // Distance along the edge to the centre of the gate, not to a corner of the building.
  m.number("at", g.at, 0, 100000);
  m.number("gateWidth", g.gateWidth, 3, 15);
  if (const Json* b = m.get("building")) {
    Members bm(*b, "garage.building", errors);
    bm.only({"frontage", "depth", "height"});
    bm.number("frontage", g.frontage, 8, 100);
    bm.number("depth", g.depth, 6, 80);
    bm.number("height", g.height, 4, 30);
  }
}

void readStart(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  Members m(j, "mainStreetStart", errors);
  m.only({"edge", "side", "at"});
  m.required("edge");
  StartDesc& s = out.mainStreetStart;
  s.present = true;
  m.text("edge", s.edge);
  m.side("side", s.side);
  m.number("at", s.at, 0, 100000);
}

void readPois(const Json& j, TownDescription& out, std::vector<std::string>& errors) {
  if (!j.is_array()) {
    errors.push_back("pois: expected an array");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    Members m(j[i], "pois[" + std::to_string(i) + "]", errors);
    m.only({"id", "name", "kind", "node", "block"});
    m.required("id");
    PoiDesc p;
    m.text("id", p.id);
    m.text("name", p.name);
    m.text("kind", p.kind);
    m.text("node", p.node);
    m.text("block", p.block);
    // Equal emptiness covers both faults in one test: neither place given, or both. The empty key
    // makes the message name the whole entry, such as "pois[3]".
    if (p.node.empty() == p.block.empty()) m.fail("", "give exactly one of \"node\" and \"block\"");
    out.pois.push_back(p);
  }
}

// Cross-references: every id named exists, ids are unique.
void checkReferences(const TownDescription& t, std::vector<std::string>& errors) {
  std::set<std::string> ids;
  for (const NodeDesc& n : t.nodes)
    if (!ids.insert(n.id).second) errors.push_back("nodes." + n.id + ": defined twice");
  std::set<std::string> edgeIds;
  for (const EdgeDesc& e : t.edges) {
    if (!t.findNode(e.from))
      errors.push_back("street edge " + e.id + ": unknown node \"" + e.from + "\"");
    if (!t.findNode(e.to))
      errors.push_back("street edge " + e.id + ": unknown node \"" + e.to + "\"");
    if (e.from == e.to)
      errors.push_back("street edge " + e.id + ": starts and ends at the same node");
    // Sorting the two names makes the key independent of direction: a-b and b-a both become "a|b".
    // A pair of nodes can therefore be joined by one edge only.
    std::string a = e.from < e.to ? e.from + "|" + e.to : e.to + "|" + e.from;
    if (!edgeIds.insert(a).second)
      errors.push_back("street edge " + e.id +
                       ": the two nodes are already joined by another edge");
  }
  // Filled by the block loop and used again for the points of interest below, so the blocks have
  // to be checked first.
  std::set<std::string> blockIds;
  for (const BlockDesc& b : t.blocks) {
    if (!blockIds.insert(b.id).second) errors.push_back("block " + b.id + ": defined twice");
    for (const std::string& c : b.corners)
      if (!t.findNode(c)) errors.push_back("block " + b.id + ": unknown node \"" + c + "\"");
    if (b.kind == BlockKind::Buildings && !t.findStyle(b.style))
      errors.push_back("block " + b.id + ": unknown style \"" + b.style + "\"");
  }
  // Without the present test, a town with no terminal would be reported for an unknown edge with
  // an empty name.
  if (t.terminal.present && !t.findEdge(t.terminal.edge))
    errors.push_back("terminal: unknown edge \"" + t.terminal.edge + "\"");
  std::set<std::string> stopIds;
  for (const StopDesc& s : t.stops) {
    if (!stopIds.insert(s.id).second) errors.push_back("stop " + s.id + ": defined twice");
    if (!t.findEdge(s.edge)) errors.push_back("stop " + s.id + ": unknown edge \"" + s.edge + "\"");
  }
  if (t.mainStreetStart.present && !t.findEdge(t.mainStreetStart.edge))
    errors.push_back("mainStreetStart: unknown edge \"" + t.mainStreetStart.edge + "\"");
  if (t.garage.present && !t.findEdge(t.garage.edge))
    errors.push_back("garage: unknown edge \"" + t.garage.edge + "\"");
  for (const PoiDesc& p : t.pois) {
    if (!p.node.empty() && !t.findNode(p.node))
      errors.push_back("poi " + p.id + ": unknown node \"" + p.node + "\"");
    if (!p.block.empty() && !blockIds.count(p.block))
      errors.push_back("poi " + p.id + ": unknown block \"" + p.block + "\"");
  }
}

}  // namespace

// A linear search that returns the first match, or null. The pointer leads into the nodes vector
// and becomes invalid when that vector grows, so it should not be kept while nodes are being
// added.
const NodeDesc* TownDescription::findNode(const std::string& id) const {
  for (const NodeDesc& n : nodes)
    if (n.id == id) return &n;
  return nullptr;
}
// The id is directional: an edge built from a to b is found as "a-b", not as "b-a".
const EdgeDesc* TownDescription::findEdge(const std::string& id) const {
  for (const EdgeDesc& e : edges)
    if (e.id == id) return &e;
  return nullptr;
}
const BuildingStyle* TownDescription::findStyle(const std::string& n) const {
  for (const BuildingStyle& s : styles)
    if (s.name == n) return &s;
  return nullptr;
}

bool parseTownDescription(const std::string& text, TownDescription& out,
                          std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by whether it grew, not by
  // whether it is empty. The vectors in out are appended to without being cleared, so out should
  // start fresh.
  size_t before = errors.size();
  // The last argument turns exceptions off; bad syntax comes back as a discarded value, tested
  // next.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    errors.push_back("the description is not valid JSON");
    return false;
  }
  Members top(j, "", errors);
  // The constructor of top has already reported the wrong type, so there is nothing to add.
  if (!j.is_object()) return false;
  top.only({"name", "seed", "kerbHeight", "cornerRadius", "stopLineSetback", "ground", "nodes",
            "streetDefaults", "streets", "styles", "blocks", "terminal", "stops", "garage",
            "mainStreetStart", "pois", "player"});
  top.required("name");
  top.required("nodes");
  top.required("streets");
  top.text("name", out.name);
  if (const Json* s = top.get("seed")) {
    // Refuses -1 and 1.5, and leaves the full unsigned 64-bit range usable.
    if (!s->is_number_unsigned())
      top.fail("seed", "expected a whole number >= 0");
    else
      out.seed = s->get<uint64_t>();
  }
  top.number("kerbHeight", out.kerbHeight, 0.05, 0.3);
  top.number("cornerRadius", out.cornerRadius, 0, 25);
  top.number("stopLineSetback", out.stopLineSetback, 0, 30);
  if (const Json* g = top.get("ground")) {
    Members gm(*g, "ground", errors);
    gm.only({"margin"});
    gm.number("margin", out.ground.margin, 10, 5000);
  }
  if (const Json* n = top.get("nodes")) readNodes(*n, out, errors);
  // Stays at the built-in street values if the section is absent. Looking the sections up by name
  // means streetDefaults takes effect even when it follows the streets in the text.
  EdgeDesc defaults;
  if (const Json* d = top.get("streetDefaults")) {
    Members dm(*d, "streetDefaults", errors);
    dm.only(
        {"lanes", "laneWidth", "pavementWidth", "speedLimit", "lampSpacing", "surface", "kerbs"});
    readStreetSettings(dm, defaults);
  }
  if (const Json* s = top.get("streets")) readStreets(*s, defaults, out, errors);
  if (const Json* s = top.get("styles")) readStyles(*s, out, errors);
  if (const Json* b = top.get("blocks")) readBlocks(*b, out, errors);
  if (const Json* t = top.get("terminal")) readTerminal(*t, out, errors);
  if (const Json* s = top.get("stops")) readStops(*s, out, errors);
  if (const Json* g = top.get("garage")) readGarage(*g, out, errors);
  if (const Json* s = top.get("mainStreetStart")) readStart(*s, out, errors);
  if (const Json* p = top.get("pois")) readPois(*p, out, errors);
  if (const Json* p = top.get("player")) {
    Members pm(*p, "player", errors);
    pm.only({"template", "name", "lift"});
    pm.required("template");
    pm.required("name");
    pm.text("template", out.player.vehicleTemplate);
    pm.text("name", out.player.name);
    pm.number("lift", out.player.lift, 0, 2);
  }
  // Skipped after any fault above, because an entry that was dropped or half read would set off
  // misleading "unknown node" or "unknown edge" messages. When the function returns false, out may
  // be partly filled.
  if (errors.size() == before) checkReferences(out, errors);
  return errors.size() == before;
}

}  // namespace towngen
