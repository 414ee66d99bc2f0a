// The register file on its own: the bit layout of F and the register pairs.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/machine_state.h"

namespace i8085 {
namespace {

TEST(Flags, ComposeAndExpandUseTheFixedBitLayout) {
  ProcessorStateRecT s;
  s.SetFlags({true, true, true, true, true, true, true});
  s.ComposeFlags();
  EXPECT_EQ(s.F, 0xF7);  // bit 3 is never set

  s.F = 0xFF;
  s.ExpandFlags();
  s.ComposeFlags();
  EXPECT_EQ(s.F, 0xF7);

  s.F = 0x08;
  s.ExpandFlags();
  EXPECT_EQ(s.Flags(), FlagSet{});
  s.ComposeFlags();
  EXPECT_EQ(s.F, 0x00);

  struct Bit { FlagSet flags; std::uint8_t f; };
  for (const Bit b : {Bit{{.S = true}, 0x80}, Bit{{.Z = true}, 0x40}, Bit{{.UI = true}, 0x20},
                      Bit{{.AC = true}, 0x10}, Bit{{.P = true}, 0x04}, Bit{{.V = true}, 0x02},
                      Bit{{.CY = true}, 0x01}}) {
    s.SetFlags(b.flags);
    s.ComposeFlags();
    EXPECT_EQ(s.F, b.f);
  }
}

TEST(Registers, PairsComposeHighRegisterFirst) {
  ProcessorStateRecT s;
  s.B = 0x12;
  s.C = 0x34;
  s.D = 0xAB;
  s.E = 0xCD;
  s.H = 0x80;
  s.L = 0x01;
  EXPECT_EQ(s.BC(), 0x1234);
  EXPECT_EQ(s.DE(), 0xABCD);
  EXPECT_EQ(s.HL(), 0x8001);
}

}  // namespace
}  // namespace i8085
