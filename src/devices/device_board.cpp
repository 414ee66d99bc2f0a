/*
 * Routes each IN and OUT to the device that owns the port, through two tables filled once at
 * construction, or on to the port device that was installed before. Transfers a device answers are
 * logged here, the passed-on ones are not. Device states hold raw bytes as written, and polarity
 * and segment wiring are applied only when somebody asks what is lit. Changes to what a device
 * shows or holds leave the replaced value in the machine's journal, from which UndoNote puts it
 * back.
 */
#include "devices/device_board.h"

#include <algorithm>

namespace i8085 {

namespace {

// Bit of a segment letter in a lit-segments byte: a–g bits 0–6, the point bit 7.
int SegmentBit(char letter) { return letter == 'p' ? 7 : letter - 'a'; }

constexpr std::uint8_t kStatusReceived = 0x01, kStatusReady = 0x02;
// Sits above the four-bit key code: key 5 reads as 85h while its press is new and as 05h
// afterwards.
constexpr std::uint8_t kKeyPressed = 0x80;

}  // namespace

// behind_ has to be read before UsePortDevice installs this board, or unowned ports would lead
// back to the board itself. states_ takes its size from the member devices_, which is declared
// earlier and already filled by then. Boards stacked on one machine must go in reverse order,
// since each destructor puts back what its board found.
DeviceBoard::DeviceBoard(Machine& machine, std::vector<DeviceConfig> devices, Logger log, Raiser raise)
    : machine_(machine),
      behind_(machine.Ports()),
      devices_(std::move(devices)),
      states_(devices_.size()),
      log_(std::move(log)),
      raise_(std::move(raise)) {
  // Indexes are signed bytes with -1 for no device, so a board can hold at most 128 devices. Were
  // two devices to claim a port in the same direction, the later one would win; CheckDevicePorts
  // refuses such a list.
  readers_.fill(-1);
  writers_.fill(-1);
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const DeviceConfig& d = devices_[i];
    for (const std::uint8_t port : d.Ports) {
      if (d.Reads(port)) readers_[port] = static_cast<std::int8_t>(i);
      if (d.Writes(port)) writers_[port] = static_cast<std::int8_t>(i);
    }
    if (d.Kind == DeviceKind::Switches) states_[i].Byte = d.Positions;
  }
  machine_.UsePortDevice(*this);
}

DeviceBoard::~DeviceBoard() {
  if (behind_ != nullptr) machine_.UsePortDevice(*behind_);
}

void DeviceBoard::NoteChange(std::size_t device, What what, std::uint8_t slot, std::uint8_t old, std::uint8_t old2) {
  if (StepJournal* journal = machine_.Journal()) {
    journal->Add(kNoteKind, Change{static_cast<std::uint8_t>(device), static_cast<std::uint8_t>(what), slot, old, old2});
  }
}

// Loops because a source may return true without giving any bytes. Bytes that arrive together with
// the final false are still queued, and after it the source is not called again. Fetching makes no
// journal note: undoing a read puts its byte back in front, and the fetched rest simply stays
// queued.
bool DeviceBoard::HasReceived(State& state) {
  while (state.Received.empty() && state.Source && !state.Ended) {
    std::string more;
    if (!state.Source(more)) state.Ended = true;
    state.Received.insert(state.Received.end(), more.begin(), more.end());
  }
  return !state.Received.empty();
}

