/* A yardstick for the runner's stepping speed: a bare 8080 interpreter in plain C, as small cores
 * are usually written (one switch, memory reached through function-pointer callbacks), with nothing
 * of the emulator around it: no address map, no listing, no views, no host.
 *
 *   bare8080 FILE.hex STEPS   loads the HEX file, runs STEPS instructions from 0000h and prints
 *                             the steps, PC and the steps per second.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct Cpu {
  uint8_t a, b, c, d, e, h, l;
  uint16_t pc, sp;
  int s, z, ac, p, cy, ie;
  uint8_t (*read)(void* ctx, uint16_t address);
  void (*write)(void* ctx, uint16_t address, uint8_t value);
  void* ctx;
} Cpu;

static uint8_t memory[65536];
static uint8_t ReadByte(void* ctx, uint16_t address) { (void)ctx; return memory[address]; }
static void WriteByte(void* ctx, uint16_t address, uint8_t value) { (void)ctx; memory[address] = value; }

static uint8_t Rd(Cpu* c, uint16_t a) { return c->read(c->ctx, a); }
static void Wr(Cpu* c, uint16_t a, uint8_t v) { c->write(c->ctx, a, v); }
static uint8_t Fetch(Cpu* c) { return Rd(c, c->pc++); }
static uint16_t Fetch16(Cpu* c) { uint16_t lo = Fetch(c); return (uint16_t)(lo | Fetch(c) << 8); }
static int Parity(uint8_t v) { v ^= v >> 4; v ^= v >> 2; v ^= v >> 1; return !(v & 1); }
static void Szp(Cpu* c, uint8_t v) { c->s = v >> 7; c->z = v == 0; c->p = Parity(v); }
static uint16_t Hl(Cpu* c) { return (uint16_t)(c->h << 8 | c->l); }

static uint8_t GetR(Cpu* c, int r) {
  switch (r) {
    case 0: return c->b; case 1: return c->c; case 2: return c->d; case 3: return c->e;
    case 4: return c->h; case 5: return c->l; case 6: return Rd(c, Hl(c)); default: return c->a;
  }
}
static void SetR(Cpu* c, int r, uint8_t v) {
  switch (r) {
    case 0: c->b = v; break; case 1: c->c = v; break; case 2: c->d = v; break; case 3: c->e = v; break;
    case 4: c->h = v; break; case 5: c->l = v; break; case 6: Wr(c, Hl(c), v); break; default: c->a = v;
  }
}
static uint16_t GetRp(Cpu* c, int rp) {
  switch (rp) {
    case 0: return (uint16_t)(c->b << 8 | c->c); case 1: return (uint16_t)(c->d << 8 | c->e);
    case 2: return Hl(c); default: return c->sp;
  }
}
static void SetRp(Cpu* c, int rp, uint16_t v) {
  switch (rp) {
    case 0: c->b = v >> 8; c->c = (uint8_t)v; break; case 1: c->d = v >> 8; c->e = (uint8_t)v; break;
    case 2: c->h = v >> 8; c->l = (uint8_t)v; break; default: c->sp = v;
  }
}
static uint8_t Psw(Cpu* c) { return (uint8_t)(c->s << 7 | c->z << 6 | c->ac << 4 | c->p << 2 | 2 | c->cy); }
static void SetPsw(Cpu* c, uint8_t f) {
  c->s = f >> 7 & 1; c->z = f >> 6 & 1; c->ac = f >> 4 & 1; c->p = f >> 2 & 1; c->cy = f & 1;
}
static void Push(Cpu* c, uint16_t v) { Wr(c, --c->sp, v >> 8); Wr(c, --c->sp, (uint8_t)v); }
static uint16_t Pop(Cpu* c) { uint16_t lo = Rd(c, c->sp++); return (uint16_t)(lo | Rd(c, c->sp++) << 8); }
static int Cond(Cpu* c, int cc) {
  switch (cc) {
    case 0: return !c->z; case 1: return c->z; case 2: return !c->cy; case 3: return c->cy;
    case 4: return !c->p; case 5: return c->p; case 6: return !c->s; default: return c->s;
  }
}
static void Alu(Cpu* c, int op, uint8_t v) {
  unsigned r;
  switch (op) {
    case 0: case 1: case 2: case 3: case 7: {
      const int sub = op >= 2, carry = (op == 1 || op == 3) && c->cy;
      const uint8_t x = sub ? (uint8_t)~v : v;
      r = c->a + x + (sub ? !carry : carry);
      c->ac = ((c->a & 0xF) + (x & 0xF) + (sub ? !carry : carry)) > 0xF;
      c->cy = sub ? !(r >> 8) : r >> 8;
      Szp(c, (uint8_t)r);
      if (op != 7) c->a = (uint8_t)r;
      return;
    }
    case 4: c->ac = ((c->a | v) & 8) != 0; c->a &= v; break;
    case 5: c->ac = 0; c->a ^= v; break;
    default: c->ac = 0; c->a |= v; break;
  }
  c->cy = 0;
  Szp(c, c->a);
}

static void Step(Cpu* c) {
  const uint8_t op = Fetch(c);
  if (op >= 0x40 && op < 0x80) {
    if (op != 0x76) SetR(c, op >> 3 & 7, GetR(c, op & 7));
    else c->pc--;
    return;
  }
  if (op >= 0x80 && op < 0xC0) { Alu(c, op >> 3 & 7, GetR(c, op & 7)); return; }
  if (op < 0x40) {
    const int r = op >> 3 & 7, rp = op >> 4 & 3;
    switch (op & 7) {
      case 1:
        if (op & 8) { const uint32_t s = Hl(c) + GetRp(c, rp); c->cy = s >> 16; SetRp(c, 2, (uint16_t)s); }
        else SetRp(c, rp, Fetch16(c));
        return;
      case 3: SetRp(c, rp, (uint16_t)(GetRp(c, rp) + (op & 8 ? -1 : 1))); return;
      case 4: { const uint8_t v = (uint8_t)(GetR(c, r) + 1); c->ac = (v & 0xF) == 0; Szp(c, v); SetR(c, r, v); return; }
      case 5: { const uint8_t v = (uint8_t)(GetR(c, r) - 1); c->ac = (v & 0xF) != 0xF; Szp(c, v); SetR(c, r, v); return; }
      case 6: SetR(c, r, Fetch(c)); return;
      default: break;
    }
    switch (op) {
      case 0x02: Wr(c, GetRp(c, 0), c->a); return;
      case 0x12: Wr(c, GetRp(c, 1), c->a); return;
      case 0x0A: c->a = Rd(c, GetRp(c, 0)); return;
      case 0x1A: c->a = Rd(c, GetRp(c, 1)); return;
      case 0x22: { const uint16_t a = Fetch16(c); Wr(c, a, c->l); Wr(c, (uint16_t)(a + 1), c->h); return; }
      case 0x2A: { const uint16_t a = Fetch16(c); c->l = Rd(c, a); c->h = Rd(c, (uint16_t)(a + 1)); return; }
      case 0x32: Wr(c, Fetch16(c), c->a); return;
      case 0x3A: c->a = Rd(c, Fetch16(c)); return;
      case 0x07: c->cy = c->a >> 7; c->a = (uint8_t)(c->a << 1 | c->cy); return;
      case 0x0F: c->cy = c->a & 1; c->a = (uint8_t)(c->a >> 1 | c->cy << 7); return;
      case 0x17: { const int cy = c->a >> 7; c->a = (uint8_t)(c->a << 1 | c->cy); c->cy = cy; return; }
      case 0x1F: { const int cy = c->a & 1; c->a = (uint8_t)(c->a >> 1 | c->cy << 7); c->cy = cy; return; }
      case 0x27: {
        unsigned add = 0, cy = c->cy;
        if ((c->a & 0xF) > 9 || c->ac) add = 6;
        if (c->a >> 4 > 9 || ((c->a >> 4) >= 9 && (c->a & 0xF) > 9) || c->cy) { add |= 0x60; cy = 1; }
        c->ac = ((c->a & 0xF) + (add & 0xF)) > 0xF;
        c->a = (uint8_t)(c->a + add); c->cy = (int)cy; Szp(c, c->a);
        return;
      }
      case 0x2F: c->a = (uint8_t)~c->a; return;
      case 0x37: c->cy = 1; return;
      case 0x3F: c->cy = !c->cy; return;
      default: return;  /* NOP and its aliases */
    }
  }
  const int cc = op >> 3 & 7, rp = op >> 4 & 3;
  switch (op & 7) {
    case 0: if (Cond(c, cc)) c->pc = Pop(c); return;
    case 2: { const uint16_t t = Fetch16(c); if (Cond(c, cc)) c->pc = t; return; }
    case 4: { const uint16_t t = Fetch16(c); if (Cond(c, cc)) { Push(c, c->pc); c->pc = t; } return; }
    case 6: Alu(c, cc, Fetch(c)); return;
    case 7: Push(c, c->pc); c->pc = (uint16_t)(cc * 8); return;
    default: break;
  }
  switch (op) {
    case 0xC1: case 0xD1: case 0xE1: SetRp(c, rp, Pop(c)); return;
    case 0xF1: { const uint16_t v = Pop(c); c->a = v >> 8; SetPsw(c, (uint8_t)v); return; }
    case 0xC5: case 0xD5: case 0xE5: Push(c, GetRp(c, rp)); return;
    case 0xF5: Push(c, (uint16_t)(c->a << 8 | Psw(c))); return;
    case 0xC3: case 0xCB: c->pc = Fetch16(c); return;
    case 0xC9: case 0xD9: c->pc = Pop(c); return;
    case 0xCD: case 0xDD: case 0xED: case 0xFD: { const uint16_t t = Fetch16(c); Push(c, c->pc); c->pc = t; return; }
    case 0xD3: Fetch(c); return;
    case 0xDB: Fetch(c); c->a = 0xFF; return;
    case 0xE3: { const uint16_t v = Pop(c); Push(c, Hl(c)); SetRp(c, 2, v); return; }
    case 0xE9: c->pc = Hl(c); return;
    case 0xEB: { const uint8_t h = c->h, l = c->l; c->h = c->d; c->l = c->e; c->d = h; c->e = l; return; }
    case 0xF3: c->ie = 0; return;
    case 0xFB: c->ie = 1; return;
    case 0xF9: c->sp = Hl(c); return;
    default: return;
  }
}

