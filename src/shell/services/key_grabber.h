// System-wide key grabs, behind a small interface so that the service runs without X11 too.
#pragma once

#include <functional>
#include <memory>

#include "accelerator.h"

namespace larkwheel::shell {

enum class GrabResult { granted, held_elsewhere, no_such_key };

/// Reports each physical press and release of a grabbed combination once: a held key's
/// auto-repeats are not reported.
class KeyGrabber {
public:
    using Handler = std::function<void(const Accelerator&, bool pressed)>;
    virtual ~KeyGrabber() = default;
    virtual GrabResult grab(const Accelerator& accelerator) = 0;
    virtual void ungrab(const Accelerator& accelerator) = 0;
};

/// Key grabs on the X11 root window; nothing when the session has no X11 display.
std::unique_ptr<KeyGrabber> make_x11_key_grabber(KeyGrabber::Handler handler);

}  // namespace larkwheel::shell
