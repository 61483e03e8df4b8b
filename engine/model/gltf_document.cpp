/*
 * Turns the bytes of a .gltf or .glb file into a tinygltf model with decoded pictures, or into one
 * message saying why it cannot. parse drives it: it tells the two forms apart by their first
 * bytes, runs the container and layout checks on the raw data, and only then calls tinygltf, which
 * allocates and reads by the lengths those checks confirmed. During the load tinygltf calls back
 * here for external buffers and embedded pictures; pictures in separate files are loaded
 * afterwards. The callbacks reach their state through pointers to locals of parse.
 */
#include "engine/model/gltf_document.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/image_loader.h"

namespace eng::gltf {

namespace {
using nlohmann::json;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;
constexpr uint32_t kChunkBin = 0x004E4942;

// Builds the number byte by byte, so neither the host's byte order nor alignment matters: 14 00 00
// 00 gives 20. The casts come before the shifts so that a high top byte is not shifted into the
// sign of an int. The caller makes sure four bytes are there.
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The binary container: header and chunk lengths must agree with the bytes present.
bool checkGlb(std::span<const uint8_t> bytes, std::string_view& jsonText, std::string& error) {
  // Twenty bytes are the 12-byte file header and the 8-byte header of the first chunk, so the
  // fixed reads at 4, 8, 12 and 16 stay in range after this test. The magic at 0 was matched by
  // parse.
  if (bytes.size() < 20) {
    error = "the binary file is truncated (" + std::to_string(bytes.size()) +
            " bytes, shorter than its header)";
    return false;
  }
  const uint32_t version = readU32(&bytes[4]);
  const uint32_t length = readU32(&bytes[8]);
  if (version != 2) {
    error = "binary glTF version " + std::to_string(version) + " (only version 2 is read)";
    return false;
  }
  if (length > bytes.size()) {
    error = "the file is truncated: its header says " + std::to_string(length) +
            " bytes, the file has " + std::to_string(bytes.size());
    return false;
  }
  // Held in 64 bits so that adding 20 to a length near the 32-bit limit cannot wrap round and pass
  // the test against the file length.
  const uint64_t jsonLength = readU32(&bytes[12]);
  if (readU32(&bytes[16]) != kChunkJson || jsonLength == 0) {
    error = "the first chunk of the binary file is not its JSON chunk";
    return false;
  }
  if (20 + jsonLength > length) {
    error = "the file is truncated: its JSON chunk runs past the end";
    return false;
  }
  const uint64_t binStart = 20 + jsonLength;
  // The binary chunk is optional: a JSON chunk that ends exactly at length leaves nothing to
  // check. With length 120 and 80 bytes of JSON, binStart is 100, the chunk header ends at 108 and
  // at most 12 bytes of data fit.
  if (binStart < length) {
    if (binStart + 8 > length) {
      error = "the file is truncated inside its binary chunk header";
      return false;
    }
    const uint64_t binLength = readU32(&bytes[binStart]);
    if (readU32(&bytes[binStart + 4]) != kChunkBin) {
      error = "the second chunk of the binary file is not a binary chunk";
      return false;
    }
    if (binStart + 8 + binLength > length) {
      error = "the file is truncated: its binary chunk holds " + std::to_string(binLength) +
              " bytes, " + std::to_string(length - binStart - 8) + " are present";
      return false;
    }
  }
  // A view into the caller's bytes, not a copy; it is valid only while they are.
  jsonText = std::string_view(reinterpret_cast<const char*>(&bytes[20]), jsonLength);
  return true;
}

// Accepts whole numbers from zero up however the JSON library stored them; 12.0 is a float there
// and is refused.
bool isUnsigned(const json& j) {
  return j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0);
}

// What tinygltf takes on trust: buffer lengths (it allocates them) and buffer views against
// their buffers (it reads embedded images through them unchecked).
bool checkLayout(std::string_view text, std::string& error) {
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the glTF JSON is malformed";
    return false;
  }
  auto asset = j.find("asset");
  // Each test guards the next, so the version is read as a string only once it is known to be one.
  // The prefix must stand at position 0: "2.0" passes, "2" and "12.0" do not.
  if (asset == j.end() || !asset->is_object() || !asset->contains("version") ||
      !(*asset)["version"].is_string() ||
      (*asset)["version"].get<std::string>().rfind("2.", 0) != 0) {
    error = "not a glTF 2.0 file (asset.version must be \"2.x\")";
    return false;
  }
  std::vector<uint64_t> bufferLengths;
  if (auto b = j.find("buffers"); b != j.end()) {
    if (!b->is_array()) {
      error = "buffers is not an array";
      return false;
    }
    for (size_t i = 0; i < b->size(); ++i) {
      const json& buf = (*b)[i];
      if (!buf.is_object() || !buf.contains("byteLength") || !isUnsigned(buf["byteLength"])) {
        error = "buffer " + std::to_string(i) + " has no valid byteLength";
        return false;
      }
      const uint64_t n = buf["byteLength"].get<uint64_t>();
      if (n > kMaxBufferBytes) {
        error = "buffer " + std::to_string(i) + " declares " + std::to_string(n) +
                " bytes, more than the " + std::to_string(kMaxBufferBytes) +
                " a model buffer may hold";
        return false;
      }
      bufferLengths.push_back(n);
    }
  }
  if (auto v = j.find("bufferViews"); v != j.end()) {
    if (!v->is_array()) {
      error = "bufferViews is not an array";
      return false;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const json& view = (*v)[i];
      const std::string where = "buffer view " + std::to_string(i);
      if (!view.is_object() || !view.contains("buffer") || !isUnsigned(view["buffer"]) ||
          !view.contains("byteLength") || !isUnsigned(view["byteLength"]) ||
          (view.contains("byteOffset") && !isUnsigned(view["byteOffset"]))) {
        error = where + " needs a buffer index, a byteLength and an optional byteOffset";
        return false;
      }
      const uint64_t buffer = view["buffer"].get<uint64_t>();
      if (buffer >= bufferLengths.size()) {
        error = where + " names buffer " + std::to_string(buffer) + ", which does not exist";
        return false;
      }
      const uint64_t offset = view.value("byteOffset", uint64_t{0});
      const uint64_t length = view["byteLength"].get<uint64_t>();
      // Offset is compared first, so the subtraction cannot go below zero, and offset + length,
      // which could wrap, is not formed. For a 100-byte buffer, offset 90 with length 10 passes
      // and with 11 fails.
      if (offset > bufferLengths[buffer] || length > bufferLengths[buffer] - offset) {
        error = where + " (bytes " + std::to_string(offset) + " + " + std::to_string(length) +
                ") runs past the end of buffer " + std::to_string(buffer) + " (" +
                std::to_string(bufferLengths[buffer]) + " bytes)";
        return false;
      }
    }
  }
  return true;
}

