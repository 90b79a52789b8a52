// A feature's call into another feature, which the other offers by name
// when the two plug in (ui/seam.h).
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace spx::ui {

template <typename Signature>
class Hook;

// One feature's call into another: empty until the other offers it (a
// feature whose hook is empty refuses the key that needs it). Copies share
// the one slot, so a hook taken before the offer is filled by it; a test
// may put its own function in.
template <typename R, typename... Args>
class Hook<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;
  Hook() : slot_(std::make_shared<Function>()) {}
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Hook> && std::is_constructible_v<Function, F>)
  Hook& operator=(F&& f) {
    *slot_ = Function(std::forward<F>(f));
    present_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return present_ ? present_() : static_cast<bool>(*slot_); }
  R operator()(Args... args) const { return (*slot_)(std::forward<Args>(args)...); }
  // The call, or `otherwise` while nobody offers it.
  template <typename T = R>
    requires(!std::is_void_v<T>)
  T Or(T otherwise, Args... args) const {
    return *this ? (*slot_)(std::forward<Args>(args)...) : otherwise;
  }
  // A hook of this signature that calls `inner` as `call(inner, args...)`
  // and is there as long as `inner` is: how a user fits another feature's
  // hook to its own terms.
  template <typename Inner, typename Call>
  static Hook Through(Hook<Inner> inner, Call call) {
    Hook hook;
    *hook.slot_ = [inner, call](Args... args) -> R { return call(inner, std::forward<Args>(args)...); };
    hook.present_ = [inner] { return static_cast<bool>(inner); };
    return hook;
  }

 private:
  friend class Seam;
  explicit Hook(std::shared_ptr<Function> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<Function> slot_;
  std::function<bool()> present_;  // a hook made Through another: whether that one is there
};

}  // namespace spx::ui
