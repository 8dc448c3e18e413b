#pragma once
// A blanket binder: every control of the loaded scenes calls the host's in-play ad.
#include "host/binding/BlanketAdBinder.h"
#include "host/calls/ZelkADManager.h"

class ShowADOnPlay : public BlanketAdBinder {
 public:
  ShowADOnPlay() = default;
  ShowADOnPlay(const ShowADOnPlay&) = default;

 protected:
  std::string_view objectName() const override { return "ShowADOnPlay"; }
  void (*adCall() const)() override { return &ZelkADManager::ShowADOnPlay; }
};
