#pragma once

#include "tests/support/ErrorSummary.h"

#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelbo::test {

// A folder of its own for one test, removed with everything in it afterwards.
class TTestFolder {
  public:
    TTestFolder() {
        std::random_device device;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::path(testing::TempDir()) /
                    ("zelbo-delivery-" + std::to_string(device()));
            // Only the user may enter, as mkdtemp makes it.
            if (std::filesystem::create_directory(path_)) {
                std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
                return;
            }
        }
        throw std::runtime_error("no test folder");
    }
    ~TTestFolder() { std::filesystem::remove_all(path_); }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // The path of name (UTF-8) in the folder, in UTF-8, as the dialog gives it.
    std::string Utf8(const std::string& name) const {
        const std::u8string folder = path_.u8string();
        return std::string(folder.begin(), folder.end()) + "/" + name;
    }

    const std::filesystem::path& Path() const { return path_; }

    // The names in the folder, sorted; a leftover temporary file shows here.
    std::vector<std::string> Names(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_ / sub))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs action and returns the EInOutError it throws; a test failure if none.
template <class TAction> EInOutError CaughtInOutError(TAction&& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return error;
    }
    ADD_FAILURE() << "no EInOutError thrown";
    return EInOutError(TErrorKind::Other, 0, TInOutOperation::Open, {});
}

} // namespace zelbo::test
