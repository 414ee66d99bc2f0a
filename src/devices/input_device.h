#pragma once
// What answers an IN on an existing port: the user through the input dialog in the window, a script
// in the runner. Synchronous: Ask returns when there is an answer.

#include <cstdint>
#include <optional>
#include <string>

namespace i8085 {

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // The text given for the byte read from the port (a number, checked by the caller, which asks again
  // after a text it rejected, passing it back); empty when the user cancelled (FFh is delivered).
  virtual std::optional<std::string> Ask(std::uint8_t port, const std::string& rejected) = 0;
};

}  // namespace i8085
