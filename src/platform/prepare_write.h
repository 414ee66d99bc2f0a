#pragma once
// Maps in one call the pages of a large region that is about to be written in full. On a virtual
// machine a page fault can cost ten times what writing the page does, and loading a 64 KiB program
// writes a few hundred fresh pages: one call instead of a fault for each.

#include <cstddef>

namespace i8085 {

// Only a hint: the contents are left as they are, and where the system cannot do it (an older
// kernel) the pages fault in one by one as before.
void PrepareToWrite(const void* begin, std::size_t bytes);

}  // namespace i8085
