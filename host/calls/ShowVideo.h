#pragma once
#include "engine/core/GameObject.h"

// A marker component scenes may carry; it has no state and no behaviour.
class ShowVideo : public engine::Behaviour {};
