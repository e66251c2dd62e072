// Copies of hierarchies: values, remapped and kept references, creation callbacks and placement.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/scene/ClickEvent.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"

using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;
using enginetest::EngineTest;

namespace {

// The journal is one static list shared by the whole suite, so components can write to it without
// holding a pointer. It outlives each test, which is why the fixture has to clear it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Recurses up to the root and joins the names on the way back: for Eye it builds "Egg", then
// "Egg/Head", then "Egg/Head/Eye". Objects with the same name under one parent get the same path.
std::string PathOf(const GameObject& o) {
  const engine::Transform* parent = o.transform.parent();
  return parent ? PathOf(parent->gameObject()) + "/" + o.name : o.name;
}

// Both callbacks log the path as it is at that moment, so a journal line also shows that the
// object already hung under its parent when the callback ran.
class Part : public engine::Component {
 public:
  std::int32_t hp = 0;
  // Not offered to the visitor in Fields, unlike hp. It counts the calls of Hit, which tells a
  // test whether an event reached the copy's Part or the template's.
  std::int32_t hits = 0;
  void Hit() { ++hits; }
  void Fields(engine::FieldVisitor& f) override { f("hp", hp); }
  void Awake() override { Journal().push_back("Awake Part " + PathOf(gameObject())); }
  void OnEnable() override { Journal().push_back("OnEnable Part " + PathOf(gameObject())); }
};

// Has no data because the tests compare only its address: a copy must refer to this same asset.
class Cargo : public engine::Asset {};

// A plain record, not a component. Its handles are reached only because Holder::Fields passes the
// record itself, once alone and once inside a list.
struct Link {
  Handle<GameObject> object;
  Handle<Part> part;
  std::vector<Handle<Part>> more;
  void Fields(engine::FieldVisitor& f) {
    f("object", object);
    f("part", part);
    f("more", more);
  }
};

// Carries a reference in each shape the copy has to deal with: a single handle, a list of handles,
// a record, a list of records, an asset and an event's calls. A field that Fields leaves out, such
// as the two Awake observations, is not part of what the visitor sees.
class Holder : public engine::Component {
 public:
  std::int32_t count = 0;
  Handle<GameObject> child;
  Handle<Part> sibling;
  std::vector<Handle<GameObject>> parts;
  Link link;
  std::vector<Link> links;
  Handle<GameObject> scene;
  Handle<GameObject> otherTemplate;
  Handle<Cargo> cargo;
  engine::Event onHit;

  // What Awake could see through the child reference.
  bool childWasMineAtAwake = false;
  // -1 stays if Awake finds no child or a child without a Part. It cannot be mistaken for a copied
  // value, since the fixture's parts have hp 5 to 9.
  std::int32_t childHpAtAwake = -1;

  void Fields(engine::FieldVisitor& f) override {
    f("count", count);
    f("child", child);
    f("sibling", sibling);
    f("parts", parts);
    f("link", link);
    f("links", links);
    f("scene", scene);
    f("otherTemplate", otherTemplate);
    f("cargo", cargo);
    f("onHit", onHit);
  }
  void Awake() override {
    Journal().push_back("Awake Holder " + PathOf(gameObject()));
    if (!child) return;
    // True only if the handle already points at the copy's own child and that child is attached. A
    // handle still pointing at the template's Head would find the template's Egg as parent and
    // give false.
    childWasMineAtAwake = child->transform.parent() == &transform();
    // Takes the first Part of the child, so for Head it reads 7 and not the 8 of the disabled
    // second one.
    if (auto* p = child->GetComponent<Part>()) childHpAtAwake = p->hp;
  }
};

// Never registered, so it cannot be copied.
class Stranger : public engine::Component {};

// Wires a call by hand. The method is looked up in the registry, so this may run only after
// SetUpTestSuite has added "Hit"; the fixture's constructor can use it because gtest sets up the
// suite before it constructs the first fixture.
engine::PersistentCall HitCall(Part* target) {
  return {target, "Hit", 0, engine::TypeRegistry::Global().FindMethod(typeid(Part), "Hit"), {}};
}

// Checks each axis on its own, so every axis may be off by the tolerance. A NaN fails, because its
// comparison is false.
testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.z - want.z) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                     << want.x << ", " << want.y << ", " << want.z << ")";
}

