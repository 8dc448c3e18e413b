/*
 * Deactivates "Blocks" objects on every stay call, so those already overlapping when SaveMe turns
 * on go too.
 */
#include "run/ignoreColl.h"

#include "progress/GameControll.h"

void ignoreColl::OnTriggerStay(engine::Collider& other) {
  if (other.CompareTag("Blocks") && GameControll::SaveMe && !GameControll::pause)
    other.gameObject()->SetActive(false);
}
