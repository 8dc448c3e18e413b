#pragma once
// PNG files of frames and of images (SDL_image), for --screenshot and the scenario's screenshot
// command after a frame is drawn. Main thread. A file that cannot be written or read gives false or
// null, with the reason.
#include <string>

#include "engine/render/Assets.h"

namespace engine::platform {

// Writes the image as a PNG (SDL_image). False, with the reason in *error, when it cannot.
bool SavePng(const Texture2D& image, const std::string& path, std::string* error = nullptr);
// Reads a PNG (or any format SDL_image knows) into RGBA rows bottom to top; null on failure.
std::shared_ptr<Texture2D> LoadImage(const std::string& path, std::string* error = nullptr);

}  // namespace engine::platform
