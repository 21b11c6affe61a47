/*
 * Turns the XML property list of a sprite sheet into a texture name, a texture size and a list of
 * frame rectangles. The metadata is read first, because the frame rectangles are checked against
 * the texture size found there. Lookups go by key and take the element after it, and geometry
 * strings are split into numbers whose count must match. The first problem met throws with the
 * file name, so a caller gets either a complete result or none.
 */
#include "engine/SpriteSheetReader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "engine/PlatformError.h"

namespace mirelux {
namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what) { throw PlatformError(file + ": " + what); }

// The numbers in a text such as "{{2,4},{160,160}}".
std::vector<double> numbersIn(const std::string& text) {
  // The example above gives 2, 4, 160, 160. Braces, commas and spaces are only skipped, so their
  // nesting is not checked; the caller checks the count.
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
      char* end = nullptr;
      double v = std::strtod(p, &end);
      // A lone sign or dot converts to nothing; stepping over it keeps the loop from standing
      // still.
      if (end == p) {
        ++p;
        continue;
      }
      out.push_back(v);
      p = end;
    } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
    } else {
      return {};  // a stray character: not a geometry string
    }
  }
  return out;
}

// The value element that follows <key>name</key> in a dict, or an empty node.
pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
  // Keys and values are siblings in turn, so this steps from key to key past the values. With a
  // repeated key the first one wins.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::strcmp(k.text().get(), key) == 0) return k.next_sibling();
  }
  return {};
}

std::vector<double> geometry(pugi::xml_node dict, const char* key, size_t count, const std::string& file,
                             const std::string& where) {
  pugi::xml_node v = valueOf(dict, key);
  if (!v) fail(file, where + ": key \"" + key + "\" is missing");
  if (std::strcmp(v.name(), "string") != 0) fail(file, where + ": \"" + key + "\" is not a string");
  auto n = numbersIn(v.text().get());
  if (n.size() != count) fail(file, where + ": \"" + key + "\" is not a valid geometry: \"" + v.text().get() + "\"");
  return n;
}

}  // namespace

SpriteSheetInfo readSpriteSheet(const std::string& xml, const std::string& file) {
  pugi::xml_document doc;
  pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size());
  if (!ok) fail(file, std::string("not valid XML: ") + ok.description() + " at byte " + std::to_string(ok.offset));
  pugi::xml_node root = doc.child("plist").child("dict");
  if (!root) fail(file, "no <plist><dict> at the top");

  SpriteSheetInfo info;
  pugi::xml_node meta = valueOf(root, "metadata");
  if (!meta || std::strcmp(meta.name(), "dict") != 0) fail(file, "key \"metadata\" is missing");
  pugi::xml_node format = valueOf(meta, "format");
  // The default of -1 makes an empty format fail the test as a wrong one does.
  if (!format || format.text().as_int(-1) != 2)
    fail(file, std::string("metadata format must be 2, found \"") + (format ? format.text().get() : "") + "\"");
  pugi::xml_node tex = valueOf(meta, "textureFileName");
  if (!tex || !*tex.text().get()) fail(file, "metadata has no \"textureFileName\"");
  info.textureFileName = tex.text().get();
  auto size = geometry(meta, "size", 2, file, "metadata");
  info.textureSize = {size[0], size[1]};

  pugi::xml_node frames = valueOf(root, "frames");
  if (!frames || std::strcmp(frames.name(), "dict") != 0) fail(file, "key \"frames\" is missing");
  for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
    std::string name = k.text().get();
    pugi::xml_node d = k.next_sibling();
    std::string where = "frame \"" + name + "\"";
    if (!d || std::strcmp(d.name(), "dict") != 0) fail(file, where + ": no dict");
    pugi::xml_node rotated = valueOf(d, "rotated");
    // The key may be absent, which counts as not rotated; when present it must be the element
    // false.
    if (rotated && std::strcmp(rotated.name(), "false") != 0) fail(file, where + ": rotated frames are not supported");
    auto r = geometry(d, "frame", 4, file, where);
    // A frame may touch the texture's edge but not cross it: on a texture 256 wide, x 200 with
    // width 56 passes and width 60 is refused.
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > info.textureSize.width ||
        r[1] + r[3] > info.textureSize.height)
      fail(file, where + ": rectangle lies outside the texture");
    info.frames.push_back({name, {r[0], r[1], r[2], r[3]}});
  }
  if (info.frames.empty()) fail(file, "no frames");
  return info;
}

}  // namespace mirelux
