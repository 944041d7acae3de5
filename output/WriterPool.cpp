#include "output/WriterPool.hpp"

#include <algorithm>
#include <system_error>

void WriterPool::Group::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [this]() { return pending_ == 0; });
}

// Jobs wait in a queue deep enough that a thread done with one finds the
// next without sleeping, and the walk seldom waits for room.
constexpr std::size_t kQueuedPerThread = 16;

WriterPool::WriterPool(int writers) {
  const std::size_t threads = static_cast<std::size_t>(std::max(1, writers));
  // A system that gives fewer threads leaves the rest of the work to the
  // callers, which do jobs themselves when no thread takes them.
  try {
    for (std::size_t i = 0; i < threads; ++i) {
      threads_.emplace_back([this]() { Work(); });
    }
  } catch (const std::system_error&) {
  }
  most_ = threads_.size() * kQueuedPerThread;
}

WriterPool::~WriterPool() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  jobWaits_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void WriterPool::Run(Group& group, std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> hold(group.lock_);
    ++group.pending_;
  }
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (queue_.size() < most_) {
      queue_.push_back(Queued{&group, std::move(job)});
      jobWaits_.notify_one();
      return;
    }
  }
  // With the threads behind, the caller does the job itself rather than
  // wait for room: the pool never makes the run slower than no pool.
  job();
  job = nullptr;
  Done(group);
}

void WriterPool::Finish(Group& group) {
  // With more walks than writers, the jobs of one movie may wait behind
  // other movies' while its walk has nothing left to do but them. Jobs that
  // wait behind none of another movie are left to the writers, in order.
  for (;;) {
    std::function<void()> job;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      const auto mine = std::find_if(queue_.begin(), queue_.end(),
                                     [&](const Queued& queued) { return queued.group == &group; });
      const bool behindOthers =
          std::any_of(queue_.begin(), mine, [&](const Queued& queued) { return queued.group != &group; });
      if (mine == queue_.end() || !behindOthers) {
        break;
      }
      job = std::move(mine->job);
      queue_.erase(mine);
    }
    job();
    job = nullptr;
    Done(group);
  }
  group.Wait();
}

void WriterPool::Done(Group& group) {
  const std::lock_guard<std::mutex> hold(group.lock_);
  if (--group.pending_ == 0) {
    group.done_.notify_all();
  }
}

void WriterPool::Work() {
  for (;;) {
    Queued next;
    {
      std::unique_lock<std::mutex> hold(lock_);
      jobWaits_.wait(hold, [this]() { return ending_ || !queue_.empty(); });
      if (queue_.empty()) {
        return;
      }
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next.job();
    next.job = nullptr;  // what it holds goes before the group hears of it
    Done(*next.group);
  }
}

void ByteBudget::Take(std::size_t bytes) {
  bytes = std::min(bytes, total_);
  std::unique_lock<std::mutex> hold(lock_);
  freed_.wait(hold, [&]() { return free_ >= bytes; });
  free_ -= bytes;
}

bool ByteBudget::TryTake(std::size_t bytes) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (bytes > free_) {
    return false;
  }
  free_ -= bytes;
  return true;
}

void ByteBudget::Give(std::size_t bytes) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    free_ = std::min(total_, free_ + bytes);
  }
  freed_.notify_all();
}
