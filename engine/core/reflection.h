#pragma once
// Reflection of fields. Every component and record lists its fields once, in a `visit`
// function:
//
//   void visit(FieldVisitor& v) override {
//     field(v, "maxVelocityKMh", maxVelocityKMh);   // default is the member initialiser
//     field(v, "_vehicleSettings", _vehicleSettings);  // nested record (has its own visit)
//   }
//
// The scene loader, templates, cloning, debug dumps and tests all walk fields through it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/key_curve.h"
#include "engine/math/types.h"

namespace eng {

class GameObject;
class Component;
struct TypeInfo;
class EventSignal;

// A reference to a loaded resource (clip, texture, material, mesh, template, surface
// material, font, sprite). `kind` names the loader; the pointer is shared, so two fields that
// name the same path hold the same resource (reference equality is meaningful).
struct AssetRefBase {
  std::string path;
  std::shared_ptr<void> data;
  bool isSet() const { return data != nullptr; }
};

template <class T>
struct AssetRef : AssetRefBase {
  static constexpr const char* kind() { return T::kAssetKind; }
  T* get() const { return static_cast<T*>(data.get()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return data != nullptr; }
  bool operator==(const AssetRef& o) const { return data == o.data; }
  std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(data); }
  void set(std::shared_ptr<T> p, std::string assetPath = {}) {
    data = std::move(p);
    path = std::move(assetPath);
  }
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void visitBool(const char* name, bool& v) = 0;
  virtual void visitInt(const char* name, int& v) = 0;
  virtual void visitFloat(const char* name, float& v) = 0;
  virtual void visitDouble(const char* name, double& v) = 0;
  virtual void visitString(const char* name, std::string& v) = 0;
  virtual void visitVec2(const char* name, Vec2& v) = 0;
  virtual void visitVec3(const char* name, Vec3& v) = 0;
  virtual void visitVec4(const char* name, Vec4& v) = 0;
  virtual void visitQuat(const char* name, Quat& v) = 0;
  virtual void visitColor(const char* name, Color& v) = 0;
  virtual void visitRect(const char* name, Rect& v) = 0;
  virtual void visitCurve(const char* name, KeyCurve& v) = 0;
  // `accepts` tells whether an object may be stored (type check for component references).
  virtual void visitReference(const char* name, HandleBase& v, bool (*accepts)(const Object*),
                              const char* typeName) = 0;
  virtual void visitAsset(const char* name, AssetRefBase& v, const char* kind) = 0;
  virtual void visitEvent(const char* name, EventSignal& v) = 0;
  // An enumeration, as its integer value; `isValue` tells whether an integer names one of its
  // enumerators. Visitors that do not check read it as an integer.
  virtual void visitEnum(const char* name, int& v, bool (*isValue)(int)) { visitInt(name, v); }
  // The next field visited (every number of it) must lie in [min, max]; see fieldInRange().
  virtual void limitNext(double min, double max) {}
  // Records: return false to skip the record's fields.
  virtual bool beginRecord(const char* name) = 0;
  virtual void endRecord() = 0;
  // Arrays: returns the size the array must have; elements are then visited by index.
  virtual size_t beginArray(const char* name, size_t currentSize) = 0;
  virtual void beginElement(size_t index) = 0;
  virtual void endElement() = 0;
  virtual void endArray() = 0;
};

namespace detail {
template <class T, class = void>
struct HasVisit : std::false_type {};
template <class T>
struct HasVisit<T, std::void_t<decltype(std::declval<T&>().visit(std::declval<FieldVisitor&>()))>>
    : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
bool acceptsObject(const Object* o) {
  return dynamic_cast<const T*>(o) != nullptr;
}
// Whether V names an enumerator: the compiler spells a named value "Type::Name" in the
// function's signature and an unnamed one as a cast "(Type)5".
template <auto V>
constexpr bool isNamedEnumerator() {
  std::string_view s = __PRETTY_FUNCTION__;
  size_t eq = s.rfind("= ");
  if (eq == std::string_view::npos || eq + 2 >= s.size()) return false;
  char c = s[eq + 2];
  return c != '(' && c != '-' && !(c >= '0' && c <= '9');
}
template <class E, int Base, size_t... I>
constexpr uint64_t namedEnumeratorMask(std::index_sequence<I...>) {
  return ((isNamedEnumerator<static_cast<E>(Base + static_cast<int>(I))>() ? (uint64_t(1) << I)
                                                                           : uint64_t(0)) |
          ...);
}
// The enumerators of an enumeration, found 64 values at a time from -64 upwards until a
// block of 64 holds none (every enumeration here is small or contiguous).
template <class E, int Base = 0>
struct EnumeratorScan {
  static constexpr uint64_t kMask = namedEnumeratorMask<E, Base>(std::make_index_sequence<64>{});
  static constexpr bool isValue(int v) {
    if (v < Base) return false;
    if (v < Base + 64) return (kMask >> (v - Base)) & 1u;
    if constexpr (kMask != 0 && Base < 65536)
      return EnumeratorScan<E, Base + 64>::isValue(v);
    else
      return false;
  }
};
// Unscoped enumerations too: gcc 12 and clang 14 accept the out-of-range casts of the scan in
// constant expressions (newer compilers may refuse them; the scan then needs bounds).
template <class E>
bool isEnumerator(int v) {
  if (v < 0)
    return v >= -64 &&
           ((namedEnumeratorMask<E, -64>(std::make_index_sequence<64>{}) >> (v + 64)) & 1u);
  return EnumeratorScan<E>::isValue(v);
}

template <class T>
constexpr const char* handleTypeName() {
  if constexpr (requires { T::staticTypeName(); }) {
    return T::staticTypeName();
  } else {
    return "GameObject";
  }
}
}  // namespace detail

template <class T>
void field(FieldVisitor& v, const char* name, T& value);

template <class T>
void visitElement(FieldVisitor& v, T& value) {
  field(v, "", value);
}

template <class T>
void field(FieldVisitor& v, const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    v.visitBool(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    int i = static_cast<int>(value);
    v.visitEnum(name, i, &detail::isEnumerator<T>);
    value = static_cast<T>(i);
  } else if constexpr (std::is_same_v<T, int>) {
    v.visitInt(name, value);
  } else if constexpr (std::is_same_v<T, float>) {
    v.visitFloat(name, value);
  } else if constexpr (std::is_same_v<T, double>) {
    v.visitDouble(name, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    v.visitString(name, value);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    v.visitVec2(name, value);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    v.visitVec3(name, value);
  } else if constexpr (std::is_same_v<T, Vec4>) {
    v.visitVec4(name, value);
  } else if constexpr (std::is_same_v<T, Quat>) {
    v.visitQuat(name, value);
  } else if constexpr (std::is_same_v<T, Color>) {
    v.visitColor(name, value);
  } else if constexpr (std::is_same_v<T, Rect>) {
    v.visitRect(name, value);
  } else if constexpr (std::is_same_v<T, KeyCurve>) {
    v.visitCurve(name, value);
  } else if constexpr (std::is_same_v<T, EventSignal>) {
    v.visitEvent(name, value);
  } else if constexpr (detail::IsHandle<T>::value) {
    using Target = typename detail::IsHandle<T>::Target;
    v.visitReference(name, value, &detail::acceptsObject<Target>, detail::handleTypeName<Target>());
  } else if constexpr (detail::IsAssetRef<T>::value) {
    v.visitAsset(name, value, T::kind());
  } else if constexpr (detail::IsVector<T>::value) {
    size_t n = v.beginArray(name, value.size());
    if (n != value.size()) value.resize(n);
    for (size_t i = 0; i < value.size(); ++i) {
      v.beginElement(i);
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool b = value[i];
        field(v, "", b);
        value[i] = b;
      } else {
        field(v, "", value[i]);
      }
      v.endElement();
    }
    v.endArray();
  } else if constexpr (detail::HasVisit<T>::value) {
    if (v.beginRecord(name)) {
      value.visit(v);
      v.endRecord();
    }
  } else {
    static_assert(sizeof(T) == 0, "field(): this type cannot be reflected");
  }
}

// A number (or each number of a vector) that must lie in [min, max]: a value outside is
// refused with a message and the default kept, like a value of the wrong type.
template <class T>
void fieldInRange(FieldVisitor& v, const char* name, T& value, double min, double max) {
  v.limitNext(min, max);
  field(v, name, value);
}

}  // namespace eng
