#pragma once
// The input dialog: asks the user, through the host, for the byte of a port, showing the text last
// rejected. The window's own port input, and what answers once a case's input bytes have run out.

#include <cstdint>
#include <optional>
#include <string>

#include "devices/input_device.h"

namespace i8085 {

class Host;

class InputDialog final : public InputDevice {
 public:
  explicit InputDialog(Host& host) : host_(host) {}
  std::optional<std::string> Ask(std::uint8_t port, const std::string& rejected) override;

 private:
  Host& host_;
};

}  // namespace i8085
