// The address map from the project, and the error stops of the accesses the machine refused (a
// refused read yields FFh, a refused write stores nothing, and the instruction goes on).
#include "app/emulator.h"
#include "devices/address_map.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::BuildAddressMap() { i8085::BuildAddressMap(Project, Memory); }

void Emulator::ReadViolation(std::uint16_t address) {
  ErrorStop(StopReason::ReadRefused, "Odczyt danych spoza obszaru pamięci: adres=" + HexWordText(address));
}

void Emulator::WriteViolation(std::uint16_t address) {
  ErrorStop(StopReason::WriteRefused, "Zapis danych w obszar inny niż pamięć RAM: adres=" + HexWordText(address));
}

void Emulator::PortViolation(std::uint8_t port) {
  ErrorStop(StopReason::PortRefused, "Operacja z portem spoza dopuszczalnych: adres=" + HexByteText(port));
}

}  // namespace i8085
