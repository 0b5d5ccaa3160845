// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file system of its own with little room, for what a full disk does to a program: a tmpfs of
// the size asked for, mounted on a folder of its own and unmounted afterwards. Mounting needs
// root where the system allows it; elsewhere mounted() is false and the test is skipped.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace vx::testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) : path_(base_ / "disk") {
        std::filesystem::create_directory(path_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("vx-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted.
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    TempFolder base_;
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace vx::testing