std::uint8_t DeviceBoard::Input(std::uint8_t port) {
  const int index = readers_[port];
  if (index < 0) return behind_->Input(port);
  const auto device = static_cast<std::size_t>(index);
  const DeviceConfig& d = devices_[device];
  State& s = states_[device];
  std::uint8_t value = 0;
  switch (d.Kind) {
    case DeviceKind::Switches: value = s.Byte; break;
    case DeviceKind::Keypad:
      value = static_cast<std::uint8_t>(s.Key | (s.Pressed ? kKeyPressed : 0));
      if (s.Pressed) {
        // The final 1 records that the key was pressed, so undoing this read makes the press new
        // again.
        NoteChange(device, What::Key, 0, s.Key, 1);
        s.Pressed = false;  // the read that sees a press takes it
      }
      break;
    case DeviceKind::Terminal: {
      const bool waiting = HasReceived(s);
      const bool status = d.Ports.size() > 1 && port == d.Ports[1];
      // At the end of the console's input nothing more will come. A byte being sent may still look
      // for "ready"; but a read of the data, or a second look at the status with nothing sent
      // between, waits for input: the read goes on as a port nobody answers, which ends a run as
      // input that ran out.
      if (!waiting && s.Ended && (!status || ++s.LooksAtEnd > 1)) return behind_->Input(port);
      // With the input ended, the first status read gives 02h and sets LooksAtEnd to 1; the next
      // makes it 2 and goes behind, unless an Output has reset it to 0. A terminal without a
      // source never counts as ended, so its data read with nothing waiting gives 00h and takes
      // nothing.
      if (status) {
        value = static_cast<std::uint8_t>((waiting ? kStatusReceived : 0) | kStatusReady);
      } else if (waiting) {
        value = s.Received.front();
        s.Received.pop_front();
        NoteChange(device, What::Taken, 0, value);
      }
      break;
    }
    case DeviceKind::Display:
    case DeviceKind::Leds: break;
  }
  log_(port, true, value);
  return value;
}

void DeviceBoard::Output(std::uint8_t port, std::uint8_t value) {
  const int index = writers_[port];
  if (index < 0) {
    behind_->Output(port, value);
    return;
  }
  const auto device = static_cast<std::size_t>(index);
  const DeviceConfig& d = devices_[device];
  State& s = states_[device];
  switch (d.Kind) {
    case DeviceKind::Display:
      if (!d.Multiplexed) {
        // The port's place in the list is the digit: with ports 20, 21 and 22, a write to 21h
        // changes Raw[1]. The search finds the port because writers_ was filled from the same
        // list.
        const auto digit = static_cast<std::size_t>(std::find(d.Ports.begin(), d.Ports.end(), port) - d.Ports.begin());
        NoteChange(device, What::Digit, static_cast<std::uint8_t>(digit), s.Raw[digit]);
        s.Raw[digit] = value;
      } else if (port == d.Ports[0]) {
        NoteChange(device, What::Select, 0, s.Select);
        s.Select = value;
      } else {
        // The data byte goes to every selected digit, each with its own note: Select 05h writes
        // digits 0 and 2. The others keep their last byte, so a program that scans the digits
        // leaves a steady picture.
        for (int digit = 0; digit < d.Digits; ++digit) {
          if ((s.Select >> digit & 1) == 0) continue;
          NoteChange(device, What::Digit, static_cast<std::uint8_t>(digit), s.Raw[static_cast<std::size_t>(digit)]);
          s.Raw[static_cast<std::size_t>(digit)] = value;
        }
      }
      break;
    case DeviceKind::Leds:
      NoteChange(device, What::Byte, 0, s.Byte);
      s.Byte = value;
      break;
    case DeviceKind::Terminal:
      // Dropping the older half at once keeps the costly move of the remaining text to one in
      // every half mebibyte printed.
      if (s.Output.size() == kKeptOutput) s.Output.erase(0, kKeptOutput / 2);
      s.Output.push_back(static_cast<char>(value));
      s.LooksAtEnd = 0;
      if (s.Print) s.Print(static_cast<char>(value));
      // No old value is needed, as undoing removes the last character; what Print has already
      // passed on stays there.
      NoteChange(device, What::Printed, 0, 0);
      break;
    case DeviceKind::Switches:
    case DeviceKind::Keypad: break;
  }
  log_(port, false, value);
}

std::uint8_t DeviceBoard::LitSegments(std::size_t device, int digit) const {
  const DeviceConfig& d = devices_[device];
  // After this a 1 means lit whatever the polarity. Each bit then moves to its letter's fixed
  // place: if Segments[0] is 'p', a raw 01h becomes 80h.
  const std::uint8_t raw = states_[device].Raw[static_cast<std::size_t>(digit)] ^ (d.ActiveLow ? 0xFF : 0x00);
  std::uint8_t lit = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (raw >> bit & 1) lit = static_cast<std::uint8_t>(lit | 1 << SegmentBit(d.Segments[static_cast<std::size_t>(bit)]));
  }
  return lit;
}

