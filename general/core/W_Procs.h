#pragma once

// Object lists and boxed numbers: the plain list TMyList, the owning list TObjList on which most collections of
// the designer are built, and small objects that box a number so that it can be kept in such a list.

#include <cstdint>
#include <memory>
#include <vector>

#include "W_Utils.h"

// A list of object pointers with two free tag words for the owner's use.  It neither owns nor frees its items.
// An index outside 0..Count-1 raises ERangeError.  Single-threaded: the owner serialises access.
class TMyList {
 public:
  TMyList() = default;
  virtual ~TMyList() = default;
  TMyList(const TMyList&) = default;
  TMyList& operator=(const TMyList&) = default;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(items_.capacity()); }
  void SetCapacity(int32_t capacity);
  TObject* Items(int32_t index) const;
  void SetItem(int32_t index, TObject* item);
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  // The item at index as a T, nullptr when it is not one.
  template <class T>
  T* ItemAs(int32_t index) const {
    return dynamic_cast<T*>(Items(index));
  }

  int32_t Add(TObject* item);
  void Insert(int32_t index, TObject* item);  // 0 <= index <= Count
  void Delete(int32_t index);
  // Index of the first entry equal to item, -1 when none.
  int32_t IndexOf(const TObject* item) const;
  void Exchange(int32_t index1, int32_t index2);
  void Move(int32_t curIndex, int32_t newIndex);
  // Count and Capacity to 0.
  virtual void Clear();
  // Sorts the entries by compare (negative, 0, positive); not stable.
  void Sort(int (*compare)(const TObject* a, const TObject* b));

  intptr_t Tag1 = 0;
  intptr_t Tag2 = 0;

 protected:
  std::vector<TObject*> items_;
};

// A list that owns its items from Add until Clear, FreeObject, FreeObj, FreeObjects or the destructor frees them;
// Delete and DeleteAll hand ownership back to the caller.  Items are freed through the virtual FreeItem; a
// subclass that overrides FreeItem calls Clear in its own destructor (the base destructor can only use the base
// FreeItem).  Not copyable: Copy makes a deep copy where a subclass supports it.
class TObjList : public TMyList {
 public:
  TObjList() = default;
  ~TObjList() override;
  TObjList(const TObjList&) = delete;
  TObjList& operator=(const TObjList&) = delete;

  // Takes ownership of item.
  int32_t Add(std::unique_ptr<TObject> item);
  void Insert(int32_t index, std::unique_ptr<TObject> item);
  // Removes the entry and hands the item back.
  [[nodiscard]] std::unique_ptr<TObject> Delete(int32_t index);
  // Empties the list without freeing any item; the items are handed back in list order.
  [[nodiscard]] std::vector<std::unique_ptr<TObject>> DeleteAll();

  // Frees every item from index 0 upwards, then Count and Capacity become 0.
  void Clear() override;
  // Frees the item at aIndex and deletes its entry; an index outside 0..Count-1 is ignored.
  void FreeObject(int32_t aIndex);
  // FreeObject at the index of aObject; nullptr or an object not in the list is ignored.
  void FreeObj(const TObject* aObject);
  // Frees and deletes the last entry while its index is at least aFirstIndex (a negative index empties the list).
  void FreeObjects(int32_t aFirstIndex);

  // Frees one item.
  virtual void FreeItem(TObject* Obj);
  // A new list holding copies of the items, or nullptr when the list kind cannot copy (the base cannot).
  virtual std::unique_ptr<TObjList> Copy() const;

 private:
  // Base-class insertion of unowned pointers is not available on an owning list.
  using TMyList::Add;
  using TMyList::Insert;
};

// A number boxed for list storage, with two tag words.
class TNumberClass : public TObject {
 public:
  explicit TNumberClass(int32_t aTag1 = 0) : Tag1(aTag1) {}

  intptr_t Tag1 = 0;
  intptr_t Tag2 = 0;
};

// One real number.
class TZahl : public TNumberClass {
 public:
  explicit TZahl(double ax, int32_t aTag1 = 0) : TNumberClass(aTag1), x(ax) {}
  double x = 0.0;
};

// One complex number.
class TComplex : public TNumberClass {
 public:
  TComplex(double ax, double ay, int32_t aTag1 = 0) : TNumberClass(aTag1), z{ax, ay} {}
  explicit TComplex(const Complex& az, int32_t aTag1 = 0) : TNumberClass(aTag1), z(az) {}
  Complex z;
};

// One triangle in space.
class TTriObj : public TNumberClass {
 public:
  explicit TTriObj(int32_t aTag1 = 0) : TNumberClass(aTag1) {}
  explicit TTriObj(const TTriRec& aTri, int32_t aTag1 = 0) : TNumberClass(aTag1), Tri(aTri) {}
  TTriRec Tri;
};

// One identity; an ID of 0 draws the next unique ID.
class TELIDObj : public TNumberClass {
 public:
  explicit TELIDObj(int64_t anID, int32_t aTag1 = 0) : TNumberClass(aTag1), ID(anID != 0 ? anID : Get_NextUniqueID()) {}
  int64_t ID = 0;
};
