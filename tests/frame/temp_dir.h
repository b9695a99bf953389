// A fresh working directory per test, removed afterwards, so plain-file paths land in it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each test runs inside its own directory under the system temp path, so relative paths used by
// the helpers below and by the code under test resolve there; SetUp switches into it and TearDown
// switches back before deleting it.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id in the name keeps simultaneous runs of the same test from sharing a
        // directory.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("zanthira_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        // Clears anything left under the same name by an earlier run before it is recreated empty.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Returns to the saved directory first, so the process is not left inside the directory
        // about to be removed.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    static void MakeDir(const std::string& name) { std::filesystem::create_directories(name); }
    static std::vector<unsigned char> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened yields an empty vector.
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream out(path, std::ios::binary);
        // Truncates any existing file, so a second write replaces the contents rather than
        // appending.
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // Files made by the test, apart from the kit's own log.
    static int FileCount() {
        int n = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator("."))
            n += e.is_regular_file() && e.path().filename() != "Log.txt";
        return n;
    }

    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
