// What the tools show of the player's shared state: "print player" and the state hash read
// every static of the run's table.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/Inspect.h"
#include "engine/core/Engine.h"
#include "run/ResetRunState.h"

namespace {

TEST(Inspect, ThePlayersStateShowsEveryRunStaticAndTheHashPartChangesWithEach) {
  engine::Engine engine;
  ResetRunState();
  const std::string atRest = app::DescribePlayer().dump();
  for (const RunStatic& s : RunStatics()) {
    const std::string name(s.name);
    std::visit([](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(7.5); }, s.value);
    const nlohmann::ordered_json shown = app::DescribePlayer();
    ASSERT_TRUE(shown.contains(name)) << s.holder << "::" << name;
    std::visit(
        [&](auto* p) { EXPECT_EQ(shown[name].get<std::remove_pointer_t<decltype(p)>>(), *p); },
        s.value);
    EXPECT_NE(shown.dump(), atRest) << s.holder << "::" << name << " leaves the hash as it was";
    ResetRunState();
  }
}

}  // namespace
