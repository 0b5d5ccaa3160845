// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system setting that makes windows show their contents while being dragged. The program
// switches it off while it runs and back on when it ends, if it was on.

namespace vx::shell {

class FullWindowDrag {
public:
    virtual ~FullWindowDrag() = default;
    virtual bool isOn() const = 0;
    // Changes the setting for the whole system and the user's profile.
    virtual void set(bool on) = 0;
};

// The Linux desktops have no such system-wide setting: it reads as off, and nothing is changed.
class DesktopFullWindowDrag final : public FullWindowDrag {
public:
    bool isOn() const override;
    void set(bool on) override;
};

}  // namespace vx::shell