// Compares by the angle between the rotations and not by components, because q and -q describe the
// same rotation. A hundredth of a degree is allowed for rounding.
testing::AssertionResult SameRotation(const Quat& got, const Quat& want) {
  const float angle = Quat::Angle(got, want);
  if (angle <= 1e-2f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

class InstantiateTest : public EngineTest {
 protected:
  // The registry is global, so the types are added once for the suite and not for each test.
  static void SetUpTestSuite() {
    auto& r = engine::TypeRegistry::Global();
    r.AddComponent<Part>("InstPart");
    r.AddComponent<Holder>("InstHolder");
    r.AddMethod<Part>("Hit", &Part::Hit);
  }

  // Builds the scene objects and the Egg template anew for each test. The order of creation
  // matters: Body comes before Head, so they are children 0 and 1, and the expected journals
  // follow the same order.
  InstantiateTest() {
    Journal().clear();
    world->Register(cargo);
    scene = world->CreateObject("Scene Thing");
    scenePart = scene->AddComponent<Part>();
    other = world->CreateTemplate("Other");

    // Egg (tag Piece, layer 11): Holder, Part(5)
    //   Body (inactive): Part(6)
    //   Head: Part(7), disabled Part(8)
    //     Eye: Part(9)
    egg = world->CreateTemplate("Egg");
    egg->tag = "Piece";
    egg->layer = 11;
    egg->transform.localPosition = {1, 2, 3};
    egg->transform.localRotation = Quat::Euler(0, 45, 0);
    egg->transform.localScale = {0.5f, 0.5f, 0.5f};
    // The Holder goes on before the root's Part, so its Awake is the first line a copy of the egg
    // writes.
    holder = egg->AddComponent<Holder>();
    rootPart = AddPart(*egg, 5);
    body = world->CreateTemplate("Body", egg);
    // An inactive child lets the tests see callbacks held back until activation.
    body->SetActive(false);
    AddPart(*body, 6);
    head = world->CreateTemplate("Head", egg);
    head->transform.localPosition = {0, 1, 0};
    headPart = AddPart(*head, 7);
    // The second Part on Head is disabled. It must still awake in a copy, but without OnEnable.
    AddPart(*head, 8)->SetEnabled(false);
    eye = world->CreateTemplate("Eye", head);
    eye->layer = 3;
    eyePart = AddPart(*eye, 9);

    // The references are filled in last because their targets, down to Eye, have to exist first.
    holder->count = 3;
    holder->child = head;
    holder->sibling = rootPart;
    // Elements 0 and 1 lie inside the egg and must be remapped; 2 and 3 lie outside it and must be
    // kept.
    holder->parts = {body, eye, scene, other};
    // The list puts an outside part between two inside ones, so a copy that treated the whole list
    // alike would fail.
    holder->link = {eye, headPart, {eyePart, scenePart, rootPart}};
    holder->links = {{head, eyePart, {}}, {scene, scenePart, {headPart}}};
    holder->scene = scene;
    holder->otherTemplate = other;
    holder->cargo = &cargo;
    // One call targets a part inside the egg and one a part outside it, so a single Invoke on a
    // copy shows both rules at work.
    holder->onHit.persistentCalls = {HitCall(eyePart), HitCall(scenePart)};
    // Drops anything logged while the fixture was built, so a test's journal holds only what its
    // own steps cause.
    Journal().clear();
  }

  Part* AddPart(GameObject& o, std::int32_t hp) {
    Part* p = o.AddComponent<Part>();
    p->hp = hp;
    return p;
  }

  // Counts by visiting the world's objects. The refusal tests compare the count before and after
  // to show that no half-made copy stays behind.
  std::size_t LiveObjects() const {
    std::size_t n = 0;
    world->ForEachObject([&](GameObject&) { ++n; });
    return n;
  }

  // The path starts below the given object and leaves out its own name: "Head/Eye" from the egg.
  // The result of Find is used at once, so the path must exist.
  static GameObject& Child(const GameObject& o, const char* path) {
    return o.transform.Find(path)->gameObject();
  }

  Cargo cargo;
  GameObject* scene;
  Part* scenePart;
  GameObject* other;
  GameObject *egg, *body, *head, *eye;
  Holder* holder;
  Part *rootPart, *headPart, *eyePart;
};

TEST_F(InstantiateTest, CopiesTheHierarchyWithItsValues) {
  GameObject* copy = engine::Instantiate(*egg);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, egg);

  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->name, "Egg");
  EXPECT_EQ(copy->tag, "Piece");
  EXPECT_EQ(copy->layer, 11);
  EXPECT_EQ(copy->transform.parent(), nullptr);
  EXPECT_TRUE(Near(copy->transform.localPosition, {1, 2, 3}));
  EXPECT_TRUE(SameRotation(copy->transform.localRotation, Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(Near(copy->transform.localScale, {0.5f, 0.5f, 0.5f}));

  // An ASSERT and not an EXPECT, because the GetChild calls below need both children.
  ASSERT_EQ(copy->transform.childCount(), 2u);
  GameObject& copyBody = copy->transform.GetChild(0).gameObject();
  GameObject& copyHead = copy->transform.GetChild(1).gameObject();
  EXPECT_EQ(copyBody.name, "Body");
  EXPECT_EQ(copyHead.name, "Head");
  ASSERT_EQ(copyHead.transform.childCount(), 1u);
  GameObject& copyEye = copyHead.transform.GetChild(0).gameObject();
  EXPECT_EQ(copyEye.name, "Eye");
  EXPECT_EQ(copyEye.layer, 3);
  EXPECT_TRUE(Near(copyHead.transform.localPosition, {0, 1, 0}));
  for (GameObject* o : {&copyBody, &copyHead, &copyEye}) EXPECT_FALSE(o->isTemplate()) << o->name;
  // Body's own flag is copied, so it is off although its parent is active.
  EXPECT_FALSE(copyBody.activeSelf());
  EXPECT_TRUE(copyHead.activeInHierarchy());

  // Every component, in order, with its values and enabled flag.
  ASSERT_EQ(copy->components().size(), 2u);
  auto* copyHolder = copy->GetComponent<Holder>();
  ASSERT_NE(copyHolder, nullptr);
  EXPECT_NE(copyHolder, holder);
  EXPECT_EQ(copyHolder->count, 3);
  EXPECT_EQ(copy->GetComponent<Part>()->hp, 5);
  EXPECT_EQ(copyBody.GetComponent<Part>()->hp, 6);
  ASSERT_EQ(copyHead.components().size(), 2u);
  // Read by index, because GetComponent<Part> would return only the first of the two and the order
  // is part of what is checked.
  auto* firstHeadPart = dynamic_cast<Part*>(copyHead.components()[0].get());
  auto* secondHeadPart = dynamic_cast<Part*>(copyHead.components()[1].get());
  ASSERT_TRUE(firstHeadPart && secondHeadPart);
  EXPECT_EQ(firstHeadPart->hp, 7);
  EXPECT_TRUE(firstHeadPart->enabled());
  EXPECT_EQ(secondHeadPart->hp, 8);
  EXPECT_FALSE(secondHeadPart->enabled());
  EXPECT_EQ(copyEye.GetComponent<Part>()->hp, 9);
}

// A handle is remapped if its target lies within the copied hierarchy and kept otherwise. The rule
// is the same for objects, components, list elements, records and event targets.
TEST_F(InstantiateTest, RemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* copy = engine::Instantiate(*egg);
  auto* h = copy->GetComponent<Holder>();
  GameObject& copyBody = Child(*copy, "Body");
  GameObject& copyHead = Child(*copy, "Head");
  GameObject& copyEye = Child(*copy, "Head/Eye");
  Part* copyRootPart = copy->GetComponent<Part>();
  Part* copyHeadPart = copyHead.GetComponent<Part>();
  Part* copyEyePart = copyEye.GetComponent<Part>();

  // Inside: its own child, a sibling component, list elements, records and lists of records.
  EXPECT_EQ(h->child.Get(), &copyHead);
  EXPECT_EQ(h->sibling.Get(), copyRootPart);
  ASSERT_EQ(h->parts.size(), 4u);
  EXPECT_EQ(h->parts[0].Get(), &copyBody);
  EXPECT_EQ(h->parts[1].Get(), &copyEye);
  EXPECT_EQ(h->link.object.Get(), &copyEye);
  EXPECT_EQ(h->link.part.Get(), copyHeadPart);
  ASSERT_EQ(h->link.more.size(), 3u);
  EXPECT_EQ(h->link.more[0].Get(), copyEyePart);
  EXPECT_EQ(h->link.more[2].Get(), copyRootPart);
  ASSERT_EQ(h->links.size(), 2u);
  EXPECT_EQ(h->links[0].object.Get(), &copyHead);
  EXPECT_EQ(h->links[0].part.Get(), copyEyePart);
  // In the second record the object and part are outside while this element is inside, so the
  // choice is made for each handle and not for the record as a whole.
  EXPECT_EQ(h->links[1].more[0].Get(), copyHeadPart);

  // Outside: a scene object and its component, another template, an asset.
  EXPECT_EQ(h->parts[2].Get(), scene);
  EXPECT_EQ(h->parts[3].Get(), other);
  EXPECT_EQ(h->link.more[1].Get(), scenePart);
  EXPECT_EQ(h->links[1].object.Get(), scene);
  EXPECT_EQ(h->links[1].part.Get(), scenePart);
  EXPECT_EQ(h->scene.Get(), scene);
  EXPECT_EQ(h->otherTemplate.Get(), other);
  EXPECT_EQ(h->cargo.Get(), &cargo);

  // The event's wired calls: the inner target is the copy's, the outer one stays.
  ASSERT_EQ(h->onHit.persistentCalls.size(), 2u);
  EXPECT_EQ(h->onHit.persistentCalls[0].target.Get(), copyEyePart);
  EXPECT_EQ(h->onHit.persistentCalls[1].target.Get(), scenePart);
  // Comparing targets is not enough: the call must also run on the new target. One Invoke gives
  // the copy's eye 1 hit, the template's eye 0 and the scene part 1.
  h->onHit.Invoke();
  EXPECT_EQ(copyEyePart->hits, 1);
  EXPECT_EQ(eyePart->hits, 0);
  EXPECT_EQ(scenePart->hits, 1);
}

TEST_F(InstantiateTest, CreationCallbacksRunOnceTheWholeCopyExists) {
  GameObject* copy = engine::Instantiate(*egg);
  auto* h = copy->GetComponent<Holder>();

  // Creation order; the inactive Body waits, the disabled part of Head gets no OnEnable.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"Awake Holder Egg", "Awake Part Egg", "OnEnable Part Egg",
                                      "Awake Part Egg/Head", "OnEnable Part Egg/Head", "Awake Part Egg/Head",
                                      "Awake Part Egg/Head/Eye", "OnEnable Part Egg/Head/Eye"}));
  // The root's Awake ran before its children's, yet saw its remapped child complete.
  EXPECT_TRUE(h->childWasMineAtAwake);
  // The 7 shows that field values are written before the first Awake runs; a Part that had only
  // been constructed would show 0.
  EXPECT_EQ(h->childHpAtAwake, 7);

  // Clearing first makes the three frames prove that no callback comes late or a second time.
  Journal().clear();
  Steps(3);
  EXPECT_EQ(Journal(), std::vector<std::string>{}) << "Awake runs once";

  // Activating Body brings exactly its own two held-back callbacks and repeats none of the others.
  Child(*copy, "Body").SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Part Egg/Body", "OnEnable Part Egg/Body"}));
}

