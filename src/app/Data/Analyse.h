#pragma once

namespace mirelux {

class Registry;

// The yield analysis twin of the generator, working on its own private timeline.
class Analyse {
 public:
  explicit Analyse(Registry& registry);

 private:
  Registry& reg_;
};

}  // namespace mirelux
