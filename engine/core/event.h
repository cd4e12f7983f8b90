#pragma once
// Typed multicast events. Subscribers run synchronously, in subscription order, inside Raise.
// Subscribing or unsubscribing while a raise is running is safe: a subscriber removed during a
// raise is not called again, one added during a raise is called from the next raise on.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventCoreBase {
  virtual ~EventCoreBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// A scoped subscription: leaving scope (or Reset) unsubscribes. Safe to outlive its event.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCoreBase> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      core_ = std::move(o.core_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (id_ != 0) {
      if (auto c = core_.lock()) c->Remove(id_);
      id_ = 0;
    }
    core_.reset();
  }
  bool Active() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<detail::EventCoreBase> core_;
  std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : core_(std::make_shared<Core>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    auto id = core_->Add(std::move(fn));
    return Subscription(core_, id);
  }

  template <class T, class R, class... P>
  [[nodiscard]] Subscription Subscribe(T* obj, R (T::*method)(P...)) {
    return Subscribe([obj, method](Args... a) { (obj->*method)(a...); });
  }

  void Raise(Args... args) const { core_->Raise(args...); }
  void operator()(Args... args) const { core_->Raise(args...); }

  std::size_t SubscriberCount() const { return core_->Count(); }
  // Drops every subscriber; their tokens become inert.
  void Clear() { core_->ClearAll(); }

 private:
  struct Slot {
    std::uint64_t id;
    Handler fn;
    bool alive;
  };
  struct Core final : detail::EventCoreBase {
    mutable std::mutex mu;
    std::vector<std::unique_ptr<Slot>> slots;
    // Slots of left subscribers, kept for the next to join: objects that subscribe on enable
    // and leave on disable would otherwise allocate each time they are switched on in play.
    std::vector<std::unique_ptr<Slot>> spare;
    std::uint64_t nextId = 1;
    mutable int raising = 0;
    mutable bool needsCompact = false;

    std::uint64_t Add(Handler fn) {
      std::lock_guard lock(mu);
      auto id = nextId++;
      if (slots.size() == slots.capacity()) {
        // Grown here, while things subscribe, so leaving never has to grow the spare list.
        slots.reserve(std::max<std::size_t>(8, slots.capacity() * 2));
        spare.reserve(slots.capacity());
      }
      if (spare.empty()) {
        slots.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), true}));
      } else {
        std::unique_ptr<Slot> slot = std::move(spare.back());
        spare.pop_back();
        *slot = Slot{id, std::move(fn), true};
        slots.push_back(std::move(slot));
      }
      return id;
    }
    void Remove(std::uint64_t id) override {
      std::lock_guard lock(mu);
      for (auto& s : slots) {
        if (s && s->id == id) {
          s->alive = false;
          needsCompact = true;
          break;
        }
      }
      if (raising == 0) CompactLocked();
    }
    void ClearAll() {
      std::lock_guard lock(mu);
      for (auto& s : slots) s->alive = false;
      needsCompact = true;
      if (raising == 0) CompactLocked();
    }
    std::size_t Count() const {
      std::lock_guard lock(mu);
      std::size_t n = 0;
      for (auto& s : slots) n += s->alive ? 1 : 0;
      return n;
    }
    void CompactLocked() const {
      if (!needsCompact) return;
      auto& v = const_cast<std::vector<std::unique_ptr<Slot>>&>(slots);
      auto& keep = const_cast<std::vector<std::unique_ptr<Slot>>&>(spare);
      std::size_t out = 0;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i]->alive) {
          if (out != i) v[out] = std::move(v[i]);
          ++out;
          continue;
        }
        // The handler goes now: what it captured must not outlive the subscription.
        v[i]->fn = nullptr;
        keep.push_back(std::move(v[i]));
      }
      v.resize(out);
      needsCompact = false;
    }
    void Raise(Args... args) const {
      std::size_t count;
      {
        std::lock_guard lock(mu);
        ++raising;
        count = slots.size();
      }
      for (std::size_t i = 0; i < count; ++i) {
        Slot* slot;
        {
          std::lock_guard lock(mu);
          slot = slots[i].get();
        }
        if (slot->alive) slot->fn(args...);
      }
      std::lock_guard lock(mu);
      if (--raising == 0) CompactLocked();
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace engine
