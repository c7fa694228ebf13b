/*
 * Forwards a behaviour's tasks and scheduled calls to its world's scheduler, and finds operations
 * by name in the table that Operations() returns. Event lists build on the same lookup: each
 * stored call names its operation, which is resolved only when the event is invoked.
 */
#include "platform/behaviour.h"

#include "engine/task_scheduler.h"
#include "platform/world.h"

namespace police {

const OperationTable& Behaviour::Operations() const {
  // Static because a reference is returned: the table has to outlive the call.
  static const OperationTable none{};
  return none;
}

World& Behaviour::GetWorld() const { return object_->GetWorld(); }

void Behaviour::Enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an object there is no world to tell, so only the flag changes.
  if (object_) object_->GetWorld().Refresh(*this);
}

void Behaviour::StartTask(Task task) {
  if (destroyed_) return;
  GetWorld().Scheduler().Start(*this, std::move(task));
}

void Behaviour::EndAllTasks() { GetWorld().Scheduler().EndTasksOf(*this); }

int Behaviour::RunningTaskCount() const { return GetWorld().Scheduler().CountOf(*this); }

void Behaviour::Schedule(std::string_view operation, double delay) {
  ScheduleRepeating(operation, delay, -1.0);
}

void Behaviour::ScheduleRepeating(std::string_view operation, double delay, double period) {
  if (destroyed_) return;
  // The name is resolved now rather than when the call falls due, so an unknown one is logged at
  // the place that asked for it.
  const Operation* op = Operations().Find(operation);
  if (op == nullptr) {
    GetWorld().GetLog().Error("No operation \"" + std::string(operation) + "\" to schedule on \"" +
                              object_->Name() + "\"");
    return;
  }
  GetWorld().Scheduler().ScheduleCall(*this, *op, delay, period);
}

void Behaviour::CancelScheduled(std::string_view operation) {
  GetWorld().Scheduler().CancelCalls(*this, operation);
}

void Behaviour::CancelAllScheduled() { GetWorld().Scheduler().CancelAllCalls(*this); }

bool Behaviour::IsScheduled(std::string_view operation) const {
  return GetWorld().Scheduler().IsScheduled(*this, operation);
}

bool Behaviour::InvokeOperation(std::string_view operation, const Argument& argument) {
  const Operation* op = Operations().Find(operation);
  if (op == nullptr) return false;
  op->invoke(*this, argument);
  return true;
}

void EventList::Add(Behaviour& target, std::string operation, Argument argument) {
  calls_.push_back({Handle<Behaviour>(target), std::move(operation), std::move(argument)});
}

void EventList::Invoke(const Argument& dynamicArgument) const {
  // A call may change the list's owner; work on a copy of the calls.
  const std::vector<BoundCall> calls = calls_;
  for (const BoundCall& call : calls) {
    Behaviour* target = call.target.Get();
    // A target that is gone is skipped and the remaining calls still run.
    if (target == nullptr) continue;
    // An argument stored with the call wins; the event's own is used only when none was stored. A
    // call bound with 5 passes 5 whatever Invoke receives.
    const bool empty = std::holds_alternative<std::monostate>(call.argument);
    target->InvokeOperation(call.operation, empty ? dynamicArgument : call.argument);
  }
}

}  // namespace police
