// The device file: what it lists comes back as written, a wrong line is named and left out, and
// devices are refused on ports the project does not declare the way they need.
#include <gtest/gtest.h>

#include "devices/device_file.h"

namespace i8085::testing {
namespace {

TEST(DeviceFileTest, FormattedDevicesParseBackAsTheyWere) {
  // Fields not set below keep their defaults, so the first display and both terminals check that
  // defaults survive the round trip.
  auto device = [](DeviceKind kind, std::vector<std::uint8_t> ports) {
    DeviceConfig d;
    d.Kind = kind;
    d.Ports = std::move(ports);
    return d;
  };
  std::vector<DeviceConfig> devices = {
      device(DeviceKind::Display, {0x10, 0x11, 0x12}), device(DeviceKind::Display, {0x20, 0x21}),
      device(DeviceKind::Leds, {0x30}),                device(DeviceKind::Switches, {0x40}),
      device(DeviceKind::Keypad, {0x50}),              device(DeviceKind::Terminal, {0x60, 0x61}),
      device(DeviceKind::Terminal, {0x70})};
  devices[1].Multiplexed = true;
  devices[1].Digits = 4;
  // The position in the list is the data bit: here bit 0 drives p and bit 7 drives a.
  devices[1].Segments = {'p', 'g', 'f', 'e', 'd', 'c', 'b', 'a'};
  devices[1].ActiveLow = true;
  devices[2].ActiveLow = true;
  devices[3].Positions = 0xA5;
  devices[4].Interrupt = InterruptSource::RST6_5;
  const DeviceFileText parsed = ParseDeviceText(FormatDeviceText(devices));
  // gtest evaluates the streamed message on failure alone, so front() is not called on the empty
  // list of a passing run.
  EXPECT_TRUE(parsed.Errors.empty()) << parsed.Errors.front();
  EXPECT_EQ(parsed.Devices, devices);
}

TEST(DeviceFileTest, AWrongLineIsNamedAndLeftOutTheOthersKept) {
  const DeviceFileText parsed = ParseDeviceText(
      "# lab 3\n"
      "diody port=30   # under the switches\r\n"
      "\n"
      "lampa port=31\n"
      "wyswietlacz porty=10,1G\n"
      "wyswietlacz wybor=20 dane=21 cyfry=9\n"
      "wyswietlacz porty=10 segmenty=abcdefga\n"
      "klawiatura port=50 przerwanie=RST8\n"
      "terminal dane=60 status=60\n"
      "przelaczniki port=40 kolor=czerwony\n"
      "przelaczniki port=41 stan=5\n");
  ASSERT_EQ(parsed.Devices.size(), 2u);
  EXPECT_EQ(parsed.Devices[0].Ports, std::vector<std::uint8_t>{0x30});
  EXPECT_EQ(parsed.Devices[1].Positions, 0x05);
  const std::vector<std::string> lines = {"wiersz 4: nieznane urządzenie „lampa”", "wiersz 5:", "wiersz 6:",
                                          "wiersz 7:", "wiersz 8:", "wiersz 9:",
                                          "wiersz 10: nieznane słowo „kolor=”"};
  ASSERT_EQ(parsed.Errors.size(), lines.size());
  // rfind from position 0 can match at the start alone, which makes this a prefix test; several
  // entries fix just the line number.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(parsed.Errors[i].rfind(lines[i], 0), 0u) << parsed.Errors[i];
}

TEST(DeviceFileTest, ADeviceNeedsItsPortsDeclaredTheWayItUsesThem) {
  ProjectDescrRecT project;
  project.InPortCount = 1;
  project.InPorts[0] = {0x40, 0x4F};
  project.OutPortCount = 1;
  project.OutPorts[0] = {0x10, 0x1F};
  project.IoPortCount = 1;
  project.IoPorts[0] = {0x60, 0x61};
  project.IntAvailable[static_cast<std::size_t>(InterruptSource::RST7_5)] = true;
  // 10h is declared for output only, so the terminal on it fails on its reading side. In the last
  // row both displayed ports are valid outputs, and the error comes from 11h being written by two
  // devices.
  const struct {
    const char* Line;
    const char* Error;  // empty: accepted
  } cases[] = {
      {"diody port=10", ""},
      {"terminal dane=60 status=61", ""},
      {"klawiatura port=41 przerwanie=RST7.5", ""},
      {"diody port=40", "Urządzenie „diody”: port 40h nie jest w projekcie portem wyjściowym"},
      {"przelaczniki port=10", "Urządzenie „przelaczniki”: port 10h nie jest w projekcie portem wejściowym"},
      {"terminal dane=10 status=40", "Urządzenie „terminal”: port 10h nie jest w projekcie portem wejściowym"},
      {"klawiatura port=41 przerwanie=RST6.5", "Urządzenie „klawiatura”: projekt nie obsługuje przerwania RST6.5"},
      {"diody port=11\nwyswietlacz porty=12,11", "Urządzenie „wyswietlacz”: port 11h zapisuje już urządzenie „diody”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const DeviceFileText parsed = ParseDeviceText(c.Line);
    // A line refused here would leave no device to check, and a row expecting no error would then
    // pass without testing anything.
    ASSERT_TRUE(parsed.Errors.empty());
    const std::vector<std::string> errors = CheckDevicePorts(parsed.Devices, project);
    if (*c.Error == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.Error);
    }
  }
}

TEST(DeviceFileTest, TheDeviceFileLiesBesideTheProjectFile) {
  // The extension is replaced and the directory kept; a name without an extension gets the ending
  // added.
  EXPECT_EQ(DeviceFilePath("/lab/cw3/LICZNIK.MEM"), "/lab/cw3/LICZNIK.urz");
  EXPECT_EQ(DeviceFilePath("proj"), "proj.urz");
}

}  // namespace
}  // namespace i8085::testing
