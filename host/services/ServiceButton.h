#pragma once
// The base of the host-configured service buttons (more games, privacy policy): each time it is
// shown it asks the host whether the service is offered and hides itself on "-1"; a press opens
// the service through the host. The derived class gives the names and texts.
#include <string>

#include "engine/core/GameObject.h"
#include "host/calls/HostMethods.h"

class ServiceButton : public engine::Behaviour {
 public:
  std::string TestValue = "1";  // passed to the host
  bool FirstEnable = false;     // carried, not used

  // Editor-time defaults: the name the host relies on and the caption.
  void EditorDefaults();
  void OnEnable() override;
  void OnPointerDown(engine::PointerEventData&) override;

 protected:
  ServiceButton() = default;
  ServiceButton(const ServiceButton&) = default;

  struct Texts {
    const char* ready;              // logged by the editor-time defaults
    const char* objectName;         // "Zelk_..."
    const char* renamed;            // logged when the object is renamed
    const char* captionReset;       // logged when the caption is set
    const char* caption;            // the button's caption
    HostMethods::Name queryMethod;  // host method that asks whether the service is offered
    const char* answerMethod;       // the host message with the answer
    HostMethods::Name openMethod;   // host method that opens the service
  };
  virtual const Texts& texts() const = 0;
  // The host query with these texts; a failure is logged.
  void Query(const std::string& objectName, const std::string& method,
             const std::string& testValue);
  // The host's answer: "-1" hides the button, anything else changes nothing.
  void Answer(const std::string& value);
  void Open();
};
