#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/SearchPaths.h"
#include "engine/Picture.h"
#include "engine/PictureUse.h"
#include "engine/TextMeasurer.h"

namespace mirelux {

// The engine's resources: files found by bare name through the search paths, picture
// sizes, the frames of the loaded sprite sheets, and text measurement. Each director owns
// one (`Director::resources`); the nodes that show pictures or text are handed it when
// they are made and find everything through it, so two directors never see each other's
// pictures, sheets or search paths.
class Resources {
 public:
  Resources() = default;
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  SearchPaths& searchPaths() { return paths_; }
  const SearchPaths& searchPaths() const { return paths_; }

  // The full path of a resource; throws PlatformError "<context>: "<name>" is in none
  // of the search paths" when it is missing. `context` names who asked (a layout and
  // node, a screen).
  std::filesystem::path find(const std::string& name, const std::string& context) const;
  // The whole file, or a PlatformError naming it.
  std::string read(const std::string& name, const std::string& context) const;

  // A picture by bare name (PNG). Throws PlatformError naming the picture and context
  // when it is missing or not a readable PNG.
  PictureRef picture(const std::string& name, const std::string& context = "picture");
  // A picture by its path as is (a sprite sheet's texture).
  PictureRef pictureAt(const std::filesystem::path& path, const std::string& name, const std::string& context);

  // Loads a sprite sheet (XML plist, format 2, no rotation) and its picture; its frames
  // are then found by name. Loading the same sheet again does nothing.
  void addSpriteSheet(const std::string& plistName);
  // The frame of that name from any loaded sheet, or nullptr.
  SpriteFrameRef frame(const std::string& name) const;
  // As frame, but throws PlatformError naming the frame and `context`.
  SpriteFrameRef requireFrame(const std::string& name, const std::string& context) const;

  void setTextMeasurer(TextMeasurer* m) { measurer_ = m; }
  // The backend's measure, or an estimate when no backend is installed (plain tests).
  Size measureText(const std::string& text, double fontSize) const;

  // Which pictures the nodes on the stage show (the nodes count them as they come and go).
  PictureUse& pictureUse() { return use_; }
  const PictureUse& pictureUse() const { return use_; }

  // Forgets the caches, the loaded sheets and the measurer, and empties the search paths.
  // The nodes on the stage stay counted.
  void reset();

 private:
  SearchPaths paths_;
  std::map<std::filesystem::path, PictureRef> pictures_;
  std::map<std::string, SpriteFrameRef> frames_;
  std::map<std::filesystem::path, bool> sheets_;
  TextMeasurer* measurer_ = nullptr;
  PictureUse use_;
};

// The size of a PNG file from its header, or nothing when it is no PNG.
std::optional<Size> pngSize(const std::filesystem::path& path);

}  // namespace mirelux
