// Threads that write the files of a movie while its walk goes on: the walk
// stays one thread, in tag order, and hands each file's work here. Files
// are committed later, in report order, so that what a run leaves and
// prints is that of a walk that wrote every file itself.
#ifndef ZORBX_OUTPUT_WRITERPOOL_HPP
#define ZORBX_OUTPUT_WRITERPOOL_HPP

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WriterPool {
 public:
  // The jobs of one movie, whose end waits for all of them.
  class Group {
   public:
    // Until every job handed over in this group is done.
    void Wait();

   private:
    friend class WriterPool;
    std::mutex lock_;
    std::condition_variable done_;
    std::size_t pending_ = 0;
  };

  // `writers` threads (at least 1).
  explicit WriterPool(int writers);
  ~WriterPool();  // waits for the jobs handed over, then ends the threads
  WriterPool(const WriterPool&) = delete;
  WriterPool& operator=(const WriterPool&) = delete;

  // Runs `job` on one of the threads, in the order handed over; once many
  // jobs wait already, runs it at once on the calling thread.
  void Run(Group& group, std::function<void()> job);
  // Until every job of `group` is done: the jobs of it that no thread has
  // taken yet and that wait behind another group's are done on the calling
  // thread, which would only wait else.
  void Finish(Group& group);

 private:
  struct Queued {
    Group* group;
    std::function<void()> job;
  };
  void Work();
  // One job of `group` is done.
  static void Done(Group& group);

  std::mutex lock_;
  std::condition_variable jobWaits_;
  std::deque<Queued> queue_;
  std::size_t most_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

// Bytes that the walk holds for jobs not yet done: it waits for room once
// it holds as many as the budget allows, so that memory stays bounded.
class ByteBudget {
 public:
  explicit ByteBudget(std::size_t bytes) : free_(bytes), total_(bytes) {}
  // Waits until `bytes` (at most the whole budget) are free, and takes them.
  void Take(std::size_t bytes);
  // Takes `bytes` if they are free now, without waiting; false otherwise.
  bool TryTake(std::size_t bytes);
  void Give(std::size_t bytes);
  std::size_t Total() const { return total_; }

 private:
  std::mutex lock_;
  std::condition_variable freed_;
  std::size_t free_;
  const std::size_t total_;
};

#endif  // ZORBX_OUTPUT_WRITERPOOL_HPP
