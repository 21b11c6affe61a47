/*
 * Records canvas calls as entries holding their arguments, the clip in force, the world rectangle
 * they may change and a hash, and plays them back on another canvas. Recording goes through add,
 * which stamps the clip on top of clips_; drawing methods then cut their reach by it. Playback
 * makes the calls in recorded order or, for a set of areas, passes over drawing whose reach misses
 * them.
 */
#include "engine/DrawList.h"

#include <algorithm>

namespace mirelux {

namespace {
// Room given to a text beyond its box, in font sizes: no typeface the game draws with
// advances further than this per character, nor skips more per line.
constexpr double TEXT_EM_PER_CHARACTER = 1.25;
constexpr double TEXT_EM_PER_LINE = 1.75;

struct Hasher {
  std::uint64_t h = 1469598103934665603ULL;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  // Hashes the bits, so 0.0 and -0.0 differ here although they compare equal; the calls then count
  // as different, which costs only a redraw.
  void number(double d) { bytes(&d, sizeof d); }
  void text(const std::string& s) {
    // The length goes in first, so bytes cannot shift unnoticed between a text and what follows
    // it.
    number(double(s.size()));
    bytes(s.data(), s.size());
  }
  void rect(const Rect& r) { number(r.x), number(r.y), number(r.width), number(r.height); }
  void color(Color c) {
    const unsigned char b[4] = {c.r, c.g, c.b, c.a};
    bytes(b, 4);
  }
};

// Covers the same fields as sameDrawing. A field added to Call that changes the picture belongs in
// both, or a change in it goes unseen.
std::uint64_t hashOf(const DrawList::Call& c) {
  Hasher h;
  h.number(double(c.kind));
  h.text(c.picture.path.native());
  h.number(c.picture.width), h.number(c.picture.height);
  h.rect(c.source);
  const Affine& m = c.toWorld;
  h.number(m.a), h.number(m.b), h.number(m.c), h.number(m.d), h.number(m.tx), h.number(m.ty);
  h.rect(c.local);
  h.color(c.color);
  h.text(c.text);
  h.number(c.style.fontSize), h.color(c.style.color), h.number(double(c.style.align));
  h.number(c.clipped ? 1 : 0);
  h.rect(c.clip);
  for (const auto& p : c.pieces) {
    h.rect(p.from), h.rect(p.to);
    h.number(p.alpha);
  }
  return h.h;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t characters(const std::string& line) {
  std::size_t n = 0;
  for (unsigned char ch : line)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

// The box a text's lines may cover, in its own points (see SdlCanvas::drawText: the
// lines' block is centred in the box, each line aligned in it).
Rect textBox(const std::string& text, const TextStyle& style, const Rect& local) {
  std::size_t lines = 1, widest = 0, start = 0;
  // The loop runs one step past the end to close the last line: "ab\ncde" gives 2 lines, the
  // widest 3.
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      widest = std::max(widest, characters(text.substr(start, i - start)));
      if (i < text.size()) ++lines;
      start = i + 1;
    }
  const double em = style.fontSize;
  // At font size 20, 3 characters in 2 lines get 3 * 20 * 1.25 + 20 = 95 wide and 2 * 20 * 1.75 +
  // 20 = 90 high.
  const double w = double(widest) * em * TEXT_EM_PER_CHARACTER + em;
  const double h = double(lines) * em * TEXT_EM_PER_LINE + em;
  double x = local.x;
  // A block wider than its box sticks out on both sides: 95 in a box at 100, 50 wide, starts at
  // 77.5.
  if (style.align == TextStyle::Align::Center) x = local.x + (local.width - w) / 2;
  if (style.align == TextStyle::Align::Right) x = local.x + local.width - w;
  const Rect block{x, local.y + (local.height - h) / 2, w, h};
  const double left = std::min(local.x, block.x), bottom = std::min(local.y, block.y);
  const double right = std::max(local.x + local.width, block.x + block.width);
  const double top = std::max(local.y + local.height, block.y + block.height);
  return {left, bottom, right - left, top - bottom};
}
}  // namespace

// The hash is compared first to turn away most differing calls cheaply; the fields decide when two
// different calls share a hash.
bool DrawList::Call::sameDrawing(const Call& o) const {
  auto samePieces = [&] {
    if (pieces.size() != o.pieces.size()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i].from != o.pieces[i].from || pieces[i].to != o.pieces[i].to || pieces[i].alpha != o.pieces[i].alpha)
        return false;
    return true;
  };
  const Affine &m = toWorld, &n = o.toWorld;
  return hash == o.hash && kind == o.kind && picture.path == o.picture.path && picture.width == o.picture.width &&
         picture.height == o.picture.height && source == o.source && m.a == n.a && m.b == n.b && m.c == n.c &&
         m.d == n.d && m.tx == n.tx && m.ty == n.ty && local == o.local && color == o.color && text == o.text &&
         style.fontSize == o.style.fontSize && style.color == o.style.color && style.align == o.style.align &&
         clipped == o.clipped && clip == o.clip && samePieces();
}

// The reference points into calls_ and holds only until the next add, which may move the entries.
DrawList::Call& DrawList::add(Kind kind) {
  Call& c = calls_.emplace_back();
  c.kind = kind;
  if (!clips_.empty()) {
    c.clipped = true;
    c.clip = clips_.back();
  }
  return c;
}

namespace {
// The last clip is already cut by those around it, so one intersection is enough.
Rect insideClip(const Rect& r, const std::vector<Rect>& clips) { return clips.empty() ? r : r.intersect(clips.back()); }
}  // namespace

void DrawList::clear(Color color) {
  Call& c = add(Kind::Clear);
  c.color = color;
  c.reach = {0, 0, view_.width, view_.height};
  c.hash = hashOf(c);
}

void DrawList::drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                           Color modulate) {
  Call& c = add(Kind::Picture);
  c.picture = picture;
  c.source = src;
  c.toWorld = toWorld;
  c.local = local;
  c.color = modulate;
  c.reach = insideClip(toWorld.bounds(local), clips_);
  c.hash = hashOf(c);
}