TEST_F(InstantiateTest, AnInactiveCopyAwakesOnlyOnceActivated) {
  // Turning off the template's root makes the copy start inactive, and with it everything below,
  // so Instantiate itself logs nothing.
  egg->SetActive(false);
  GameObject* copy = engine::Instantiate(*egg);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(Journal(), std::vector<std::string>{});
  Steps(1);
  EXPECT_EQ(Journal(), std::vector<std::string>{});

  copy->SetActive(true);
  // Only the first line is checked here, since the full order is covered by the test above.
  EXPECT_EQ(Journal().front(), "Awake Holder Egg");
  EXPECT_TRUE(copy->GetComponent<Holder>()->childWasMineAtAwake);
}

// Changes one copy in three ways, a plain value, a list and an object behind a handle, then looks
// for leaks into the second copy and the template.
TEST_F(InstantiateTest, EachCopyHasItsOwnRecordAndTheTemplateStaysAsItWas) {
  GameObject* first = engine::Instantiate(*egg);
  GameObject* second = engine::Instantiate(*egg);
  auto* h1 = first->GetComponent<Holder>();
  auto* h2 = second->GetComponent<Holder>();

  h1->count = 42;
  h1->parts.pop_back();
  // Goes through the remapped handle. Had it still pointed at the template's Head, the check of
  // headPart below would find 70 instead of 7.
  h1->child->GetComponent<Part>()->hp = 70;

  EXPECT_EQ(h2->count, 3);
  EXPECT_EQ(h2->parts.size(), 4u);
  EXPECT_EQ(h2->child->GetComponent<Part>()->hp, 7);
  EXPECT_NE(h1->child.Get(), h2->child.Get());

  EXPECT_EQ(holder->count, 3);
  EXPECT_EQ(holder->parts.size(), 4u);
  EXPECT_EQ(headPart->hp, 7);
  EXPECT_TRUE(egg->isTemplate());
  EXPECT_EQ(holder->child.Get(), head);
  EXPECT_EQ(holder->link.more[0].Get(), eyePart);
  EXPECT_EQ(holder->onHit.persistentCalls[0].target.Get(), eyePart);
  EXPECT_EQ(egg->transform.childCount(), 2u);
  EXPECT_FALSE(holder->childWasMineAtAwake) << "the template never awakes";

  // Invoking the second copy's event must leave the first copy's eye at 0, so the copies do not
  // share event targets either.
  h2->onHit.Invoke();
  EXPECT_EQ(Child(*second, "Head/Eye").GetComponent<Part>()->hits, 1);
  EXPECT_EQ(Child(*first, "Head/Eye").GetComponent<Part>()->hits, 0);
}

