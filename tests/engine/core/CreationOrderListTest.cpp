// Colliders and cameras come and go; their lists keep creation order.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CreationOrderList.h"
#include "engine/world/World.h"

using engine::GameObject;

TEST(CreationOrderList, MembersStayInCreationOrderHoweverOftenTheyLeaveAndReturn) {
  engine::World world;
  std::vector<GameObject*> made;
  for (const char* name : {"a", "b", "c", "d"}) made.push_back(world.CreateObject(name));
  engine::CreationOrderList<GameObject> list;
  // Members go in out of order, and made[2] goes in twice: the second Add must leave one entry,
  // not two.
  for (int i : {2, 0, 3, 1, 2}) list.Add(*made[static_cast<std::size_t>(i)]);
  EXPECT_EQ(list.items(), (std::vector<GameObject*>{made[0], made[1], made[2], made[3]}));
  list.Remove(*made[0]);
  list.Remove(*made[2]);
  // Taking out a member that has already left must change nothing: made[1] and made[3] stay, and
  // made[2] can still return to its place between them below.
  list.Remove(*made[2]);
  EXPECT_EQ(list.items(), (std::vector<GameObject*>{made[1], made[3]}));
  list.Add(*made[2]);
  list.Add(*made[0]);
  EXPECT_EQ(list.items(), (std::vector<GameObject*>{made[0], made[1], made[2], made[3]}));
}
