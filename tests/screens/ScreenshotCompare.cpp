/*
 * Checks a screenshot against a stored picture by decoding both into the same plain RGBA buffer
 * and counting the pixels that differ. The screenshot is shrunk first; the reference is read as it
 * stands, since it was saved already shrunk. Helpers report failure by returning false with the
 * reason in `why`, which the entry point turns into its message. An update run leaves before any
 * comparison.
 */
#include "screens/ScreenshotCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace mirelux::test {

namespace {

// Stored references depend on this factor: after a change their sizes no longer match and they
// must be written again.
constexpr int SHRINK = 3;
constexpr int CHANNEL_TOLERANCE = 24;
constexpr double PIXEL_SHARE = 0.003;

struct Rgba {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA rows
};

bool load(const std::filesystem::path& p, Rgba& out, std::string& why) {
  SDL_Surface* raw = IMG_Load(p.string().c_str());
  if (!raw) {
    why = p.string() + ": " + IMG_GetError();
    return false;
  }
  // One fixed format whatever the PNG held, so that buffers can be compared byte by byte.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    why = p.string() + ": " + SDL_GetError();
    return false;
  }
  out.w = s->w;
  out.h = s->h;
  out.px.resize(size_t(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Row by row, because a surface's pitch may be larger than width × 4 while `px` has no padding.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.px[size_t(y) * s->w * 4], static_cast<unsigned char*>(s->pixels) + size_t(y) * s->pitch,
                size_t(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

// Each SHRINK × SHRINK block averaged into one pixel.
Rgba shrink(const Rgba& in) {
  constexpr int n = SHRINK;
  Rgba out;
  // Integer division drops leftover columns and rows at the right and bottom: a width of 100 gives
  // 33, and column 99 is never read.
  out.w = in.w / n;
  out.h = in.h / n;
  out.px.resize(size_t(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) sum += in.px[(size_t(n * y + dy) * in.w + n * x + dx) * 4 + c];
        // Adding half the divisor rounds to nearest: a sum of 13 gives 17 / 9 = 1, a sum of 14
        // gives 18 / 9 = 2.
        out.px[(size_t(y) * out.w + x) * 4 + c] = static_cast<unsigned char>((sum + n * n / 2) / (n * n));
      }
  return out;
}

bool save(const Rgba& img, const std::filesystem::path& p, std::string& why) {
  std::filesystem::create_directories(p.parent_path());
  // The surface borrows the pixels of `img`, so freeing it leaves them alone and `img` must
  // outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(img.px.data()), img.w, img.h, 32,
                                                      img.w * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s || IMG_SavePNG(s, p.string().c_str()) != 0) {
    why = p.string() + ": " + IMG_GetError();
    if (s) SDL_FreeSurface(s);
    return false;
  }
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

std::string compareWithReference(const std::filesystem::path& screenshot, const std::string& referenceName) {
  const auto reference = std::filesystem::path(MIRELUX_SOURCE_DIR) / "tests/screens/reference" / referenceName;
  std::string why;
  Rgba shot;
  if (!load(screenshot, shot, why)) return "cannot read the screenshot " + why;
  const Rgba small = shrink(shot);
  const char* update = std::getenv("MIRELUX_UPDATE_REFERENCES");
  // Comes before the existence check so that a first reference can be made; only the exact value
  // "1" counts.
  if (update && std::string(update) == "1") {
    if (!save(small, reference, why)) return "cannot write the reference " + why;
    return "";
  }
  if (!std::filesystem::exists(reference))
    return reference.string() + " is missing (run with MIRELUX_UPDATE_REFERENCES=1 to make it, then look at it)";
  Rgba ref;
  if (!load(reference, ref, why)) return "cannot read the reference " + why;
  // The loop below uses one index for both buffers, so it relies on equal sizes.
  if (ref.w != small.w || ref.h != small.h) {
    std::ostringstream m;
    m << referenceName << ": the screenshot is " << small.w << "x" << small.h << " when shrunk, the reference " << ref.w
      << "x" << ref.h;
    return m.str();
  }
  size_t differing = 0;
  for (size_t i = 0; i < ref.px.size(); i += 4) {
    int worst = 0;
    // The worst channel decides, alpha included: 24 off still passes, 25 counts.
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(ref.px[i + c]) - int(small.px[i + c])));
    if (worst > CHANNEL_TOLERANCE) ++differing;
  }
  const size_t pixels = ref.px.size() / 4;
  // With 10500 pixels the limit is 31.5, so 31 differing pass and 32 fail.
  if (differing > PIXEL_SHARE * pixels) {
    // Keep the shrunk screenshot beside the full one for a look.
    auto diffCopy = screenshot;
    // map.png becomes map.small.png in the same folder.
    diffCopy.replace_extension(".small.png");
    save(small, diffCopy, why);
    std::ostringstream m;
    m << referenceName << ": " << differing << " of " << pixels << " pixels differ (" << 100.0 * differing / pixels
      << " %); the screenshot is " << screenshot.string();
    return m.str();
  }
  return "";
}

}  // namespace mirelux::test