static int HexDigit(int ch) { return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : 0; }
static unsigned HexNumber(const char* s, int digits) { unsigned v = 0; while (digits--) v = v * 16 + (unsigned)HexDigit(*s++); return v; }

int main(int argc, char** argv) {
  if (argc != 3) { fprintf(stderr, "usage: bare8080 FILE.hex STEPS\n"); return 2; }
  FILE* in = fopen(argv[1], "r");
  if (!in) { perror(argv[1]); return 2; }
  char line[600];
  while (fgets(line, sizeof line, in)) {
    if (line[0] != ':' || strlen(line) < 11) continue;
    const unsigned count = HexNumber(line + 1, 2), type = HexNumber(line + 7, 2);
    uint16_t address = (uint16_t)HexNumber(line + 3, 4);
    if (type == 1) break;
    for (unsigned i = 0; type == 0 && i < count; ++i) memory[address++] = (uint8_t)HexNumber(line + 9 + 2 * i, 2);
  }
  fclose(in);
  const unsigned long long steps = strtoull(argv[2], NULL, 10);
  Cpu cpu = {0};
  cpu.read = ReadByte;
  cpu.write = WriteByte;
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  for (unsigned long long i = 0; i < steps; ++i) Step(&cpu);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  const double seconds = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
  printf("steps %llu PC %04X A %02X %.1f M steps/s\n", steps, cpu.pc, cpu.a, (double)steps / seconds / 1e6);
  return 0;
}
