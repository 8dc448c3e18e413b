/*
 * Queries the host under this object's name; the answer arrives in SetEmail, which does nothing
 * without a bound text.
 */
#include "host/services/EmailWork.h"

#include "host/calls/HostMethods.h"

void EmailWork::OnEnable() {
  HostMethods::TryCall("SetEmail", {gameObject()->name(), "SetEmail", "-1"});
}

void EmailWork::SetEmail(const std::string& str) {
  if (!EmailText) return;
  EmailText->gameObject()->SetActive(str != "-1");
  EmailText->SetText(str);
}
