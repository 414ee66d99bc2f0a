// The journal alone: what it hands back for each step (notes of every size, saved cells, the state
// before it) after older steps were dropped to keep its bounds, and what it counts as its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "machine/step_journal.h"

namespace i8085::testing {
namespace {

struct Wide {  // more than a note holds in itself
  std::uint64_t First, Second;
};

// What step n leaves and notes: A = n, a saved cell when n is odd, a byte note, a wide note, and
// the marks of n % 6 cells cleared (none, up to three kept in the note, more beyond it).
ProcessorStateRecT StateAfter(int n) {
  ProcessorStateRecT s;
  s.PC = static_cast<std::uint16_t>(0x100 + n);
  s.A = static_cast<std::uint8_t>(n);
  s.IntRequest[n % kRequestSourceCount] = true;
  s.RST65Masked = n % 2 == 0;
  s.SODLine = n % 3 == 0;
  s.F = static_cast<std::uint8_t>(n & 0xD7);
  s.ExpandFlags();
  return s;
}

std::vector<std::uint16_t> MarkedCells(int n) {
  std::vector<std::uint16_t> cells;
  for (int i = 0; i < n % 6; ++i) cells.push_back(static_cast<std::uint16_t>(0x8000 + n * 8 + i));
  return cells;
}

void Record(StepJournal& journal, int n) {
  journal.Begin(StateAfter(n - 1));
  if (n % 2 == 1) journal.SaveCell(static_cast<std::uint16_t>(0x2000 + n), ByteData{.Value = static_cast<std::uint8_t>(n), .Changed = true});
  journal.Add(1, static_cast<std::uint8_t>(n));
  journal.Add(2, Wide{std::uint64_t(n) << 40, ~std::uint64_t(n)});
  journal.NoteMarksCleared(MarkedCells(n));
  StepResult step;
  step.TStates = static_cast<std::uint8_t>(4 + n % 15);
  journal.End(StateAfter(n), step);
}

void ExpectSameState(const ProcessorStateRecT& a, const ProcessorStateRecT& b) {
  EXPECT_EQ(a.PC, b.PC);
  EXPECT_EQ(a.A, b.A);
  EXPECT_EQ(a.F, b.F);
  EXPECT_EQ(a.ZeroFlag, b.ZeroFlag);
  EXPECT_EQ(a.IntRequest, b.IntRequest);
  EXPECT_EQ(a.RST65Masked, b.RST65Masked);
  EXPECT_EQ(a.SODLine, b.SODLine);
}

// Takes back step n and checks it is what Record(n) recorded.
void ExpectTakenBack(StepJournal& journal, int n) {
  SCOPED_TRACE(n);
  const std::vector<StepJournal::TakenNote> notes = journal.TakeNotes();
  const bool marks = n % 6 != 0;
  ASSERT_EQ(notes.size(), marks ? 3u : 2u);
  if (marks) {
    EXPECT_EQ(notes[0].Item.Kind, StepJournal::kMarksCleared);
    EXPECT_EQ(notes[0].Cells, MarkedCells(n));
  }
  const auto& wide = notes[marks ? 1 : 0];
  EXPECT_EQ(wide.Item.Kind, 2);
  EXPECT_EQ(wide.Item.As<Wide>().First, std::uint64_t(n) << 40);
  EXPECT_EQ(wide.Item.As<Wide>().Second, ~std::uint64_t(n));
  EXPECT_EQ(notes.back().Item.Kind, 1);
  EXPECT_EQ(notes.back().Item.As<std::uint8_t>(), static_cast<std::uint8_t>(n));

  const StepJournal::TakenStep step = journal.TakeStep();
  ExpectSameState(step.State, StateAfter(n - 1));
  EXPECT_EQ(step.TStates, 4 + n % 15);
  ASSERT_EQ(step.CellCount, n % 2);
  if (n % 2 == 1) {
    EXPECT_EQ(step.Cells[0].Address, 0x2000 + n);
    EXPECT_EQ(step.Cells[0].Value, static_cast<std::uint8_t>(n));
    EXPECT_TRUE(step.Cells[0].Changed);
  }
}

// A few steps, and runs long enough for the rings to wrap and grow while the oldest steps go.
TEST(StepJournalTest, HandsBackEachKeptStepWithItsNotesAndCellsAfterOlderOnesWereDropped) {
  for (const auto& [steps, kept] : {std::pair{300, 100}, std::pair{30000, 9000}, std::pair{9000, 9000}}) {
    SCOPED_TRACE(steps);
    StepJournal journal(static_cast<std::size_t>(kept), std::size_t{64} << 20);
    StepJournal unbounded(static_cast<std::size_t>(steps), std::size_t{64} << 20);
    std::vector<std::size_t> stepBytes;  // what each step takes with its notes
    for (int n = 1; n <= steps; ++n) {
      Record(journal, n);
      const std::size_t before = unbounded.Bytes();
      Record(unbounded, n);
      stepBytes.push_back(unbounded.Bytes() - before);
    }
    ASSERT_EQ(journal.Size(), std::size_t(kept));
    EXPECT_EQ(journal.Dropped(), std::uint64_t(steps - kept));
    // Exactly the kept steps' bytes: a dropped step leaves nothing behind.
    EXPECT_EQ(journal.Bytes(), std::accumulate(stepBytes.end() - kept, stepBytes.end(), std::size_t{0}));
    for (int n = steps; n > steps - kept; --n) ExpectTakenBack(journal, n);
    EXPECT_TRUE(journal.Empty());
    EXPECT_EQ(journal.Bytes(), 0u);
    EXPECT_TRUE(journal.TakeNotes().empty());
  }
}

// Steps taken back and recorded again are the new ones, and older steps still go in order when the
// bound is reached again.
TEST(StepJournalTest, StepsRecordedAgainAfterSomeWereTakenBackReplaceThem) {
  constexpr int kKept = 6000;
  StepJournal journal(kKept, std::size_t{64} << 20);
  for (int n = 1; n <= 10000; ++n) Record(journal, n);
  for (int n = 10000; n > 7000; --n) ExpectTakenBack(journal, n);
  ASSERT_EQ(journal.Size(), 3000u);
  for (int n = 7001; n <= 20000; ++n) Record(journal, n);
  ASSERT_EQ(journal.Size(), std::size_t{kKept});
  EXPECT_EQ(journal.Dropped(), 4000u + 10000u);
  for (int n = 20000; n > 20000 - kKept; --n) ExpectTakenBack(journal, n);
  EXPECT_TRUE(journal.Empty());
}

// Steps that each store into two cells, the most a step stores into, as many as either bound
// allows (a power of two, so that no room is left over): every kept step gets its own cells back.
TEST(StepJournalTest, AFullHistoryOfStepsStoringTwoCellsKeepsThemAll) {
  constexpr std::size_t kKept = 4096;
  for (const auto& [maxSteps, maxBytes] : {std::pair{kKept, std::size_t{64} << 20},
                                           std::pair{std::size_t{1} << 20, kKept * StepJournal::kStepBytes}}) {
    SCOPED_TRACE(maxSteps);
    StepJournal journal(maxSteps, maxBytes);
    auto cell = [](int n, int i) { return static_cast<std::uint16_t>(n * 2 + i); };
    constexpr int kSteps = 3 * kKept + 5;
    for (int n = 1; n <= kSteps; ++n) {
      journal.Begin(StateAfter(n - 1));
      for (int i = 0; i < 2; ++i) journal.SaveCell(cell(n, i), ByteData{.Value = static_cast<std::uint8_t>(n + i)});
      journal.End(StateAfter(n), StepResult{});
    }
    ASSERT_EQ(journal.Size(), kKept);
    for (int n = kSteps; n > kSteps - static_cast<int>(kKept); --n) {
      SCOPED_TRACE(n);
      const StepJournal::TakenStep step = journal.TakeStep();
      ASSERT_EQ(step.CellCount, 2);
      for (int i = 0; i < 2; ++i) {  // newest first
        EXPECT_EQ(step.Cells[1 - i].Address, cell(n, i));
        EXPECT_EQ(step.Cells[1 - i].Value, static_cast<std::uint8_t>(n + i));
      }
    }
    EXPECT_TRUE(journal.Empty());
  }
}

TEST(StepJournalTest, ABoundOfBytesCountsTheNotesAndAStepOfManyMarksGoesWhole) {
  std::vector<std::uint16_t> all(65536);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
  StepJournal journal(1000, 130 * 1024);
  journal.Begin(StateAfter(0));
  journal.NoteMarksCleared(all);
  journal.End(StateAfter(1), StepResult{});
  EXPECT_EQ(journal.Size(), 1u);
  ASSERT_GT(journal.Bytes(), all.size() * sizeof(std::uint16_t));
  // Steps after it push it out: its 128 KiB of cells leave room for few of them.
  for (int n = 2; n < 50; ++n) Record(journal, n);
  EXPECT_EQ(journal.Dropped(), 1u);
  EXPECT_LE(journal.Bytes(), 130u * 1024);
  EXPECT_EQ(journal.Size(), 48u);
}

}  // namespace
}  // namespace i8085::testing
