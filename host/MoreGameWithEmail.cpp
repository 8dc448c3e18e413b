/*
 * Requests the mailbox and the more-games service under this object's name; the two answers arrive
 * in SetEmail and SetMorGame and are handled independently.
 */
#include "host/MoreGameWithEmail.h"

#include "host/ADManager.h"
#include "host/EmailManager.h"

void MoreGameWithEmail::Start() {
  ADManager::SetEmail(gameObject()->name());
  ADManager::SetMorGame(gameObject()->name());
}

void MoreGameWithEmail::SetEmail(const std::string& EmailNum) {
  if (EmailNum == "-1") {
    if (EmailManager) EmailManager->SetActive(false);
    return;
  }
  if (EmailManager) EmailManager->SetActive(true);
  // The leading :: is needed because the member EmailManager hides the class of the same name.
  if (Email_Address) Email_Address->SetText(::EmailManager::Label(EmailNum));
}

// This only ever turns the button on. "-1" leaves its state alone, so the button must start
// inactive to stay hidden.
void MoreGameWithEmail::SetMorGame(const std::string& MoreGameNum) {
  if (MoreGameNum != "-1" && MoreGamebtn) MoreGamebtn->SetActive(true);
}