TEST_F(InstantiateTest, PlacesTheCopyByParentAndWorldPlacement) {
  GameObject* parent = world->CreateObject("Parent");
  // Offset, turn and scale are all non-trivial, so a mix-up of local and world values, or a wrong
  // order of applying them, changes the result.
  parent->transform.localPosition = {10, 0, 0};
  parent->transform.localRotation = Quat::Euler(0, 90, 0);
  parent->transform.localScale = {2, 2, 2};

  enum class Form { Plain, Parent, Placed, PlacedUnderParent };
  struct Case {
    const char* name;
    Form form;
    bool parented;
  };
  const Case cases[] = {
      {"original only", Form::Plain, false},
      {"under a parent", Form::Parent, true},
      {"at a world placement", Form::Placed, false},
      {"under a parent at a world placement", Form::PlacedUnderParent, true},
  };
  const Vec3 where{4, 5, 6};
  const Quat turn = Quat::Euler(0, 30, 0);
  // The copies pile up from case to case, which the child count after the loop relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* copy = nullptr;
    switch (c.form) {
      case Form::Plain:
        copy = engine::Instantiate(*egg);
        break;
      case Form::Parent:
        copy = engine::Instantiate(*egg, &parent->transform);
        break;
      case Form::Placed:
        copy = engine::Instantiate(*egg, where, turn);
        break;
      case Form::PlacedUnderParent:
        copy = engine::Instantiate(*egg, where, turn, &parent->transform);
        break;
    }
    EXPECT_EQ(copy->transform.parent(), c.parented ? &parent->transform : nullptr);
    // Without a placement the copy keeps the template's local values, with or without a parent.
    // With one, position and rotation are world values, so under the parent the local ones have to
    // make up for its transform.
    if (c.form == Form::Plain || c.form == Form::Parent) {
      EXPECT_TRUE(Near(copy->transform.localPosition, {1, 2, 3}));
      EXPECT_TRUE(SameRotation(copy->transform.localRotation, Quat::Euler(0, 45, 0)));
    } else {
      EXPECT_TRUE(Near(copy->transform.position(), where));
      EXPECT_TRUE(SameRotation(copy->transform.rotation(), turn));
    }
    if (c.form == Form::Parent) {
      // Local (1, 2, 3) scaled by 2 is (2, 4, 6); the turn of 90 degrees about Y makes it (6, 4,
      // -2), and the parent's offset gives (16, 4, -2).
      EXPECT_TRUE(Near(copy->transform.position(), {10 + 6, 4, -2}));
    }
    // The scale and the children's local values never change.
    EXPECT_TRUE(Near(copy->transform.localScale, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(Child(*copy, "Head").transform.localPosition, {0, 1, 0}));
  }
  // Two of the four cases name the parent, so exactly two copies hang under it.
  EXPECT_EQ(parent->transform.childCount(), 2u);
}

