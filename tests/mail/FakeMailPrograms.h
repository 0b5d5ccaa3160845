#pragma once
// Fake xdg-email and sendmail in a temporary folder put first on PATH. Each records its
// arguments (NUL-separated) and its standard input into files of that folder, writes the line
// of <name>.stderr to standard error and ends with the status in <name>.exit (0 if none).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vx::testing {

class FakeMailPrograms {
public:
    FakeMailPrograms() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-fake-mail-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        for (const char* name : {"xdg-email", "sendmail"}) write(name);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        setenv("PATH", (dir_.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    ~FakeMailPrograms() {
        if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FakeMailPrograms(const FakeMailPrograms&) = delete;
    FakeMailPrograms& operator=(const FakeMailPrograms&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string sendmailPath() const { return (dir_ / "sendmail").string(); }

    bool ran(const std::string& name) const { return std::filesystem::exists(dir_ / (name + ".args")); }
    std::vector<std::string> arguments(const std::string& name) const {
        std::vector<std::string> out;
        std::string all = read(dir_ / (name + ".args"));
        std::size_t start = 0;
        for (auto nul = all.find('\0'); nul != std::string::npos; nul = all.find('\0', start)) {
            out.push_back(all.substr(start, nul - start));
            start = nul + 1;
        }
        return out;
    }
    std::string input(const std::string& name) const { return read(dir_ / (name + ".stdin")); }

    void exitWith(const std::string& name, int status, const std::string& said = {}) const {
        std::ofstream(dir_ / (name + ".exit")) << status;
        std::ofstream(dir_ / (name + ".stderr")) << said;
    }
    void forget(const std::string& name) const {
        for (const char* ext : {".args", ".stdin"}) std::filesystem::remove(dir_ / (name + ext));
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void write(const std::string& name) const {
        const std::string d = dir_.string();
        const std::filesystem::path script = dir_ / name;
        std::ofstream(script) << "#!/bin/sh\n"
                              << "d='" << d << "'\n"
                              << ": > \"$d/" << name << ".args\"\n"
                              << "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$d/" << name
                              << ".args\"; done\n"
                              << "cat > \"$d/" << name << ".stdin\"\n"
                              << "[ -s \"$d/" << name << ".stderr\" ] && cat \"$d/" << name
                              << ".stderr\" >&2\n"
                              << "[ -f \"$d/" << name << ".exit\" ] && exit \"$(cat \"$d/" << name
                              << ".exit\")\"\n"
                              << "exit 0\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::filesystem::path dir_;
    std::optional<std::string> oldPath_;
};

}  // namespace vx::testing
