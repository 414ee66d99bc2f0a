#pragma once

#include <string>
#include <vector>

namespace i8085 {

// A list box's content as the logic owns it: text lines and at most one selected index.
struct TextList {
  std::vector<std::string> Lines;
  int Selected = -1;  // -1: nothing selected
};

}  // namespace i8085
