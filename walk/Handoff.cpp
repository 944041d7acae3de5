/*
 * Writes the files of a movie's items on the threads of a pool, or at once in the walk when there
 * is no pool or no room. The walk takes from the budgets, detaches the data and notes the item in
 * `pending_`; the task writes the file, adds its result to `handed_` under the lock and gives the
 * budgets back. Only Settle, which the walk calls, carries results into the record, so tasks never
 * touch `record_` or `pending_`. Finish comes last, as it may cut items off the record.
 */
#include "walk/Handoff.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "report/Report.hpp"

void Handoff::WriteLatest(TagData& tag, const Write& write, std::size_t pixelBytes) {
  if (!Hand(tag, write, pixelBytes)) {
    const std::size_t item = record_.items.size() - 1;
    Record(write(tag, record_.items[item].wanted, plan_), item);
  }
}

void Handoff::WriteTextLatest(std::string text) {
  const std::size_t item = record_.items.size() - 1;
  const auto write = [](const std::string& bytes, const String& name, const OutputPlan& plan) {
    Written written;
    written.file = WriteFile(name, plan, [&](BinaryFile& output) {
      output.WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size()));
    });
    return written;
  };
  // A text longer than the whole budget could never fit in it, so it is written here.
  if (pool_ == nullptr || text.size() > held_.Total()) {
    Record(write(text, record_.items[item].wanted, plan_), item);
    return;
  }
  held_.Take(text.size());
  const auto shared = std::make_shared<const std::string>(std::move(text));
  pending_.insert(item);
  // The name is copied into the task, because the items may move while the walk adds more.
  pool_->Run(group_, [this, write, shared, item, name = record_.items[item].wanted]() {
    Handed handed{item, write(*shared, name, plan_), 0};
    {
      const std::lock_guard<std::mutex> hold(handedLock_);
      handed_.push_back(std::move(handed));
    }
    held_.Give(shared->size());
  });
}

void Handoff::Record(Written written, std::size_t index) {
  Item& item = record_.items[index];
  // Read before `written.file` is moved from on the next line.
  const bool whole = written.file.outcome == FileOutcome::kWritten;
  RecordResult(std::move(written.file), item, record_);
  NotePictureProblem(written.picture, item);
  if (pictures_ != nullptr && whole && item.status == ItemStatus::kWritten) {
    pictures_->Sized(item.id, index, written.size);
    // An SVG goes this way too, with no size of its own to give.
    if (written.size.width > 0 || written.size.height > 0) {
      item.preview.width = written.size.width;
      item.preview.height = written.size.height;
    }
  }
}

bool Handoff::Hand(TagData& tag, const Write& write, std::size_t pixelBytes) {
  const std::uint32_t length = tag.Remaining();
  if (pool_ == nullptr || !pixels_.TryTake(pixelBytes)) {
    return false;
  }
  std::size_t held = 0;
  // Data detached by position counts nothing against `held_`; only bytes copied into memory do,
  // and they are taken before the copy is made.
  std::unique_ptr<ByteSource> data = tag.InHand() ? nullptr : tag.DetachByPosition();
  if (!data) {
    if (length > held_.Total()) {
      // Gives back what TryTake took, so that a return of false leaves nothing taken.
      pixels_.Give(pixelBytes);
      return false;
    }
    held = length;
    held_.Take(held);
    data = tag.DetachInMemory();
  }
  const std::shared_ptr<ByteSource> shared(std::move(data));
  const std::size_t item = record_.items.size() - 1;
  pending_.insert(item);
  pool_->Run(group_,
             [this, write, shared, length, held, pixelBytes, item, name = record_.items.back().wanted]() {
               BinaryFile input;
               input.OpenSource(*shared);
               TagData detached(input, length);
               Written result = write(detached, name, plan_);
               Handed handed{item, std::move(result), input.ReadFailed() ? input.SystemError() : 0};
               {
                 const std::lock_guard<std::mutex> hold(handedLock_);
                 handed_.push_back(std::move(handed));
               }
               held_.Give(held);
               pixels_.Give(pixelBytes);
             });
  return true;
}

std::size_t Handoff::Settle() {
  std::vector<Handed> done;
  {
    const std::lock_guard<std::mutex> hold(handedLock_);
    // The swap keeps the lock short: tasks can add results while these are recorded.
    done.swap(handed_);
  }
  std::vector<Item>& items = record_.items;
  for (Handed& handed : done) {
    Record(std::move(handed.result), handed.item);
    items[handed.item].incomplete = items[handed.item].incomplete || handed.readFailure != 0;
    // Results come in the order the tasks end, so the lowest item is kept: failures at 9 and then
    // 4 leave 4.
    if (handed.readFailure != 0 && handed.item < firstFailure_) {
      firstFailure_ = handed.item;
      failure_ = handed.readFailure;
    }
    pending_.erase(handed.item);
  }
  const std::size_t firstPending = pending_.empty() ? SIZE_MAX : *pending_.begin();
  // With 10 items, item 6 pending and a failure at 4, this gives 4.
  return std::min({items.size(), firstPending, firstFailure_});
}

void Handoff::Wait() {
  if (pool_ != nullptr) {
    pool_->Finish(group_);
  }
}

void Handoff::Await() {
  Wait();
  Settle();
}

void Handoff::Finish() {
  Wait();
  Settle();
  // A writer that could not read the movie stands for a walk that stopped
  // there: what came after its item is given up, as the walk would not have
  // read it.
  if (firstFailure_ != SIZE_MAX) {
    // The failed item itself stays: a failure at 4 leaves items 0 to 4.
    record_.items.resize(firstFailure_ + 1);
    record_.EndEarly(MovieStatus::kReadError, SystemReason(failure_));
  }
}
