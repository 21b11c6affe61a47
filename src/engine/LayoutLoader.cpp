/*
 * Builds a tree of nodes from the JSON text of a layout. parse() limits the nesting and checks the
 * syntax, then a Reader made for that one file walks the document: root() checks the header and
 * loads the sheets, and children() and node() call each other down the tree. Each node is made by
 * kind, has its field names checked, and is then placed, styled and given its children, in that
 * order. Faults the Reader finds end the load with a PlatformError that starts with the file name.
 * fitToScreen() is a separate step for a finished root.
 */
#include "engine/LayoutLoader.h"

#include <nlohmann/json.hpp>

#include <set>

#include "base/JsonDepth.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Panel.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

using nlohmann::json;

namespace {

constexpr const char* FORMAT = "mirelux-layout";

class Reader {
 public:
  Reader(Resources& resources, std::string file) : resources_(resources), file_(std::move(file)) {}

  std::shared_ptr<Node> root(const json& doc) {
    if (!doc.is_object()) fail("", "the layout must be a JSON object");
    // Unknown names are refused before anything is read, so a misspelt optional field is reported
    // instead of being ignored.
    checkFields(doc, "", {"format", "version", "name", "size", "sheets", "nodes"});
    if (!doc.contains("format") || doc["format"] != FORMAT)
      fail("", "field \"format\" must be \"" + std::string(FORMAT) + "\"");
    // The integer test also turns away 1.0, which would compare equal to 1.
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"] != 1)
      fail("", "field \"version\" must be 1");
    if (doc.contains("sheets")) {
      if (!doc["sheets"].is_array()) fail("", "field \"sheets\" must be a list of plist names");
      // Sheets are added before any node is built, because nodes look up their frames by name.
      for (auto& s : doc["sheets"]) {
        if (!s.is_string()) fail("", "field \"sheets\" must be a list of plist names");
        try {
          resources_.addSpriteSheet(s.get<std::string>());
        } catch (const PlatformError& e) {
          fail("", e.what());
        }
      }
    }
    auto r = Node::create();
    r->setLayoutFile(file_);
    r->setName(doc.contains("name") ? str(doc, "name", "") : std::string());
    if (!doc.contains("size")) fail("", "field \"size\" is missing");
    r->setContentSize(size(doc["size"], "", "size"));
    children(doc, *r, "");
    return r;
  }

 private:
  // Never returns, so functions that must give a value can end with it. For file "a.csb" and path
  // "menu/play" the message begins with a.csb: node "menu/play": and an empty path leaves the node
  // part out.
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw PlatformError(file_ + (path.empty() ? "" : ": node \"" + path + "\"") + ": " + what);
  }

  void checkFields(const json& o, const std::string& path, const std::set<std::string>& allowed) const {
    for (auto& [k, v] : o.items())
      if (!allowed.count(k)) fail(path, "unknown field \"" + k + "\"");
  }

  double num(const json& v, const std::string& path, const std::string& field) const {
    if (!v.is_number()) fail(path, "field \"" + field + "\" must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) fail(path, "field \"" + field + "\" must be a finite number");
    return d;
  }

  std::string str(const json& o, const std::string& field, const std::string& path) const {
    // The caller checks that the field exists, because operator[] on a const json object has
    // undefined behaviour for a missing key.
    const json& v = o[field];
    if (!v.is_string()) fail(path, "field \"" + field + "\" must be a string");
    return v.get<std::string>();
  }

  bool boolean(const json& o, const std::string& field, const std::string& path) const {
    const json& v = o[field];
    if (!v.is_boolean()) fail(path, "field \"" + field + "\" must be true or false");
    return v.get<bool>();
  }

  Vec2 pair(const json& v, const std::string& path, const std::string& field) const {
    if (!v.is_array() || v.size() != 2) fail(path, "field \"" + field + "\" must be a list of two numbers");
    return {num(v[0], path, field), num(v[1], path, field)};
  }

  Size size(const json& v, const std::string& path, const std::string& field) const {
    Vec2 p = pair(v, path, field);
    // Zero is allowed here; a root of zero size is refused only by fitToScreen().
    if (p.x < 0 || p.y < 0) fail(path, "field \"" + field + "\" must not be negative");
    return {p.x, p.y};
  }