std::uint8_t DeviceBoard::LitLeds(std::size_t device) const {
  return static_cast<std::uint8_t>(states_[device].Byte ^ (devices_[device].ActiveLow ? 0xFF : 0x00));
}

void DeviceBoard::SetSwitch(std::size_t device, int index, bool up) {
  State& s = states_[device];
  const auto byte = static_cast<std::uint8_t>(up ? s.Byte | 1 << index : s.Byte & ~(1 << index));
  // A switch already in the position asked for makes no note.
  if (byte == s.Byte) return;
  NoteChange(device, What::Byte, 0, s.Byte);
  s.Byte = byte;
}

// A press nobody has read yet is replaced by the new one, and the note keeps the old key with its
// pressed state. The key is stored before the request is raised, so a service routine that reads
// the port finds it. The mask keeps the code clear of the pressed bit.
void DeviceBoard::PressKey(std::size_t device, int key) {
  State& s = states_[device];
  NoteChange(device, What::Key, 0, s.Key, s.Pressed);
  s.Key = static_cast<std::uint8_t>(key & 0x0F);
  s.Pressed = true;
  if (const auto source = devices_[device].Interrupt) raise_(*source);
}

void DeviceBoard::Type(std::size_t device, std::string_view bytes) {
  states_[device].Received.insert(states_[device].Received.end(), bytes.begin(), bytes.end());
}

// Writes the states directly, so undoing makes no new notes, logs nothing and raises no request. A
// note of the board's kind is claimed even when its device index is out of range, and then changes
// nothing.
bool DeviceBoard::UndoNote(const StepJournal::TakenNote& note) {
  if (note.Item.Kind != kNoteKind) return false;
  const auto n = note.Item.As<Change>();
  if (n.Device >= states_.size()) return true;
  State& s = states_[n.Device];
  switch (static_cast<What>(n.Kind)) {
    case What::Digit: s.Raw[n.Slot] = n.Old; break;
    case What::Select: s.Select = n.Old; break;
    case What::Byte: s.Byte = n.Old; break;
    case What::Key:
      s.Key = n.Old;
      s.Pressed = n.Old2 != 0;
      break;
    case What::Printed:
      if (!s.Output.empty()) s.Output.pop_back();
      break;
    case What::Taken: s.Received.push_front(n.Old); break;
  }
  return true;
}

std::string DeviceBoard::DigitText(std::uint8_t lit) {
  static constexpr std::pair<std::uint8_t, char> kShapes[] = {
      {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'}, {0x6D, '5'}, {0x7D, '6'}, {0x07, '7'},
      {0x7F, '8'}, {0x6F, '9'}, {0x77, 'A'}, {0x7C, 'b'}, {0x39, 'C'}, {0x5E, 'd'}, {0x79, 'E'}, {0x71, 'F'},
      {0x40, '-'}, {0x08, '_'}, {0x76, 'H'}, {0x38, 'L'}, {0x73, 'P'}, {0x3E, 'U'}, {0x5C, 'o'}, {0x50, 'r'},
      {0x54, 'n'}, {0x00, ' '}};
  // The point is set aside before the exact lookup, so it combines with any shape: FFh gives "8."
  // and 83h gives "[ab].".
  const std::uint8_t shape = lit & 0x7F;
  std::string text;
  const auto* known = std::find_if(std::begin(kShapes), std::end(kShapes), [&](const auto& s) { return s.first == shape; });
  if (known != std::end(kShapes)) {
    text.push_back(known->second);
  } else {
    text.push_back('[');
    for (int bit = 0; bit < 7; ++bit) {
      if (shape >> bit & 1) text.push_back(static_cast<char>('a' + bit));
    }
    text.push_back(']');
  }
  if (lit & 0x80) text.push_back('.');
  return text;
}

}  // namespace i8085
