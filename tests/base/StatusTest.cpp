// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/Status.h"

namespace vx {
namespace {

TEST(StatusTest, ASystemFailureTakesItsKindFromTheErrorNumber) {
    const struct {
        int error;
        StatusKind kind;
    } cases[] = {
        {ENOENT, StatusKind::NotFound},
        {ENOTDIR, StatusKind::NotFound},
        {EACCES, StatusKind::PermissionDenied},
        {EROFS, StatusKind::PermissionDenied},
        {ENOSPC, StatusKind::NoSpace},
        {EFBIG, StatusKind::NoSpace},
        {EEXIST, StatusKind::AlreadyExists},
        {EAGAIN, StatusKind::Busy},
        {EIO, StatusKind::Io},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Status status = Status::systemFailure(c.error, "reason");
        EXPECT_FALSE(status);
        EXPECT_EQ(status.kind(), c.kind);
        EXPECT_EQ(status.systemError(), c.error);
        EXPECT_EQ(status.reason(), "reason");
    }
    EXPECT_EQ(Status::failure(StatusKind::Ok, "x").kind(), StatusKind::Failed);  // a failure stays one
}

TEST(StatusTest, AResultIsAValueOrAFailureNeverAnEmptyValue) {
    const Result<int> value = 7;
    EXPECT_TRUE(value);
    EXPECT_EQ(*value, 7);
    const Result<int> failed = Status::failure(StatusKind::Busy, "held");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.kind(), StatusKind::Busy);
    EXPECT_EQ(failed.valueOr(3), 3);
    const Result<int> fromOk = Status::ok();
    EXPECT_FALSE(fromOk);
}

TEST(StatusTest, ATemporaryResultHandsItsValueOver) {
    auto read = [] { return Result<std::vector<std::string>>(std::vector<std::string>{"a", "b"}); };
    std::string joined;
    for (const auto& s : read().value()) joined += s;  // walks a value of its own, not a dead temporary
    for (const auto& s : *read()) joined += s;
    EXPECT_EQ(joined, "abab");
}

}  // namespace
}  // namespace vx
