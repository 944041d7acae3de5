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
                    const std::function<void(std::size_t, MovieRecord&)>& take, std::size_t lookAhead) {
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
  // Waiting records are small (a few hundred bytes a file) and their files
  // are on disk either way, so what bounds the look-ahead is their memory,
  // not their count: a slow movie far behind the others then never keeps
  // the threads from the movies after it.
  std::mutex lock;
  std::condition_variable changed;
  std::size_t next = 0;   // the next item to make
  std::size_t taken = 0;  // items handed to `take`
  std::size_t held = 0;   // what the records made and not yet taken hold
  // Records made and not yet taken, from `taken` to `next`; empty slots are
  // still being made.
  std::deque<std::unique_ptr<MovieRecord>> slots;
  const auto mayStart = [&]() {
    const std::size_t ahead = next - taken;
    return ahead < threads || (held < lookAhead && ahead < kMostAhead);
  };
  const auto work = [&]() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      changed.wait(hold, [&]() { return next >= count || mayStart(); });
      if (next >= count) {
        return;
      }
      const std::size_t i = next++;
      slots.emplace_back();
      hold.unlock();
      auto record = std::make_unique<MovieRecord>(make(i));
      const std::size_t bytes = record->HeldBytes();
      hold.lock();
      held += bytes;
      slots[i - taken] = std::move(record);
      changed.notify_all();
    }
  };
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
      changed.wait(hold, [&]() { return !slots.empty() && slots.front() != nullptr; });
      record = std::move(slots.front());
      slots.pop_front();
      held -= record->HeldBytes();
      ++taken;
      changed.notify_all();
    }
    take(i, *record);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
}
