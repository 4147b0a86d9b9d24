// A folder of one test's own, removed with everything in it however the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testing_scratch {

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name)
      : path_{std::filesystem::temp_directory_path() /
              (std::string{name} + "-" + std::to_string(std::random_device{}()))} {
    std::filesystem::create_directories(path_);
  }
  // Never throws: a file a test still holds open (on Windows) is left behind, and the test stands.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // The file `relative` with `text`, bytes as they are; its path.
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view text) const {
    const std::filesystem::path file = path_ / relative;
    std::ofstream{file, std::ios::binary} << text;
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_scratch
