#pragma once
// The game's sounds, synthesized when first asked for (no recorded assets).
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace content::sounds {
std::shared_ptr<const engine::AudioClip> Swipe();
std::shared_ptr<const engine::AudioClip> Hit();
std::shared_ptr<const engine::AudioClip> Coin();
std::shared_ptr<const engine::AudioClip> Power();
// The run's looping music.
std::shared_ptr<const engine::AudioClip> RunMusic();
// The shell's looping menu music.
std::shared_ptr<const engine::AudioClip> MenuMusic();
}  // namespace content::sounds
