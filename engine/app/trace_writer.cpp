/*
 * Turns a watch list into entries, each owning a run of neighbouring CSV columns, and fills those
 * columns from the live scene once per row. open() parses the list and settles the columns before
 * the file is created, so their number stays fixed while rows are written. writeRow() gathers a
 * whole row in values_ and present_, then prints it. Component fields are read through the
 * reflection visitor, both to learn a field's kind while parsing and to read its value later.
 * Write errors do not stop the rows: the first one is kept and reported by close().
 */
#include "engine/app/trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace eng {
namespace {

// What a field path ends at, and so how many columns it fills.
enum class FieldKind { Missing, Scalar, Vec2, Vec3, Vec4, Color, NotANumber };

// Missing and NotANumber also give 1 through the default, so a caller that must tell them from a
// scalar has to test the kind itself.
int columnCount(FieldKind k) {
  switch (k) {
    case FieldKind::Vec2:
      return 2;
    case FieldKind::Vec3:
      return 3;
    case FieldKind::Vec4:
    case FieldKind::Color:
      return 4;
    default:
      return 1;
  }
}

const char* const kVectorSuffixes[] = {".x", ".y", ".z", ".w"};
const char* const kColorSuffixes[] = {".r", ".g", ".b", ".a"};

// Splits "a.b[2].c" into {"a", "b", "[2]", "c"}.
std::vector<std::string> fieldSegments(const std::string& path) {
  std::vector<std::string> out;
  std::string current;
  for (char c : path) {
    if (c == '.' || c == '[') {
      if (!current.empty()) out.push_back(current);
      current.clear();
      // The bracket stays in the segment, so an index reads "[2]", the same text beginElement()
      // puts on the stack, and cannot be confused with a field name.
      if (c == '[') current = "[";
    } else if (c == ']') {
      // Clearing here means the dot in "[2].c" finds nothing pending and adds no empty segment. A
      // leading dot, as in ".field", is skipped the same way.
      out.push_back(current + "]");
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Walks a component's fields to the one a path names and reads it as numbers. A vector field
// may also be named with a component (".x", ".r"), which reads as one number.
class FieldReader : public FieldVisitor {
 public:
  explicit FieldReader(const std::vector<std::string>& target) : target_(target) {}

  FieldKind kind = FieldKind::Missing;
  double values[4] = {0, 0, 0, 0};

  void visitBool(const char* n, bool& v) override { scalar(n, v ? 1.0 : 0.0); }
  void visitInt(const char* n, int& v) override { scalar(n, v); }
  void visitFloat(const char* n, float& v) override { scalar(n, v); }
  void visitDouble(const char* n, double& v) override { scalar(n, v); }
  void visitString(const char* n, std::string&) override { notANumber(n); }
  // The vector types are passed as a pointer to x, which relies on their components lying next to
  // each other as floats.
  void visitVec2(const char* n, Vec2& v) override { vector(n, FieldKind::Vec2, &v.x, 2); }
  void visitVec3(const char* n, Vec3& v) override { vector(n, FieldKind::Vec3, &v.x, 3); }
  void visitVec4(const char* n, Vec4& v) override { vector(n, FieldKind::Vec4, &v.x, 4); }
  void visitQuat(const char* n, Quat& v) override {
    // Copied to a local array so that the order is x, y, z, w whatever the member order of Quat.
    float q[4] = {v.x, v.y, v.z, v.w};
    vector(n, FieldKind::Vec4, q, 4);
  }
  void visitColor(const char* n, Color& v) override {
    float c[4] = {v.r, v.g, v.b, v.a};
    vector(n, FieldKind::Color, c, 4);
  }
  void visitRect(const char* n, Rect&) override { notANumber(n); }
  void visitCurve(const char* n, KeyCurve&) override { notANumber(n); }
  void visitReference(const char* n, HandleBase&, bool (*)(const Object*), const char*) override {
    notANumber(n);
  }
  void visitAsset(const char* n, AssetRefBase&, const char*) override { notANumber(n); }
  void visitEvent(const char* n, EventSignal&) override { notANumber(n); }
  bool beginRecord(const char* n) override {
    if (!*n) return onPath();  // a record element of an array: its index is on the stack
    stack_.push_back(n);
    // The record is still entered, but its leaves lie deeper than the path and so cannot change
    // this kind.
    if (stack_ == target_) kind = FieldKind::NotANumber;  // a whole record
    if (onPath()) return true;
    // A refused record is taken off the stack here, which relies on no endRecord() call following
    // a false return.
    stack_.pop_back();
    return false;
  }
  void endRecord() override {
    // A record that is an array element pushed no name of its own. The top is then its index, such
    // as "[2]", which endElement() removes.
    if (!stack_.empty() && stack_.back().front() != '[') stack_.pop_back();
  }
  size_t beginArray(const char* n, size_t currentSize) override {
    // Pushed even when the array is off the path; the leaves inside it then fail onPath().
    stack_.push_back(n);
    return currentSize;
  }
  void beginElement(size_t index) override { stack_.push_back("[" + std::to_string(index) + "]"); }
  void endElement() override { stack_.pop_back(); }
  void endArray() override { stack_.pop_back(); }

 private:
  // True while the stack is a prefix of the target. For the target a, [2], c the stack a, [2] is
  // on the path and a, [1] is not.
  bool onPath() const {
    if (stack_.size() > target_.size()) return false;
    for (size_t i = 0; i < stack_.size(); ++i)
      if (stack_[i] != target_[i]) return false;
    return true;
  }
  // How many target segments remain after the leaf `name` (-1: it is not on the path).
  int remainingAfter(const char* name) const {
    if (!onPath()) return -1;
    size_t depth = stack_.size();
    // A plain array element has an empty name and uses up no segment, its index being on the stack
    // already. For the target pos, y the leaf "pos" leaves 1, which vector() takes as a component
    // name.
    if (*name) {
      if (depth >= target_.size() || target_[depth] != name) return -1;
      ++depth;
    }
    return static_cast<int>(target_.size() - depth);
  }
  void scalar(const char* n, double v) {
    if (remainingAfter(n) != 0) return;
    kind = FieldKind::Scalar;
    values[0] = v;
  }
  void vector(const char* n, FieldKind k, const float* v, int count) {
    int remaining = remainingAfter(n);
    if (remaining == 0) {
      kind = k;
      for (int i = 0; i < count; ++i) values[i] = v[i];
    } else if (remaining == 1) {
      const char* const* names = k == FieldKind::Color ? kColorSuffixes : kVectorSuffixes;
      for (int i = 0; i < count; ++i) {
        // The + 1 skips the dot of the suffix. For "pos.y" this picks v[1] and stores it as a
        // scalar in values[0]. Colors match only r, g, b and a.
        if (target_.back() == names[i] + 1) {
          kind = FieldKind::Scalar;
          values[0] = v[i];
        }
      }
    }
  }
  void notANumber(const char* n) {
    if (remainingAfter(n) == 0) kind = FieldKind::NotANumber;
  }

  // Held by reference: the vector given to the constructor must outlive the reader.
  const std::vector<std::string>& target_;
  std::vector<std::string> stack_;
};

// Maps angles from 0 to 360 to the range above -180 up to 180, so a slight tilt does not jump
// between the ends: 350 becomes -10, while 180 stays 180.
double signedDegrees(double degrees) {
  return degrees > 180.0 ? degrees - 360.0 : degrees;
}

int countActive(const GameObject& o, const TypeInfo& type) {
  // An inactive object ends the descent, as nothing below it can be active in the hierarchy.
  if (!o.activeInHierarchy()) return 0;
  int n = 0;
  for (size_t i = 0; i < o.componentCount(); ++i) {
    const Component* c = o.componentAt(i);
    if (c->type().isA(type) && c->enabled()) ++n;
  }
  for (size_t i = 0; i < o.childCount(); ++i) n += countActive(*o.child(i), type);
  return n;
}

}  // namespace

// One item of the watch list. Its cells are the `columns` places from firstColumn on, in columns_,
// values_ and present_ alike.
struct TraceWriter::Entry {
  enum class What { Object, Field, Count } what = What::Object;
  std::string text;  // as written in the watch list
  std::string path;  // object path
  const TypeInfo* type = nullptr;
  std::vector<std::string> field;
  FieldKind kind = FieldKind::Scalar;
  size_t firstColumn = 0;
  int columns = 1;
  Handle<GameObject> object;
  // Shared by the missing object and the missing component, so an entry logs only the first of the
  // two.
  bool missingReported = false;
  bool kindReported = false;
};

TraceWriter::TraceWriter() = default;
TraceWriter::~TraceWriter() {
  // A write error found here is dropped; call close() beforehand to learn of it.
  std::string ignored;
  close(ignored);
}

// Columns and the entry are added only after the checks have passed, so a false return leaves both
// lists as they were.
bool TraceWriter::parseEntry(const std::string& raw, std::string& error) {
  std::string text = raw;
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) {
    error = "an empty entry";
    return false;
  }
  auto e = std::make_unique<Entry>();
  e->text = text;
  // Taken before this entry's names are appended, so it is the index of the first of them.
  e->firstColumn = columns_.size();
  if (text.rfind("count:", 0) == 0) {
    e->what = Entry::What::Count;
    std::string name = text.substr(6);
    e->type = ComponentRegistry::find(name);
    if (!e->type) {
      error = "\"" + text + "\": no component type \"" + name + "\"";
      return false;
    }
    columns_.push_back(text);
  } else if (size_t hash = text.find('#'); hash != std::string::npos) {
    e->what = Entry::What::Field;
    e->path = text.substr(0, hash);
    std::string rest = text.substr(hash + 1);
    // The type name ends at the first dot or bracket. "Car/Body#Motor.gears[2]" gives the path
    // "Car/Body", the type "Motor" and the field segments gears, [2].
    size_t dot = rest.find_first_of(".[");
    std::string typeName = rest.substr(0, dot);
    e->type = ComponentRegistry::find(typeName);
    if (!e->type) {
      error = "\"" + text + "\": no component type \"" + typeName + "\"";
      return false;
    }
    e->field = fieldSegments(dot == std::string::npos ? "" : rest.substr(dot));
    if (e->field.empty()) {
      error = "\"" + text + "\": name a field after the component (" + typeName + ".field)";
      return false;
    }
    // The field's kind (so its columns) from a fresh component of that type: the object may
    // not exist before the run creates it.
    if (e->type->create) {
      std::unique_ptr<Component> prototype(e->type->create());
      FieldReader reader(e->field);
      prototype->visit(reader);
      e->kind = reader.kind;
    } else {
      e->kind = FieldKind::Missing;
    }
    bool inArray = rest.find('[') != std::string::npos;
    if (e->kind == FieldKind::Missing && inArray) {
      // Counted as one column. If the element turns out to be a whole vector, writeRow() warns
      // once and leaves the cell empty.
      e->kind = FieldKind::Scalar;  // elements exist only at run time; checked then
    } else if (e->kind == FieldKind::Missing) {
      error = "\"" + text + "\": " + typeName + " has no field \"" + rest.substr(dot + 1) + "\"";
      return false;
    } else if (e->kind == FieldKind::NotANumber) {
      error = "\"" + text +
              "\": the field is not a number, bool, enumeration or vector (a record: name one of "
              "its fields)";
      return false;
    }
    e->columns = columnCount(e->kind);
    const char* const* suffixes = e->kind == FieldKind::Color ? kColorSuffixes : kVectorSuffixes;
    if (e->columns == 1)
      columns_.push_back(text);
    else
      for (int i = 0; i < e->columns; ++i) columns_.push_back(text + suffixes[i]);
  } else {
    e->path = text;
    // The order must match the row array that writeRow() fills for an object.
    for (const char* c : {".x", ".y", ".z", ".yaw", ".pitch", ".roll", ".active"})
      columns_.push_back(text + c);
    e->columns = 7;
  }
  while (!e->path.empty() && e->path.front() == '/') e->path.erase(0, 1);
  entries_.push_back(std::move(e));
  return true;
}

bool TraceWriter::open(const std::string& watch, const std::string& path, std::string& error) {
  std::string ignored;
  close(ignored);
  entries_.clear();
  columns_.clear();
  size_t start = 0;
  // The <= lets an empty list or a trailing comma yield one last empty part, which parseEntry()
  // rejects: for "A," the second pass starts at 2, the length of the text.
  while (start <= watch.size()) {
    size_t comma = watch.find(',', start);
    std::string part =
        watch.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!parseEntry(part, error)) {
      error = "--trace: " + error;
      entries_.clear();
      columns_.clear();
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  rows_ = 0;
  writeError_ = 0;
  // Sized once per file; writeRow() only overwrites the places.
  values_.assign(columns_.size(), 0.0);
  present_.assign(columns_.size(), false);
  return true;
}

void TraceWriter::writeRow(Scene& scene) {
  if (!file_) return;
  auto check = [this](int written) {
    // Keeps the first error only. EIO stands in when errno is 0, because a zero writeError_ means
    // that nothing failed.
    if (written < 0 && !writeError_) writeError_ = errno ? errno : EIO;
  };
  if (rows_ == 0) {
    check(std::fputs("time", file_));
    for (const std::string& c : columns_) check(std::fprintf(file_, ",%s", c.c_str()));
    check(std::fputc('\n', file_));
  }
  for (auto& ep : entries_) {
    Entry& e = *ep;
    // Cleared for each row, so a value left over from an earlier row is not printed when the entry
    // is skipped below.
    for (int i = 0; i < e.columns; ++i) present_[e.firstColumn + i] = false;
    double* out = &values_[e.firstColumn];
    if (e.what == Entry::What::Count) {
      int n = 0;
      for (size_t i = 0; i < scene.rootCount(); ++i) n += countActive(*scene.root(i), *e.type);
      out[0] = n;
      present_[e.firstColumn] = true;
      continue;
    }
    // The path is searched only while the handle is empty. Once found, the object is followed by
    // its handle, even if it is renamed or moved to another parent.
    if (!e.object) e.object = Handle<GameObject>(scene.findByPath(e.path));
    GameObject* o = e.object.get();
    if (!o) {
      if (!e.missingReported) {
        Log::warning("Trace: \"" + e.path +
                     "\" names no object yet; its columns stay empty until it appears");
        e.missingReported = true;
      }
      continue;
    }
    if (e.what == Entry::What::Object) {
      const Transform& t = o->transform();
      Vec3 p = t.position();
      Vec3 euler = t.eulerAngles();
      double row[7] = {p.x,
                       p.y,
                       p.z,
                       euler.y,
                       signedDegrees(euler.x),
                       signedDegrees(euler.z),
                       o->activeInHierarchy() ? 1.0 : 0.0};
      for (int i = 0; i < 7; ++i) {
        out[i] = row[i];
        present_[e.firstColumn + i] = true;
      }
      continue;
    }
    // Looked up anew for each row, so a component added or removed during the run is noticed.
    Component* c = o->getComponent(*e.type);
    if (!c) {
      if (!e.missingReported) {
        Log::warning("Trace: \"" + e.path + "\" has no " + e.type->name +
                     " yet; its columns stay empty until it has one");
        e.missingReported = true;
      }
      continue;
    }
    FieldReader reader(e.field);
    c->visit(reader);
    if (reader.kind == FieldKind::Missing) continue;  // an array element not there this step
    // The count test keeps values inside this entry's own columns. The second test is needed
    // because NotANumber also counts as one column.
    if (columnCount(reader.kind) != e.columns || reader.kind == FieldKind::NotANumber) {
      if (!e.kindReported) {
        Log::warning("Trace: \"" + e.text +
                     "\" is not a single number; name one of its parts (.x, .y, .z, .w)");
        e.kindReported = true;
      }
      continue;
    }
    for (int i = 0; i < e.columns; ++i) {
      out[i] = reader.values[i];
      present_[e.firstColumn + i] = true;
    }
  }
  check(std::fprintf(file_, "%.9g", Time::time()));
  for (size_t i = 0; i < values_.size(); ++i) {
    // An absent value still gets its comma, which keeps the later cells under their headers.
    if (!present_[i])
      check(std::fputc(',', file_));
    else if (!std::isfinite(values_[i]))
      check(std::fputs(",nan", file_));
    else
      check(std::fprintf(file_, ",%.9g", values_[i] + 0.0));  // + 0.0: no "-0"
  }
  check(std::fputc('\n', file_));
  ++rows_;
}

bool TraceWriter::close(std::string& error) {
  // The failure is told only by the call that closes the file; a further call returns true.
  if (!file_) return true;
  // Rows may still sit in the stdio buffer, so a full disk can show up first in this flush or in
  // the close.
  if (std::fflush(file_) != 0 && !writeError_) writeError_ = errno ? errno : EIO;
  if (std::fclose(file_) != 0 && !writeError_) writeError_ = errno ? errno : EIO;
  file_ = nullptr;
  if (writeError_) {
    error = "cannot write \"" + path_ + "\": " + std::strerror(writeError_);
    return false;
  }
  return true;
}

}  // namespace eng
