/*
 * Sends both host queries at start and handles their answers independently. The mail answer can
 * show or hide its block, while the games answer can only show its button.
 */
#include "host/services/MoreGameWithEmail.h"

#include "host/calls/ADManager.h"
#include "host/services/EmailManager.h"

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
  // The leading :: is needed because the member EmailManager hides the class of that name.
  if (Email_Address) Email_Address->SetText(::EmailManager::Label(EmailNum));
}

void MoreGameWithEmail::SetMorGame(const std::string& MoreGameNum) {
  if (MoreGameNum != "-1" && MoreGamebtn) MoreGamebtn->SetActive(true);
}
