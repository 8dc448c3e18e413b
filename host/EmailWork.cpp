/*
 * Requests the mailbox under the object's own name and lets the SetEmail message show or hide the
 * text.
 */
#include "host/EmailWork.h"

#include "host/HostMethods.h"

void EmailWork::OnEnable() {
  HostMethods::TryCall("SetEmail", {gameObject()->name(), "SetEmail", "-1"});
}

void EmailWork::SetEmail(const std::string& str) {
  if (!EmailText) return;
  // Visibility is set on every answer, so a mailbox arriving after "-1" shows the text again.
  EmailText->gameObject()->SetActive(str != "-1");
  EmailText->SetText(str);
}
