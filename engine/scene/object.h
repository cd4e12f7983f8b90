#pragma once
// Base of everything that can be destroyed while others still point at it.
#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Expires when the object is freed; ObjectRef watches it.
  std::weak_ptr<const char> LifeToken() const { return life_; }
  // True from Destroy() until the object is freed at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }

 protected:
  bool pendingDestroy_ = false;

 private:
  std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

// A weak reference: Get() returns nullptr once the object has been freed.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(T* obj) : ptr_(obj) {  // NOLINT: implicit by design, like a pointer
    if (obj) life_ = obj->LifeToken();
  }
  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace engine
