#pragma once
// The pictures a quick-game runtime profile names, as the stand-in runtimes serve them: the
// desktop one from its loopback server, the web page's as files of the bundle.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Assets.h"
#include "sim/QuickGameProfile.h"

namespace sim {

// A gradient between the picture's two colours, light diagonal bands and a round badge.
std::shared_ptr<engine::Texture2D> DrawProfilePicture(const std::string& name,
                                                      const QuickGameProfile::Picture& picture);
// The file served for a picture of the profile (its format, its fault applied); nullopt when it
// cannot be made.
std::optional<std::string> ProfilePictureFile(const std::string& name,
                                              const QuickGameProfile::Picture& picture);

}  // namespace sim
