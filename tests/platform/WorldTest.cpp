/*
 * Checks that an object created without a parent starts out active.
 */
#include <gtest/gtest.h>

#include "platform/World.h"

TEST(World, Smoke) {
  engine::World w;
  auto* o = w.CreateObject("a");
  EXPECT_TRUE(o->activeInHierarchy());
}
