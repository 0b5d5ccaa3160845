// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramFolders.h"

#include <system_error>

namespace vx::shell {

namespace fs = std::filesystem;

fs::path programDataFolder() {
    std::error_code ec;
    // When the link cannot be read, the current folder stands in for the program's folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path bin = ec ? fs::current_path(ec) : self.parent_path();
    // /usr/bin/../share/vx becomes /usr/share/vx by text alone, so a missing folder does no harm.
    return (bin / ".." / "share" / "vx").lexically_normal();
}

fs::path examplesFolder() {
    return programDataFolder() / "examples";
}

fs::path userGuideFile() {
    return programDataFolder() / "help" / "user-guide.html";
}

bool isExamplesFolder(const fs::path& folder) {
    std::error_code ec;
    // A missing folder sets ec, and the answer is then false.
    return fs::equivalent(folder, examplesFolder(), ec);
}

}  // namespace vx::shell
