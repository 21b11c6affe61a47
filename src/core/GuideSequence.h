#pragma once
#include <string>
#include <vector>

namespace mirelux {

// The first-start guide of the main island: its hint panels in order, one showing at a
// time. Android has two panels, the other systems four.
class GuideSequence {
 public:
  explicit GuideSequence(bool android)
      : panels_(android ? std::vector<std::string>{"Panel_Shop", "Panel_Warehouse"}
                        : std::vector<std::string>{"Panel_Shop", "Panel_Mail", "Panel_Warehouse", "Panel_Community"}) {}

  const std::vector<std::string>& panels() const { return panels_; }
  // The panel showing now, or empty once the guide has ended.
  std::string showing() const { return index_ < panels_.size() ? panels_[index_] : std::string(); }
  bool ended() const { return index_ >= panels_.size(); }
  // A touch ended on the showing panel; gives true when this ended the guide.
  bool advance() {
    if (ended()) return false;
    ++index_;
    return ended();
  }

 private:
  std::vector<std::string> panels_;
  std::size_t index_ = 0;
};

}  // namespace mirelux
