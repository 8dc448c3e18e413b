// lanerunner-web-pictures PROFILE FOLDER: writes the pictures a quick-game runtime profile
// names into FOLDER, as the desktop runtime serves them.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "sim/ProfilePictures.h"
#include "sim/QuickGameProfile.h"

int main(int argc, char** argv) {
  // Exit codes: 2 for a wrong argument count, 1 for a failure after that, 0 once every picture is
  // written.
  if (argc != 3) {
    std::cerr << "usage: lanerunner-web-pictures PROFILE FOLDER\n";
    return 2;
  }
  try {
    const sim::QuickGameProfile profile = sim::QuickGameProfile::Load(argv[1]);
    const std::filesystem::path folder = argv[2];
    // A folder that already exists is no error; a failure throws and ends in the catch below.
    std::filesystem::create_directories(folder);
    for (const auto& [name, picture] : profile.pictures) {
      const std::filesystem::path file = folder / name;
      // A name with a folder in it is refused: "a/b.png" has the file name "b.png", which differs.
      // Pictures written before it stay in the folder.
      if (file.filename() != name) {
        std::cerr << "lanerunner-web-pictures: \"" << name << "\" is no plain file name\n";
        return 1;
      }
      const std::optional<std::string> bytes = sim::ProfilePictureFile(name, picture);
      if (!bytes) {
        std::cerr << "lanerunner-web-pictures: picture " << name << " could not be made\n";
        return 1;
      }
      std::ofstream out(file, std::ios::binary);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      // The stream does not throw, so a file that could not be opened also shows here, after the
      // write.
      if (!out) {
        std::cerr << "lanerunner-web-pictures: cannot write " << file << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "lanerunner-web-pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
