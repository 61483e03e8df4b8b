/*
 * Copies glTF accessors out of a loaded tinygltf model into flat arrays of floats or unsigned
 * integers. Both readers first call locate, which checks the accessor against its buffer view and
 * buffer and describes it in a Layout. The element loops then do no bounds checks of their own, so
 * a new reader must also go through locate. Failures return false with a message in error.
 */
#include "engine/model/gltf_accessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::gltf {

namespace {
// Elements of one accessor: far above any model of the game, far below what would exhaust memory.
constexpr size_t kMaxElements = size_t{1} << 24;

// Bytes per component; 0 marks a type that locate refuses.
int componentBytes(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Numbers per element. Matrices other than MAT4 give 0 and are refused by locate.
int elementWidth(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// Where the elements of an accessor lie: checked against the buffer view and the buffer.
struct Layout {
  const uint8_t* base = nullptr;  // null: no buffer view, every value is zero
  // Bytes from the start of one element to the start of the next; stays 0 when there is no buffer
  // view.
  size_t stride = 0;
  int componentType = 0;
  int width = 0;
  size_t count = 0;
  // Integer components stand for fractions, scaled to [0, 1] or [-1, 1] by readComponent.
  bool normalized = false;
};

// Fills l and returns true only if each element can be read. On failure l may be partly filled and
// must not be used.
bool locate(const tinygltf::Model& m, int index, Layout& l, std::string& error) {
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
    error = "accessor " + std::to_string(index) + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  const std::string where = "accessor " + std::to_string(index);
  if (a.sparse.isSparse) {
    error = where + " is sparse, which models may not use";
    return false;
  }
  const int bytes = componentBytes(a.componentType);
  l.width = elementWidth(a.type);
  if (bytes == 0 || l.width == 0) {
    error = where + " has an unknown component or element type";
    return false;
  }
  l.componentType = a.componentType;
  l.count = a.count;
  l.normalized = a.normalized;
  const size_t elementBytes = static_cast<size_t>(bytes) * static_cast<size_t>(l.width);
  // Must come before the early return below: without a buffer view no data length limits the
  // count, and the readers allocate count * width values.
  if (a.count > kMaxElements) {
    error = where + " has " + std::to_string(a.count) + " elements, more than a model may hold";
    return false;
  }
  if (a.bufferView < 0) return true;  // all zeros, by the format's rule
  if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
    error = where + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) {
    error = where + ": its buffer view names a buffer that does not exist";
    return false;
  }
  const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
  // Comparing with the remaining size avoids adding offset and length, a sum that could wrap round
  // and pass.
  if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) {
    error = where + ": its buffer view runs past the end of its buffer";
    return false;
  }
  // A stride of 0 means tightly packed, e.g. 12 bytes for a VEC3 of floats.
  l.stride = v.byteStride ? v.byteStride : elementBytes;
  if (l.stride < elementBytes || l.stride > 252) {
    error = where + ": the byte stride " + std::to_string(v.byteStride) +
            " is smaller than one element or above 252";
    return false;
  }
  if (l.count > 0) {
    // The last element must end inside the view. No overflow: the count is capped, the stride
    // at most 252, the offset checked first.
    const uint64_t end = static_cast<uint64_t>(l.count - 1) * l.stride + elementBytes;
    // Padding after the last element is not required: three float VEC3s at stride 16 need 2 * 16 +
    // 12 = 44 bytes, not 48. The offset is tested first so that the subtraction cannot wrap.
    if (a.byteOffset > v.byteLength || end > v.byteLength - a.byteOffset) {
      error = where + ": " + std::to_string(a.count) + " elements run past the end of its view";
      return false;
    }
  }
  // Points into the model's own buffer, so the layout is valid only while that buffer lives and is
  // not resized.
  l.base = data.data() + v.byteOffset + a.byteOffset;
  return true;
}

// Reads one component through memcpy, since p need not be aligned for its type. A double holds
// each of these types exactly, so one function serves both readers. normalized has no effect on
// 32-bit components.
double readComponent(const uint8_t* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      int8_t v;
      std::memcpy(&v, p, 1);
      // -128 / 127 falls just below -1, so it is raised to -1; -127 and -128 both read as -1.
      return normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized ? *p / 255.0 : *p;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    // Only FLOAT gets here, because locate has already refused unknown types.
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}
}  // namespace

// Gives -1 for a bad index. It runs none of the other checks in locate, so a count here does not
// mean that the accessor can be read.
int64_t accessorCount(const tinygltf::Model& m, int index) {
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) return -1;
  return static_cast<int64_t>(m.accessors[static_cast<size_t>(index)].count);
}

// allowed lists the element widths the caller accepts, such as 3 and 4, and components reports
// which one was found. Elements are written one after another without the padding of the source.
bool readFloats(const tinygltf::Model& m, int index, std::initializer_list<int> allowed,
                int& components, std::vector<float>& out, std::string& error) {
  Layout l;
  if (!locate(m, index, l, error)) return false;
  if (std::find(allowed.begin(), allowed.end(), l.width) == allowed.end()) {
    error = "accessor " + std::to_string(index) + " has " + std::to_string(l.width) +
            " numbers per element, which does not fit its use";
    return false;
  }
  components = l.width;
  out.assign(l.count * static_cast<size_t>(l.width), 0.0f);
  // Without a buffer view, the zeros just assigned are the result.
  if (!l.base) return true;
  const int bytes = componentBytes(l.componentType);
  for (size_t i = 0; i < l.count; ++i) {
    const uint8_t* e = l.base + i * l.stride;
    for (int c = 0; c < l.width; ++c) {
      const double v = readComponent(e + c * bytes, l.componentType, l.normalized);
      // Only float components can fail this. By then out is resized and partly filled, so callers
      // must not use it after a false return.
      if (!std::isfinite(v)) {
        error = "accessor " + std::to_string(index) + " holds a number that is not finite";
        return false;
      }
      out[i * static_cast<size_t>(l.width) + static_cast<size_t>(c)] = static_cast<float>(v);
    }
  }
  return true;
}

// Unlike readFloats, accepts exactly one element width.
bool readUints(const tinygltf::Model& m, int index, int components, std::vector<uint32_t>& out,
               std::string& error) {
  Layout l;
  if (!locate(m, index, l, error)) return false;
  if (l.width != components) {
    error = "accessor " + std::to_string(index) + " has " + std::to_string(l.width) +
            " numbers per element, " + std::to_string(components) + " are needed";
    return false;
  }
  // Signed and float components are refused, as negative or fractional values would not survive
  // the cast to uint32_t.
  if (l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    error = "accessor " + std::to_string(index) + " does not hold unsigned integers";
    return false;
  }
  out.assign(l.count * static_cast<size_t>(l.width), 0u);
  if (!l.base) return true;
  const int bytes = componentBytes(l.componentType);
  for (size_t i = 0; i < l.count; ++i) {
    const uint8_t* e = l.base + i * l.stride;
    // Passing false for normalized keeps the raw integers: a byte of 255 stays 255 rather than
    // becoming 1.
    for (int c = 0; c < l.width; ++c)
      out[i * static_cast<size_t>(l.width) + static_cast<size_t>(c)] =
          static_cast<uint32_t>(readComponent(e + c * bytes, l.componentType, false));
  }
  return true;
}

}  // namespace eng::gltf
