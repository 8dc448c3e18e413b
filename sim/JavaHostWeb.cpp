#include <stdexcept>

#include "sim/JavaHost.h"

// A web page has no Java VM to run the Java desktop host in: --host jni is refused when asked
// for, and nothing else of the Java host is ever reached.
namespace sim {

namespace {
[[noreturn]] void NoJava() {
  throw std::runtime_error("the Java desktop host needs a Java VM, which a web page has not");
}
}  // namespace

std::shared_ptr<JavaHost> JavaHost::Start(const std::filesystem::path&,
                                          const std::vector<std::string>&) {
  NoJava();
}
std::shared_ptr<JavaHost> JavaHost::Start(const HostProfile&, const std::vector<std::string>&) {
  NoJava();
}
JavaHost::~JavaHost() = default;
void JavaHost::LoadProfile(const std::filesystem::path&) { NoJava(); }
void JavaHost::SetProfile(const HostProfile&) { NoJava(); }
std::vector<DesktopHost::Call> JavaHost::TakeCalls() { return {}; }
void JavaHost::Tick(double) {}

}  // namespace sim
