#pragma once
// The rewarded-ad answers of the quick-game runtime, read from the JSON text of its host
// messages. Missing keys keep the defaults below.
#include <cstdint>
#include <string>

#include "engine/host/QuickGameRecords.h"

// A failed creation or display.
struct RewardCallBack : engine::QuickGameRecord {
  int32_t code = -1;
  std::string data;
};

// A video closed: watched to the end, or not.
struct RewardOnCloseCallBack : engine::QuickGameRecord {
  bool isEnded = false;
};

LANERUNNER_QUICKGAME_RECORD(RewardCallBack, _callbackId, _callbackType, code, data)
LANERUNNER_QUICKGAME_RECORD(RewardOnCloseCallBack, _callbackId, _callbackType, isEnded)
