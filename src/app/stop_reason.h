#pragma once
// Why a step stopped, or ended a run, as a value: whoever steps the machine decides by it, never by a
// message's text.

#include <cstdint>

namespace i8085 {

enum class StopReason : std::uint8_t {
  None,            // the step ran, and nothing stopped it
  // Error stops: each shows its message and stops the machine.
  Hlt,             // HLT executed
  Breakpoint,      // a breakpoint before the fetch
  ProgramLost,     // PC where there is no memory
  DataArea,        // PC on a data byte, and the user would not have it traced
  PcOutsideCode,   // after the step, PC on no listed instruction
  PcInsideInstruction,  // after the step, PC inside an instruction
  ReadRefused,     // a data read outside memory
  WriteRefused,    // a data write outside RAM
  PortRefused,     // IN or OUT on a port not declared for that direction
  RstvUnsupported, // RSTV on a machine without its interrupt
  // Ends of a run that are no error stop.
  DataTraced,      // PC on a data byte, traced as code at the user's word: the run may go on
  InputCancelled,  // an IN dialog was cancelled: FFh delivered, and a run ends behind the step
  OutputDismissed, // an OUT message was closed with Escape or its close button: a run ends behind the step
};

// The user closed a port's dialog to leave a run that would ask again at once.
constexpr bool IsPortDialogDismissed(StopReason reason) {
  return reason == StopReason::InputCancelled || reason == StopReason::OutputDismissed;
}

constexpr bool IsErrorStop(StopReason reason) {
  return reason != StopReason::None && reason != StopReason::DataTraced && !IsPortDialogDismissed(reason);
}

}  // namespace i8085
