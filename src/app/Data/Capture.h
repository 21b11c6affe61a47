#pragma once

namespace mirelux {

class Registry;

// The live timeline generator, working on GM's timeline.
class Capture {
 public:
  explicit Capture(Registry& registry);

 private:
  Registry& reg_;
};

}  // namespace mirelux