void DrawList::fillRect(const Affine& toWorld, const Rect& local, Color color) {
  Call& c = add(Kind::Fill);
  c.toWorld = toWorld;
  c.local = local;
  c.color = color;
  c.reach = insideClip(toWorld.bounds(local), clips_);
  c.hash = hashOf(c);
}

void DrawList::drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                        std::uint8_t alpha) {
  Call& c = add(Kind::Text);
  c.text = text;
  c.style = style;
  c.toWorld = toWorld;
  c.local = local;
  c.color = {0, 0, 0, alpha};
  c.reach = insideClip(toWorld.bounds(textBox(text, style, local)), clips_);
  c.hash = hashOf(c);
}

void DrawList::pushClip(const Rect& world) {
  Call& c = add(Kind::PushClip);
  c.source = world;
  c.hash = hashOf(c);
  // Pushed after add, so the entry itself carries the outer clip. The entry keeps the rectangle as
  // given; only clips_ holds the cut one.
  clips_.push_back(insideClip(world, clips_));
}

void DrawList::popClip() {
  Call& c = add(Kind::PopClip);
  c.hash = hashOf(c);
  // An unmatched pop is still recorded but leaves the empty stack alone.
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList::beginOffscreen() {
  // Begin and end entries have an empty reach, so playReaching would pass over them; this flag
  // makes FrameDamage ask for the whole view instead.
  offscreenUsed_ = true;
  add(Kind::BeginOffscreen).hash = hashOf(calls_.back());
}

void DrawList::endOffscreen() { add(Kind::EndOffscreen).hash = hashOf(calls_.back()); }

void DrawList::drawOffscreen(const std::vector<Piece>& pieces) {
  offscreenUsed_ = true;
  Call& c = add(Kind::Offscreen);
  c.pieces = pieces;
  c.reach = {0, 0, view_.width, view_.height};
  c.hash = hashOf(c);
}

void DrawList::play(Canvas& canvas, const Call& c) const {
  switch (c.kind) {
    case Kind::Clear:
      canvas.clear(c.color);
      break;
    case Kind::Picture:
      canvas.drawPicture(c.picture, c.source, c.toWorld, c.local, c.color);
      break;
    case Kind::Fill:
      canvas.fillRect(c.toWorld, c.local, c.color);
      break;
    case Kind::Text:
      canvas.drawText(c.text, c.style, c.toWorld, c.local, c.color.a);
      break;
    case Kind::PushClip:
      canvas.pushClip(c.source);
      break;
    case Kind::PopClip:
      canvas.popClip();
      break;
    case Kind::BeginOffscreen:
      canvas.beginOffscreen();
      break;
    case Kind::EndOffscreen:
      canvas.endOffscreen();
      break;
    case Kind::Offscreen:
      canvas.drawOffscreen(c.pieces);
      break;
  }
}

void DrawList::replay(Canvas& canvas) const {
  for (const Call& c : calls_) play(canvas, c);
}

void DrawList::playReaching(Canvas& canvas, const std::vector<Rect>& areas) const {
  canvas.beginAreas(areas);
  for (const Call& c : calls_) {
    // Clip calls are made whatever their reach, so pushes and pops stay paired and later calls
    // meet the right clip.
    bool reaches = c.kind == Kind::PushClip || c.kind == Kind::PopClip;
    for (std::size_t i = 0; i < areas.size() && !reaches; ++i) {
      const Rect seen = c.reach.intersect(areas[i]);
      // Touching edges do not count: a reach ending at x = 10 and an area starting there share a
      // width of 0.
      reaches = seen.width > 0 && seen.height > 0;
    }
    if (reaches) play(canvas, c);
  }
  canvas.endAreas();
}

void DrawList::replayAreas(Canvas& canvas, const std::vector<Rect>& areas) const {
  if (areas.empty()) return;
  if (canvas.drawsAreasTogether()) {
    playReaching(canvas, areas);
    return;
  }
  // One pass for each area: a call that reaches two areas is made twice, once in each pass.
  for (const Rect& area : areas) playReaching(canvas, {area});
}

}  // namespace mirelux