  Color color(const json& o, const std::string& field, const std::string& path) const {
    std::string s = str(o, field, path);
    auto hex = [&](size_t i) {
      auto h = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        fail(path, "field \"" + field + "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"" + s + "\"");
      };
      // Two digits from index i make one byte: "80" gives 8 * 16 + 0 = 128.
      return std::uint8_t(h(s[i]) * 16 + h(s[i + 1]));
    };
    // The length is settled before any digit is read, so hex() stays inside the string: the last
    // index it reads is 6 or 8.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      fail(path, "field \"" + field + "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"" + s + "\"");
    // Without alpha digits the colour is opaque: "#FF8000" gives 255, 128, 0 and 255.
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t(255)};
  }

  void children(const json& o, Node& parent, const std::string& path) {
    const char* key = path.empty() ? "nodes" : "children";
    if (!o.contains(key)) return;
    if (!o[key].is_array()) fail(path, std::string("field \"") + key + "\" must be a list");
    // node() returns a child whose own subtree is complete, so a fault deep inside leaves no
    // half-built child on this parent.
    for (auto& c : o[key]) parent.addChild(node(c, path));
  }

  // Runs f, which may load resources, and adds the file and node to a PlatformError that does not
  // name the file.
  template <class F>
  void guard(const std::string& path, F&& f) const {
    try {
      f();
    } catch (const PlatformError& e) {
      // A resource fault: say which node of which layout asked for it.
      std::string m = e.what();
      // A message that starts with the file name, as those from fail() do, already has its place
      // and must not be prefixed twice.
      if (m.rfind(file_, 0) == 0) throw;
      fail(path, m);
    }
  }

  std::string picture(const json& o, const std::string& field, const std::string& path) const {
    return str(o, field, path);
  }

  // One node of the layout and its children: what kind it is and what that kind reads,
  // then the fields every node has.
  std::shared_ptr<Node> node(const json& o, const std::string& parentPath) {
    if (!o.is_object()) fail(parentPath, "each child must be a JSON object");
    // A bad name is reported under the parent's path, since the node has no path of its own yet.
    const std::string name = o.contains("name") ? str(o, "name", parentPath) : "";
    // A node "play" under "menu" gets "menu/play"; a top-level node gets its bare name.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (!o.contains("kind")) fail(path, "field \"kind\" is missing");
    const std::string kind = str(o, "kind", path);

    std::set<std::string> allowed = {"kind",     "name",    "position", "anchor", "size", "scale",
                                     "rotation", "opacity", "visible",  "z",      "tag",  "children"};
    // Must run before checkFields(), because it adds the names that belong to the kind.
    std::shared_ptr<Node> n = make(kind, name, o, path, allowed);
    checkFields(o, path, allowed);
    n->setName(name);
    // Comes after make(), where loading a picture may set the size, so that a size in the file has
    // the last word.
    place(*n, kind, o, path);
    style(*n, o, path);
    children(o, *n, path);
    return n;
  }

  // The node of that kind with its kind's own fields read; `allowed` gains those fields.
  std::shared_ptr<Node> make(const std::string& kind, const std::string& name, const json& o, const std::string& path,
                             std::set<std::string>& allowed) {
    auto allow = [&](std::initializer_list<const char*> more) {
      for (auto m : more) allowed.insert(m);
    };
    // A plain node adds nothing to the common fields, so a "color" on it is refused.
    if (kind == "Node") return Node::create();
    if (kind == "Sprite") {
      allow({"picture", "sheet", "frame", "color", "flipX", "flipY"});
      return sprite(name, o, path);
    }
    if (kind == "Image") {
      // The colour and the two switches are only allowed here; style() reads them later.
      allow({"picture", "sheet", "frame", "color", "touchEnabled", "enabled"});
      return image(name, o, path);
    }
    if (kind == "Text") {
      allow({"text", "fontSize", "textColor", "align", "touchEnabled", "enabled"});
      return text(o, path);
    }
    if (kind == "Button") {
      allow({"normal", "pressed", "disabled", "enabled", "touchEnabled", "color", "title", "titleFontSize",
             "titleColor"});
      return button(name, o, path);
    }
    if (kind == "Panel") {
      allow({"background", "picture", "touchEnabled", "enabled"});
      return panel(name, o, path);
    }
    if (kind == "List") {
      allow({"margin", "enabled", "touchEnabled"});
      return list(o, path);
    }
    if (kind == "LoadingBar") {
      allow({"picture", "percent", "direction", "color"});
      return loadingBar(name, o, path);
    }
    fail(path, "unknown kind \"" + kind + "\" (Node, Sprite, Image, Text, Button, Panel, List or LoadingBar)");
  }

  // The picture of a sprite or an image: a sheet to load first, then a picture file or a
  // frame of a sheet.
  template <class SetPicture, class SetFrame>
  void pictureOrFrame(const json& o, const std::string& path, SetPicture&& setPicture, SetFrame&& setFrame) {
    // The sheet goes first so that a frame in it can be found. With both a picture and a frame
    // given, the frame is set last.
    guard(path, [&] {
      if (o.contains("sheet")) resources_.addSpriteSheet(str(o, "sheet", path));
      if (o.contains("picture")) setPicture(picture(o, "picture", path));
      if (o.contains("frame")) setFrame(str(o, "frame", path));
    });
  }

  std::shared_ptr<Node> sprite(const std::string& name, const json& o, const std::string& path) {
    auto s = Sprite::create(resources_);
    // node() sets the name only after make() returns, which is too late for anything that reads it
    // while the picture loads.
    s->setName(name);
    pictureOrFrame(
        o, path, [&](const std::string& p) { s->setTexture(p); }, [&](const std::string& f) { s->setSpriteFrame(f); });
    if (o.contains("flipX")) s->setFlippedX(boolean(o, "flipX", path));
    if (o.contains("flipY")) s->setFlippedY(boolean(o, "flipY", path));
    return s;
  }

  std::shared_ptr<Node> image(const std::string& name, const json& o, const std::string& path) {
    auto i = ImageView::create(resources_);
    i->setName(name);
    pictureOrFrame(
        o, path, [&](const std::string& p) { i->loadTexture(p); }, [&](const std::string& f) { i->loadFrame(f); });
    return i;
  }

  std::shared_ptr<Node> text(const json& o, const std::string& path) {
    auto t = Text::create(resources_);
    if (o.contains("fontSize")) {
      double fs = num(o["fontSize"], path, "fontSize");
      if (fs <= 0) fail(path, "field \"fontSize\" must be positive");
      t->setFontSize(fs);
    }
    if (o.contains("textColor")) t->setTextColor(color(o, "textColor", path));
    if (o.contains("align")) t->setAlignment(alignment(o, path));
    if (o.contains("text")) t->setString(str(o, "text", path));
    return t;
  }

  TextStyle::Align alignment(const json& o, const std::string& path) const {
    const std::string a = str(o, "align", path);
    if (a == "left") return TextStyle::Align::Left;
    if (a == "center") return TextStyle::Align::Center;
    if (a == "right") return TextStyle::Align::Right;
    fail(path, "field \"align\" must be \"left\", \"center\" or \"right\", not \"" + a + "\"");
  }

  std::shared_ptr<Node> button(const std::string& name, const json& o, const std::string& path) {
    auto b = Button::create(resources_);
    b->setName(name);
    if (!o.contains("normal")) fail(path, "field \"normal\" (the button's picture) is missing");
    // The pressed and disabled pictures are optional and are passed as empty names when left out.
    guard(path, [&] {
      b->loadTextures(str(o, "normal", path), o.contains("pressed") ? str(o, "pressed", path) : "",
                      o.contains("disabled") ? str(o, "disabled", path) : "");
    });
    if (o.contains("title")) b->setTitleText(str(o, "title", path));
    // The style is set even when the file gives neither title field, so the title is white unless
    // titleColor says otherwise.
    TextStyle ts;
    ts.color = Color::white();
    if (o.contains("titleFontSize")) ts.fontSize = num(o["titleFontSize"], path, "titleFontSize");
    if (o.contains("titleColor")) ts.color = color(o, "titleColor", path);
    b->setTitleStyle(ts);
    return b;
  }

  std::shared_ptr<Node> panel(const std::string& name, const json& o, const std::string& path) {
    auto p = Panel::create(resources_);
    p->setName(name);
    if (o.contains("background")) p->setBackgroundColor(color(o, "background", path));
    guard(path, [&] {
      if (o.contains("picture")) p->setBackgroundImage(picture(o, "picture", path));
    });
    return p;
  }

  std::shared_ptr<Node> list(const json& o, const std::string& path) {
    auto l = ListView::create();
    if (o.contains("margin")) l->setItemsMargin(num(o["margin"], path, "margin"));
    return l;
  }

  std::shared_ptr<Node> loadingBar(const std::string& name, const json& o, const std::string& path) {
    auto l = LoadingBar::create(resources_);
    l->setName(name);
    if (!o.contains("picture")) fail(path, "field \"picture\" (the bar's picture) is missing");
    guard(path, [&] { l->loadTexture(picture(o, "picture", path)); });
    // setPercent() clamps to 0–100, so 150 becomes a full bar rather than a fault.
    if (o.contains("percent")) l->setPercent(num(o["percent"], path, "percent"));
    if (o.contains("direction")) {
      // The word names the side the bar grows from: "left" means left to right.
      const std::string d = str(o, "direction", path);
      if (d == "left")
        l->setDirection(LoadingBar::Direction::LeftToRight);
      else if (d == "right")
        l->setDirection(LoadingBar::Direction::RightToLeft);
      else
        fail(path, "field \"direction\" must be \"left\" or \"right\", not \"" + d + "\"");
    }
    return l;
  }

  // Where the node sits and how big it is. Containers sit by their lower left corner,
  // everything else by its centre.
  void place(Node& n, const std::string& kind, const json& o, const std::string& path) const {
    const bool container = kind == "Node" || kind == "Panel" || kind == "List";
    n.setAnchor(container ? Vec2{0, 0} : Vec2{0.5, 0.5});
    if (o.contains("position")) n.setPosition(pair(o["position"], path, "position"));
    if (o.contains("anchor")) n.setAnchor(pair(o["anchor"], path, "anchor"));
    // Other kinds may go without a size and keep the one they have, such as that of a loaded
    // picture.
    if (o.contains("size"))
      n.setContentSize(size(o["size"], path, "size"));
    else if (container)
      fail(path, "field \"size\" is missing (a " + kind + " needs one)");
  }

  // The fields every node has beyond its place: scale, turn, opacity, visibility, order,
  // tag, colour, and a widget's enabled and touch switches.
  void style(Node& n, const json& o, const std::string& path) const {
    // One number scales both axes alike; a list of two gives x and y separately.
    if (o.contains("scale")) {
      const json& s = o["scale"];
      if (s.is_number()) {
        n.setScale(num(s, path, "scale"));
      } else {
        Vec2 p = pair(s, path, "scale");
        n.setScale(p.x, p.y);
      }
    }
    if (o.contains("rotation")) n.setRotation(num(o["rotation"], path, "rotation"));
    if (o.contains("opacity")) {
      double op = num(o["opacity"], path, "opacity");
      // A value out of range is a fault here, not clamped as percent is.
      if (op < 0 || op > 255) fail(path, "field \"opacity\" must be from 0 to 255");
      n.setOpacity(op);
    }
    if (o.contains("visible")) n.setVisible(boolean(o, "visible", path));
    if (o.contains("z")) n.setLocalZOrder(wholeNumber(o, "z", path));
    if (o.contains("tag")) n.setTag(wholeNumber(o, "tag", path));
    // checkFields() has already refused a colour on kinds that do not list it, so no test of the
    // kind is needed.
    if (o.contains("color")) n.setColor(color(o, "color", path));
    if (auto w = dynamic_cast<Widget*>(&n)) {
      if (o.contains("enabled")) w->setEnabled(boolean(o, "enabled", path));
      if (o.contains("touchEnabled")) w->setTouchEnabled(boolean(o, "touchEnabled", path));
    }
  }

  // 2.0 is refused as well as 2.5, since the parser holds numbers with a decimal point as floating
  // point.
  int wholeNumber(const json& o, const std::string& field, const std::string& path) const {
    if (!o[field].is_number_integer()) fail(path, "field \"" + field + "\" must be a whole number");
    return o[field].get<int>();
  }

  Resources& resources_;
  std::string file_;
};

}  // namespace

