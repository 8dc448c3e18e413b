#pragma once
// A blanket binder: every control of the loaded scenes calls the host's anywhere-ad.
#include "host/binding/BlanketAdBinder.h"
#include "host/calls/ZelkADManager.h"

class ShowADOnAnyWhere : public BlanketAdBinder {
 public:
  ShowADOnAnyWhere() = default;
  ShowADOnAnyWhere(const ShowADOnAnyWhere&) = default;

 protected:
  std::string_view objectName() const override { return "ShowADOnAnyWhere"; }
  void (*adCall() const)() override { return &ZelkADManager::ShowADOnAnyWhere; }
};