// The copy becomes a child of its own source. It must hold only what the source held beforehand,
// or it would go on to copy itself.
TEST_F(InstantiateTest, CopiesALiveObjectEvenUnderItself) {
  GameObject* a = world->CreateObject("A");
  GameObject* b = world->CreateObject("B", a);
  b->AddComponent<Part>()->hp = 4;
  Journal().clear();

  GameObject* copy = engine::Instantiate(*a, &a->transform);

  ASSERT_EQ(a->transform.childCount(), 2u);
  EXPECT_EQ(&a->transform.GetChild(1).gameObject(), copy);
  // Just B: the new copy does not turn up inside itself.
  ASSERT_EQ(copy->transform.childCount(), 1u);
  EXPECT_EQ(copy->transform.GetChild(0).gameObject().GetComponent<Part>()->hp, 4);
  // The path has A twice because the copy already hung under the original when its callbacks ran.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Part A/A/B", "OnEnable Part A/A/B"}));
}

TEST_F(InstantiateTest, ACopiedComponentReturnsItsCopy) {
  // The component sits on the root, so the whole egg is copied and the matching Holder of the copy
  // comes back.
  Holder* copyHolder = engine::Instantiate(*holder);
  ASSERT_NE(copyHolder, nullptr);
  EXPECT_NE(copyHolder, holder);
  EXPECT_FALSE(copyHolder->gameObject().isTemplate());
  EXPECT_EQ(copyHolder->child.Get(), &Child(copyHolder->gameObject(), "Head"));

  // A child's component copies that child's hierarchy only; links to the rest are outside it.
  Part* copyHead = engine::Instantiate(*headPart, Vec3{0, 0, 7}, Quat{});
  ASSERT_NE(copyHead, nullptr);
  // Head has two parts; 7 shows that the one returned matches the component passed in.
  EXPECT_EQ(copyHead->hp, 7);
  EXPECT_EQ(copyHead->gameObject().name, "Head");
  EXPECT_EQ(copyHead->gameObject().transform.parent(), nullptr);
  EXPECT_EQ(copyHead->gameObject().transform.childCount(), 1u);
  EXPECT_TRUE(Near(copyHead->transform().position(), {0, 0, 7}));
}

