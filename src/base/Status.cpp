// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Status.h"

#include <cerrno>

namespace vx {

StatusKind Status::kindOfSystemError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
        case ESRCH:
            return StatusKind::NotFound;
        case EPERM:
        case EACCES:
        case EROFS:
            return StatusKind::PermissionDenied;
        case EFBIG:
        case ENOSPC:
        case EDQUOT:
            return StatusKind::NoSpace;
        case EEXIST:
            return StatusKind::AlreadyExists;
        case EAGAIN:
        case EBUSY:
            return StatusKind::Busy;
        default:
            return StatusKind::Io;
    }
}

}  // namespace vx
