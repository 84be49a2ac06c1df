// One-off clean-up at the end of a scope, on every way out, exceptions
// included: `const auto restore = OnScopeExit([&] { ... });`. The clean-up
// must not throw.
#pragma once

#include <utility>

template <typename CleanUp>
class ScopeExit {
 public:
  explicit ScopeExit(CleanUp cleanUp) noexcept : cleanUp_(std::move(cleanUp)) {}
  ~ScopeExit() { cleanUp_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  CleanUp cleanUp_;
};

template <typename CleanUp>
[[nodiscard]] ScopeExit<CleanUp> OnScopeExit(CleanUp cleanUp) noexcept {
  return ScopeExit<CleanUp>(std::move(cleanUp));
}
