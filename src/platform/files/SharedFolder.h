// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder that several programs write into at the same time, such as the report documents'
// folder. Each run works in a private folder of its own inside it, marked as alive by a lock
// the run holds; finished files move into the shared folder by rename, one run at a time under
// the shared folder's exclusive lock. Nothing is ever written through a link: files are made
// new, and a rename replaces a link at the target's name instead of following it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Status.h"

namespace vx::platform {

class SharedFolder {
public:
    // Names in the shared folder that runs of an earlier kind left behind, to be removed.
    using StaleName = std::function<bool(std::string_view name)>;

    // Opens `folder`, making it (not its parents) when missing; a failure gives the system's
    // reason. Under the folder's lock it first removes what runs that ended without clearing up
    // (killed, or out of power) left: the private folders no live run holds, and the files
    // `stale` names. Then it makes this run's private folder.
    static Result<std::unique_ptr<SharedFolder>> open(const std::filesystem::path& folder,
                                                      const StaleName& stale = {});
    ~SharedFolder();  // removes the private folder with whatever is left in it
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The run's own folder inside the shared one: only this run makes files there.
    const std::filesystem::path& workFolder() const { return work_; }

    // Moves files of the private folder, by name, to their targets (normally in the shared
    // folder), each replacing whatever carries the target's name, in the order given, all under
    // the shared folder's exclusive lock; then syncs the shared folder. Stops at the first that
    // fails. The files are expected synced already (NewFile::commit).
    Status publish(const std::vector<std::pair<std::string, std::filesystem::path>>& moves);

    // The beginning of every private folder's name.
    static constexpr std::string_view kWorkPrefix = ".vx-run-";

private:
    SharedFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::filesystem::path path_;
    std::filesystem::path work_;
    int fd_ = -1;      // the shared folder, for its lock
    int workFd_ = -1;  // the private folder, locked while the run lives
};

}  // namespace vx::platform
