#include "WorkerPool.h"

#include <algorithm>

#include "SystemInfo.h"

namespace KolvarLib {

WorkerPool& WorkerPool::Instance() {
  // One thread per processor this process may use, at most eight in all: the library shares the machine with
  // the designer, and more threads than processors only take turns.
  static WorkerPool pool(std::clamp(platform::UsableProcessorCount(), 1, 8) - 1);
  return pool;
}

WorkerPool::WorkerPool(int workers) : wanted_(std::max(0, workers)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int WorkerPool::WorkerCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(threads_.size());
}

void WorkerPool::StartWorkers() {
  started_ = true;
  for (int i = 0; i < wanted_; ++i) {
    try {
      threads_.emplace_back([this, i] { WorkerLoop(i + 1); });
    } catch (...) {
      break;  // fewer workers; the caller's thread takes what they would have done
    }
  }
}

void WorkerPool::WorkerLoop(int slot) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    ++busy_;
    lock.unlock();
    Drain(slot);
    lock.lock();
    if (--busy_ == 0) done_.notify_all();
  }
}

void WorkerPool::Drain(int slot) {
  for (;;) {
    std::int64_t index = 0;
    const Task* task = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (task_ == nullptr || next_ >= count_ || error_) return;
      index = next_++;
      task = task_;
    }
    try {
      (*task)(index, slot);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
    }
  }
}

void WorkerPool::Run(std::int64_t count, bool useThreads, const Task& task) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> owner(runMutex_, std::defer_lock);
  if (!useThreads || count == 1 || wanted_ == 0 || !owner.try_lock()) {
    for (std::int64_t index = 0; index < count; ++index) task(index, 0);
    return;
  }
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) StartWorkers();
    task_ = &task;
    count_ = count;
    next_ = 0;
    error_ = nullptr;
    ++generation_;
  }
  wake_.notify_all();
  Drain(0);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Workers that have not woken for this job yet find it finished (task_ cleared) and go back to sleep.
    task_ = nullptr;
    done_.wait(lock, [&] { return busy_ == 0; });
    error = error_;
    error_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace KolvarLib
