/*
 * Scales the rotation by the frame time, making its speed frame-rate independent.
 */
#include "run/FX_Die.h"

#include "engine/core/Time.h"

void FX_Die::Update() { transform()->Rotate(rotation * engine::Time::deltaTime()); }
