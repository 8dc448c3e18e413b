#pragma once
// The pictures a quick-game runtime profile names, drawn as the stand-in runtimes serve them:
// the desktop one from its loopback server, the web page's as files of the bundle.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Assets.h"
#include "sim/QuickGameProfile.h"

namespace sim {

// A gradient between the picture's two colours, light diagonal bands and a round badge.
std::shared_ptr<engine::Texture2D> DrawProfilePicture(const std::string& name,
                                                      const QuickGameProfile::Picture& picture);
// Each picture as the bytes of a PNG file, by name; one that cannot be made is logged and left
// out.
std::map<std::string, std::string> EncodeProfilePictures(
    const std::map<std::string, QuickGameProfile::Picture>& pictures);

}  // namespace sim
