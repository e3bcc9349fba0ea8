/*
 * Exercises the pointer lists, owning and non-owning, and the small objects that box numbers.
 * Items log their id when destroyed, so the tests can check which items a list frees, in what
 * order, and that items handed back or parked stay alive. The fixture holds the log and raw
 * pointers to the items; the lists are locals of the tests and so are destroyed before the log
 * their items write to.
 */
#include "W_Procs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An item that records its destruction into a shared log.
class LoggedItem : public TObject {
 public:
  LoggedItem(int id, std::vector<int>& log) : id_(id), log_(log) {}
  ~LoggedItem() override { log_.push_back(id_); }
  int Id() const { return id_; }

 private:
  int id_ = 0;
  // Held by reference, so the log has to outlive every item that refers to it.
  std::vector<int>& log_;
};

class ObjListTest : public ::testing::Test {
 protected:
  void Fill(TObjList& list, int n) {
    for (int i = 0; i < n; ++i) {
      // Ids continue across calls because they come from the fixture's item count: a second Fill
      // after three items starts at 3.
      auto item = std::make_unique<LoggedItem>(static_cast<int>(items.size()), freed);
      // Only an observing pointer, taken before ownership moves to the list; it dangles once the
      // list frees the item.
      items.push_back(item.get());
      list.Add(std::move(item));
    }
  }
  std::vector<int> freed;
  std::vector<TObject*> items;
};

TEST_F(ObjListTest, FreeObjectsFromZeroFreesEveryItemLastFirst) {
  TObjList list;
  Fill(list, 4);
  list.FreeObjects(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(ObjListTest, FreeObjectsFromAnIndexKeepsTheHead) {
  TObjList list;
  Fill(list, 4);
  // A first index at or beyond the count frees nothing.
  list.FreeObjects(4);
  list.FreeObjects(100);
  EXPECT_TRUE(freed.empty());
  list.FreeObjects(2);
  EXPECT_EQ(freed, (std::vector<int>{3, 2}));
  EXPECT_EQ(list.Count(), 2);
  list.FreeObjects(-7);  // a negative first index empties the list and stops
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(ObjListTest, ClearAndDestructorFreeFromIndexZeroUp) {
  {
    TObjList list;
    Fill(list, 3);
    // Clear goes upwards from index 0, the opposite of FreeObjects, and also gives up the
    // capacity.
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    Fill(list, 2);
  }
  EXPECT_EQ(freed, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ObjListTest, FreeObjectAndFreeObjIgnoreWhatIsNotThere) {
  TObjList list;
  Fill(list, 3);
  list.FreeObject(-1);
  list.FreeObject(3);
  // A stack object that the list does not own; freeing it here would destroy it twice. It logs 99
  // only when the test ends.
  LoggedItem stranger(99, freed);
  list.FreeObj(&stranger);
  list.FreeObj(nullptr);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(list.Count(), 3);
  list.FreeObj(items[1]);
  EXPECT_EQ(freed, (std::vector<int>{1}));
  list.FreeObject(0);
  EXPECT_EQ(freed, (std::vector<int>{1, 0}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), items[2]);
}

TEST_F(ObjListTest, DeleteAndDeleteAllHandOwnershipBack) {
  std::vector<std::unique_ptr<TObject>> handedBack;
  {
    TObjList list;
    Fill(list, 3);
    std::unique_ptr<TObject> one = list.Delete(1);
    EXPECT_EQ(one.get(), items[1]);
    handedBack = list.DeleteAll();
    // DeleteAll returns the two remaining items in list order, so handedBack starts with items[0];
    // the one deleted singly is appended last.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    handedBack.push_back(std::move(one));
  }
  EXPECT_TRUE(freed.empty());  // the former items are still alive after the list is gone
  ASSERT_EQ(handedBack.size(), 3u);
  EXPECT_EQ(handedBack[0].get(), items[0]);
  handedBack.clear();
  EXPECT_EQ(freed.size(), 3u);
}

// A subclass that disposes of its items in its own way.
class ParkingList : public TObjList {
 public:
  // Clear has to run here: once the base destructor is reached, virtual calls no longer get to
  // this FreeItem, and parked is already gone.
  ~ParkingList() override { Clear(); }
  // Takes over ownership of the raw pointer, so each item must arrive here once.
  void FreeItem(TObject* Obj) override { parked.emplace_back(Obj); }
  std::vector<std::unique_ptr<TObject>> parked;
};

TEST_F(ObjListTest, OverriddenFreeItemIsUsedByEveryFreeingPath) {
  ParkingList list;
  Fill(list, 4);
  list.FreeObject(0);
  // Three items are left, so this frees just the last one; Clear then takes the other two, four in
  // all.
  list.FreeObjects(2);
  list.Clear();
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(list.parked.size(), 4u);
  EXPECT_EQ(list.Copy(), nullptr);
}

TEST(MyList, PlainListOperationsAndRangeErrors) {
  TZahl a(1), b(2), c(3);
  // This list does not own its items, so pointers to stack objects are fine and Clear must not
  // delete them.
  TMyList list;
  list.Add(&a);
  list.Add(&c);
  list.Insert(1, &b);
  EXPECT_EQ(list.IndexOf(&b), 1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_EQ(list.ItemAs<TZahl>(2)->x, 3);
  EXPECT_EQ(list.ItemAs<TComplex>(2), nullptr);
  // The order goes from a, b, c to c, b, a; moving index 0 to 2 then gives b, a, c.
  list.Exchange(0, 2);
  EXPECT_EQ(list.First(), &c);
  list.Move(0, 2);
  EXPECT_EQ(list.Last(), &c);
  EXPECT_THROW(list.Items(3), ERangeError);
  EXPECT_THROW(list.Items(-1), ERangeError);
  EXPECT_THROW(list.Insert(5, &a), ERangeError);
  EXPECT_THROW(list.Delete(3), ERangeError);
  list.Sort([](const TObject* p, const TObject* q) {
    const double x = static_cast<const TZahl*>(p)->x, y = static_cast<const TZahl*>(q)->x;
    // Gives 1 when p has the smaller value, which places p after q.
    return (x < y) - (x > y);  // descending
  });
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.Last(), &a);
  list.Tag1 = -4;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Tag1, -4);
}

TEST(BoxedNumbers, ConstructorsTakeTheValueFirstAndTheTagLast) {
  const TZahl z(2.5, 7);
  EXPECT_EQ(z.x, 2.5);
  EXPECT_EQ(z.Tag1, 7);
  EXPECT_EQ(z.Tag2, 0);
  const TComplex c1(1, -2, 3);
  EXPECT_EQ(c1.z, (Complex{1, -2}));
  EXPECT_EQ(c1.Tag1, 3);
  const TComplex c2(Complex{4, 5});
  EXPECT_EQ(c2.z, (Complex{4, 5}));
  const TTriRec tri{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(TTriObj(tri, 1).Tri, tri);
  // A single number is the tag, not part of the triangle, which stays zero.
  EXPECT_EQ(TTriObj(2).Tri, TTriRec{});
  EXPECT_EQ(TELIDObj(42).ID, 42);
  // An ID of 0 asks for a fresh unique one; consecutive requests differ by one, and the seed stays
  // below the IDs handed out.
  const int64_t first = TELIDObj(0).ID;
  const int64_t second = TELIDObj(0).ID;
  EXPECT_EQ(second, first + 1);
  EXPECT_GT(first, Get_UniqueIDSeed());
}

}  // namespace
