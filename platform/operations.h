#pragma once
// Named operations. Each behaviour class publishes one table of its public operations by name;
// scheduled calls, event lists, buttons, sliders, animation events and timeline steps bind
// through it, so a content check can validate every binding before the game runs.
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/handle.h"

namespace police {

class Behaviour;

// The value a binding passes: nothing, or one bool, int, float or string.
using Argument = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgumentKind { None, Bool, Int, Float, String };

struct Operation {
  std::string_view name;
  ArgumentKind kind = ArgumentKind::None;
  void (*invoke)(Behaviour&, const Argument&) = nullptr;
};

class OperationTable {
 public:
  OperationTable(std::initializer_list<Operation> ops, const OperationTable* base = nullptr)
      : ops_(ops), base_(base) {}

  const Operation* Find(std::string_view name) const {
    for (const Operation& op : ops_)
      if (op.name == name) return &op;
    return base_ ? base_->Find(name) : nullptr;
  }

 private:
  std::vector<Operation> ops_;
  const OperationTable* base_;
};

namespace detail {
template <class M>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)()> {
  using Class = C;
  static constexpr ArgumentKind kind = ArgumentKind::None;
};
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
  static constexpr ArgumentKind kind = std::is_same_v<Arg, bool>    ? ArgumentKind::Bool
                                       : std::is_same_v<Arg, int>   ? ArgumentKind::Int
                                       : std::is_same_v<Arg, float> ? ArgumentKind::Float
                                                                    : ArgumentKind::String;
};

// Converts what a binding carries to what the method takes; a missing value is the type's zero.
template <class A>
A ArgumentAs(const Argument& arg) {
  if (const A* v = std::get_if<A>(&arg)) return *v;
  if constexpr (std::is_arithmetic_v<A>) {
    if (const float* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
    if (const int* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
    if (const bool* b = std::get_if<bool>(&arg)) return static_cast<A>(*b);
  }
  return A{};
}
}  // namespace detail

namespace detail {
// A static member of a class template rather than a lambda: g++ 12 gives such lambdas weak,
// mergeable symbols even for classes in an anonymous namespace, so two files binding methods
// of same-named local classes would share one body.
template <auto Method>
struct Invoker {
  using Traits = MethodTraits<decltype(Method)>;
  static void Call(Behaviour& target, const Argument& arg) {
    auto& self = static_cast<typename Traits::Class&>(target);
    if constexpr (Traits::kind == ArgumentKind::None) {
      (void)arg;
      (self.*Method)();
    } else {
      (self.*Method)(ArgumentAs<typename Traits::Arg>(arg));
    }
  }
};
}  // namespace detail

// Bind<&Class::Method>("Name"): one entry of a class's table.
template <auto Method>
constexpr Operation Bind(std::string_view name) {
  return Operation{name, detail::Invoker<Method>::Traits::kind, &detail::Invoker<Method>::Call};
}

// A configured call: a target behaviour, the name of one of its operations, and an argument.
struct BoundCall {
  Handle<Behaviour> target;
  std::string operation;
  Argument argument;
};

// Zero or more configured calls invoked in order. A call whose target is gone is skipped.
class EventList {
 public:
  void Add(BoundCall call) { calls_.push_back(std::move(call)); }
  void Add(Behaviour& target, std::string operation, Argument argument = {});
  void Clear() { calls_.clear(); }
  const std::vector<BoundCall>& Calls() const { return calls_; }
  bool Empty() const { return calls_.empty(); }
  // Invokes every call; an argument given here replaces a call's own empty argument.
  void Invoke(const Argument& dynamicArgument = {}) const;

 private:
  std::vector<BoundCall> calls_;
};

}  // namespace police
