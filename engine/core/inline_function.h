#pragma once
// A move-only callable that keeps its target inside itself when the target fits in Capacity
// bytes, so a callback holding a few values (a handle, a table pointer, another std::function)
// costs no allocation each time it is made; a bigger target goes on the heap.
//
//   engine::InlineFunction<void(), 96> done = [ref, table, fade] { ... };
//   if (done) done();
//
// An empty std::function or function pointer given to it makes an empty InlineFunction, so
// "is there a callback" reads the same as with std::function.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: reads as "no callback", as with std::function

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: lambdas and std::function convert as they do to std::function
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Calling an empty one is a contract breach, as with std::function.
  R operator()(Args... args) {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(buffer_, std::forward<Args>(args)...);
  }

  void Reset() {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buffer_);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  struct Ops {
    R (*call)(void* self, Args&&... args);
    void (*move)(void* to, void* from);  // leaves `from` with nothing to destroy
    void (*destroy)(void* self);
  };

  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static constexpr Ops kInlineOps{
      [](void* self, Args&&... args) -> R { return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...); },
      [](void* to, void* from) {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* self) { static_cast<D*>(self)->~D(); },
  };
  template <class D>
  static constexpr Ops kHeapOps{
      [](void* self, Args&&... args) -> R { return std::invoke(**static_cast<D**>(self), std::forward<Args>(args)...); },
      [](void* to, void* from) { *static_cast<D**>(to) = *static_cast<D**>(from); },
      [](void* self) { delete *static_cast<D**>(self); },
  };

  void TakeFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    ops_ = other.ops_;
    other.ops_ = nullptr;
    ops_->move(buffer_, other.buffer_);
  }

  static_assert(Capacity >= sizeof(void*), "the buffer must hold at least the heap pointer");
  alignas(std::max_align_t) unsigned char buffer_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
