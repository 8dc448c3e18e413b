/*
 * Plays the Animation of a collider tagged "Coin" that enters the trigger.
 */
#include "run/CoinRotation.h"

#include "engine/anim/Animation.h"

void CoinRotation::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Coin")) return;
  if (auto* anim = other.GetComponent<engine::Animation>()) anim->Play();
}
