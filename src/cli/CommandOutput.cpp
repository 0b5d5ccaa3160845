// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandOutput.h"

#include <filesystem>
#include <ostream>

#include "base/FdOutput.h"
#include "platform/files/AtomicFile.h"

namespace vx::cli {

// Sends a finished output to the command's stream when the target is "-", else to a file through
// the platform layer, and then names that file for the user.
Status writeCommandOutput(const std::string& target, std::string_view bytes, std::ostream& out) {
    if (target != kStandardOutput) return platform::writeOutputFile(target, bytes);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they leave the buffer, so the stream is flushed before it
    // is tested.
    out.flush();
    if (out) return Status::ok();
    const std::string reason = FdOutput::reasonOf(out);
    return Status::failure(StatusKind::Io, "Cannot write to the standard output" +
                                               (reason.empty() ? std::string() : ": " + reason));
}

std::string writtenLine(const std::string& target) {
    if (target == kStandardOutput) return {};
    return std::filesystem::absolute(target).lexically_normal().string() + "\n";
}

}  // namespace vx::cli
