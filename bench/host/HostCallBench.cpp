// What a host call costs the game's frame: the in-play ad call every lane change, jump and roll
// makes, and the three-text rewarded-video call, through the JNI host bridge into a Java VM
// (to an activity whose methods do nothing, so that the bridge is what is measured), and for
// comparison into the C++ desktop host.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JavaVirtualMachine.h"
#include "engine/host/JniHostActivity.h"
#include "engine/host/JniSupport.h"
#include "host/calls/ADManager.h"
#include "sim/DesktopHost.h"

namespace {

std::shared_ptr<engine::JniHostActivity> QuietBridge() {
  JavaVM* vm = engine::JavaVirtualMachine::Start({BENCH_CLASS_PATH, {}});
  static std::shared_ptr<engine::JniHostActivity> bridge = [vm] {
    auto b = std::make_shared<engine::JniHostActivity>(vm);
    JNIEnv* env = engine::jni::ThreadEnv(vm);
    jclass cls = env->FindClass("lanerunner/bench/QuietActivity");
    jobject activity =
        env->NewGlobalRef(env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V")));
    jclass holder = env->FindClass(engine::JniHostActivity::kHolderClass);
    env->CallStaticVoidMethod(
        holder, env->GetStaticMethodID(holder, "setCurrentActivity", "(Ljava/lang/Object;)V"),
        activity);
    return b;
  }();
  return bridge;
}

void Calls(benchmark::State& state, std::shared_ptr<engine::HostActivity> host) {
  engine::Engine e;
  engine::HostBridge::SetActivity(host);
  bool video = state.range(0) == 1;
  for (auto _ : state) {
    if (video)
      ADManager::ShowVideo("Zelk_RewardManager", "RewardCallBack", "");
    else
      ADManager::ShowADOnPlay();
  }
  engine::HostBridge::SetActivity(nullptr);
}

void JniBridge(benchmark::State& state) { Calls(state, QuietBridge()); }
void DesktopHost(benchmark::State& state) {
  auto profile = sim::HostProfile::Default();
  profile.videoRewards = false;  // no answers piling up
  Calls(state, std::make_shared<sim::DesktopHost>(profile));
}

// 0: ShowADOnPlay(), 1: ShowVideo with three texts.
BENCHMARK(JniBridge)->Arg(0)->Arg(1);
BENCHMARK(DesktopHost)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