TEST_F(InstantiateTest, AnUnregisteredComponentIsRefusedAndNothingIsLeft) {
  // Placed on the deepest object, so a refusal has to cover the objects above it, which could be
  // copied.
  eye->AddComponent<Stranger>();
  const std::size_t before = LiveObjects();
  try {
    engine::Instantiate(*egg);
    // Reached only if nothing was thrown; FAIL then ends the test.
    FAIL() << "expected a refusal";
  } catch (const std::logic_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Stranger"), std::string::npos) << what;
    EXPECT_NE(what.find("Egg/Head/Eye"), std::string::npos) << what;
  }
  EXPECT_EQ(LiveObjects(), before);
  // No Awake ran, so a refused copy never becomes visible to the components' own code.
  EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// The source is itself inside a template, which is allowed; it is the template parent that causes
// the refusal, and it gains no child.
TEST_F(InstantiateTest, ACopyIsNeverPlacedUnderATemplate) {
  const std::size_t before = LiveObjects();
  EXPECT_THROW(engine::Instantiate(*eye, &other->transform), std::logic_error);
  EXPECT_EQ(LiveObjects(), before);
  EXPECT_EQ(other->transform.childCount(), 0u);
}

// Several roots at once, as a scene kept as templates is built again: a reference from one root to
// another points at the other's copy, and the callbacks wait for all of them.
TEST_F(InstantiateTest, SeveralRootsAtOnceReferToEachOthersCopies) {
  GameObject* nest = world->CreateTemplate("Nest");
  auto* nestHolder = nest->AddComponent<Holder>();
  nestHolder->child = head;       // inside the egg
  nestHolder->sibling = eyePart;  // a component inside the egg
  nestHolder->scene = scene;      // a scene object: kept
  // The egg comes first in the list yet refers to the nest, so this handle can only be resolved
  // once the later root's copy exists as well.
  holder->otherTemplate = nest;   // the egg's reference to the nest
  nestHolder->onHit.persistentCalls = {HitCall(headPart)};
  Journal().clear();

  // The copies come back in the order of the roots passed in: the egg's first, then the nest's.
  const std::vector<GameObject*> copies = world->InstantiateAll({egg, nest});
  ASSERT_EQ(copies.size(), 2u);
  GameObject& copyEgg = *copies[0];
  GameObject& copyNest = *copies[1];
  EXPECT_FALSE(copyEgg.isTemplate());
  EXPECT_EQ(copyEgg.transform.parent(), nullptr);
  EXPECT_EQ(copyNest.transform.parent(), nullptr);
  auto* h = copyNest.GetComponent<Holder>();
  EXPECT_EQ(h->child.Get(), &Child(copyEgg, "Head"));
  EXPECT_EQ(h->sibling.Get(), Child(copyEgg, "Head/Eye").GetComponent<Part>());
  EXPECT_EQ(h->scene.Get(), scene);
  EXPECT_EQ(copyEgg.GetComponent<Holder>()->otherTemplate.Get(), &copyNest);
  h->onHit.Invoke();
  EXPECT_EQ(Child(copyEgg, "Head").GetComponent<Part>()->hits, 1);
  // The template's own part stays at 0, so the nest's event was moved to the other root's copy.
  EXPECT_EQ(headPart->hits, 0);

  // Creation order across the roots, every Awake once both exist: the nest's saw its child whole.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Holder Egg", "Awake Part Egg", "OnEnable Part Egg",
                                                 "Awake Part Egg/Head", "OnEnable Part Egg/Head",
                                                 "Awake Part Egg/Head", "Awake Part Egg/Head/Eye",
                                                 "OnEnable Part Egg/Head/Eye", "Awake Holder Nest"}));
  EXPECT_EQ(h->childHpAtAwake, 7);
}

// The egg alone could be copied and comes first, so this shows that a bad later root also stops
// the good ones before it: no object stays and no callback runs.
TEST_F(InstantiateTest, SeveralRootsAtOnceAreRefusedWholeWhenOneCannotBeCopied) {
  GameObject* odd = world->CreateTemplate("Odd");
  odd->AddComponent<Stranger>();
  const std::size_t before = LiveObjects();
  EXPECT_THROW(world->InstantiateAll({egg, odd}), std::logic_error);
  EXPECT_EQ(LiveObjects(), before);
  EXPECT_EQ(Journal(), std::vector<std::string>{});
}

}  // namespace
