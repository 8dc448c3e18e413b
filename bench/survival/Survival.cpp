// The stand-in player on the real track: for each seed and each speed, the run scene played
// from its start with the stand-in steering, until the runner's first death or the time given.
// "game" is the game's own speed ramp (10 at the start, raised as the distance doubles); a
// number holds the whole run at that speed. Prints a line a run and a summary a speed:
// how many were still alive at the end, and the track covered before the first death.
//
// A runner that stands still alive (against a block it neither climbs nor dies at) would count
// as a survivor; it is counted as frozen instead, and its run ends there. Frames in
// which the runner, alive, covers less than half of its speed's way (doubled in flight) are
// stalls.
//   survival [--seeds 1-9] [--minutes 5] [--speeds game,30,38]
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/track/Designs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "progress/GameControll.h"
#include "run/Controller.h"
#include "run/Generation.h"
#include "sim/Autopilot.h"

namespace {

constexpr float kStartZ = -99000;
// No further than this for this long while alive: frozen (the slowest run covers 20 units).
constexpr int kFrozenFrames = 60;
constexpr float kStillProgress = 0.5f;

struct Result {
  unsigned long long seed;
  std::string speed;
  bool alive = true, frozen = false;
  double seconds = 0;
  float distance = 0;  // track covered, in world units, up to the end or the first death
  float endSpeed = 0;
  int stalls = 0;     // stretches of stalled frames
  std::string where;  // the design and the place along it where the run ended
};

// The obstacle segment the runner is in and how far along it, with what it ran into.
std::string Where(const engine::GameObject* player, const Controller* c) {
  const engine::Vector3 p = player->transform()->position();
  auto* gen = engine::GameObject::Find("Generation")->GetComponent<Generation>();
  std::string out = "?";
  for (const auto& seg : gen->obstracles) {
    const float along = p.z - seg->position().z;
    if (along < 0 || along >= gen->obstracleLength) continue;
    const std::string name = seg->gameObject()->name();
    const size_t digits = name.find_first_of("0123456789");
    out = name;
    if (name.rfind("Obstacle", 0) == 0 && digits != std::string::npos) {
      const size_t i = std::stoul(name.substr(digits));
      if (i < content::Designs().size()) out = content::Designs()[i].name;
    }
    char at[96];
    std::snprintf(at, sizeof at, " at %.1f, x %.1f y %.2f%s%s", along, p.x, p.y,
                  c->controller->isGrounded() ? "" : " in the air", c->iRoll ? " rolling" : "");
    out += at;
  }
  engine::RaycastHit hit;
  const auto& from = c->iRoll && c->raycastRoll ? c->raycastRoll : c->raycast;
  if (from && engine::Physics::Raycast(from->position(), {0, 0, 1}, hit, 1.5f))
    out += ", ahead: " + hit.collider->gameObject()->name();
  return out;
}

Result Play(unsigned long long seed, const std::string& speed, double minutes,
            const std::filesystem::path& data) {
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.hostAdsInLog = true;
  o.seed = seed;
  o.dataDir = data.string();
  Result r{seed, speed};
  app::Session session(o);
  engine::Engine& e = session.engine();
  e.random().Seed(seed);
  engine::SceneManager::LoadScene("main");
  e.RunFrames(2);
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  auto* c = player->GetComponent<Controller>();
  const bool held = speed != "game";
  if (held) {
    Controller::speed = std::stof(speed);
    c->speedAddDistance = 1e30f;
  }
  e.module<sim::Autopilot>().SetEnabled(true);
  const double end = engine::Time::time() + minutes * 60;
  float lastZ = player->transform()->position().z, stillZ = lastZ;
  int still = 0;
  bool stalling = false;
  while (engine::Time::time() < end) {
    e.Step();
    if (Controller::iDie) {
      r.alive = false;
      break;
    }
    const float z = player->transform()->position().z;
    const float dt = engine::Time::deltaTime();
    const float expected = Controller::speed * 2 * (Controller::iFly ? 2.f : 1.f) * dt;
    const bool stalled = !GameControll::pause && dt > 0 && z - lastZ < expected * 0.5f;
    if (stalled && !stalling) ++r.stalls;
    stalling = stalled;
    // Held against a corner the runner may shake back and forth: what counts is how far it got.
    if (z - stillZ >= kStillProgress || GameControll::pause) {
      still = 0;
      stillZ = z;
    } else {
      ++still;
    }
    lastZ = z;
    if (still >= kFrozenFrames) {
      r.frozen = true;
      r.alive = false;
      break;
    }
  }
  if (!r.alive) r.where = Where(player, c);
  r.seconds = engine::Time::time();
  r.distance = player->transform()->position().z - kStartZ;
  r.endSpeed = Controller::speed;
  return r;
}

bool ParseSeeds(const std::string& text, unsigned long long& first, unsigned long long& last) {
  const size_t dash = text.find('-');
  try {
    first = std::stoull(text.substr(0, dash));
    last = dash == std::string::npos ? first : std::stoull(text.substr(dash + 1));
  } catch (const std::exception&) {
    return false;
  }
  return first >= 1 && last >= first;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli("The stand-in player's survival on the real track");
  std::string seeds = "1-9";
  double minutes = 5;
  std::vector<std::string> speeds = {"game"};
  cli.add_option("--seeds", seeds, "seeds, such as 1-9 or 4");
  cli.add_option("--minutes", minutes, "game time a run may last")->check(CLI::PositiveNumber);
  cli.add_option("--speeds", speeds, "game (its own speed ramp), or a speed to hold (10 to 38)")
      ->delimiter(',');
  CLI11_PARSE(cli, argc, argv);
  unsigned long long first = 0, last = 0;
  if (!ParseSeeds(seeds, first, last)) {
    std::fprintf(stderr, "survival: --seeds: expected N or N-M with 1 <= N <= M, got \"%s\"\n",
                 seeds.c_str());
    return 2;
  }
  for (const std::string& s : speeds) {
    if (s == "game") continue;
    float v = 0;
    try {
      v = std::stof(s);
    } catch (const std::exception&) {
    }
    if (v < 10 || v > 38) {
      std::fprintf(stderr, "survival: --speeds: expected game or 10 to 38, got \"%s\"\n",
                   s.c_str());
      return 2;
    }
  }
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("lanerunner-survival-" + std::to_string(::getpid()));
  std::printf("%-6s %-5s %-8s %9s %11s %7s %7s  %s\n", "speed", "seed", "end", "minutes",
              "distance", "speed", "stalls", "where it ended");
  for (const std::string& speed : speeds) {
    std::vector<Result> runs;
    for (unsigned long long seed = first; seed <= last; ++seed) {
      std::filesystem::remove_all(data);
      Result r = Play(seed, speed, minutes, data);
      std::printf("%-6s %-5llu %-8s %9.2f %11.0f %7.1f %7d  %s\n", speed.c_str(), seed,
                  r.alive    ? "alive"
                  : r.frozen ? "frozen"
                             : "died",
                  r.seconds / 60, r.distance, r.endSpeed, r.stalls, r.where.c_str());
      std::fflush(stdout);
      runs.push_back(r);
    }
    std::vector<float> deaths;
    int alive = 0, frozen = 0, stalls = 0;
    for (const Result& r : runs) {
      alive += r.alive;
      frozen += r.frozen;
      stalls += r.stalls;
      if (!r.alive) deaths.push_back(r.distance);
    }
    std::sort(deaths.begin(), deaths.end());
    std::printf("speed %s: %d of %zu alive after %.0f min, %d frozen, %d stalls", speed.c_str(),
                alive, runs.size(), minutes, frozen, stalls);
    if (!deaths.empty())
      std::printf("; first deaths at %.0f..%.0f units (median %.0f)", deaths.front(), deaths.back(),
                  deaths[deaths.size() / 2]);
    std::printf("\n");
  }
  std::filesystem::remove_all(data);
  return 0;
}