// File access for tinygltf's external buffers: only files below the model's folder, and not
// larger than a model file may be.
struct FolderAccess {
  std::string folder;  // with a trailing '/'
};

// The trailing slash in the prefix keeps a sibling out: with "m/car/", "m/car2/a.bin" does not
// match. What follows the prefix must also pass isSafeRelativeUri, so "m/car/../a.bin" fails. An
// empty folder refuses every path.
bool insideFolder(const FolderAccess& fa, const std::string& path) {
  if (fa.folder.empty() || path.rfind(fa.folder, 0) != 0) return false;
  return isSafeRelativeUri(path.substr(fa.folder.size()));
}

bool fileExists(const std::string& path, void* user) {
  const auto& fa = *static_cast<const FolderAccess*>(user);
  std::error_code ec;
  return insideFolder(fa, path) && std::filesystem::is_regular_file(path, ec);
}

std::string expandPath(const std::string& path, void*) {
  return path;  // no home folders or environment variables
}

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
  const auto& fa = *static_cast<const FolderAccess*>(user);
  if (!insideFolder(fa, path)) {
    if (err) *err += "'" + path + "' is outside the model's folder\n";
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    if (err) *err += ec ? "'" + path + "' cannot be read\n" : "'" + path + "' is too large\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  out->resize(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
    if (err) *err += "'" + path + "' cannot be read\n";
    return false;
  }
  return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
  if (err) *err += "models are never written\n";
  return false;
}

// Embedded images (buffer views, data URIs) decode here, through the engine's image loader.
struct ImageSink {
  std::vector<PixelImage>* images;
};

// The pixels go to the sink under the image's own index; tinygltf's image gets only the size and
// the format, four 8-bit channels. A false return makes the load fail with the message added here.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto& sink = *static_cast<ImageSink*>(user);
  if (index < 0 || size < 0) return false;
  // Grow before taking the reference below, since a resize may move the elements.
  if (sink.images->size() <= static_cast<size_t>(index))
    sink.images->resize(static_cast<size_t>(index) + 1);
  std::string why;
  PixelImage& out = (*sink.images)[static_cast<size_t>(index)];
  if (!ImageLoader::decode(std::span<const uint8_t>(bytes, static_cast<size_t>(size)), 0, out,
                           why)) {
    if (err)
      *err += "image " + std::to_string(index) +
              (image->name.empty() ? std::string() : " '" + image->name + "'") + ": " + why + "\n";
    return false;
  }
  image->width = out.width;
  image->height = out.height;
  image->component = 4;
  image->bits = 8;
  return true;
}

