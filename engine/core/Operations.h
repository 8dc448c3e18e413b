#pragma once
// Operations that scene controls, host messages, Invoke and routine starts call by name.
// A component class lists them with LANERUNNER_OPERATIONS(Class, name, ...); each named
// member takes no argument or one text, and may be a waiting routine.
// Calls come from the main thread in the step that makes them; a name the table lacks is logged
// and dropped by the caller, never thrown.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

// What calling an operation produced: nothing, or a routine the caller must start. A routine
// that took the text by reference keeps reading it, so the text lives as long as the routine.
struct OperationResult {
  Routine routine;
  std::shared_ptr<const std::string> text;
};

struct Operation {
  std::string_view name;
  bool takesText;
  OperationResult (*call)(Component& self, const std::string& text);
};

class OperationTable {
 public:
  OperationTable() = default;
  explicit OperationTable(std::vector<Operation> ops, const OperationTable* base = nullptr)
      : ops_(std::move(ops)), base_(base) {}
  // Prefers the overload that matches whether a text is given.
  const Operation* Find(std::string_view name, bool withText) const;
  bool Empty() const { return ops_.empty() && (!base_ || base_->Empty()); }

 private:
  std::vector<Operation> ops_;
  const OperationTable* base_ = nullptr;
};

namespace detail {
template <class R>
OperationResult Wrap(R&& r) {
  if constexpr (std::is_same_v<std::decay_t<R>, Routine>) {
    return {std::forward<R>(r)};
  } else {
    return {};
  }
}
template <class F>
OperationResult CallAndWrap(F&& f) {
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    return {};
  } else {
    return Wrap(f());
  }
}
}  // namespace detail

}  // namespace engine

#define LR_OPS_PARENS ()
#define LR_OPS_EXPAND(...) \
  LR_OPS_EXPAND3(LR_OPS_EXPAND3(LR_OPS_EXPAND3(LR_OPS_EXPAND3(__VA_ARGS__))))
#define LR_OPS_EXPAND3(...) \
  LR_OPS_EXPAND2(LR_OPS_EXPAND2(LR_OPS_EXPAND2(LR_OPS_EXPAND2(__VA_ARGS__))))
#define LR_OPS_EXPAND2(...) \
  LR_OPS_EXPAND1(LR_OPS_EXPAND1(LR_OPS_EXPAND1(LR_OPS_EXPAND1(__VA_ARGS__))))
#define LR_OPS_EXPAND1(...) __VA_ARGS__
#define LR_OPS_FOR_EACH(macro, cls, ...) \
  __VA_OPT__(LR_OPS_EXPAND(LR_OPS_FOR_EACH_HELPER(macro, cls, __VA_ARGS__)))
#define LR_OPS_FOR_EACH_HELPER(macro, cls, a1, ...) \
  macro(cls, a1) __VA_OPT__(LR_OPS_FOR_EACH_AGAIN LR_OPS_PARENS(macro, cls, __VA_ARGS__))
#define LR_OPS_FOR_EACH_AGAIN() LR_OPS_FOR_EACH_HELPER

// Both overloads of one name are registered when the class has both. Expanded inside a
// generic lambda so that the member tests are template checks.
#define LR_OPS_ENTRY(C, op)                                                      \
  if constexpr (requires(C & s) { s.op(); }) {                                   \
    ops.push_back({#op, false, [](::engine::Component& c, const std::string&) {  \
                     return ::engine::detail::CallAndWrap(                       \
                         [&] { return static_cast<C&>(c).op(); });               \
                   }});                                                          \
  }                                                                              \
  if constexpr (requires(C & s, const std::string& t) { s.op(t); }) {            \
    ops.push_back({#op, true, [](::engine::Component& c, const std::string& t) { \
                     auto kept = std::make_shared<const std::string>(t);         \
                     auto r = ::engine::detail::CallAndWrap(                     \
                         [&] { return static_cast<C&>(c).op(*kept); });          \
                     if (r.routine) r.text = std::move(kept);                    \
                     return r;                                                   \
                   }});                                                          \
  }

// Declares the operation table of a component class.
#define LANERUNNER_OPERATIONS(cls, ...) LR_OPS_TABLE(cls, nullptr, __VA_ARGS__)
// The same for a class that extends another class with its own table; the base's operations
// stay reachable by name.
#define LANERUNNER_OPERATIONS_EXTENDS(cls, base, ...) \
  LR_OPS_TABLE(cls, &base::StaticOperations(), __VA_ARGS__)

#define LR_OPS_TABLE(cls, baseTable, ...)                         \
 public:                                                          \
  static const ::engine::OperationTable& StaticOperations() {     \
    static const ::engine::OperationTable table = [](auto tag) {  \
      using LrSelf = typename decltype(tag)::type;                \
      std::vector<::engine::Operation> ops;                       \
      LR_OPS_FOR_EACH(LR_OPS_ENTRY, LrSelf, __VA_ARGS__)          \
      return ::engine::OperationTable(std::move(ops), baseTable); \
    }(std::type_identity<cls>{});                                 \
    return table;                                                 \
  }                                                               \
  const ::engine::OperationTable& operations() const override { return StaticOperations(); }
