#include "loader/listing_index.h"

#include "platform/prepare_write.h"

namespace i8085 {

void ListingIndex::Prepare(std::optional<std::uint16_t> from, std::optional<std::uint16_t> to) {
  if (!lines_) lines_ = MakeZeroed<Table>();
  if (from && to && *from <= *to) PrepareToWrite(&(*lines_)[*from], (*to - *from + 1u) * sizeof(std::uint32_t));
}

}  // namespace i8085
