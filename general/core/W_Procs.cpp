/*
 * Keeps object pointers in a growing array and, in a second list class built on it, also manages
 * their lifetime. The plain list checks indexes and shifts entries; the owning list reuses those
 * operations and adds the hand-over of ownership around them. Removal takes two paths: Delete and
 * DeleteAll wrap the pointers for the caller, while the freeing methods pass them to FreeItem
 * before dropping the entries.
 */
#include "W_Procs.h"

#include <algorithm>

namespace {

// The 64-bit count lets Insert pass Count + 1 without overflow.
void Check_Index(int64_t index, int64_t count) {
  if (index < 0 || index >= count) throw ERangeError();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TMyList

void TMyList::SetCapacity(int32_t capacity) {
  if (capacity < Count()) throw ERangeError();
  if (capacity > Capacity()) {
    items_.reserve(static_cast<size_t>(capacity));
  } else {
    // A vector's reserve never shrinks, so the entries move to a new buffer of the smaller size.
    std::vector<TObject*> shrunk;
    shrunk.reserve(static_cast<size_t>(capacity));
    shrunk.assign(items_.begin(), items_.end());
    items_.swap(shrunk);
  }
}

TObject* TMyList::Items(int32_t index) const {
  Check_Index(index, Count());
  return items_[static_cast<size_t>(index)];
}

void TMyList::SetItem(int32_t index, TObject* item) {
  Check_Index(index, Count());
  items_[static_cast<size_t>(index)] = item;
}

int32_t TMyList::Add(TObject* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TMyList::Insert(int32_t index, TObject* item) {
  Check_Index(index, int64_t{Count()} + 1);
  items_.insert(items_.begin() + index, item);
}

void TMyList::Delete(int32_t index) {
  Check_Index(index, Count());
  items_.erase(items_.begin() + index);
}

int32_t TMyList::IndexOf(const TObject* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TMyList::Exchange(int32_t index1, int32_t index2) {
  Check_Index(index1, Count());
  Check_Index(index2, Count());
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

// newIndex is the position in the finished list: moving 0 to 2 in A B C D gives B C A D.
void TMyList::Move(int32_t curIndex, int32_t newIndex) {
  Check_Index(curIndex, Count());
  Check_Index(newIndex, Count());
  TObject* item = items_[static_cast<size_t>(curIndex)];
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, item);
}

// Swapping with an empty vector also gives up the buffer, which clear() would keep.
void TMyList::Clear() { std::vector<TObject*>().swap(items_); }

// compare must order the entries consistently, as std::sort requires.
void TMyList::Sort(int (*compare)(const TObject* a, const TObject* b)) {
  std::sort(items_.begin(), items_.end(), [compare](const TObject* a, const TObject* b) { return compare(a, b) < 0; });
}

// ---------------------------------------------------------------------------------------------------------------
// TObjList

TObjList::~TObjList() { TObjList::Clear(); }

int32_t TObjList::Add(std::unique_ptr<TObject> item) {
  // Ownership is released only after push_back, so a failed allocation still frees the item.
  items_.push_back(item.get());
  item.release();
  return Count() - 1;
}

void TObjList::Insert(int32_t index, std::unique_ptr<TObject> item) {
  TMyList::Insert(index, item.get());
  item.release();
}

std::unique_ptr<TObject> TObjList::Delete(int32_t index) {
  // Items raises on a bad index before anything is owned or removed.
  std::unique_ptr<TObject> item(Items(index));
  TMyList::Delete(index);
  return item;
}

std::vector<std::unique_ptr<TObject>> TObjList::DeleteAll() {
  std::vector<std::unique_ptr<TObject>> handedBack;
  // Reserving first means a failed allocation leaves the list unchanged.
  handedBack.reserve(items_.size());
  for (TObject* item : items_) handedBack.emplace_back(item);
  TMyList::Clear();
  return handedBack;
}

void TObjList::Clear() {
  // Freed pointers stay in the list until the loop ends, so a FreeItem override must not follow
  // other entries.
  for (TObject* item : items_) FreeItem(item);
  TMyList::Clear();
}

void TObjList::FreeObject(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  FreeItem(items_[static_cast<size_t>(aIndex)]);
  items_.erase(items_.begin() + aIndex);
}

void TObjList::FreeObj(const TObject* aObject) {
  // IndexOf gives -1 for an unknown object, which FreeObject ignores.
  if (aObject != nullptr) FreeObject(IndexOf(aObject));
}

void TObjList::FreeObjects(int32_t aFirstIndex) {
  while (!items_.empty() && Count() - 1 >= aFirstIndex) {
    FreeItem(items_.back());
    items_.pop_back();
  }
}

void TObjList::FreeItem(TObject* Obj) { delete Obj; }

std::unique_ptr<TObjList> TObjList::Copy() const { return nullptr; }
