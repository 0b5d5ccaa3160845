// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Internet message (MIME) of a mail item, as a mail transport takes it on its input.

#include <string>

#include "base/Status.h"
#include "platform/mail/MailItem.h"

namespace vx::platform {

// multipart/mixed: the HTML body as text/html, then every attachment whose file exists as a
// base64 part named by its display name. To, Cc and Bcc carry the non-empty addresses; high
// importance is marked with "Importance: high" and "X-Priority: 1". On failure (an address that
// is none, an attachment that cannot be read) `message` is left empty.
Result<std::string> buildMimeMessage(const MailItem& item);

}  // namespace vx::platform