// The first line of tinygltf's message, without its trailing newline.
std::string firstLine(const std::string& s) {
  std::string line = s.substr(0, s.find('\n'));
  return line.empty() ? "the file could not be parsed" : line;
}
}  // namespace

// Works on the text as given and does not decode escapes, so a URI from a file must go through
// decodeUri first; otherwise "%2e%2e/a" would pass as an ordinary name.
bool isSafeRelativeUri(const std::string& uri) {
  if (uri.empty() || uri[0] == '/' || uri[0] == '\\') return false;
  if (uri.find(':') != std::string::npos) return false;  // schemes, drive letters
  if (uri.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // Walks the parts between slashes and compares whole parts, so "a/../b" is refused but "a..b" is
  // not. The <= lets a trailing slash yield one last empty part before the loop ends.
  while (start <= uri.size()) {
    size_t end = uri.find('/', start);
    if (end == std::string::npos) end = uri.size();
    const std::string_view part(uri.data() + start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

// An escape needs two hex digits after the percent sign: "a%20b" becomes "a b". Anything else,
// such as the sign ending "50%", is copied unchanged.
std::string decodeUri(const std::string& uri) {
  std::string out;
  out.reserve(uri.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

bool parse(std::span<const uint8_t> bytes, const std::string& folder, Document& out,
           std::string& error) {
  // This limit also keeps the casts of the size to unsigned int further down exact.
  if (bytes.size() > kMaxFileBytes) {
    error =
        "the file is larger than the " + std::to_string(kMaxFileBytes) + " bytes a model may be";
    return false;
  }
  const bool binary = bytes.size() >= 4 && readU32(bytes.data()) == kGlbMagic;
  std::string_view jsonText;
  if (binary) {
    if (!checkGlb(bytes, jsonText, error)) return false;
  } else {
    // Only looks for the opening brace; the byte order mark and blanks stay in jsonText, because
    // the JSON library skips them itself.
    size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    while (i < bytes.size() && std::isspace(bytes[i])) ++i;
    if (i >= bytes.size() || bytes[i] != '{') {
      error = "neither a binary glTF file (wrong magic) nor glTF JSON text";
      return false;
    }
    jsonText = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  if (!checkLayout(jsonText, error)) return false;

  FolderAccess access{folder.empty() ? std::string() : folder + "/"};
  // access and sink are handed over by address, so they have to outlive the load call below.
  ImageSink sink{&out.images};
  tinygltf::TinyGLTF reader;
  reader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeWholeFile, &access});
  reader.SetImageLoader(&decodeImage, &sink);
  std::string err, warn;
  const std::string base = folder.empty() ? std::string("/nonexistent") : folder;
  const bool ok =
      binary ? reader.LoadBinaryFromMemory(&out.model, &err, &warn, bytes.data(),
                                           static_cast<unsigned int>(bytes.size()), base)
             : reader.LoadASCIIFromString(&out.model, &err, &warn, jsonText.data(),
                                          static_cast<unsigned int>(jsonText.size()), base);
  if (!ok) {
    error = firstLine(err);
    return false;
  }
  // Pictures in separate files did not go through decodeImage, so the list may be short; it gets
  // one entry per glTF image, and the empty ones are filled below.
  out.images.resize(out.model.images.size());
  // External images: read from the model's folder through the image loader.
  for (size_t i = 0; i < out.model.images.size(); ++i) {
    const tinygltf::Image& img = out.model.images[i];
    if (!out.images[i].empty()) continue;
    const std::string where =
        "image " + std::to_string(i) + (img.name.empty() ? std::string() : " '" + img.name + "'");
    if (img.uri.empty()) {
      error = where + " has no picture";
      return false;
    }
    // Decoded before the test, so that an escaped ".." or slash is seen as what it is.
    const std::string uri = decodeUri(img.uri);
    if (!isSafeRelativeUri(uri) || folder.empty()) {
      error = where + ": \"" + img.uri + "\" is not a file beside the model";
      return false;
    }
    std::string why;
    if (!ImageLoader::loadFile(folder + "/" + uri, 0, out.images[i], why)) {
      error = where + ": texture file \"" + uri + "\": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace eng::gltf
