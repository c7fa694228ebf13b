#pragma once
#include "platform/behaviour.h"

namespace police {

// A placeholder the scenes carry; it does nothing.
class hahaha : public Behaviour {};

}  // namespace police
