#pragma once
// Who plays the rewarded video that pays for a menu control's reward. Empty: the host
// application's reward flow (ZelkADManager::ShowVideo, or the host's own sale); a build without
// the host application names its own, which runs the reward once a video is watched to the end.
#include <functional>

using RewardedVideo = std::function<void(std::function<void()> reward)>;
