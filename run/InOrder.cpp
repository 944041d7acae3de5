#include "run/InOrder.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "run/Limits.hpp"

void ForEachInOrder(std::size_t count, int jobs, const std::function<MovieRecord(std::size_t)>& make,
                    const std::function<void(std::size_t, MovieRecord&)>& take) {
  // More threads than a few for each core read no more at once.
  const std::size_t most = 4 * static_cast<std::size_t>(CoresAvailable());
  const std::size_t threads =
      std::min<std::size_t>({static_cast<std::size_t>(std::max(jobs, 1)), count, most});
  const auto oneAtATime = [&]() {
    for (std::size_t i = 0; i < count; ++i) {
      MovieRecord record = make(i);
      take(i, record);
    }
  };
  if (threads <= 1) {
    oneAtATime();
    return;
  }
  // Records made ahead of the one that `take` waits for: some, so that one
  // slow movie does not hold the others up, and few, so that memory stays
  // that of the movies being read.
  const std::size_t window = threads * 8;
  std::mutex lock;
  std::condition_variable changed;
  std::size_t next = 0;   // the next item to make
  std::size_t taken = 0;  // items handed to `take`
  // Records made and not yet taken, from `taken` on; empty slots are still being made.
  std::deque<std::unique_ptr<MovieRecord>> slots;
  const auto work = [&]() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      changed.wait(hold, [&]() { return next >= count || next < taken + window; });
      if (next >= count) {
        return;
      }
      const std::size_t i = next++;
      hold.unlock();
      auto record = std::make_unique<MovieRecord>(make(i));
      hold.lock();
      slots[i - taken] = std::move(record);
      changed.notify_all();
    }
  };
  {
    const std::lock_guard<std::mutex> hold(lock);
    slots.resize(window);
  }
  std::vector<std::thread> workers;
  // A system that gives fewer threads has the movies read on fewer.
  try {
    for (std::size_t t = 0; t < threads; ++t) {
      workers.emplace_back(work);
    }
  } catch (const std::system_error&) {
  }
  if (workers.empty()) {
    oneAtATime();
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<MovieRecord> record;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&]() { return slots.front() != nullptr; });
      record = std::move(slots.front());
      slots.pop_front();
      slots.emplace_back();
      ++taken;
      changed.notify_all();
    }
    take(i, *record);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
}
