/*
 * Drives a service button entirely from the Texts of the derived class: enabling it queries the
 * host, the answer may hide it, and a press opens the service. Failed host calls end in a log line
 * and leave the button as it is.
 */
#include "host/services/ServiceButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "host/calls/HostMethods.h"
#include "host/calls/ZelkADManager.h"

void ServiceButton::EditorDefaults() {
  const Texts& t = texts();
  engine::Log::Info(t.ready);
  if (gameObject()->name() != t.objectName) {
    engine::Log::Info(t.renamed);
    gameObject()->SetName(t.objectName);
  }
  if (auto* caption = gameObject()->GetComponentInChildren<engine::Text>(true)) {
    engine::Log::Info(t.captionReset);
    caption->SetText(t.caption);
  }
}

// The object's current name goes out with the query as the address for the answer, so renaming the
// object while a query is open would lose the reply.
void ServiceButton::OnEnable() { Query(gameObject()->name(), texts().answerMethod, TestValue); }

void ServiceButton::OnPointerDown(engine::PointerEventData&) { Open(); }

void ServiceButton::Query(const std::string& objectName, const std::string& method,
                          const std::string& testValue) {
  const HostMethods::Name query = texts().queryMethod;
  if (!HostMethods::TryCall(query, {objectName, method, testValue}))
    engine::Log::Info(ZelkADManager::NotImplementedLine(std::string(query.text()), 3));
}

void ServiceButton::Answer(const std::string& value) {
  // Only the exact text "-1" hides the button; an empty answer leaves it visible.
  if (value != "-1") return;
  engine::Log::Info("隐藏" + gameObject()->name());
  gameObject()->SetActive(false);
}

void ServiceButton::Open() {
  const HostMethods::Name open = texts().openMethod;
  if (!HostMethods::TryCall(open))
    engine::Log::Info(ZelkADManager::NotImplementedLine(std::string(open.text()), 0));
}