std::shared_ptr<Node> LayoutLoader::load(Resources& resources, const std::string& fileName) {
  std::string text = resources.read(fileName, "layout");
  return parse(resources, text, fileName);
}

std::shared_ptr<Node> LayoutLoader::parse(Resources& resources, const std::string& text, const std::string& fileName) {
  // Layouts are part of the install: one nested beyond reason stops the game, naming it.
  constexpr int MAX_DEPTH = 64;
  // Measured on the text before it is parsed, so the recursion of children() and node() is bounded
  // however the file is nested.
  if (jsonDepth(text, MAX_DEPTH) > MAX_DEPTH)
    throw PlatformError(fileName + ": nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Turned into a PlatformError so that callers see the file name and meet the same type as for
    // other layout faults.
    throw PlatformError(fileName + ": not valid JSON (" + e.what() + ")");
  }
  return Reader(resources, fileName).root(doc);
}

void fitToScreen(Node& root, Size screen) {
  Size layout = root.contentSize();
  // Guards the divisions below: a width or height of 0 would give an infinite scale.
  if (layout.width <= 0 || layout.height <= 0)
    throw PlatformError(root.prefix() + "cannot fit a layout without a size to the screen");
  // Anchor and position must both mean the centre, so that scaling spreads the layout evenly
  // towards opposite edges.
  root.setAnchor({0.5, 0.5});
  root.setPosition(screen.width / 2, screen.height / 2);
  // An 800 × 600 layout on a 1200 × 600 screen gets 1.5 and 1: it fills the screen, but its
  // pictures are widened.
  root.setScale(screen.width / layout.width, screen.height / layout.height);
}

}  // namespace mirelux
