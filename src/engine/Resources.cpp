/*
 * Resolves bare names to paths and keeps what it has read: pictures by path, frames by name,
 * sheets by the path of their plist. A sheet's texture goes through the same picture cache as any
 * other picture, so one path gives one shared Picture. Failures surface as PlatformError carrying
 * the caller's context.
 */
#include "engine/Resources.h"

#include <fstream>

#include "engine/PlatformError.h"
#include "engine/SpriteSheetReader.h"

namespace mirelux {

// Reads just the first 24 bytes: the signature (8), the chunk length (4), the type IHDR (4), then
// width and height (4 each). A shorter file gives nothing.
std::optional<Size> pngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != sig[i]) return std::nullopt;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
  // Big-endian: the bytes 0, 0, 2, 238 give 2 * 256 + 238 = 750. The cast keeps the top byte's
  // shift unsigned.
  auto be = [&](int o) { return (std::uint32_t(h[o]) << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  std::uint32_t w = be(16), hh = be(20);
  // The upper bound also means the sizes fit the int fields of Picture.
  if (w == 0 || hh == 0 || w > 16384 || hh > 16384) return std::nullopt;
  return Size{double(w), double(hh)};
}

std::filesystem::path Resources::find(const std::string& name, const std::string& context) const {
  if (name.empty()) throw PlatformError(context + ": empty resource name");
  auto p = paths_.find(name);
  if (!p) throw PlatformError(context + ": \"" + name + "\" is in none of the search paths");
  return *p;
}

std::string Resources::read(const std::string& name, const std::string& context) const {
  auto path = find(name, context);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PlatformError(context + ": \"" + name + "\" cannot be read (" + path.string() + ")");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

PictureRef Resources::picture(const std::string& name, const std::string& context) {
  return pictureAt(find(name, context), name, context);
}

PictureRef Resources::pictureAt(const std::filesystem::path& path, const std::string& name,
                                const std::string& context) {
  // A path already cached returns its first Picture, which keeps the name it was first asked for
  // by. A failed read is not cached, so the next call tries the file again.
  auto it = pictures_.find(path);
  if (it != pictures_.end()) return it->second;
  auto size = pngSize(path);
  if (!size) throw PlatformError(context + ": picture \"" + name + "\" is not a readable PNG (" + path.string() + ")");
  auto pic = std::make_shared<Picture>(Picture{name, path, int(size->width), int(size->height)});
  pictures_[path] = pic;
  return pic;
}

void Resources::addSpriteSheet(const std::string& plistName) {
  auto path = find(plistName, "sprite sheet");
  if (sheets_.count(path)) return;
  std::ifstream in(path, std::ios::binary);
  std::string xml(std::istreambuf_iterator<char>(in), {});
  SpriteSheetInfo info = readSpriteSheet(xml, plistName);
  // The texture sits beside its plist; failing that, it is looked up like any resource.
  std::filesystem::path texPath = path.parent_path() / info.textureFileName;
  if (!std::filesystem::exists(texPath)) texPath = find(info.textureFileName, plistName);
  PictureRef pic = pictureAt(texPath, info.textureFileName, plistName);
  // Checked before any frame is stored, so a mismatch leaves frames_ as it was.
  if (pic->width != int(info.textureSize.width) || pic->height != int(info.textureSize.height))
    throw PlatformError(plistName + ": metadata size " + std::to_string(int(info.textureSize.width)) + "x" +
                        std::to_string(int(info.textureSize.height)) + " differs from \"" + info.textureFileName +
                        "\" (" + std::to_string(pic->width) + "x" + std::to_string(pic->height) + ")");
  for (auto& f : info.frames)
    frames_[f.name] = std::make_shared<SpriteFrame>(SpriteFrame{f.name, plistName, pic, f.rect});
  // Marked last, so a sheet that failed on the way is read again at the next call.
  sheets_[path] = true;
}

SpriteFrameRef Resources::frame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

SpriteFrameRef Resources::requireFrame(const std::string& name, const std::string& context) const {
  auto f = frame(name);
  if (!f) throw PlatformError(context + ": no sprite frame named \"" + name + "\" in the loaded sprite sheets");
  return f;
}

// Without a measurer, "ab\nc" at size 20 has lines of 22 and 11, which gives 22 wide and 2 * 20 *
// 1.25 = 50 high. Empty text is 0 wide and one line high.
Size Resources::measureText(const std::string& text, double fontSize) const {
  if (measurer_) return measurer_->measure(text, fontSize);
  // Estimate: half an em per Latin character, a full em per wider (multi-byte) one.
  double best = 0, line = 0;
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (c == '\n') {
      best = std::max(best, line);
      line = 0;
      ++lines;
    } else if (c < 0x80) {
      // Bytes below 0x80 are whole ASCII characters in UTF-8.
      line += fontSize * 0.55;
    } else if (c >= 0xC0) {
      // Only the lead byte of a multi-byte character counts; its continuation bytes (0x80 to 0xBF)
      // match no branch and add nothing.
      line += fontSize;
    }
  }
  // The last line has no newline after it, so it is compared here.
  best = std::max(best, line);
  return {best, lines * fontSize * 1.25};
}

void Resources::reset() {
  paths_ = SearchPaths();
  pictures_.clear();
  frames_.clear();
  sheets_.clear();
  // measureText falls back to its estimate until a measurer is set again.
  measurer_ = nullptr;
}

}  // namespace mirelux
