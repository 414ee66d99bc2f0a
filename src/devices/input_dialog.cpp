/*
 * Shows the host's input query prefilled with the rejected text, so the user corrects it instead
 * of retyping.
 */
#include "devices/input_dialog.h"

#include "app/host.h"
#include "text/number_text.h"

namespace i8085 {

std::optional<std::string> InputDialog::Ask(std::uint8_t port, const std::string& rejected) {
  std::string text = rejected;
  if (!host_.InputQuery("Wczytanie danych z portu: " + HexByteText(port) + "h", "Wartość", text)) return std::nullopt;
  return text;
}

}  // namespace i8085
