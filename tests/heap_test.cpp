#include "platform/heap.h"

#include <gtest/gtest.h>

namespace spx::platform {
namespace {

TEST(Heap, LargestBlockFollowsAllocationsAndFrees) {
  Heap heap(1000);
  EXPECT_EQ(heap.MaxAvail(), 1000u);
  auto a = Block::Allocate(heap, 300);
  auto b = Block::Allocate(heap, 300);
  auto c = Block::Allocate(heap, 300);
  ASSERT_TRUE(a && b && c);
  EXPECT_LT(a->address(), b->address());
  EXPECT_LT(b->address(), c->address());
  EXPECT_EQ(heap.MaxAvail(), 1000u - 3 * 304);
  EXPECT_FALSE(Block::Allocate(heap, 200));
  // A hole in the middle: the largest block is the hole, not the sum.
  b.reset();
  EXPECT_EQ(heap.MaxAvail(), 304u);
  EXPECT_EQ(heap.MemAvail(), 304u + 88u);
  // Freeing the neighbours joins the free space again.
  a.reset();
  c.reset();
  EXPECT_EQ(heap.MaxAvail(), 1000u);
  // First fit: a new block takes the lowest address that fits.
  auto d = Block::Allocate(heap, 10);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->address(), 0u);
}

TEST(Heap, MovedBlocksFreeOnce) {
  Heap heap(100);
  auto a = Block::Allocate(heap, 40);
  ASSERT_TRUE(a);
  Block moved = std::move(*a);
  a.reset();
  EXPECT_EQ(heap.MaxAvail(), 56u);
  moved = Block();
  EXPECT_EQ(heap.MaxAvail(), 96u);  // the size is kept in steps of 8
}

}  // namespace
}  // namespace spx::platform
