#include "walk/Handoff.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "report/Report.hpp"

void Handoff::WriteLatest(TagData& tag, const Write& write, std::size_t pixelBytes) {
  if (!Hand(tag, write, pixelBytes)) {
    Item& item = record_.items.back();
    Record(write(tag, item.wanted, plan_), item);
  }
}

void Handoff::Record(Written written, Item& item) {
  RecordResult(std::move(written.file), item, record_);
  NotePictureProblem(written.picture, item);
}

bool Handoff::Hand(TagData& tag, const Write& write, std::size_t pixelBytes) {
  const std::uint32_t length = tag.Remaining();
  if (pool_ == nullptr || !pixels_.TryTake(pixelBytes)) {
    return false;
  }
  std::size_t held = 0;
  std::unique_ptr<ByteSource> data = tag.InHand() ? nullptr : tag.DetachByPosition();
  if (!data) {
    if (length > held_.Total()) {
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
    done.swap(handed_);
  }
  std::vector<Item>& items = record_.items;
  for (Handed& handed : done) {
    Record(std::move(handed.result), items[handed.item]);
    items[handed.item].incomplete = items[handed.item].incomplete || handed.readFailure != 0;
    if (handed.readFailure != 0 && handed.item < firstFailure_) {
      firstFailure_ = handed.item;
      failure_ = handed.readFailure;
    }
    pending_.erase(handed.item);
  }
  const std::size_t firstPending = pending_.empty() ? SIZE_MAX : *pending_.begin();
  return std::min({items.size(), firstPending, firstFailure_});
}

void Handoff::Wait() {
  if (pool_ != nullptr) {
    pool_->Finish(group_);
  }
}

void Handoff::Finish() {
  Wait();
  Settle();
  // A writer that could not read the movie stands for a walk that stopped
  // there: what came after its item is given up, as the walk would not have
  // read it.
  if (firstFailure_ != SIZE_MAX) {
    record_.items.resize(firstFailure_ + 1);
    record_.EndEarly(MovieStatus::kReadError, SystemReason(failure_));
  }
}
