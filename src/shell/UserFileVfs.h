// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user file's disk access: SQLite's own file layer, with every write and sync asked of the
// file-writer fault seam first (platform/files/FileFaults.h), so tests can fail the user file's steps as
// they fail the other writers'. With no fault armed it only passes through.

namespace vx::shell {

// Name of the file layer for sqlite3_open_v2, registered on first use (not as the default).
const char* userFileVfs();

}  // namespace vx::shell
