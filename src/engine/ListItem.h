#pragma once
#include <memory>

#include "engine/Widget.h"

namespace mirelux {

// One row of a vertical list: a plain widget whose size sets the row's height. List
// cells derive from it, load their layout, add it as content and set their size.
class ListItem : public Widget {
 public:
  static constexpr const char* KIND = "ListItem";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<ListItem> create() { return std::make_shared<ListItem>(); }
};

}  // namespace mirelux
